/*
 * Registers Qt font substitutions, one Nanum list for the gothic names and one for the serif
 * names, with Korean and romanised spellings entered separately because each is looked up by name.
 */
#include "program_fonts.h"

#include <QFont>
#include <QStringList>

void UseProgramFonts()
{
    const QStringList gothic{QStringLiteral("NanumGothic"), QStringLiteral("NanumBarunGothic")};
    const QStringList myeongjo{QStringLiteral("NanumMyeongjo")};
    for (const char16_t *name : {u"굴림", u"Gulim", u"굴림체", u"GulimChe", u"돋움", u"Dotum", u"돋움체", u"DotumChe"})
        QFont::insertSubstitutions(QString::fromUtf16(name), gothic);
    for (const char16_t *name : {u"바탕", u"Batang", u"바탕체", u"BatangChe", u"궁서", u"Gungsuh"})
        QFont::insertSubstitutions(QString::fromUtf16(name), myeongjo);
}

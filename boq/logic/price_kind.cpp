/*
 * Keeps the chosen price kind in the configuration file and in the program-wide PriceKind,
 * accepting only 0 to 4, the positions in the list of choices.
 */
#include "price_kind.h"

#include "ini_access.h"
#include "program_values.h"

namespace boq {

namespace {
const QString kIni = QStringLiteral("JaxoNCfg.ini");
const QString kSection = QStringLiteral("자료선택");
const QString kKey = QStringLiteral("Kind");
} // namespace

QStringList PriceKindChoices()
{
    return {QStringLiteral("물가자료"), QStringLiteral("가격정보"), QStringLiteral("시중단가"),
            QStringLiteral("최저단가"), QStringLiteral("최고단가")};
}

int StoredPriceKind()
{
    const int kind = ReadIniInt(kIni, kSection, kKey, 0);
    return kind >= 0 && kind <= 4 ? kind : -1;
}

bool ApplyPriceKind(int kind)
{
    // Refused before anything is written, so the file and PriceKind stay unchanged.
    if (kind < 0 || kind > 4) return false;
    WriteIniInt(kIni, kSection, kKey, kind);
    PriceKind = kind;
    return true;
}

} // namespace boq

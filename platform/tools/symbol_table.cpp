/*
 * Turns the constant UTF-8 texts into titled lists with one entry per character, building a new
 * list on each call; the order in the texts is the order offered.
 */
#include "symbol_table.h"

namespace {

struct GroupText {
    const char *title;
    const char *symbols;
};

// Kept as UTF-8 texts of single characters; split into characters below.
constexpr GroupText kGroups[] = {
    {"일반 기호",
     "※☆★○●◎◇◆□■△▲▽▼◁◀▷▶◈▣◐◑♤♠♡♥♧♣⊙▒▤▥▨▧▦▩♨☏☎☜☞¶†‡"
     "→←↑↓↔↕↗↙↖↘〓♭♩♪♬㉿㈜№㏇™㏂㏘℡®ªº§〃〔〕〈〉《》「」『』【】"},
    {"수학 기호",
     "±×÷≠≤≥∞∴°′″℃Å￠￡￥♂♀∠⊥⌒∂∇≡≒≪≫√∽∝∵∫∬∈∋⊆⊇⊂⊃∪∩∧∨￢⇒⇔∀∃∮∑∏"
     "½⅓⅔¼¾⅛⅜⅝⅞¹²³⁴ⁿ₁₂₃₄"},
    {"단위",
     "㎕㎖㎗ℓ㎘㏄㎣㎤㎥㎦㎙㎚㎛㎜㎝㎞㎟㎠㎡㎢㏊㎍㎎㎏㏏㎈㎉㏈㎧㎨㎰㎱㎲㎳㎴㎵㎶㎷㎸㎹"
     "㎀㎁㎂㎃㎄㎺㎻㎼㎽㎾㎿㎐㎑㎒㎓㎔Ω㏀㏁㎊㎋㎌㏖㏅㎭㎮㎯㏛㎩㎪㎫㎬㏝㏐㏓㏃㏉㏜㏆"},
    {"원 문자",
     "①②③④⑤⑥⑦⑧⑨⑩⑪⑫⑬⑭⑮⑴⑵⑶⑷⑸⑹⑺⑻⑼⑽⑾⑿⒀⒁⒂"
     "㉠㉡㉢㉣㉤㉥㉦㉧㉨㉩㉪㉫㉬㉭㉮㉯㉰㉱㉲㉳㉴㉵㉶㉷㉸㉹㉺㉻"
     "ⓐⓑⓒⓓⓔⓕⓖⓗⓘⓙⓚⓛⓜⓝⓞⓟⓠⓡⓢⓣⓤⓥⓦⓧⓨⓩ⒜⒝⒞⒟⒠⒡⒢⒣⒤⒥⒦⒧⒨⒩⒪⒫⒬⒭⒮⒯⒰⒱⒲⒳⒴⒵"},
    {"로마 숫자·그리스 문자",
     "ⅰⅱⅲⅳⅴⅵⅶⅷⅸⅹⅠⅡⅢⅣⅤⅥⅦⅧⅨⅩ"
     "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω"},
};

} // namespace

QList<SymbolGroup> SymbolGroups()
{
    QList<SymbolGroup> groups;
    for (const GroupText &g : kGroups) {
        SymbolGroup group{QString::fromUtf8(g.title), {}};
        const QString all = QString::fromUtf8(g.symbols);
        for (qsizetype i = 0; i < all.size();) {
            // QString counts UTF-16 units, and a character beyond U+FFFF takes two. Both are taken
            // together, since half a pair is no character; the loop therefore advances by `n`, not
            // by one.
            const qsizetype n = all.at(i).isHighSurrogate() ? 2 : 1;
            group.symbols.append(all.mid(i, n));
            i += n;
        }
        groups.append(group);
    }
    return groups;
}

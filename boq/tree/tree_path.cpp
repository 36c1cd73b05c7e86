/*
 * Builds and reads the texts that identify work types in the tree. NodeText and PathOf write two
 * digits per level, and TargetOfPath reads them back strictly, treating anything else as the root.
 * ParseTreePath and IsLeafPath are looser readers that rely on the first "]".
 */
#include "tree_path.h"

#include "text_helpers.h"

#include <QRegularExpression>

namespace boqtree {

QString NodeText(int code, bool hasSubLevels, const QString &name)
{
    return LPadStr(u'0', QString::number(code), 2) + (hasSubLevels ? QStringLiteral("} ") : QStringLiteral("] ")) +
           name;
}

TreeTarget TargetOfPath(const QString &path)
{
    static const QRegularExpression form(QStringLiteral("^((?:\\d\\d){1,3})([\\]}]) "));
    const QRegularExpressionMatch m = form.match(path);
    TreeTarget t;
    if (!m.hasMatch()) return t;
    const QString digits = m.captured(1);
    // Each pair of digits is one level: "010203" gives 6 / 2 - 1 = 2, with codes 1, 2 and 3.
    t.level = int(digits.size()) / 2 - 1;
    t.acode = digits.mid(0, 2).toInt();
    if (t.level >= 1) t.bcode = digits.mid(2, 2).toInt();
    if (t.level >= 2) t.scode = digits.mid(4, 2).toInt();
    t.hasSubLevels = m.captured(2) == u"}";
    return t;
}

QString PathOf(const TreeTarget &target, const QString &name)
{
    auto two = [](int code) { return LPadStr(u'0', QString::number(code), 2); };
    switch (target.level) {
    case 0: return NodeText(target.acode, target.hasSubLevels, name);
    case 1: return two(target.acode) + NodeText(target.bcode, target.hasSubLevels, name);
    // A small work type is always written with "]", whatever hasSubLevels says. Level 1 with codes
    // 1 and 2 and sub-levels gives "0102} " and the name.
    case 2: return two(target.acode) + two(target.bcode) + NodeText(target.scode, false, name);
    default: return name;
    }
}

} // namespace boqtree

TreePathCodes ParseTreePath(const QString &path)
{
    TreePathCodes c;
    const qsizetype close = path.indexOf(u']');
    const QString head = close < 0 ? QString() : path.left(close);
    auto code = [](const QString &s, int at) { return s.mid(at, 2).toInt(); };
    if (IsNumStr(head) && (head.size() == 2 || head.size() == 4 || head.size() == 6)) {
        c.acode = code(head, 0);
        if (head.size() >= 4) c.bcode = code(head, 2);
        if (head.size() == 6) c.scode = code(head, 4);
        return c;
    }
    // Reached by "}" paths too: "0102} " gives 1 and 2, while "02} " fails the four-digit test and
    // gives 2. The size test keeps a two-character text out of this branch.
    if (IsNumStr(path.left(4)) && path.size() >= 4) {
        c.acode = code(path, 0);
        c.bcode = code(path, 2);
    } else if (IsNumStr(path.left(2)) && path.size() >= 2) {
        c.acode = code(path, 0);
    }
    return c;
}

bool IsLeafPath(const QString &path)
{
    const qsizetype close = path.indexOf(u']');
    // close > 0 rejects a text that starts with "]". The number of digits is not checked here,
    // unlike in TargetOfPath.
    return close > 0 && IsNumStr(path.left(close)) && path.mid(close + 1, 1) == u" ";
}

#pragma once
// The texts of the work-breakdown tree: node texts ("01] 가설공사",
// "02} 토목공사") and the path text of a selected node, which names its item
// list while the tree window is open: two code digits per level, "]" (no
// sub-levels) or "}" (sub-levels), one blank and the name.

#include <QString>

#include <optional>

namespace boqtree {

// Largest code one level can carry: the path gives each level two digits.
inline constexpr int kMaxTreeCode = 99;

// Text of a work-type node: its code as two digits, "] " or "} " (a small
// work type always "] "), then the name.
QString NodeText(int code, bool hasSubLevels, const QString &name);

// What a path text names.
struct TreeTarget {
    int level = -1;          // -1 the root (project), 0 top, 1 middle, 2 small
    int acode = 0, bcode = 0, scode = 0;
    bool hasSubLevels = false;  // "}" paths
    bool isRoot() const { return level < 0; }
    // Items can be edited: a work type without sub-levels.
    bool isLeaf() const { return level >= 0 && !hasSubLevels; }
    bool operator==(const TreeTarget &) const = default;
};

// Strict reading of a path: 2, 4 or 6 digits, "]" or "}", a blank. Any other
// text (the project name) is the root.
TreeTarget TargetOfPath(const QString &path);

// The path of a work type from its codes: the ancestors' code groups, then
// its own node text.
QString PathOf(const TreeTarget &target, const QString &name);

} // namespace boqtree

// The codes a path gives its readers: the digits before the first "]" when
// they are 2, 4 or 6 digits; otherwise from the first four, else the first two
// characters when those are digits; else all 0.
struct TreePathCodes {
    int acode = 0, bcode = 0, scode = 0;
    bool operator==(const TreePathCodes &) const = default;
};
TreePathCodes ParseTreePath(const QString &path);
// True when the characters before the first "]" are digits and that "]" is
// followed by a blank: a work type whose items can be edited.
bool IsLeafPath(const QString &path);

#pragma once
// The level of the list being worked on, and the code groups of the
// work-breakdown tree's path text.
//
// The tree window shows the selected path as two code digits per level (two,
// four or six), then "]" (a work type without sub-levels) or "}" (one with
// sub-levels), a blank and the name: "0102] 철근콘크리트공사".

#include <QString>

#include <functional>

// Bytes before the first blank, minus one: the code digits of a tree
// path (2, 4 or 6). A text without a blank counts all its bytes; an
// empty text gives -1.
int TreeCodeLen(const QString &path);

// The two-digit code at `pos` (1 top, 3 middle, 5 small) of a tree path.
// Raises std::invalid_argument when those characters are not a number.
int TreeCodeAt(const QString &path, int pos);

// The level a tree path stands for: the characters before the first "]",
// when they are a number text, count div 2 - 1 (0, 1, 2); otherwise (a "}"
// path, a path without "]") 999.
int TreePathLevel(const QString &path);

// What decides the current level.
struct LevelState {
    bool changePage = false;   // the top-level list shows its change-BOQ page
    int openChangeLists = 0;   // open middle and small change-BOQ lists (0..2)
    int openLists = 0;         // open middle and small BOQ lists (0..2)
    bool treeOpen = false;     // the tree window exists
    QString treePath;          // its path text while it exists
};

// On the change-BOQ page the number of open change lists; else, with the
// tree window closed, the number of open lists (0 top, 1 middle, 2 small);
// with the tree window open the level of its path (TreePathLevel).
int CurrentLevel(const LevelState &state);

// The windows that own that state report it here while they are open; an
// unset function means the window (or dataset) is not open.
struct LevelSources {
    std::function<QString()> treePath;           // set by the tree window while it exists
    std::function<bool()> changePageShown;       // set by the top-level list
    std::function<int()> openLists;              // set by the work data module
    std::function<int()> openChangeLists;        // set by the work data module
};
LevelSources &levelSources();

// The same helpers on the state the open windows report.
bool TreeViewOpen();
int CurrentLevel();
int TreeCodeAt(int pos);

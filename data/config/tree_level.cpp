/*
 * Takes levels and code numbers out of tree path texts. The functions with parameters work on
 * given values alone; those without gather the state through the callbacks in `levelSources()` and
 * hand it to the former.
 */
#include "tree_level.h"

#include "cp949.h"
#include "text_helpers.h"

#include <stdexcept>

int TreeCodeLen(const QString &path)
{
    const qsizetype blank = path.indexOf(u' ');
    // "0102] A" has five bytes before the blank, so 4.
    return cp949::width(blank < 0 ? path : path.left(blank)) - 1;
}

int TreeCodeAt(const QString &path, int pos)
{
    // Position 3 of "0102]" gives "02", so 2. A position below 1 gives an empty text, which fails
    // the conversion and raises.
    const QString digits = pos >= 1 ? path.mid(pos - 1, 2) : QString();
    bool ok = false;
    const int value = digits.toInt(&ok, 10);
    if (!ok)
        throw std::invalid_argument("'" + digits.toStdString() + "' is not a valid integer value");
    return value;
}

int TreePathLevel(const QString &path)
{
    const qsizetype close = path.indexOf(u']');
    const QString code = close < 0 ? QString() : path.left(close);
    // "0102]" has four digits: 4 / 2 - 1 = 1.
    return IsNumStr(code) ? int(code.size()) / 2 - 1 : 999;
}

int CurrentLevel(const LevelState &state)
{
    if (state.changePage) return state.openChangeLists;
    if (!state.treeOpen) return state.openLists;
    return TreePathLevel(state.treePath);
}

LevelSources &levelSources()
{
    static LevelSources sources;
    return sources;
}

bool TreeViewOpen()
{
    return bool(levelSources().treePath);
}

int CurrentLevel()
{
    const LevelSources &src = levelSources();
    LevelState state;
    state.changePage = src.changePageShown && src.changePageShown();
    state.openChangeLists = src.openChangeLists ? src.openChangeLists() : 0;
    state.openLists = src.openLists ? src.openLists() : 0;
    state.treeOpen = bool(src.treePath);
    // The path is asked for only when its callback is set, since calling an empty std::function
    // throws.
    if (state.treeOpen) state.treePath = src.treePath();
    return CurrentLevel(state);
}

int TreeCodeAt(int pos)
{
    const LevelSources &src = levelSources();
    // With the tree window closed the path is empty, so this raises std::invalid_argument.
    return TreeCodeAt(src.treePath ? src.treePath() : QString(), pos);
}

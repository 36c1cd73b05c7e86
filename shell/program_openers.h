#pragma once
// The openers of the running program (see window_openers.h): the tree, the
// breakdown workbench, the print-options dialog and the Excel exports, each
// placed and filled as its caller asks. The main window installs them once
// at start; the wiring tests install the same ones.

#include <functional>

class QDialog;

void InstallOpeners();

// How the opened windows run: modally (tests replace it to look at a window
// without its modal loop).
std::function<void(QDialog &)> &BoqWindowRunner();

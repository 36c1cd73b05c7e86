#pragma once
// Windows of the program have no system caption: the user moves a window by
// dragging its title label (or, for small task windows, the window itself).

class QWidget;

// Makes a left-button drag on `handle` move handle's top-level window. The
// window system moves the window itself where it can; elsewhere the window
// follows the mouse. Returns `handle`.
QWidget *DragsWindow(QWidget *handle);

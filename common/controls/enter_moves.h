#pragma once
// Enter in a field of a dialog moves on to what follows it. The key ends
// there: it never reaches the dialog, whose default button would otherwise
// run (applying or closing what the user is still filling in).

#include <functional>

class QWidget;

// Enter (Return or the keypad's) in `field` runs `next` and goes no further.
// An editable combo box is passed itself: it takes the keys of its line edit.
void EnterMovesOn(QWidget *field, std::function<void()> next);

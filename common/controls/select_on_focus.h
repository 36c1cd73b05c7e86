#pragma once
// Amount and number fields take a typed number in place of what they show:
// their whole text is selected whenever they take the focus, by keyboard or
// by mouse, so typing 2000 over "0" gives 2000, not "02000".

class QLineEdit;

void SelectAllOnFocus(QLineEdit *edit);

#pragma once
// A control's hint in two parts, "short|long": the short part is the tool
// tip over the control, the long part its status-bar text. A hint without
// a bar is both, so a grid's key help also shows in the status bar.

class QString;
class QWidget;

void SetHint(QWidget *control, const QString &hint);

#pragma once
// The window the backup library and the updater share: no system caption,
// a navy title strip with an icon, a line of text, the archive's path in
// blue with a bevel under it, a start and a cancel button and a small "x"
// that closes; dragged by any place that is not a control. Each program
// fills in the texts and what its buttons do.

#include <QDialog>
#include <QPoint>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;

struct TaskWindowLayout {
    QSize size;          // the client area
    int closeFromRight;  // left of the "x" button, from the right edge
    QPoint path;         // top left of the path label
    int buttonsTop;
    int startLeft;
    int exitLeft;
};

class TZipTaskWindow : public QDialog
{
    Q_OBJECT
public:
    QLabel *TitleLabel = nullptr;
    QLabel *LZipFile = nullptr;
    QFrame *Bevel = nullptr;
    QPushButton *StartBtn = nullptr;
    QPushButton *ExitBtn = nullptr;
    QPushButton *CloseBtn = nullptr;

protected:
    TZipTaskWindow(const TaskWindowLayout &layout, const QString &title, QWidget *parent);

    // The first show, once the window is placed 30 pixels above the
    // screen's middle.
    virtual void FormShow() = 0;
    bool wasShown() const { return m_shown; }
    // The path label's text; the bevel follows its width.
    void setPathText(const QString &text);

    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_shown = false;
};

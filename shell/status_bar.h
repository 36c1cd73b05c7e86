#pragma once
// The main window's status bar, shared by the whole program: panel 0 the
// edit mode ("[삽입]" / "[추가]"), panel 1 the current job, panel 2 hints and
// key help. A click anywhere on it is reported.

#include <QStatusBar>

class QLabel;

class TMsgBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TMsgBar(QWidget *parent = nullptr);

    static constexpr int PanelCount = 3;
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString &text);
    QLabel *panel(int panel) const { return m_panels[panel]; }

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QLabel *m_panels[PanelCount] = {};
};

#include "status_bar.h"

#include <QLabel>
#include <QMouseEvent>

TMsgBar::TMsgBar(QWidget *parent) : QStatusBar(parent)
{
    setSizeGripEnabled(false);
    const int widths[PanelCount] = {45, 80, 50};
    for (int i = 0; i < PanelCount; ++i) {
        auto *label = new QLabel(this);
        // The widths are those of the bar's design; a larger font widens
        // the edit-mode panel so that its text stays whole.
        const int textWidth = i == 0 ? label->fontMetrics().horizontalAdvance(QStringLiteral("[삽입]")) + 14 : 0;
        label->setMinimumWidth(std::max(widths[i], textWidth));
        label->setFrameStyle(QFrame::Panel | (i == 0 ? QFrame::Raised : QFrame::Sunken));
        label->setAlignment(i == 2 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setContentsMargins(4, 0, 4, 0);
        m_panels[i] = label;
        // The last panel takes the rest of the bar.
        addWidget(label, i == 2 ? 1 : 0);
    }
    m_panels[0]->setText(QStringLiteral("[추가]"));
    m_panels[1]->setText(QStringLiteral("Kelmor소프트"));
}

QString TMsgBar::panelText(int panel) const
{
    return m_panels[panel]->text();
}

void TMsgBar::setPanelText(int panel, const QString &text)
{
    m_panels[panel]->setText(text);
}

void TMsgBar::mousePressEvent(QMouseEvent *event)
{
    QStatusBar::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) Q_EMIT clicked();
}

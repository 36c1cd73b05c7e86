/*
 * Installs an event filter that turns a press of Enter in a widget into a callback and swallows
 * the key.
 */
#include "enter_moves.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class EnterMoves : public QObject
{
public:
    EnterMoves(QWidget *field, std::function<void()> next) : QObject(field), m_next(std::move(next)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto *k = static_cast<QKeyEvent *>(event);
            // Alt+Enter passes through; Enter with Ctrl or Shift still counts.
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier)) {
                if (m_next) m_next();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_next;
};

} // namespace

void EnterMovesOn(QWidget *field, std::function<void()> next)
{
    // The filter is a child of field and is deleted with it.
    field->installEventFilter(new EnterMoves(field, std::move(next)));
}

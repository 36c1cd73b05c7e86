#include "select_on_focus.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace {

class SelectOnFocus : public QObject
{
public:
    explicit SelectOnFocus(QLineEdit *edit) : QObject(edit) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            auto *edit = static_cast<QLineEdit *>(watched);
            edit->selectAll();
            // A mouse press that gave the focus places the caret after this
            // event: select again once it is through.
            QPointer<QLineEdit> guard(edit);
            QTimer::singleShot(0, edit, [guard] {
                if (guard && guard->hasFocus()) guard->selectAll();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void SelectAllOnFocus(QLineEdit *edit)
{
    edit->installEventFilter(new SelectOnFocus(edit));
}

#pragma once
// What both Hangul input grids share: a grid-wide read-only switch, the rule
// for which cells may be edited, and the start of editing on the first
// composition.

#include "hangul_input.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include <utility>

template <class View>
class HangulGridBase : public View
{
public:
    using EditTrigger = QAbstractItemView::EditTrigger;

    template <class... Args>
    explicit HangulGridBase(int maxPreeditBytes, Args &&...args)
        : View(std::forward<Args>(args)...)
        , m_compositionStart(this, maxPreeditBytes)
    {
        this->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        this->setAttribute(Qt::WA_InputMethodEnabled);
    }

    // The grid as a whole refuses editing.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

    // True when the cell may be edited: the grid and the model allow it.
    virtual bool canEditCell(const QModelIndex &index) const
    {
        if (!index.isValid() || m_readOnly || this->editTriggers() == QAbstractItemView::NoEditTriggers) return false;
        const Qt::ItemFlags f = index.flags();
        return (f & Qt::ItemIsEditable) && (f & Qt::ItemIsEnabled);
    }

    // True while a cell editor is open.
    bool isEditing() const { return this->state() == QAbstractItemView::EditingState; }
    // Opens the editor on the current cell when it may be edited.
    bool ShowEditor() { return edit(this->currentIndex(), QAbstractItemView::AllEditTriggers, nullptr); }

protected:
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override
    {
        if (!canEditCell(index)) return false;
        return View::edit(index, trigger, event);
    }

    // Typing on a cell that cannot be edited does nothing: no jumping to a
    // row that begins with the letter.
    void keyboardSearch(const QString &) override {}

    // Ctrl+V on a cell types the clipboard's text into it, so a pasted name
    // reaches the cell and meets every rule typed keys meet (the window's
    // key filters, the cell's editability, the editor's limits).
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!isEditing() && event->matches(QKeySequence::Paste)) {
            event->accept();
            typeIntoCell(QGuiApplication::clipboard()->text());
            return;
        }
        View::keyPressEvent(event);
    }

    // Types `text` up to its first line break (a cell copied from a
    // spreadsheet ends in one) as key presses: the first opens the cell's
    // editor, the rest go to it. A cell that refuses the first takes nothing.
    void typeIntoCell(const QString &text)
    {
        QWidget *target = this;
        for (const char32_t cp : text.toUcs4()) {
            if (cp == U'\r' || cp == U'\n') return;
            if (!QChar::isPrint(cp)) continue;
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUcs4(&cp, 1));
            QCoreApplication::sendEvent(target, &press);
            if (target == this) {
                if (!isEditing() || !this->focusWidget() || this->focusWidget() == this) return;
                target = this->focusWidget();
            }
        }
    }

    void inputMethodEvent(QInputMethodEvent *event) override
    {
        const QModelIndex current = this->currentIndex();
        switch (m_compositionStart.inputMethodEvent(event, isEditing(), [&] {
            return canEditCell(current) && View::edit(current, QAbstractItemView::AllEditTriggers, nullptr);
        })) {
        case CompositionStart::PassOn: View::inputMethodEvent(event); break;
        case CompositionStart::Taken: event->accept(); break;
        case CompositionStart::Refused: event->ignore(); break;
        }
    }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override
    {
        QVariant answer;
        if (m_compositionStart.inputMethodQuery(query, answer)) return answer;
        return View::inputMethodQuery(query);
    }

private:
    bool m_readOnly = false;
    CompositionStart m_compositionStart;
};

#include "string_grid.h"

#include "hangul_input.h"

namespace {

// The string grid hands exactly one syllable (two bytes) to its editor.
constexpr int kCompositionBytes = 2;

class THInplaceDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return new THInplaceEdit(parent);
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<THInplaceEdit *>(editor)->setText(index.data(Qt::EditRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        const QString text = static_cast<THInplaceEdit *>(editor)->text();
        if (index.data(Qt::EditRole).toString() != text) model->setData(index, text, Qt::EditRole);
    }
};

} // namespace

THInplaceEdit::THInplaceEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
    setTextMargins(2, 0, 2, 0);
}

THStringGrid::THStringGrid(QWidget *parent)
    : QTableWidget(parent)
    , m_compositionStart(this, kCompositionBytes)
{
    init();
}

THStringGrid::THStringGrid(int rows, int columns, QWidget *parent)
    : QTableWidget(rows, columns, parent)
    , m_compositionStart(this, kCompositionBytes)
{
    init();
}

void THStringGrid::init()
{
    setItemDelegate(new THInplaceDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setAttribute(Qt::WA_InputMethodEnabled);
}

QString THStringGrid::cell(int col, int row) const
{
    const QTableWidgetItem *it = item(row, col);
    return it ? it->text() : QString();
}

void THStringGrid::setCell(int col, int row, const QString &text)
{
    if (QTableWidgetItem *it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

bool THStringGrid::canEditCell(const QModelIndex &index) const
{
    if (!index.isValid() || m_readOnly || editTriggers() == NoEditTriggers) return false;
    const Qt::ItemFlags f = index.flags();
    return (f & Qt::ItemIsEditable) && (f & Qt::ItemIsEnabled);
}

bool THStringGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    if (!canEditCell(index)) return false;
    return QTableWidget::edit(index, trigger, event);
}

void THStringGrid::inputMethodEvent(QInputMethodEvent *event)
{
    const QModelIndex current = currentIndex();
    switch (m_compositionStart.inputMethodEvent(event, isEditing(), [&] {
        return canEditCell(current) && QTableWidget::edit(current, AllEditTriggers, nullptr);
    })) {
    case CompositionStart::PassOn: QTableWidget::inputMethodEvent(event); break;
    case CompositionStart::Taken: event->accept(); break;
    case CompositionStart::Refused: event->ignore(); break;
    }
}

QVariant THStringGrid::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant answer;
    if (m_compositionStart.inputMethodQuery(query, answer)) return answer;
    return QTableWidget::inputMethodQuery(query);
}

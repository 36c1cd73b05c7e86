// The special-character picker: the chosen character goes on the clipboard,
// "Non" when the window closes without a choice.
#include "export.h"
#include "symbol_table.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <type_traits>

namespace {

constexpr int kColumns = 12;

// Lays the group's symbols out row by row in a read-only grid; `parent` takes ownership of the
// table.
QTableWidget *symbolTable(const SymbolGroup &group, QWidget *parent)
{
    // Rounds up so that a partly filled last row is kept: 25 symbols give (25 + 11) / 12 = 3 rows,
    // and the last one, index 24, lands in row 2, column 0.
    const int rows = int((group.symbols.size() + kColumns - 1) / kColumns);
    auto *table = new QTableWidget(rows, kColumns, parent);
    table->setObjectName(QString::fromUtf8("symbols"));
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QFont f = table->font();
    f.setPointSizeF(f.pointSizeF() * 1.5);
    table->setFont(f);
    for (int i = 0; i < group.symbols.size(); ++i) {
        auto *item = new QTableWidgetItem(group.symbols.at(i));
        item->setTextAlignment(Qt::AlignCenter);
        table->setItem(i / kColumns, i % kColumns, item);
    }
    // Makes the first symbol current, so the accept button has something to choose at once on
    // every tab.
    table->setCurrentCell(0, 0);
    return table;
}

} // namespace

JAXO_EXPORT void PickSymbol()
{
    QDialog dlg;
    dlg.setObjectName(QString::fromUtf8("SymbolPick"));
    dlg.setWindowTitle(QString::fromUtf8("특수 문자"));
    dlg.resize(520, 360);
    auto *layout = new QVBoxLayout(&dlg);
    auto *tabs = new QTabWidget(&dlg);
    layout->addWidget(tabs);

    QString chosen;
    // The single way to accept a symbol, shared by double click and button. Cells after the last
    // symbol hold no item, so a null item is ignored and the dialog stays open.
    auto choose = [&](QTableWidgetItem *item) {
        if (!item || item->text().isEmpty()) return;
        chosen = item->text();
        dlg.accept();
    };
    for (const SymbolGroup &g : SymbolGroups()) {
        QTableWidget *table = symbolTable(g, tabs);
        // The connection copies the lambda, but its captures refer to `chosen` and `dlg`, which
        // live until this function returns.
        QObject::connect(table, &QTableWidget::itemDoubleClicked, &dlg, choose);
        tabs->addTab(table, g.title);
    }

    auto *buttons = new QDialogButtonBox(&dlg);
    QPushButton *ok = buttons->addButton(QString::fromUtf8("선택"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QString::fromUtf8("choose"));
    ok->setDefault(true);
    buttons->addButton(QString::fromUtf8("취소"), QDialogButtonBox::RejectRole);
    // Not wired straight to accept(): the current cell of the visible tab has to pass through
    // `choose` first, or the dialog could close with nothing chosen.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&] {
        auto *table = qobject_cast<QTableWidget *>(tabs->currentWidget());
        choose(table ? table->currentItem() : nullptr);
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);

    // Something is put on the clipboard either way, so the caller can tell a cancelled pick from
    // old clipboard content.
    if (dlg.exec() == QDialog::Accepted && !chosen.isEmpty()) AnswerOnClipboard(chosen);
    else AnswerOnClipboard(QString::fromLatin1(tool_protocol::kNoSymbolAnswer));
}
static_assert(std::is_same_v<decltype(&PickSymbol), tool_protocol::PickSymbolFn>);

/*
 * Sets up one picker form in three ways, for picking base data, adding a ratio row or changing
 * one, and runs it modally as a local object that is gone when the function returns. The caller's
 * place source and insertion hook are moved into the form, which can ask for the place again while
 * it is up. The ratio functions also ask once beforehand and return false, with no dialog, when
 * there is no place. They set DlgTag before building the form: 1 for a new row, 2 for an edit.
 */
#include "sheet_dialogs.h"

#include "base_picker_form.h"
#include "command_edge.h"
#include "module_place.h"
#include "program_values.h"
#include "ratio_entry.h"
#include "user_message.h"
#include "work_database.h"

using namespace pricing;

namespace pricing_forms {

namespace {

// With the sheet at left 100 and 1000 wide, the form starts at 695 and ends at 1095, 5 pixels
// inside the sheet's right edge. A sheet 200 high still gives a form 300 high. Without a sheet the
// form keeps its own geometry.
void placeRatioDialog(TInBsDtf &form, QWidget *sheet)
{
    if (!sheet) return;
    const QRect g = sheet->geometry();
    form.setGeometry(g.left() + g.width() - 405, g.top() + 5, 400, qMax(300, g.height() - 3));
}

bool listEmpty(const ListPlace &place)
{
    const ScopeSql scope = ScopeOf(place);
    // Only the table name and the condition go into the text; the values of the scope travel
    // separately as parameters.
    db::Query &q = RunSql(false, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(TableOf(place), scope.where),
                          scope.params);
    const bool empty = q.eof() || q.toInt64(0) == 0;
    q.close();
    return empty;
}

} // namespace

PlaceSource ModulePlace(Target target)
{
    // The place is looked up at each call, not here, so the form gets the list as it is when it
    // asks.
    return [target] { return PlaceOfWorkModule(target); };
}

InsertedHook ModuleRefresh(Target target)
{
    return [target](int order) { RefreshAfterPick(target, order); };
}

void OpenBasePicker(QWidget *sheet, int page, PlaceSource place, InsertedHook inserted)
{
    TInBsDtf form(sheet);
    if (sheet) {
        // Right-aligned inside the calling window, over its full height.
        const QRect g = sheet->window()->geometry();
        if (page == 0) form.setGeometry(g.left() + g.width() - 350, g.top() + 5, 347, g.height() - 3);
        else form.setGeometry(g.left() + g.width() - 342, g.top() + 5, 340, g.height() - 3);
    }
    form.setPage(page);
    form.placeSource = std::move(place);
    form.onInserted = std::move(inserted);
    form.pNameG->setToolTip(QString());
    form.pKindG->setToolTip(QString());
    if (page == 0) {
        form.TopTitle->setText(QStringLiteral("     기초자료를 선택합니다"));
    } else {
        form.TopTitle->setText(QStringLiteral("     직종명을 선택합니다"));
        form.MsgPanel0->setText(QStringLiteral("직종명선택"));
        form.MsgPanel1->setText(QStringLiteral(" 직종명 선택은 DblClick 또는 Enter"));
    }
    RunDialog(form);
}

bool OpenNewRatioRow(QWidget *sheet, PlaceSource place, InsertedHook inserted)
{
    // An empty std::function throws when called, so a missing source is treated like a source
    // without a place.
    const auto at = place ? place() : std::nullopt;
    if (!at) return false;
    bool empty = true;
    int ratios = 0;
    // The list is in the work database: its failure is told as the edge tells it.
    if (!::RunCommand([&] {
            empty = listEmpty(*at);
            if (!empty) ratios = RatioRowCount(*at);
        }) || empty)
        return false;
    // Four rows are the limit: with three the dialog opens, with four it is refused.
    if (ratios >= 4) {
        UserMessage(MsgKind::Info, RatioLimitText());
        return false;
    }
    DlgTag = 1;
    TInBsDtf form(sheet);
    form.setPage(at->target == Target::ChangeSheet ? 3 : 2);
    form.placeSource = std::move(place);
    form.onInserted = std::move(inserted);
    form.TopTitle->setText(QStringLiteral("     비율산 등록"));
    form.setRatioFields(QString(), QString(), Money(), RatioColumn::Material);
    placeRatioDialog(form, sheet);
    RunDialog(form);
    return true;
}

bool OpenRatioEdit(QWidget *sheet, PlaceSource place, int ratioOrder, InsertedHook inserted)
{
    const auto at = place ? place() : std::nullopt;
    if (!at) return false;
    const auto setup = PrepareRatioEdit(*at, ratioOrder);
    if (!setup) return false;
    DlgTag = 2;
    TInBsDtf form(sheet);
    form.setPage(at->target == Target::ChangeSheet ? 3 : 2);
    form.placeSource = std::move(place);
    form.onInserted = std::move(inserted);
    form.ratioEditOrder = ratioOrder;
    form.TopTitle->setText(QStringLiteral("     비율산 수정"));
    // A row for which no column was found starts on the material column.
    form.setRatioFields(setup->name, setup->basis, setup->percent, setup->column.value_or(RatioColumn::Material));
    placeRatioDialog(form, sheet);
    RunDialog(form);
    return true;
}

} // namespace pricing_forms

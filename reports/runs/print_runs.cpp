/*
 * Chooses, fills and sends the reports of a print job, from a single list or sheet to a walk
 * through the whole work-type tree. A print call picks a form by change flag and orientation,
 * selects its rows from one of two tables and passes it through sendForm to the output. The walks
 * go down from A rows to B rows to F rows, printing a list for each level they enter and an item
 * sheet where they stop. Forms are constructed with the shared state_, so the heading and the
 * amounts flag are set before a form is made. A PrintError from the output ends the whole run, as
 * nothing here catches it.
 */
#include "print_runs.h"

#include "amount_words.h"
#include "boq_report_forms.h"
#include "config_file.h"
#include "ini_access.h"
#include "money_text.h"
#include "system_queries.h"
#include "text_helpers.h"
#include "tree_level.h"

#include <memory>

namespace report {

namespace {

// The change flag picks the table throughout: NCHNUS when it is set, NDTAIL otherwise. Both are
// read with the same column names and the same ODRF order.
const QString kNdtail = QStringLiteral("NDTAIL");
const QString kNchnus = QStringLiteral("NCHNUS");
const QString kOrder = QStringLiteral("ODRF");
// Handed to pause before each report of a walk, so the jobs do not follow one another at once.
// Skipped rows cost no pause.
constexpr int kPauseMs = 2500;

QString iniText(const QString &section, const QString &key)
{
    return ReadIniStr(ConfigIniName, section, key, QString());
}

// One row of a work-type walk.
struct WalkRow {
    QString tag;
    // A sub of 1 makes a walk go down a level instead of printing the row's own item sheet. odrf
    // is the number shown in headings, while the three codes select rows.
    int sub = 0, odrf = 0, acode = 0, bcode = 0, scode = 0;
    QString noadd;
};

// Reads the whole level into memory before returning, so the walk dataset is gone by the time the
// caller prints or reads a lower level. The table and the condition become part of the SQL text
// and must come from this code; values go in params, in the order of the question marks.
std::vector<WalkRow> readWalk(DatasetStore *store, const QString &table, const QString &where,
                              const QVariantList &params)
{
    Dataset ds(QStringLiteral("walk"));
    ds.setStore(store);
    ds.setSelect(QStringLiteral("SELECT TAG, SUB, ODRF, ACODE, BCODE, SCODE, NOADD FROM %1 WHERE %2 ORDER BY ODRF")
                     .arg(table, where),
                 params);
    ds.open();
    std::vector<WalkRow> rows;
    for (int i = 0; i < ds.rowCount(); ++i) {
        const RowRef r(ds, i);
        rows.push_back({r.text(u"TAG"), r.asInt(u"SUB"), r.asInt(u"ODRF"), r.asInt(u"ACODE"), r.asInt(u"BCODE"),
                        r.asInt(u"SCODE"), r.text(u"NOADD")});
    }
    return rows;
}

// The summary's name line: the project name as the window holds it.
QString projectLine(const QString &name) { return QStringLiteral("공사명: ") + name; }

} // namespace

// ---- texts ---------------------------------------------------------------------------

QString HeadingOfList(const QString &lsNo, const QString &ljName) { return lsNo + QLatin1Char(' ') + ljName; }

QString HeadingOfTree(const QString &topLabel) { return ReplaceChar(QLatin1Char(']'), QLatin1Char(' '), LTrimStr(topLabel)); }

// Turns a tree path into codes and a depth. Each level takes two characters, so a path of length 4
// gives acode from position 1, bcode from position 3 and depth 2. Other lengths give the default
// scope.
PrintScope ScopeOfTreePath(const QString &path)
{
    PrintScope s;
    const int len = TreeCodeLen(path);
    if (len != 2 && len != 4 && len != 6) return s;
    try {
        s.acode = TreeCodeAt(path, 1);
        if (len >= 4) s.bcode = TreeCodeAt(path, 3);
        if (len >= 6) s.scode = TreeCodeAt(path, 5);
    } catch (const std::invalid_argument &) {
        // A new default scope is returned because s may already hold the codes read before the
        // failing one.
        return {};
    }
    s.depth = len / 2;
    return s;
}

// An empty client still yields 40 blanks, so the closing words keep their place on the line for a
// form filled in by hand or with a short name.
QString ClientLine(const QString &client)
{
    const QString name = RTrimStr(client);
    const QString padded = name.isEmpty() ? FillStr(QLatin1Char(' '), 40) : RPadStr(QLatin1Char(' '), name, 40);
    return padded + QStringLiteral(" 貴下");
}

// Cuts by position: year from 0, month from 5, day from 8. So 2024-03-05 gives 2024, 03 and 05
// whatever the separators are; a text that is too short leaves the missing parts empty.
QString DateLine(const QString &day)
{
    return QStringLiteral("날   짜: ") + day.mid(0, 4) + QStringLiteral("년 ") + day.mid(5, 2) + QStringLiteral("월 ") +
           day.mid(8, 2) + QStringLiteral("일");
}

// Writes the total twice, first in words and then in figures. The figures are made for a width of
// 19 and trimmed, so no padding shows inside the brackets.
QString AmountLine(Money total)
{
    return QStringLiteral(" 一金 ") + AmountToWords(0, total.roundedEven()) + QStringLiteral("整  ( \\") +
           MoneyStr(19, total).trimmed() + QStringLiteral(" )");
}

// Two digits per level let headings join the numbers without a separator: 1, 2 and 3 become
// 010203.
QString LevelNumber(int odrf) { return LPadStr(QLatin1Char('0'), QString::number(odrf), 2); }

// Blanks around the number are accepted. An empty text or one with a fraction, such as 1.5, throws
// PrintError instead of counting as zero.
int OffsetValue(const QString &text)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok) throw PrintError(QStringLiteral("'%1'은(는) 올바른 정수가 아닙니다.").arg(text.trimmed()));
    return v;
}

// Builds the condition for the item rows under a scope, those with ABFS S and a TAG other than M.
// Depth decides how many codes count: {3, 2, 0, 2} asks for ACODE 3 and BCODE 2 and leaves SCODE
// open. Each added condition needs its parameter added in the same step, since they are matched by
// position.
std::pair<QString, QVariantList> ItemSelection(const PrintScope &scope)
{
    QString where = QStringLiteral("ABFS = ? AND TAG <> ? AND ACODE = ?");
    QVariantList params = {QStringLiteral("S"), QStringLiteral("M"), scope.acode};
    if (scope.depth >= 2) {
        where += QStringLiteral(" AND BCODE = ?");
        params << scope.bcode;
    }
    if (scope.depth >= 3) {
        where += QStringLiteral(" AND SCODE = ?");
        params << scope.scode;
    }
    return {where, params};
}

// ---- the job ---------------------------------------------------------------------------

PrintJob::PrintJob(DatasetStore *store, ReportOutput &output, const PrintContext &context, PrintState &state)
    : pause(WaitMs), store_(store), output_(output), context_(context), state_(state)
{
}

// The last step for every form. The offsets are added to the form's own page set-up, so a form
// must pass through here once only; a second call would shift it again.
void PrintJob::sendForm(DatasetReportForm &form, const QString &name, const PrintOptions &o, bool askRange)
{
    form.pageSetup() = WithUserOffsets(form.pageSetup(), o.topOffset, o.leftOffset);
    const int p = form.rowsPerPage();
    // The user is asked only when the caller allows it, a handler is set and the rows exceed one
    // page. A form reporting no fixed row count is never asked about.
    if (askRange && askPageRange && p > 0 && form.dataRows() > p) {
        // The handler gets a page count from whole division plus one: 60 rows at 25 a page give 3.
        const auto [from, to] = askPageRange(form.dataRows() / p + 1);
        // A zero at either end means no range is set and the whole form prints, unlike
        // setPageRange, where a zero leaves just that end open.
        if (from * to != 0) form.setPageRange(from, to);
    }
    output_.send(form, name);
    // Reached only when send did not throw, so printed_ lists the reports that went out.
    printed_ << name;
}

namespace {

// The form of a list or sheet: the change form, else the landscape or the
// portrait one; none when no orientation was chosen.
template <class Change, class Landscape, class Portrait>
std::unique_ptr<DatasetReportForm> chooseForm(bool change, int orientation, DatasetStore *store, PrintState &state,
                                              QString &name, const char *changeName, const char *landscapeName,
                                              const char *portraitName)
{
    // The change form is tested first, so orientation has no effect on change reports and they
    // print even when it is neither 0 nor 1.
    if (change) {
        name = QLatin1String(changeName);
        return std::make_unique<Change>(store, state);
    }
    if (orientation == 0) {
        name = QLatin1String(landscapeName);
        return std::make_unique<Landscape>(store, state);
    }
    if (orientation == 1) {
        name = QLatin1String(portraitName);
        return std::make_unique<Portrait>(store, state);
    }
    return nullptr;
}

} // namespace

// Accepts the null form chooseForm gives for an unknown orientation and then prints nothing. The
// dataset must be open before sendForm, which compares the row count with the page size.
void PrintJob::printSelection(DatasetReportForm *form, const QString &name, const QString &where,
                              const QVariantList &params, bool change, const PrintOptions &o, bool askRange)
{
    if (!form) return;
    form->dataset().setTableSelect(change ? kNchnus : kNdtail, where, params, kOrder);
    form->dataset().open();
    sendForm(*form, name, o, askRange);
}

// The same change flag goes to the form choice and to the table choice, so a change form is not
// filled from the other table.
void PrintJob::printItemSheet(const PrintScope &scope, const PrintOptions &o, bool askRange, bool change)
{
    const auto [where, params] = ItemSelection(scope);
    QString name;
    const auto form = chooseForm<TPrqScstf, TPqSlstLf, TPqSlstPf>(change, o.orientation, store_, state_, name,
                                                                   "TPrqScstf", "TPqSlstLf", "TPqSlstPf");
    printSelection(form.get(), name, where, params, change, o, askRange);
}

// With middle set, lists the B rows under a and ignores b; otherwise lists the F rows under a and
// b.
void PrintJob::printWorkTypeList(bool middle, int a, int b, const PrintOptions &o, bool askRange, bool change)
{
    QString where = QStringLiteral("ABFS = ? AND ACODE = ?");
    QVariantList params = {middle ? QStringLiteral("B") : QStringLiteral("F"), a};
    if (!middle) {
        where += QStringLiteral(" AND BCODE = ?");
        params << b;
    }
    QString name;
    const auto form = chooseForm<TPrqBfctf, TPqBflstLf, TPqBflstPf>(change, o.orientation, store_, state_, name,
                                                                     "TPrqBfctf", "TPqBflstLf", "TPqBflstPf");
    printSelection(form.get(), name, where, params, change, o, askRange);
}

// Uses the same selection as printItemSheet, so the walks can skip a sheet that would have no rows
// before they pause or change the heading.
bool PrintJob::hasItems(const QString &table, const PrintScope &scope)
{
    const auto [where, params] = ItemSelection(scope);
    Dataset ds(QStringLiteral("count"));
    ds.setStore(store_);
    ds.setSelect(QStringLiteral("SELECT COUNT(*) AS N FROM %1 WHERE %2").arg(table, where), params);
    ds.open();
    return ds.rowCount() > 0 && RowRef(ds, 0).asInt(u"N") > 0;
}

// ---- page 0 -----------------------------------------------------------------------------

void PrintJob::PrintList(int selector, const PrintOptions &o)
{
    // Set before the checks below, so the flag changes even when the call then prints nothing.
    state_.PrintAmounts = o.printAmounts;
    if (o.orientation != 0 && o.orientation != 1) return;
    const PrintScope &s = context_.scope;
    state_.PrintHeading = context_.heading;
    if (selector != 0) {
        // Selector 1 lists the middle level and needs just the top code; other nonzero selectors
        // list the small level and need the middle code too. A scope that is too shallow prints
        // nothing.
        if (s.depth < (selector == 1 ? 1 : 2)) return;
        printWorkTypeList(selector == 1, s.acode, s.bcode, o, true, false);
        return;
    }
    if (s.depth < 1 || s.depth > 3) return;
    printItemSheet(s, o, true, false);
}

// ---- page 1 -----------------------------------------------------------------------------

void PrintJob::PrintSummary(const PrintOptions &o)
{
    if (o.orientation != 0 && o.orientation != 1) return;
    const bool landscape = o.orientation == 0;
    // Choice 4 is the cover. It returns early, so it leaves the amounts flag as it was and does
    // not start the walk even when printAll is set.
    if (o.formChoice == 4) {
        std::unique_ptr<DatasetReportForm> cover;
        if (landscape) cover = std::make_unique<TpAlstLcf>(store_, state_);
        else cover = std::make_unique<TpAlstPcf>(store_, state_);
        cover->setText(QStringLiteral("TitlLabel"), o.title);
        cover->setText(QStringLiteral("LGongSa"), projectLine(context_.projectName));
        cover->setText(QStringLiteral("LBalJu"), ClientLine(o.client));
        cover->setText(QStringLiteral("Sangho"), iniText(QStringLiteral("등록"), QStringLiteral("fSangho")));
        // Pairs each label with its key. The third nameplate line is left out here; the forms
        // below read it through ReadNameplateLine3.
        const char *memos[4][2] = {{"aMemo", "eMem1"}, {"bMemo", "eMem2"}, {"dMemo", "eMem4"}, {"eMemo", "eMem5"}};
        for (const auto &m : memos)
            cover->setText(QLatin1String(m[0]), iniText(QStringLiteral("명판"), QLatin1String(m[1])));
        sendForm(*cover, landscape ? QStringLiteral("TpAlstLcf") : QStringLiteral("TpAlstPcf"), o, false);
        return;
    }
    state_.PrintAmounts = o.printAmounts;
    {
        std::unique_ptr<DatasetReportForm> form;
        QString name;
        if (o.formChoice == 0) {
            if (landscape) form = std::make_unique<TpAlstLaf>(store_, state_);
            else form = std::make_unique<TpAlstPaf>(store_, state_);
            name = landscape ? QStringLiteral("TpAlstLaf") : QStringLiteral("TpAlstPaf");
            form->setText(QStringLiteral("LGongSa"), context_.projectName);
        } else {
            if (landscape) form = std::make_unique<TpAlstLbf>(store_, state_);
            else form = std::make_unique<TpAlstPbf>(store_, state_);
            name = landscape ? QStringLiteral("TpAlstLbf") : QStringLiteral("TpAlstPbf");
            form->setText(QStringLiteral("Sangho"), iniText(QStringLiteral("등록"), QStringLiteral("fSangho")));
            form->setText(QStringLiteral("aMemo"), iniText(QStringLiteral("명판"), QStringLiteral("eMem1")));
            form->setText(QStringLiteral("bMemo"), iniText(QStringLiteral("명판"), QStringLiteral("eMem2")));
            form->setText(QStringLiteral("cMemo"), ReadNameplateLine3());
            form->setText(QStringLiteral("dMemo"), iniText(QStringLiteral("명판"), QStringLiteral("eMem4")));
            form->setText(QStringLiteral("eMemo"), iniText(QStringLiteral("명판"), QStringLiteral("eMem5")));
            form->setText(QStringLiteral("LGongSa"), projectLine(context_.projectName));
            form->setText(QStringLiteral("LBalJu"), ClientLine(o.client));
            form->setText(QStringLiteral("LDate"), DateLine(o.day));
            static const char16_t *titles[3][2] = {
                {u"見              積              書", u"아래와 같이 見積합니다."},
                {u"契      約      內      譯      書", u"아래와 같이 契約합니다."},
                {u"內              譯              書", u"이하 아래 內譯 -"}};
            // Choices 1 to 3 become rows 0 to 2 of the table. Clamping keeps other values inside
            // it: 7 would use the last row and -1 the first.
            const int k = std::clamp(o.formChoice, 1, 3) - 1;
            form->setText(QStringLiteral("TiltLabel"), QString::fromUtf16(titles[k][0]));
            form->setText(QStringLiteral("HRLabel14"), QString::fromUtf16(titles[k][1]));
        }
        form->setText(QStringLiteral("LMesage"), o.message);
        form->setText(QStringLiteral("LHangul"), AmountLine(context_.grandTotal));
        sendForm(*form, name, o, false);
    }
    // Runs after the summary has been sent and its form released, so the summary comes first and a
    // failure there stops the walk from starting.
    if (o.printAll) walkTop(false, o);
}

// Goes through the top level in ODRF order. Each row either opens a middle level or gets an item
// sheet for everything under its code. Page ranges are not asked for during a walk.
void PrintJob::walkTop(bool change, const PrintOptions &o)
{
    const QString &table = change ? kNchnus : kNdtail;
    for (const WalkRow &row : readWalk(store_, table, QStringLiteral("ABFS = ?"), {QStringLiteral("A")})) {
        // Rows whose TAG differs from their level's letter share the level but are not walked; the
        // two lower levels apply the same test.
        if (row.tag != QLatin1String("A")) continue;
        if (row.sub == 1) {
            middleLevel(change, row.acode, row.odrf, row.noadd, o);
            continue;
        }
        const PrintScope scope{row.acode, 0, 0, 1};
        if (!hasItems(table, scope)) continue;
        pause(kPauseMs);
        state_.PrintHeading = LevelNumber(row.odrf) + QLatin1Char(' ') + row.noadd;
        printItemSheet(scope, o, false, change);
    }
}

// Prints the list of B rows under a, then handles each in turn. odrfA is passed down because the
// headings of lower levels begin with the numbers of the levels above.
void PrintJob::middleLevel(bool change, int a, int odrfA, const QString &nameA, const PrintOptions &o)
{
    const QString &table = change ? kNchnus : kNdtail;
    pause(kPauseMs);
    state_.PrintHeading = LevelNumber(odrfA) + QLatin1Char(' ') + nameA;
    printWorkTypeList(true, a, 0, o, false, change);
    for (const WalkRow &row :
         readWalk(store_, table, QStringLiteral("ABFS = ? AND ACODE = ?"), {QStringLiteral("B"), a})) {
        if (row.tag != QLatin1String("B")) continue;
        if (row.sub == 1) {
            smallLevel(change, a, row.bcode, odrfA, row.noadd, row.odrf, o);
            continue;
        }
        const PrintScope scope{a, row.bcode, 0, 2};
        if (!hasItems(table, scope)) continue;
        pause(kPauseMs);
        // Set again for each sheet, because the previous sheet or a small level has left its own
        // heading in the state. Top number 1 and row number 2 give 0102 before the name.
        state_.PrintHeading = LevelNumber(odrfA) + LevelNumber(row.odrf) + QLatin1Char(' ') + row.noadd;
        printItemSheet(scope, o, false, change);
    }
}

// The lowest level: the list of F rows first, then one sheet for each of them that has items.
// Nothing goes deeper, so sub is not looked at.
void PrintJob::smallLevel(bool change, int a, int b, int odrfA, const QString &nameB, int odrfB,
                          const PrintOptions &o)
{
    const QString &table = change ? kNchnus : kNdtail;
    const auto rows =
        readWalk(store_, table, QStringLiteral("ABFS = ? AND ACODE = ? AND BCODE = ?"), {QStringLiteral("F"), a, b});
    state_.PrintHeading = LevelNumber(odrfA) + LevelNumber(odrfB) + QLatin1Char(' ') + nameB;
    pause(kPauseMs);
    printWorkTypeList(false, a, b, o, false, change);
    for (const WalkRow &row : rows) {
        if (row.tag != QLatin1String("F")) continue;
        // Depth 3 makes all three codes count in both the item check and the sheet.
        const PrintScope scope{a, b, row.scode, 3};
        if (!hasItems(table, scope)) continue;
        pause(kPauseMs);
        state_.PrintHeading =
            LevelNumber(odrfA) + LevelNumber(odrfB) + LevelNumber(row.odrf) + QLatin1Char(' ') + row.noadd;
        printItemSheet(scope, o, false, change);
    }
}

// Starts the walk at one middle level with the ordinary table. Neither this nor the walk writes
// PrintAmounts, so the value already in the state stays in force.
void PrintJob::PrintMiddleLevel(int a, int odrfA, const QString &nameA, const PrintOptions &o)
{
    middleLevel(false, a, odrfA, nameA, o);
}

void PrintJob::PrintSmallLevel(int a, int b, int odrfA, const QString &nameB, int odrfB, const PrintOptions &o)
{
    smallLevel(false, a, b, odrfA, nameB, odrfB, o);
}

// ---- page 4 and the change selectors of page 3 --------------------------------------------

void PrintJob::PrintChangeSummary(bool printAll, const PrintOptions &o)
{
    // Change reports show amounts whatever the options say, and the flag stays on for the sheets
    // of the walk that may follow.
    state_.PrintAmounts = true;
    {
        TPrqAcstf form(store_, state_);
        form.setText(QStringLiteral("LGongSa"), QLatin1Char(' ') + context_.changeProjectName);
        form.setText(QStringLiteral("LHangul1"), AmountLine(context_.changeTotalBefore));
        form.setText(QStringLiteral("LHangul2"), AmountLine(context_.changeTotalAfter));
        form.setText(QStringLiteral("LHangul3"), AmountLine(context_.changeDifference));
        sendForm(form, QStringLiteral("TPrqAcstf"), o, false);
    }
    if (printAll) walkTop(true, o);
}

// The same walk as PrintMiddleLevel, but on the change table and with the change forms.
void PrintJob::PrintChangeMiddleLevel(int a, int odrfA, const QString &nameA, const PrintOptions &o)
{
    middleLevel(true, a, odrfA, nameA, o);
}

void PrintJob::PrintChangeSmallLevel(int a, int b, int odrfA, const QString &nameB, int odrfB,
                                     const PrintOptions &o)
{
    smallLevel(true, a, b, odrfA, nameB, odrfB, o);
}

// Selector 2 prints the item sheet, 4 the middle list and other values the small list, each only
// when the scope is deep enough. Unlike the walks, these prints may ask for a page range.
void PrintJob::printChangeList(int selector, const PrintOptions &o)
{
    state_.PrintHeading = context_.heading;
    const PrintScope &s = context_.scope;
    if (selector == 2) {
        if (s.depth < 1 || s.depth > 3) return;
        printItemSheet(s, o, true, true);
    } else if (selector == 4) {
        if (s.depth < 1) return;
        printWorkTypeList(true, s.acode, 0, o, true, true);
    } else {
        if (s.depth < 2) return;
        printWorkTypeList(false, s.acode, s.bcode, o, true, true);
    }
}

} // namespace report

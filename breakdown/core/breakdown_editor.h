#pragma once
// One base unit-price breakdown in the editor: its working copy in the work
// database, pricing, ratio lines and totals, the lines picked from the base
// data, the head count, the line move, and the save into the base database.
// Messages go to the user through UserMessage; no widget is touched here.

#include "base_picker.h"
#include "dataset.h"
#include "editor_module.h"
#include "insertion.h"
#include "money.h"

#include <QString>
#include <QVector>

#include <optional>

namespace sumbro {

enum class EditorMode { New = 1, Edit = 2 };

struct EditorArgs {
    EditorMode mode = EditorMode::New;
    int pcode1 = 0, pcode2 = 0, pcode3 = 0;
    QString baseDbPath, spec, unit;
};

struct Totals {
    Money material, labour, expense, total; // whole units shown under the grid
};

enum class SaveResult {
    Saved,          // written; the token may be set
    Deleted,        // the emptied breakdown was removed; the token may be set
    NothingToSave,  // a new breakdown without lines: close, nothing written
    NoSpec,         // "규격명이 입력되지 않았습니다"
    Failed,         // rolled back, the user was told; the window stays
};

// Target column of a ratio line.
enum class RatioTarget { Material = 0, Labour = 1, Expense = 2 };

struct RatioInput {
    QString name, basis;
    Money percent;
    RatioTarget target = RatioTarget::Material;
};

struct RatioSetup {
    QString name, basis;
    Money percent;
    RatioTarget target = RatioTarget::Material;
    int slot = 0;
};

// A line the ratio dialog lists (non-ratio lines, by ODRF).
struct RatioCandidate {
    int odrf = 0;
    QString name, pstan, punit;
    bool marked = false;
};

// One breakdown of the insertion dialog's list.
struct BreakdownListRow {
    int pcode3 = 0, podr = 0;
    QString pstan, punit, tag;
    Money pcost, lcost, scost, total;
};

// A line of the breakdown viewer.
struct ViewerLine {
    int odrf = 0;
    QString tag, name, pstan, punit, petc;
    double ino = 0, pcstt = 0, lcost = 0, scstt = 0;
    Money nPcost, nLcost, nScost;
};
struct ViewerLines {
    QVector<ViewerLine> lines;
    Totals totals;
};

enum class MoveState { Off, Marking, Cut };

class BreakdownEditor {
public:
    BreakdownEditor(TdBMf &module, const EditorArgs &args);
    ~BreakdownEditor();

    const EditorArgs &args() const { return args_; }
    TdBMf &module() { return module_; }

    // Attaches both databases, opens the working copy and prepares an
    // existing breakdown (ratio texts, prices of the price kind, totals,
    // numbering). False when a database cannot be attached (the user was told).
    bool Open();
    void Close();

    // The working copy: the work DETAIL lines of the breakdown by ODRF.
    Dataset Tdetaile;
    int priceKind() const { return priceKind_; }
    bool BreakdownModified = false;
    QString openingSpec, openingUnit;

    // Writes the pending edits of the working copy.
    void ApplyLines();
    // Applies, then reads the lines again (staying on the current line).
    void RefreshLines();
    // Recomputes the ratio lines and the totals.
    const Totals &Recompute();
    const Totals &totals() const { return totals_; }
    // Numbers the lines 1..n in their order.
    void RenumberLines();
    // Deletes the current line (a ratio line's slot is cleared on the others).
    bool DeleteCurrentLine();
    // Saves into the base database in one transaction.
    SaveResult Save(const QString &spec, const QString &unit);

    // ---- ratio lines ----------------------------------------------------------
    int RatioLineCount();
    // False (and the limit told) when the breakdown holds three ratio lines.
    bool MayAddRatio();
    // The lowest slot no ratio line uses; none when all three are taken.
    std::optional<int> FreeRatioSlot();
    // Marks the lines that take part in the ratio line of `odrf`.
    std::optional<RatioSetup> PrepareRatioEdit(int odrf);
    QVector<RatioCandidate> RatioCandidates();
    void ToggleRatioMark(int odrf);
    // Writes a new ratio line (editOdrf none) or rewrites one; false when
    // refused (the user was told) or failed.
    bool ApplyRatio(const RatioInput &input, std::optional<int> editOdrf);
    // Clears the marks of the breakdown's lines.
    void ClearMarks();

    // ---- picked lines -----------------------------------------------------------
    // A non-ratio line of the component exists in the breakdown.
    bool LineExists(int icd1, int icd2, int icd3);
    bool InsertLabour(const pricing::TradeEntry &trade);
    bool InsertSpec(const pricing::NameEntry &name, const pricing::SpecEntry &spec);
    // The priced copy of every base breakdown of `name` in DGAVEW.
    bool LoadBreakdownCopy(const pricing::NameEntry &name);
    QVector<BreakdownListRow> BreakdownList(const pricing::NameEntry &name);
    // Inserts the lines (not the ratio lines) of base breakdown `pcode3` of
    // `name`, quantities times `appliedQty`.
    bool InsertBreakdown(const pricing::NameEntry &name, int pcode3, Money appliedQty);
    // The lines of breakdown `pcode3` of DGAVEW with its ratio lines priced.
    ViewerLines ViewBreakdown(const pricing::NameEntry &name, int pcode3);

    // ---- head count -------------------------------------------------------------
    // Rebuilds the labour lines from the standard labour quantities of the
    // material lines, with a premium of `percent`.
    bool HeadCount(Money percent);

    // ---- line move --------------------------------------------------------------
    MoveState moveState() const { return moveState_; }
    int cutCount() const { return cutCount_; }
    void StartMove();
    // Ends the move mode: every mark cleared (cut lines stay out).
    void EndMove();
    void ToggleMoveMark();
    // Writes the marked lines to `file` and takes them out of the breakdown.
    bool CutMarked(const QString &file);
    // Inserts the cut lines of `file` before the current line.
    bool PasteCut(const QString &file);

private:
    int lastOrder();
    int currentOrder() const;
    void moveToOrder(int odrf);
    void insertLine(const QVariantList &values);
    // Appends a line after the last one, commits and stands on it.
    bool addLine(QVariantList values);
    void priceOpenedLines();
    void recalcRatioLine(int row);

    TdBMf &module_;
    EditorArgs args_;
    int priceKind_ = 0;
    Totals totals_;
    MoveState moveState_ = MoveState::Off;
    int cutCount_ = 0;
    // PODR of the lines the editor writes: that of the lines it opened with.
    int groupOrder_ = 0;
};

// Texts of the editor.
namespace texts {
inline const QString kToken = QStringLiteral("jaxook");
inline const QString kLabourName = QStringLiteral("인    건    비      [품]");
}

} // namespace sumbro

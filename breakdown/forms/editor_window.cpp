/*
 * Runs the window in which one base breakdown is edited: clicks, keys and typed quantities become
 * calls on the BreakdownEditor it was given, and the window shows the lines and totals that editor
 * holds. FormShow has to succeed before the window is used. The pickers, a paste and a typed
 * quantity all end in rdtSumClick, the quantity through a queued call once its cell editor has
 * closed. The editor's move state decides which commands answer, and SetUiMode must be switched
 * along with it.
 */
#include "editor_window.h"

#include "grid_commit.h"

#include "byte_limit.h"
#include "breakdown_dialogs.h"
#include "column_fit.h"
#include "control_hint.h"
#include "cp949.h"
#include "form_helpers.h"
#include "message_box.h"
#include "program_folder.h"
#include "tool_launchers.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace sumbro {

namespace {

// A tool button as wide as its longest text needs (`widest`, else its own),
// not the push button's default minimum: the tool bar must fit the window.
QPushButton *toolButton(const QString &text, const QString &hint, const char *name, const QString &widest = {})
{
    auto *b = new QPushButton(text);
    b->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) SetHint(b, hint);
    // Without keyboard focus of its own, a clicked button leaves the cursor in the grid or field
    // where the user was working.
    b->setFocusPolicy(Qt::NoFocus);
    // The width is fixed, so a button whose caption changes later must be given its longest one in
    // `widest`, or that caption would be cut.
    b->setFixedWidth(b->fontMetrics().horizontalAdvance(widest.isEmpty() ? text : widest) + 18);
    return b;
}

QLineEdit *totalField(const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

// The spec and unit fields take at most `maxBytes` − 1 CP949 bytes.
void limitBytes(QLineEdit *edit, int maxBytes)
{
    // A size of 20 lets 19 bytes in, and 4 lets in 3: one Hangul syllable of two bytes and one
    // ASCII character.
    LimitEditBytes(edit, maxBytes - 1);
}

// The index of INO in the column list given to the model. The commit signal, Enter's walk and the
// typing filter in keyCommand go by it, so it has to move with that column.
constexpr int kQuantityColumn = 4;
constexpr int kEditorWidth = 958;

// `wanted` moved (and, when larger, cut) into the screen's available area,
// so that no part of a window opens off the screen.
QRect onScreen(const QWidget *near, QRect wanted)
{
    const QScreen *screen = near && near->screen() ? near->screen() : QGuiApplication::primaryScreen();
    if (!screen) return wanted;
    const QRect area = screen->availableGeometry();
    // The size is cut before the place is bounded: a window larger than the area would give qBound
    // an upper limit below its lower one.
    wanted.setWidth(qMin(wanted.width(), area.width()));
    wanted.setHeight(qMin(wanted.height(), area.height()));
    // right() is the last pixel inside, hence the + 1. On an area from 0 to 1919 a window 958 wide
    // may start at 962 at most, so a wanted left of 1200 becomes 962.
    wanted.moveLeft(qBound(area.left(), wanted.left(), area.right() - wanted.width() + 1));
    wanted.moveTop(qBound(area.top(), wanted.top(), area.bottom() - wanted.height() + 1));
    return wanted;
}

} // namespace

void TnmuUntf::PlaceDialog(QWidget *dialog, const QRect &wanted) { dialog->setGeometry(onScreen(this, wanted)); }

void TnmuUntf::PlaceEditor(const QRect &wanted)
{
    setGeometry(onScreen(this, QRect(wanted.topLeft(), QSize(kEditorWidth, wanted.height()))));
}

TnmuUntf::TnmuUntf(BreakdownEditor &editor, QWidget *parent) : QDialog(parent), editor_(editor)
{
    setObjectName(QStringLiteral("nmuUntf"));
    setWindowTitle(QStringLiteral("기초일위대가"));
    auto *layout = pricing_forms::FramelessLayout(this);
    layout->addWidget(pricing_forms::MakeTitle(QStringLiteral("기초 일위대가 규격 및 대가 내역등록"), this));

    // Two rows of tools, so that the window keeps its width of 958 pixels
    // in every mode: the texts and the closing buttons above, the commands
    // and the navigator below.
    auto *bar = new QHBoxLayout;
    auto *commands = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("규격")));
    EdSpec = new QLineEdit(editor.args().spec);
    EdSpec->setObjectName(QStringLiteral("EdSpec"));
    EdSpec->setToolTip(QStringLiteral("규격"));
    limitBytes(EdSpec, 20);
    bar->addWidget(EdSpec, 2);
    bar->addWidget(new QLabel(QStringLiteral("단위")));
    EdUnit = new QLineEdit(editor.args().unit);
    EdUnit->setObjectName(QStringLiteral("EdUnit"));
    EdUnit->setToolTip(QStringLiteral("단위"));
    limitBytes(EdUnit, 4);
    bar->addWidget(EdUnit, 1);
    rdtSum = toolButton(QStringLiteral("금액정렬"), QStringLiteral("금액정렬"), "rdtSum");
    sF5Btn = toolButton(QStringLiteral("기초자료"), QStringLiteral("기초자료|기초자료 내용을 호출합니다. F5키와 동일..."), "sF5Btn");
    sF6Btn = toolButton(QStringLiteral("노무비"), QStringLiteral("노무비|기초자료인 노무자료를 호출합니다. F6키와 동일..."), "sF6Btn");
    sF8Btn = toolButton(QStringLiteral("비율산"), QStringLiteral("비율산|비율산 내용을  입력합니다. F8키와 동일..."), "sF8Btn");
    PelBtn = toolButton(QStringLiteral("인원산출"),
                        QStringLiteral("인원산출|품이 적용된 자재를 바탕으로 투입인원을 산출합니다.  설비, 전기에서 주로 사용.."),
                        "PelBtn");
    DelBtn = toolButton(QStringLiteral("삭제"), QStringLiteral("삭제|자료삭제 기능키 Del과 같습니다."), "DelBtn");
    CopyPast = toolButton(QStringLiteral("이동"), QStringLiteral("자료이동|자료이동 모드에서 설정한 자료를 이동합니다."), "CopyPast",
                          QStringLiteral("잘라내기"));
    TagLabel = new QLabel(QStringLiteral("자료이동"));
    TagLabel->setStyleSheet(QStringLiteral("color: red; font-style: italic;"));
    mOk0 = toolButton(QStringLiteral("저장"), QStringLiteral("저장|현재 작업한 일위대가 내용을 저장합니다."), "mOk0");
    DBNav = new TDBNavigator(this, QStringLiteral("DBNav"));
    sClose0 = toolButton(QStringLiteral("닫기"), {}, "sClose0");
    mExit = toolButton(QStringLiteral("✕"), {}, "mExit");
    bar->addStretch(1);
    for (QWidget *w : std::initializer_list<QWidget *>{mOk0, sClose0, mExit}) bar->addWidget(w);
    for (QWidget *w : std::initializer_list<QWidget *>{rdtSum, sF5Btn, sF6Btn, sF8Btn, PelBtn, DelBtn, CopyPast, TagLabel})
        commands->addWidget(w);
    commands->addStretch(1);
    commands->addWidget(DBNav);
    layout->addLayout(bar);
    layout->addLayout(commands);

    detaileG = new THDBGrid(this);
    detaileG->setObjectName(QStringLiteral("detaileG"));
    model = new DatasetModel(&editor_.Tdetaile, this);
    model->setColumns({
        GridColumn(QStringLiteral("rOdr"), QStringLiteral("No"), 0, true),
        GridColumn(QStringLiteral("mName"), QStringLiteral("명         칭"), 0, true),
        GridColumn(QStringLiteral("PSTAN"), QStringLiteral("규      격"), 0, true),
        GridColumn(QStringLiteral("PUNIT"), QStringLiteral("단위"), 0, true),
        GridColumn(QStringLiteral("INO"), QStringLiteral("수량")),
        GridColumn(QStringLiteral("PCSTT"), QStringLiteral("자재단가"), 0, true),
        GridColumn(QStringLiteral("nPcost"), QStringLiteral("자재금액"), 0, true),
        GridColumn(QStringLiteral("LCOST"), QStringLiteral("노무단가"), 0, true),
        GridColumn(QStringLiteral("nLcost"), QStringLiteral("노무금액"), 0, true),
        GridColumn(QStringLiteral("SCSTT"), QStringLiteral("경비단가"), 0, true),
        GridColumn(QStringLiteral("nScost"), QStringLiteral("경비금액"), 0, true),
        GridColumn(QStringLiteral("PETC"), QStringLiteral("비   고"), 0, true),
    });
    detaileG->setModel(model);
    FitNumbersOf(detaileG);
    // One width for each of the twelve columns above, in the same order.
    FitColumnWidths(detaileG, {{24}, {200}, {135}, UnitColumn(30), MoneyFieldColumn(55, kQuantityFormat),
                               MoneyFieldColumn(63, kTenthsFormat), MoneyFieldColumn(63, kTenthsFormat),
                               MoneyFieldColumn(63, kTenthsFormat), MoneyFieldColumn(63, kTenthsFormat),
                               MoneyFieldColumn(63, kTenthsFormat), MoneyFieldColumn(70, kTenthsFormat), {75}});
    detaileG->installEventFilter(this);
    layout->addWidget(detaileG, 1);

    auto *totals = new QHBoxLayout;
    LCSTPTm = totalField("LCSTPTm");
    LCSTPLm = totalField("LCSTPLm");
    LCSTPCm = totalField("LCSTPCm");
    LCSTTOT = totalField("LCSTTOT");
    const std::pair<const char *, QLineEdit *> fields[] = {
        {"자재비", LCSTPTm}, {"노무비", LCSTPLm}, {"경   비", LCSTPCm}, {"계 ", LCSTTOT}};
    for (const auto &[label, edit] : fields) {
        totals->addWidget(new QLabel(QString::fromUtf8(label)));
        totals->addWidget(edit);
    }
    layout->addLayout(totals);

    // Each command runs at the window's edge: what it throws is told and
    // the window stays, with the breakdown as typed.
    using pricing_forms::Command;
    connect(rdtSum, &QPushButton::clicked, this, Command(this, &TnmuUntf::rdtSumClick));
    connect(sF5Btn, &QPushButton::clicked, this, Command(this, &TnmuUntf::sF5BtnClick));
    connect(sF6Btn, &QPushButton::clicked, this, Command(this, &TnmuUntf::sF6BtnClick));
    connect(sF8Btn, &QPushButton::clicked, this, Command(this, &TnmuUntf::sF8BtnClick));
    connect(PelBtn, &QPushButton::clicked, this, Command(this, &TnmuUntf::PelBtnClick));
    connect(DelBtn, &QPushButton::clicked, this, Command(this, &TnmuUntf::DtDelClick));
    connect(CopyPast, &QPushButton::clicked, this, Command(this, &TnmuUntf::CopyPastClick));
    connect(mOk0, &QPushButton::clicked, this, Command(this, &TnmuUntf::mOk0Click));
    connect(sClose0, &QPushButton::clicked, this, Command(this, &TnmuUntf::sClose0Click));
    connect(mExit, &QPushButton::clicked, this, Command(this, &TnmuUntf::mExitClick));
    DBNav->setDataset(&editor_.Tdetaile);
    DBNav->setGrid(detaileG);
    // The navigator moves the dataset's record, and this brings the grid's cursor after it in the
    // same column. Without a current cell column() is -1, so column 0 is taken.
    DBNav->setAfterMove([this] {
        const int column = std::max(0, detaileG->currentIndex().column());
        detaileG->setCurrentIndex(model->index(editor_.Tdetaile.recNo(), column));
    });
    connect(detaileG, &QAbstractItemView::doubleClicked, this, Command(this, &TnmuUntf::gridDoubleClick));
    // The other direction: the row chosen in the grid becomes the dataset's record, on which the
    // line commands act. An equal number is skipped, so a move that came from the navigator is not
    // sent back to it. Connected after setModel, which gives the view a new selection model.
    connect(detaileG->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid() && current.row() != editor_.Tdetaile.recNo())
                    editor_.Tdetaile.setRecNo(current.row());
            });
    // The recalculation follows a quantity the user committed, and only
    // that: the recalculation itself writes the lines (the ratio lines'
    // prices) and must not set itself off again, nor may opening a
    // breakdown count as an edit.
    GridCommit *commit = GridCommit::of(detaileG);
    // The cast holds only while the grid's delegate is a GridCommitDelegate, so no other delegate
    // may be set on this grid. The commit just leaves a flag; the work waits for closeEditor.
    connect(static_cast<GridCommitDelegate *>(detaileG->itemDelegate()), &GridCommitDelegate::valueCommitted, this,
            [this](const QModelIndex &index) {
                if (index.column() == kQuantityColumn) quantityTyped_ = true;
            });
    connect(detaileG->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!quantityTyped_ || closing_) return;
        quantityTyped_ = false;
        recalcPending_ = true;
        // The zero timer lets the cell editor finish closing before the recalculation resets the
        // grid. Both flags are cleared before quantityEntered runs, so an exception there cannot
        // carry them over to the next quantity.
        QTimer::singleShot(0, this, [this] {
            const bool enter = std::exchange(enterConfirmed_, false);
            recalcPending_ = false;
            pricing_forms::RunCommand([this, enter] { quantityEntered(enter); });
        });
    });
    // Enter confirms and walks on once the recalculation has run.
    commit->setKeyWalk([this](int key) {
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return false;
        // Enter arrives while the recalculation is still queued, and a step taken now would be
        // lost when the grid is reset. The wish is kept for quantityEntered; Tab and Backtab leave
        // none.
        if (recalcPending_) enterConfirmed_ = true;
        return true;
    });
    for (QLineEdit *e : {EdSpec, EdUnit}) e->installEventFilter(this);
    // Enter walks from the spec to the unit to the grid. It also marks the breakdown as modified,
    // which makes sClose0Click save instead of just closing.
    connect(EdSpec, &QLineEdit::returnPressed, this, [this] {
        editor_.BreakdownModified = true;
        EdUnit->setFocus();
    });
    connect(EdUnit, &QLineEdit::returnPressed, this, [this] {
        editor_.BreakdownModified = true;
        detaileG->setFocus();
    });
    SetUiMode(0);
}

// Set before the base class takes the window down, so that a cell editor closed on the way starts
// no recalculation.
TnmuUntf::~TnmuUntf() { closing_ = true; }

QString TnmuUntf::TransferFile() { return TransferFilePath(); }

bool TnmuUntf::FormShow()
{
    PlaceEditor(geometry());
    // Emptied before opening, so that a token left by an earlier save cannot be taken for one of
    // this run; mOk0Click sets it again.
    QApplication::clipboard()->clear();
    bool opened = false;
    pricing_forms::RunCommand([&] { opened = editor_.Open(); });
    if (!opened) return false;
    showTotals();
    SetUiMode(0);
    // A new breakdown starts at its spec, an existing one at the quantity of its first line, if it
    // has lines.
    if (editor_.args().mode == EditorMode::New) {
        EdSpec->setFocus();
    } else {
        detaileG->setFocus();
        if (model->rowCount() > 0) detaileG->setCurrentIndex(model->index(0, kQuantityColumn));
    }
    return true;
}

void TnmuUntf::SetUiMode(int mode)
{
    // Mode 0 is normal editing, any other value move mode. Only the controls are switched here;
    // the editor's own move state changes through separate calls, and the two must agree. mExit is
    // not in the list and stays usable during a move.
    const bool normal = mode == 0;
    for (QWidget *w : std::initializer_list<QWidget *>{EdSpec, EdUnit, rdtSum, sF5Btn, sF6Btn, sF8Btn, PelBtn, DelBtn,
                                                       mOk0, DBNav, sClose0})
        w->setEnabled(normal);
    CopyPast->setVisible(!normal);
    TagLabel->setVisible(!normal);
    // While moving, whole rows are selected and no cell editor opens on a double click, which
    // leaves it free to mark a line in gridDoubleClick.
    detaileG->setSelectionBehavior(normal ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    detaileG->setEditTriggers(normal ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed
                                        : QAbstractItemView::NoEditTriggers);
}

void TnmuUntf::showTotals()
{
    // Shows the totals as the editor holds them and computes nothing, so they must be up to date
    // before the call.
    const Totals &t = editor_.totals();
    LCSTPTm->setText(pricing_forms::MoneyCell(t.material));
    LCSTPLm->setText(pricing_forms::MoneyCell(t.labour));
    LCSTPCm->setText(pricing_forms::MoneyCell(t.expense));
    LCSTTOT->setText(pricing_forms::MoneyCell(t.total));
}

void TnmuUntf::rdtSumClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    editor_.Recompute();
    QApplication::restoreOverrideCursor();
    showTotals();
}

void TnmuUntf::quantityEntered(bool moveOn)
{
    if (closing_) return;
    editor_.BreakdownModified = true;
    // Taken before the recalculation, which resets the current cell. With five lines, Enter on row
    // 1 leads to row 2; on row 4 the test 5 < 5 fails and the cursor is put back on row 4.
    const QModelIndex at = detaileG->currentIndex();
    const int row = at.row();
    rdtSumClick();
    // Reading the lines again resets the grid: the cursor stays where it
    // stood (a navigator may have moved it on meanwhile) unless Enter walks.
    if (moveOn && row + 1 < model->rowCount()) detaileG->setCurrentIndex(model->index(row + 1, kQuantityColumn));
    else if (at.isValid() && row < model->rowCount()) detaileG->setCurrentIndex(model->index(row, at.column()));
}

void TnmuUntf::openPicker(int page)
{
    if (editor_.moveState() != MoveState::Off) return;
    editor_.ApplyLines();
    TsInBsDtf picker(editor_, page, this);
    // The picker stands at the window's right side and reaches 2 pixels past it: page 0 starts 285
    // before the edge and is 287 wide, page 1 starts 298 before it and is 300 wide.
    const int width = page == 0 ? 287 : 300;
    PlaceDialog(&picker, QRect(x() + this->width() - (page == 0 ? 285 : 298), y() + 25, width, qMax(200, height() - 10)));
    // The result of exec() is not asked for: the totals are recomputed even after a cancelled
    // picker.
    picker.exec();
    rdtSumClick();
}

void TnmuUntf::sF5BtnClick() { openPicker(0); }
void TnmuUntf::sF6BtnClick() { openPicker(1); }

void TnmuUntf::editRatio(std::optional<int> odrf)
{
    TsInBsDtf picker(editor_, 2, this);
    PlaceDialog(&picker, QRect(x() + width() - 415, y() + 25, 400, qMax(200, height() - 10)));
    // exec() returns only when the dialog closes, so the page has to be prepared before it.
    picker.PrepareRatio(odrf);
    picker.exec();
    rdtSumClick();
}

void TnmuUntf::sF8BtnClick()
{
    if (editor_.moveState() != MoveState::Off || editor_.Tdetaile.isEmpty()) return;
    if (!editor_.MayAddRatio()) return;
    editRatio(std::nullopt);
}

void TnmuUntf::PelBtnClick()
{
    if (editor_.Tdetaile.isEmpty()) return;
    editor_.ApplyLines();
    TinPUntf dialog(editor_, 1, this);
    PlaceDialog(&dialog, QRect(x() + (width() - 190) / 2, y() + 110, 190, 147));
    dialog.exec();
    rdtSumClick();
}

void TnmuUntf::DtDelClick()
{
    // Tested before asking, so the question appears only when there is a line and no move is
    // running. The line meant is the dataset's current record, which follows the grid's cursor.
    if (editor_.Tdetaile.isEmpty() || editor_.moveState() != MoveState::Off) return;
    if (!ConfirmMsg(QStringLiteral(" 정말로 삭제하시겠습니까??"))) return;
    editor_.DeleteCurrentLine();
    showTotals();
}

void TnmuUntf::mOk0Click()
{
    // An accepted dialog alone does not say that something was written, because NothingToSave
    // accepts too; only Saved and Deleted leave the token on the clipboard. NoSpec and Failed keep
    // the window open.
    const SaveResult r = editor_.Save(EdSpec->text().trimmed(), EdUnit->text().trimmed());
    switch (r) {
    case SaveResult::Saved:
    case SaveResult::Deleted:
        // A copy the caller owns: the library is freed right after the call.
        QApplication::clipboard()->setText(QString(texts::kToken.constData(), texts::kToken.size()));
        accept();
        break;
    case SaveResult::NothingToSave:
        accept();
        break;
    case SaveResult::NoSpec:
        EdSpec->setFocus();
        break;
    case SaveResult::Failed:
        break;
    }
}

void TnmuUntf::sClose0Click()
{
    if (!editor_.BreakdownModified) {
        reject();
        return;
    }
    // A save that failed or was refused keeps the window, so nothing typed is lost.
    mOk0Click();
}

// Leaves without calling Save, whatever BreakdownModified says.
void TnmuUntf::mExitClick() { reject(); }

void TnmuUntf::ToggleMoveMode()
{
    // Starts a move from Off and ends it from either later state, whether lines are still being
    // marked or already cut.
    if (editor_.moveState() == MoveState::Off) {
        editor_.StartMove();
        SetUiMode(1);
        // An earlier move may have left 붙이기 on the button, so the caption of the first step is set
        // at each start.
        CopyPast->setText(QStringLiteral("잘라내기"));
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        editor_.EndMove();
        QApplication::restoreOverrideCursor();
        SetUiMode(0);
        showTotals();
    }
}

void TnmuUntf::CopyPastClick()
{
    // One button serves both steps: in Marking it cuts the marked lines to the transfer file, in
    // Cut it pastes them from there. When a step returns false, caption and mode stay, and the
    // button can be pressed again.
    if (editor_.moveState() == MoveState::Marking) {
        if (editor_.CutMarked(TransferFile())) CopyPast->setText(QStringLiteral("붙이기"));
    } else if (editor_.moveState() == MoveState::Cut) {
        if (editor_.PasteCut(TransferFile())) {
            SetUiMode(0);
            rdtSumClick();
        }
    }
}

void TnmuUntf::gridDoubleClick()
{
    if (editor_.Tdetaile.isEmpty()) return;
    // The state decides what a double click means: in Marking it marks or unmarks the line, in Cut
    // it does nothing, and in Off it opens only a line whose TAG is R. The first click has already
    // made that line the dataset's record.
    if (editor_.moveState() == MoveState::Marking) {
        editor_.ToggleMoveMark();
        return;
    }
    if (editor_.moveState() == MoveState::Off && editor_.Tdetaile.text(u"TAG") == u"R")
        editRatio(editor_.Tdetaile.asInt(u"ODRF"));
}

bool TnmuUntf::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    bool taken = false;
    // Qt does not support exceptions passing through its event delivery, so the keys run inside
    // RunCommand. After a throw `taken` is still false and the key goes on to its widget.
    pricing_forms::RunCommand([&] { taken = keyCommand(watched, event); });
    return taken;
}

bool TnmuUntf::keyCommand(QObject *watched, QEvent *event)
{
    auto *key = static_cast<QKeyEvent *>(event);
    const bool moving = editor_.moveState() != MoveState::Off;
    // These three answer in the grid and in both fields. During a move they are swallowed without
    // effect.
    switch (key->key()) {
    case Qt::Key_F5: if (!moving) sF5BtnClick(); return true;
    case Qt::Key_F6: if (!moving) sF6BtnClick(); return true;
    case Qt::Key_F8: if (!moving) sF8BtnClick(); return true;
    default: break;
    }
    if (watched == EdSpec || watched == EdUnit) {
        if (key->key() == Qt::Key_F11) {
            // insert() puts the character at the cursor and replaces a selection. When none was
            // chosen the text stays, yet F11 counts as taken.
            if (const std::optional<QString> text = PickSpecialChar()) static_cast<QLineEdit *>(watched)->insert(*text);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    if (watched != detaileG) return QDialog::eventFilter(watched, event);
    // While a cell is being edited, Delete belongs to the typed text and must not remove the line.
    const bool editing = detaileG->inplaceEditor() != nullptr;
    switch (key->key()) {
    case Qt::Key_Insert: return true;
    case Qt::Key_Down:
        // Taken on the last line, passed on above it: with five lines, row 4 gives 4 >= 4. An
        // empty grid gives -1 >= -1 and is taken too.
        return detaileG->currentIndex().row() >= model->rowCount() - 1;
    case Qt::Key_Delete:
        if (!editing) DtDelClick();
        return !editing;
    case Qt::Key_F9: ToggleMoveMode(); return true;
    case Qt::Key_R:
        // R without Alt falls through to the test for typed characters.
        if (key->modifiers() & Qt::AltModifier) {
            editor_.RenumberLines();
            return true;
        }
        break;
    default: break;
    }
    // Outside the quantity column nothing is typed.
    if (!key->text().isEmpty() && key->text()[0].isPrint() && detaileG->currentIndex().column() != kQuantityColumn)
        return true;
    // Left to the grid are navigation keys and characters for the quantity column. Printable keys
    // elsewhere stop above; the view would otherwise use them to search for a row.
    return QDialog::eventFilter(watched, event);
}

void TnmuUntf::closeEvent(QCloseEvent *event)
{
    closing_ = true;
    QDialog::closeEvent(event);
}

void TnmuUntf::resizeEvent(QResizeEvent *event) { QDialog::resizeEvent(event); }

} // namespace sumbro

// The module's windows, headless, on a copy of the work database.
#include "cell_text.h"
#include "column_fit.h"
#include "column_strip.h"
#include "databases.h"
#include "event_loop_guard.h"
#include "db_grid.h"
#include "document_file_impl.h"
#include "entry_dialog.h"
#include "excel.h"
#include "ini_access.h"
#include "item_sheet.h"
#include "level_list.h"
#include "main_window.h"
#include "message_box.h"
#include "message_recorder.h"
#include "modal_script.h"
#include "module_values.h"
#include "print_dialog.h"
#include "print_dialogs.h"
#include "print_output.h"
#include "program_fonts.h"
#include "progress_file.h"
#include "progress_module.h"
#include "progress_services.h"
#include "record_navigator.h"
#include "test_support.h"
#include "wait_shown.h"
#include "wait_window.h"
#include "xlsx_reader.h"

#include <climits>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QComboBox>
#include <QFileDialog>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "money_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace progress;

namespace {

BoqRow Boq(const char *abfs, const char *tag, int a, int b, int odrf, int sub = 0)
{
    BoqRow r;
    r.ABFS = QString::fromLatin1(abfs);
    r.TAG = QString::fromLatin1(tag);
    r.ACODE = a; r.BCODE = b; r.ODRF = odrf; r.SUB = sub; r.INO = 1;
    return r;
}

// A small BOQ: top 1 with two items, top 2 with a middle list of one item list.
QString WriteBoq()
{
    BoqRow top1 = Boq("A", "A", 1, 0, 1);
    top1.NOADD = QStringLiteral("토공사");
    top1.PCST11 = top1.PCST12 = 1000; top1.LCST11 = top1.LCST12 = 500; top1.CSTTAL = 1500;
    BoqRow i1 = Boq("S", "P", 1, 0, 1);
    i1.NAME = QStringLiteral("터파기"); i1.INO = 10; i1.PCST11 = 100; i1.PCST12 = 1000; i1.CSTTAL = 1000;
    BoqRow i2 = Boq("S", "L", 1, 0, 2);
    i2.NAME = QStringLiteral("되메우기"); i2.INO = 1; i2.LCST11 = 500; i2.LCST12 = 500; i2.CSTTAL = 500;
    BoqRow top2 = Boq("A", "A", 2, 0, 2, 1);
    top2.NOADD = QStringLiteral("골조공사");
    top2.PCST11 = top2.PCST12 = top2.CSTTAL = 600;
    BoqRow mid = Boq("B", "B", 2, 1, 1);
    mid.NOADD = QStringLiteral("철근");
    BoqRow i3 = Boq("S", "P", 2, 1, 1);
    i3.INO = 2; i3.PCST11 = 300; i3.PCST12 = 600; i3.CSTTAL = 600;
    const QString path = testing_support::programFolder() + QStringLiteral("source.Jaxo");
    EXPECT_TRUE(boqfile::writeBoqDocument(path, QStringLiteral("도로공사"), {top1, i1, i2, top2, mid, i3}));
    return path;
}

// Types `text` into the cell editor of `cell` as a user does (a click, a
// double click, the old text selected) and confirms it with `key`.
void TypeIntoCell(THDBGrid *grid, const QModelIndex &cell, const QString &text, Qt::Key key)
{
    grid->setCurrentIndex(cell);
    const QPoint at = grid->visualRect(cell).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    THDBGridInplaceEdit *editor = grid->inplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, key);
    QTest::qWait(50);
    QApplication::processEvents();
}

class ProgressForms : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        answerer = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
        asker = SetFileAsker([this](QWidget *, bool, const QString &, const QString &, const QString &, const QString &) {
            return nextFile;
        });
        module = std::make_unique<TdMf>();
        window = std::make_unique<TfmstUntf>();
        window->show();
    }
    void TearDown() override
    {
        window->close();
        window.reset();
        module.reset();
        SetMsgBoxAnswerer(answerer);
        SetFileAsker(asker);
    }
    void Import()
    {
        nextFile = WriteBoq();
        window->NewBtnmClick();
    }
    // 철근, the middle work type of 골조공사, gets the quantity 2 and a small
    // list of one small work type whose one item holds a contract of 50 and
    // this payment's 20.
    void AddSmallList()
    {
        ProgressRow small;
        small.ABFS = small.TAG = QStringLiteral("F");
        small.ACODE = 2; small.BCODE = 1; small.SCODE = 1; small.ODRF = 1; small.INO = 1;
        ProgressRow item;
        item.ABFS = QStringLiteral("S"); item.TAG = QStringLiteral("P");
        item.ACODE = 2; item.BCODE = 1; item.SCODE = 1; item.ODRF = 1;
        item.PCST12 = item.CSTTAL = 50; item.PSTB12 = item.CSTBLA = 20;
        ASSERT_TRUE(InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
            InsertRows(dMf->database(), tr, {small, item});
            dMf->database().executeImmediate(tr, QStringLiteral("UPDATE NMINUS SET SUB = 1, INO = 2 WHERE ABFS = 'B'"));
        }));
    }
    QString Total(int line, int column) const { return window->totals[line][column]->text(); }
    // What a failure told: once, the Korean text in place of the engine's.
    void toldOnce(const QString &failure = kFailedDbWork)
    {
        EXPECT_EQ(told.texts, QStringList{failure}) << told.texts.join(u'|').toStdString();
        told.texts.clear();
    }

    MessageRecorder told;   // what the routines tell the user
    ModalScript script;     // the steps the module's modal windows take
    std::unique_ptr<TdMf> module;
    std::unique_ptr<TfmstUntf> window;
    QStringList messages;
    bool answer = true;
    QString nextFile;
    MessageHandler answerer;
    FileAsker asker;
};

} // namespace

TEST_F(ProgressForms, EmptyDocumentOffersOnlyAdding)
{
    EXPECT_TRUE(dMf->TAmst.isOpen());
    EXPECT_TRUE(dMf->TAmst.isEmpty());
    for (int key : {Qt::Key_F3, Qt::Key_Delete, Qt::Key_Return, Qt::Key_F9, Qt::Key_F10})
        QTest::keyClick(window->grid, Qt::Key(key));
    EXPECT_FALSE(window->moveMode());
    EXPECT_FALSE(window->SaveBtmClick());
    EXPECT_TRUE(messages.isEmpty());
    // Printing and exporting an empty document do nothing, silently.
    window->prtBtn->click();
    window->ExcelBtn->click();
    EXPECT_TRUE(messages.isEmpty());

    QTest::keyClick(window->grid, Qt::Key_F2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("공사명이 입력되지 않았습니다.")});

    // With a project name F2 adds an other-content row through the dialog.
    window->mGongSa->setText(QStringLiteral("현장"));
    script.then<TInPutf>([](TInPutf *dialog) {
        // The name holds 26 bytes, pasted as typed.
        QApplication::clipboard()->setText(QStringLiteral("가설비와안전시설및환경관리비용"));   // 30 bytes
        QTest::keyClick(dialog->EmName, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(dialog->EmName->text(), QStringLiteral("가설비와안전시설및환경관리"));
        dialog->EmCstr->setText(QStringLiteral("10,000"));
        dialog->EmCstrA->setText(QStringLiteral("2500"));
        dialog->EmCstrB->setText(QStringLiteral("1250"));
        EXPECT_EQ(dialog->EmCstrT->text(), QStringLiteral("3,750"));
        EXPECT_EQ(dialog->EmBiul->text(), QStringLiteral("    38%"));
        dialog->OkBtn0->click();
    });
    QTest::keyClick(window->grid, Qt::Key_F2);
    EXPECT_TRUE(script.done());
    ASSERT_EQ(dMf->TAmst.rowCount(), 1);
    EXPECT_EQ(dMf->TAmst.text(u"TAG"), QStringLiteral("R"));
    EXPECT_EQ(dMf->TAmst.text(u"NOADD"), QStringLiteral("가설비와안전시설및환경관리"));
    EXPECT_EQ(dMf->TAmst.text(u"UNIT"), QStringLiteral("식"));
    EXPECT_EQ(dMf->TAmst.asDouble(u"CSTTAL"), 10000);
    EXPECT_EQ(Total(2, 3), QStringLiteral("1,250"));
    EXPECT_TRUE(ProgressDocument().WorkModified());
}

TEST_F(ProgressForms, EntryDialogLineTotals)
{
    TInPutf dialog(window.get(), 0);
    dialog.EmCstr1->setText(QStringLiteral("1000"));
    dialog.EmCstr2->setText(QStringLiteral("2000"));
    dialog.EmCstr3->setText(QStringLiteral("3000"));
    EXPECT_EQ(dialog.EmCstr->text(), QStringLiteral("6,000"));
    EXPECT_FALSE(dialog.EmCstr->isEnabled());
    for (QLineEdit *e : {dialog.EmCstr1, dialog.EmCstr2, dialog.EmCstr3}) e->setText(QStringLiteral("0"));
    EXPECT_TRUE(dialog.EmCstr->isEnabled());
    dialog.EmCstrB->setText(QStringLiteral("500"));
    EXPECT_EQ(dialog.EmBiul->text(), QStringLiteral("     0%"));   // no contract
}

// Enter walks the amount fields; each takes a typed number in place of its 0.
// F2's amounts show every digit a row can hold, and a typed amount reads
// "1,000" once its field is left, as a loaded one does.
TEST_F(ProgressForms, EntryDialogAmountsAreShownWholeAndGrouped)
{
    UseProgramFonts();
    TInPutf dialog(window.get(), 0);
    dialog.placeIn(QRect(0, 0, 1024, 768));
    Twelve amounts{};
    amounts[0] = Money::fromUnits(1234567890123);
    amounts[3] = Money::fromUnits(922337203685477);
    amounts[8] = Money::fromUnits(-999999999999);
    dialog.setAmounts(amounts);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_LE(dialog.width(), 1024);
    for (QLineEdit *e : {dialog.EmCstr1, dialog.EmCstr, dialog.EmCstrB1, dialog.EmCstrT1}) {
        SCOPED_TRACE(e->text().toStdString());
        // Read from the left edge of the field, the first character is in sight.
        e->end(false);
        EXPECT_EQ(e->cursorPositionAt(QPoint(e->contentsRect().left() + 3, e->height() / 2)), 0);
    }
    EXPECT_EQ(dialog.EmCstr->text(), QStringLiteral("922,337,203,685,477"));
    // Each word of the heading stands over its column of amounts.
    QLineEdit *const columns[4] = {dialog.EmCstr1, dialog.EmCstr2, dialog.EmCstr3, dialog.EmCstr};
    for (int c = 0; c < 4; ++c) {
        const auto *word = dialog.findChild<QLabel *>(QStringLiteral("heading%1").arg(c + 1));
        ASSERT_NE(word, nullptr) << c;
        const int middle = word->mapTo(&dialog, word->contentsRect().center()).x();
        const int left = columns[c]->mapTo(&dialog, QPoint(0, 0)).x();
        EXPECT_GE(middle, left) << word->text().toStdString();
        EXPECT_LE(middle, left + columns[c]->width()) << word->text().toStdString();
        const int textWidth = word->fontMetrics().horizontalAdvance(word->text());
        EXPECT_LE(textWidth, columns[c]->width()) << word->text().toStdString();
    }

    dialog.EmCstrA1->setFocus();
    dialog.EmCstrA1->selectAll();
    QTest::keyClicks(dialog.EmCstrA1, QStringLiteral("1000"));
    EXPECT_EQ(dialog.EmCstrA1->text(), QStringLiteral("1000"));
    QTest::keyClick(dialog.EmCstrA1, Qt::Key_Return);
    EXPECT_EQ(dialog.EmCstrA1->text(), QStringLiteral("1,000"));
    QTest::keyClicks(dialog.EmCstrA2, QStringLiteral("2500000"));
    dialog.EmName->setFocus();   // left by the mouse
    EXPECT_EQ(dialog.EmCstrA2->text(), QStringLiteral("2,500,000"));
    EXPECT_EQ(dialog.amounts()[5], Money::fromUnits(2500000));
    EXPECT_EQ(dialog.EmCstrA->text(), QStringLiteral("2,501,000"));
}

// A failed step of a scripted dialog leaves no dialog waiting for a hand.
struct DialogClosedAtEnd {
    QDialog *dialog;
    ~DialogClosedAtEnd()
    {
        if (dialog->isVisible()) dialog->reject();
    }
};

// An amount a row cannot hold, or one that is no number, is told when its
// field is left and again when the dialog is confirmed; it stays as typed to
// be mended, and no row is added until it is.
TEST_F(ProgressForms, EntryDialogRefusesAnAmountItCannotHold)
{
    window->mGongSa->setText(QStringLiteral("현장"));
    const struct {
        const char *typed;
        const char *told;
    } cases[] = {
        {"999999999999999", "너무 큰 값입니다."},
        {"12a", "올바른 숫자가 아닙니다."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        const int before = dMf->TAmst.rowCount();
        script.then<TInPutf>([&](TInPutf *dialog) {
            const DialogClosedAtEnd closer{dialog};
            dialog->EmName->setText(QStringLiteral("기타"));
            dialog->EmCstr3->setFocus();
            dialog->EmCstr3->selectAll();
            QTest::keyClicks(dialog->EmCstr3, QString::fromLatin1(c.typed));
            QTest::keyClick(dialog->EmCstr3, Qt::Key_Return);
            ASSERT_EQ(messages.size(), 1) << "leaving the field told nothing";
            EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.told))) << messages[0].toStdString();
            EXPECT_EQ(dialog->EmCstr3->text(), QString::fromLatin1(c.typed));
            dialog->OkBtn0->click();
            ASSERT_EQ(messages.size(), 2) << "confirming told nothing";
            EXPECT_TRUE(dialog->isVisible()) << "the dialog closed on an amount it cannot hold";
            dialog->EmCstr3->setText(QStringLiteral("1000"));
            dialog->OkBtn0->click();
        });
        QTest::keyClick(window->grid, Qt::Key_F2);
        EXPECT_TRUE(script.done());
        ASSERT_EQ(dMf->TAmst.rowCount(), before + 1);
        EXPECT_EQ(dMf->TAmst.asDouble(u"CSTTAL"), 1000);
    }
}

// Parts that each fit but add up beyond the money range: the line's total
// shows no figure, confirming names it and adds no row.
TEST_F(ProgressForms, EntryDialogRefusesPartsWhoseTotalLeavesTheRange)
{
    window->mGongSa->setText(QStringLiteral("현장"));
    messages.clear();
    const int before = dMf->TAmst.rowCount();
    script.then<TInPutf>([&](TInPutf *dialog) {
        const DialogClosedAtEnd closer{dialog};
        dialog->EmName->setText(QStringLiteral("기타"));
        dialog->EmCstr1->setText(QStringLiteral("-922337203685477"));
        dialog->EmCstr2->setText(QStringLiteral("-5"));
        EXPECT_EQ(dialog->EmCstr->text(), BeyondRangeText());
        dialog->OkBtn0->click();
        ASSERT_EQ(messages.size(), 1) << "confirming told nothing";
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("계약금액의 계 값이 너무 커서"))) << messages[0].toStdString();
        EXPECT_TRUE(dialog->isVisible());
        dialog->reject();
    });
    QTest::keyClick(window->grid, Qt::Key_F2);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(dMf->TAmst.rowCount(), before);
}

TEST_F(ProgressForms, EntryDialogEnterSelectsTheNextAmount)
{
    TInPutf dialog(window.get(), 0);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.EmName->setText(QStringLiteral("가설비"));
    QTest::keyClick(dialog.EmName, Qt::Key_Return);
    const struct { QLineEdit *edit; const char *typed; } steps[] = {
        {dialog.EmCstr1, "1000"}, {dialog.EmCstr2, "2000"}, {dialog.EmCstr3, "3000"},
        // The contract total is disabled now: Enter goes on to the previous line.
        {dialog.EmCstrA1, "500"},
    };
    for (const auto &step : steps) {
        ASSERT_TRUE(step.edit->hasFocus()) << step.typed;
        QTest::keyClicks(step.edit, QString::fromLatin1(step.typed));
        EXPECT_EQ(step.edit->text(), QString::fromLatin1(step.typed));
        QTest::keyClick(step.edit, Qt::Key_Return);
    }
    EXPECT_EQ(dialog.EmCstr->text(), QStringLiteral("6,000"));
    EXPECT_EQ(dialog.EmCstrT1->text(), QStringLiteral("500"));
}

TEST_F(ProgressForms, ImportSaveReopenAndRollForward)
{
    Import();
    EXPECT_EQ(window->mGongSa->text(), QStringLiteral("도로공사"));
    EXPECT_EQ(window->documentName(), kUntitled);
    ASSERT_EQ(dMf->TAmst.rowCount(), 2);
    EXPECT_EQ(Total(0, 3), QStringLiteral("2,100"));
    EXPECT_FALSE(ProgressDocument().WorkModified());

    // Saving an untitled document asks for a name.
    nextFile = testing_support::programFolder() + QStringLiteral("pay1.Mcs");
    ASSERT_TRUE(window->SaveBtmClick());
    EXPECT_EQ(window->documentName(), nextFile);
    EXPECT_EQ(QFile(nextFile).size(), 7 * 440);

    // Reopened, the same rows come back.
    window->OpnBtmClick();
    EXPECT_EQ(dMf->TAmst.rowCount(), 2);
    EXPECT_EQ(ReadRows(dMf->database()).size(), 6u);

    // The roll-forward leaves the finished payment's file as it was.
    const QByteArray before = [&] { QFile f(nextFile); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    window->mGiSungClick();
    EXPECT_EQ(window->documentName(), kUntitled);
    QFile f(nextFile);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), before);

    // A damaged file is refused and the open document stays.
    const QString bad = testing_support::programFolder() + QStringLiteral("bad.Mcs");
    QFile b(bad);
    b.open(QIODevice::WriteOnly);
    b.write(QByteArray(100, 'x'));
    b.close();
    nextFile = bad;
    messages.clear();
    window->OpnBtmClick();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(dMf->TAmst.rowCount(), 2);
}

// A BOQ whose cost statement was stored (rows of level W) starts payments
// that each reopen from their file with every row as saved.
TEST_F(ProgressForms, PaymentsOfABoqWithItsCostStatementReopen)
{
    BoqRow top = Boq("A", "A", 1, 0, 1);
    top.NOADD = QStringLiteral("토공사");
    BoqRow item = Boq("S", "L", 1, 0, 1);
    item.NAME = QStringLiteral("터파기"); item.INO = 45.5; item.LCST11 = 57491; item.LCST12 = item.CSTTAL = 2615840;
    std::vector<BoqRow> boq{top, item};
    for (int i = 1; i <= 29; ++i) {
        BoqRow w = Boq("W", "E", 0, 0, i);
        w.NAME = QStringLiteral("원가항목%1").arg(i);
        w.CSTTAL = 1000 * i;
        boq.push_back(w);
    }
    const QString folder = testing_support::programFolder();
    nextFile = folder + QStringLiteral("statement-day1.Jaxo");
    ASSERT_TRUE(boqfile::writeBoqDocument(nextFile, QStringLiteral("도로공사"), boq));
    window->NewBtnmClick();
    ASSERT_EQ(ReadRows(dMf->database()).size(), 31u);

    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        dMf->TSmst.setTableSelect(QStringLiteral("NMINUS"), ItemListWhere(), ItemListParams({1, 0, 0}),
                                  QStringLiteral("ODRF"));
        dMf->TSmst.open();
        dMf->TSmst.setValue(u"NOB", 15.25);
        dMf->TSmst.post();
        dMf->TSmst.applyUpdates();
        dMf->TSmst.close();
        window->AmstCalcClick();
        const QString order = QStringLiteral("ABFS, ACODE, BCODE, SCODE, ODRF");
        const std::vector<ProgressRow> saved = ReadRows(dMf->database(), {}, {}, order);
        nextFile = folder + QStringLiteral("statement-pay%1.Mcs").arg(k);
        messages.clear();
        ASSERT_TRUE(window->SaveBtmClick());
        window->OpnBtmClick();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(window->documentName(), nextFile);
        EXPECT_EQ(ReadRows(dMf->database(), {}, {}, order), saved);
        EXPECT_EQ(dMf->TAmst.rowCount(), 1);
        window->mGiSungClick();
    }
}

TEST_F(ProgressForms, MoveModeOnTheTopList)
{
    Import();
    dMf->TAmst.setRecNo(1);
    QTest::keyClick(window->grid, Qt::Key_F9);
    EXPECT_TRUE(window->moveMode());
    EXPECT_FALSE(window->ToPnl2->isEnabled());
    EXPECT_EQ(dMf->TAmst.text(u"rTg"), QStringLiteral("☞"));
    answer = false;
    QTest::keyClick(window->grid, Qt::Key_Escape);   // nothing in move mode
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(window->isVisible());
    // Placing it on the first row moves it there.
    dMf->TAmst.setRecNo(0);
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_FALSE(window->moveMode());
    const auto tops = ReadRows(dMf->database(), QStringLiteral("ABFS = 'A'"));
    ASSERT_EQ(tops.size(), 2u);
    EXPECT_EQ(tops[0].ACODE, 2);
    EXPECT_EQ(tops[1].ODRF, 2);

    // F9 twice leaves move mode with every mark cleared.
    QTest::keyClick(window->grid, Qt::Key_F9);
    QTest::keyClick(window->grid, Qt::Key_F9);
    EXPECT_FALSE(window->moveMode());
    for (const ProgressRow &r : ReadRows(dMf->database())) EXPECT_EQ(r.MVE, QStringLiteral("F"));
}

// The move mark and the quit button share the title row side by side; the
// quit button is raised while the window is in front and flat while a lower
// window works.
TEST_F(ProgressForms, MoveMarkAndQuitButtonOfTheTopList)
{
    window->resize(1115, 950);
    Import();
    EXPECT_FALSE(window->QuitBtn->autoRaise());
    dMf->TAmst.setRecNo(0);
    QTest::keyClick(window->grid, Qt::Key_F9);
    ASSERT_TRUE(window->moveMode());
    QApplication::processEvents();
    const QRect mark(window->TagLabeM->mapTo(window.get(), QPoint()), window->TagLabeM->size());
    const QRect quit(window->QuitBtn->mapTo(window.get(), QPoint()), window->QuitBtn->size());
    EXPECT_FALSE(mark.intersects(quit));
    EXPECT_LE(mark.left() + window->TagLabeM->fontMetrics().horizontalAdvance(window->TagLabeM->text()), quit.left());
    EXPECT_LE(quit.right(), window->width());
    QTest::keyClick(window->grid, Qt::Key_F9);

    bool flatMeanwhile = false;
    script.then<QDialog>([&](QDialog *w) {
        flatMeanwhile = window->QuitBtn->autoRaise();
        w->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(flatMeanwhile);
    EXPECT_FALSE(window->QuitBtn->autoRaise());
}

TEST_F(ProgressForms, DeletingAWorkTypeTakesItsRows)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 2);
    QTest::keyClick(window->grid, Qt::Key_Delete);
    EXPECT_EQ(dMf->TAmst.rowCount(), 1);
    EXPECT_TRUE(ReadRows(dMf->database(), QStringLiteral("ACODE = 2")).empty());
    EXPECT_EQ(Total(0, 3), QStringLiteral("1,500"));
}

TEST_F(ProgressForms, ItemSheetEntersThisPaymentAndWritesTheWorkType)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([this](TSlstFm *sheet) {
        EXPECT_EQ(sheet->LsNo->text(), QStringLiteral("01"));
        EXPECT_EQ(sheet->enterDirection(), 2);
        // The sheet stands under the main window's strips, none cut by its edge.
        const auto *previous = window->findChild<QWidget *>(QStringLiteral("previousStrip"));
        ASSERT_NE(previous, nullptr);
        EXPECT_GE(sheet->geometry().top(), previous->mapToGlobal(QPoint(0, previous->height())).y());
        EXPECT_LE(sheet->geometry().top(), window->geometry().top() + std::max(120, previous->mapTo(window.get(), QPoint(0, previous->height())).y()));
        EXPECT_EQ(dMf->TSmst.rowCount(), 2);
        // This payment: 4 of the 10 units of the first item.
        EXPECT_TRUE(dMf->dSmst.setData(dMf->dSmst.index(0, 4), 4));
        EXPECT_EQ(dMf->TSmst.asDouble(u"PSTB12"), 400);
        QApplication::processEvents();
        EXPECT_EQ(sheet->totals[2][0]->text(), QStringLiteral("400"));
        EXPECT_EQ(sheet->totals[2][4]->text(), QStringLiteral("26.7"));
        // Two units were paid before.
        dMf->TSmst.setRecNo(0);
        sheet->tSmstGrd2->setText(QStringLiteral("2"));
        QTest::keyClick(sheet->tSmstGrd2, Qt::Key_Return);
        EXPECT_EQ(sheet->totals[1][3]->text(), QStringLiteral("200"));
        // "완료" pays the rest of every item: 8 units and the lump sum.
        sheet->AlMnusClick();
        EXPECT_EQ(sheet->totals[2][3]->text(), QStringLiteral("1,300"));
        EXPECT_EQ(sheet->totals[3][4]->text(), QStringLiteral("100.0"));
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(ProgressDocument().WorkModified());
    dMf->TAmst.locate(u"ACODE", 1);
    EXPECT_EQ(dMf->TAmst.asDouble(u"CSTBLA"), 1300);
    EXPECT_EQ(dMf->TAmst.asDouble(u"CSTALA"), 200);
    EXPECT_EQ(Total(2, 3), QStringLiteral("1,300"));
}

// The Enter direction turns from the arrow and from the panel that names
// it, and Enter in the grid follows it.
TEST_F(ProgressForms, ItemSheetEnterDirectionTurnsFromTheArrowAndItsPanel)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([](TSlstFm *sheet) {
        const struct { QToolButton *button; int direction; const char *panel; int nextRow, nextColumn; } clicks[] = {
            {sheet->DmPnl, 1, "    Right", 0, 5},
            {sheet->ArrowBnm, 2, "    Down", 1, 4},
            {sheet->ArrowBnm, 1, "    Right", 0, 5},
            {sheet->DmPnl, 2, "    Down", 1, 4},
        };
        for (const auto &c : clicks) {
            ASSERT_TRUE(c.button->isVisible());
            QTest::mouseClick(c.button, Qt::LeftButton);
            EXPECT_EQ(sheet->enterDirection(), c.direction) << c.panel;
            EXPECT_EQ(sheet->DmPnl->text(), QString::fromLatin1(c.panel));
            TypeIntoCell(sheet->GrdSmst, dMf->dSmst.index(0, 4), QStringLiteral("1"), Qt::Key_Return);
            EXPECT_EQ(sheet->GrdSmst->currentIndex().row(), c.nextRow) << c.panel;
            EXPECT_EQ(sheet->GrdSmst->currentIndex().column(), c.nextColumn) << c.panel;
        }
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

// The item sheet at the module's size shows every value of its columns
// whole: a whole-number material price like the other prices, a unit of three
// letters, and amounts up to a 100,000-item document's totals (drawn smaller
// where the column is too narrow for them, never below the floor font, never
// cut).
TEST_F(ProgressForms, ItemSheetShowsEveryDigit)
{
    UseProgramFonts();
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([](TSlstFm *sheet) {
        sheet->resize(1115, 950);
        DatasetModel &m = dMf->dSmst;
        const struct { double price, quantity; bool normalFont; } cases[] = {
            {1000000, 1.05, true},   // 1,000,000 a unit, 1,050,000 in all
            {300000, 1, true},
            {950000.4, 1, true},
            {9999999999999, 1, false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.price);
            ASSERT_TRUE(m.setData(m.index(0, 3), QStringLiteral("TON")));
            ASSERT_TRUE(m.setData(m.index(0, 4), c.quantity));
            for (int col : {5, 7, 9}) ASSERT_TRUE(m.setData(m.index(0, col), c.price));
            QApplication::processEvents();
            for (int col = 3; col <= 12; ++col) {
                QString shown;
                QFont font;
                EXPECT_TRUE(testing_support::ShownWhole(sheet->GrdSmst, m.index(0, col), &shown, &font))
                    << "column " << col << " cuts " << shown.toStdString();
                const QFont floor = FloorFont(sheet->GrdSmst->font());
                EXPECT_GE(font.pixelSize(), floor.pixelSize()) << "column " << col;
                EXPECT_GE(font.pointSizeF(), floor.pointSizeF()) << "column " << col;
                if (c.normalFont && col != 12) {   // the ratio of a price far above the contract may shrink
                    EXPECT_EQ(font.pointSizeF(), sheet->GrdSmst->font().pointSizeF()) << "column " << col;
                    EXPECT_EQ(font.pixelSize(), sheet->GrdSmst->font().pixelSize()) << "column " << col;
                }
            }
            // The material price is shown in whole units, as labour and expense.
            EXPECT_EQ(m.index(0, 5).data().toString().trimmed(), m.index(0, 7).data().toString().trimmed());
        }
        EXPECT_EQ(m.index(0, 5).data().toString().trimmed(), QStringLiteral("9,999,999,999,999"));
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

TEST_F(ProgressForms, ItemSheetCutAndPaste)
{
    Import();
    ProgressRow row;
    row.TAG = QStringLiteral("N");
    row.ABFS = QStringLiteral("S");
    for (int i = 0; i < 4; ++i) AddListRow(dMf->database(), {3, 1, 0, 0}, row, false, 0);   // rows 3..6
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([](TSlstFm *sheet) {
        Dataset &ds = dMf->TSmst;
        ASSERT_EQ(ds.rowCount(), 6);
        QTest::keyClick(sheet->GrdSmst, Qt::Key_F9);
        EXPECT_EQ(sheet->moveMode(), 1);
        for (int r : {3, 4, 5}) {
            ds.setRecNo(r);
            ToggleMark(ds);
        }
        sheet->CpmPstClick();   // cut
        EXPECT_EQ(sheet->moveMode(), 2);
        EXPECT_EQ(ds.rowCount(), 3);
        ds.setRecNo(1);
        sheet->CpmPstClick();   // paste before row 2
        EXPECT_EQ(sheet->moveMode(), 0);
        std::vector<int> names;
        for (const ProgressRow &r : ReadRows(dMf->database(), ItemListWhere(), ItemListParams({1, 0, 0})))
            names.push_back(r.ODRF);
        EXPECT_EQ(names, (std::vector<int>{1, 2, 3, 4, 5, 6}));
        ds.setRecNo(0);
        EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("터파기"));
        ds.setRecNo(4);
        EXPECT_EQ(ds.text(u"NAME"), QStringLiteral("되메우기"));
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

TEST_F(ProgressForms, MiddleListWritesItsTotalsUpward)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 2);
    script.then<TBlstFm>([](TBlstFm *middle) {
        EXPECT_EQ(ProgressLevel(), 1);
        EXPECT_EQ(middle->LsNo->text(), QStringLiteral("02"));
        // The bars from the top: contract, previous, this payment over the
        // grid that holds it, cumulative under it.
        const auto top = [middle](const char *name) {
            const auto *w = middle->findChild<QWidget *>(QString::fromLatin1(name));
            return w && w->isVisible() ? w->mapTo(middle, QPoint(0, 0)).y() : -1;
        };
        const auto *thisPayment = middle->findChild<QLabel *>(QStringLiteral("thisPaymentBar"));
        ASSERT_NE(thisPayment, nullptr);
        EXPECT_EQ(thisPayment->text(), QStringLiteral("금회기성내용"));
        const int gridTop = middle->grid->mapTo(middle, QPoint(0, 0)).y();
        EXPECT_LT(top("contractStrip"), top("previousStrip"));
        EXPECT_LT(top("previousStrip"), top("thisPaymentBar"));
        EXPECT_LT(top("thisPaymentBar"), gridTop);
        EXPECT_GT(top("cumulativeStrip"), gridTop);
        ASSERT_EQ(dMf->TBmst.rowCount(), 1);
        dMf->TBmst.setValue(u"INO", 2);
        dMf->TBmst.post();
        dMf->TBmst.applyUpdates();
        middle->BmstCalcClick();
        EXPECT_EQ(dMf->TBmst.asDouble(u"PCST12"), 1200);
        middle->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ProgressLevel(), 0);
    dMf->TAmst.locate(u"ACODE", 2);
    EXPECT_EQ(dMf->TAmst.asDouble(u"PCST11"), 1200);
    EXPECT_EQ(Total(0, 3), QStringLiteral("2,700"));
}

TEST_F(ProgressForms, QuittingSavesAModifiedDocumentFirst)
{
    Import();
    ProgressDocument().setModified(true);
    nextFile = testing_support::programFolder() + QStringLiteral("quit.Mcs");
    QTest::keyClick(window->grid, Qt::Key_Escape);
    EXPECT_EQ(messages.value(0), QStringLiteral(" 작업을 종료하겠습니까 ??"));
    EXPECT_TRUE(QFile::exists(nextFile));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(ProgressForms, SmallListOwnerTakesItsQuantityTimesTheTotals)
{
    Import();
    AddSmallList();
    dMf->TAmst.locate(u"ACODE", 2);
    script.then<TBlstFm>([this](TBlstFm *middle) {
        script.then<TFlstFm>([](TFlstFm *smallList) {
            EXPECT_EQ(ProgressLevel(), 2);
            EXPECT_EQ(smallList->LsNo->text(), QStringLiteral("02-01"));
            smallList->BmstCalcClick();
            EXPECT_EQ(smallList->totals[0][3]->text(), QStringLiteral("50"));
            smallList->accept();
        });
        QTest::keyClick(middle->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(dMf->TBmst.asDouble(u"PCST11"), 50);
        EXPECT_EQ(dMf->TBmst.asDouble(u"PCST12"), 100);   // quantity 2
        EXPECT_EQ(dMf->TBmst.asDouble(u"CSTBLA"), 40);
        middle->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    dMf->TAmst.locate(u"ACODE", 2);
    EXPECT_EQ(dMf->TAmst.asDouble(u"PCST11"), 100);
}

// The current row's contract, previous and cumulative amounts stand each in
// the span of its grid column (material, labour, expense, total, ratio), and
// stay there when a column is widened or the grid is scrolled sideways.
TEST_F(ProgressForms, StripFiguresStandUnderTheirGridColumns)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    QApplication::processEvents();
    THDBGrid *grid = window->grid;
    QHeaderView *header = grid->horizontalHeader();
    const struct {
        const char *strip;
        QStringList figures;   // from the material column on
    } strips[] = {
        {"contractStrip", {"1,000", "500", "0", "1,500"}},
        {"previousStrip", {"0", "0", "0", "0", "0%"}},
        {"cumulativeStrip", {"0", "0", "0", "0", "0%"}},
    };
    const auto check = [&](const char *when) {
        QApplication::processEvents();
        for (const auto &s : strips) {
            auto *strip = window->findChild<QWidget *>(QString::fromLatin1(s.strip));
            ASSERT_NE(strip, nullptr) << s.strip;
            for (int i = 0; i < s.figures.size(); ++i) {
                const int column = 4 + i;
                const int left = grid->viewport()->mapToGlobal(QPoint(header->sectionViewportPosition(column), 0)).x();
                const int right = left + header->sectionSize(column);
                const int shownLeft = grid->viewport()->mapToGlobal(QPoint(0, 0)).x();
                if (left < shownLeft || right > shownLeft + grid->viewport()->width()) continue;
                // The label that fills the column's span.
                QLabel *figure = nullptr;
                for (QLabel *l : strip->findChildren<QLabel *>()) {
                    const int x = l->mapToGlobal(QPoint(0, 0)).x();
                    if (l->isVisible() && x >= left && x + l->width() <= right && l->width() >= right - left - 4)
                        figure = l;
                }
                ASSERT_NE(figure, nullptr) << when << ": " << s.strip << " column " << column;
                EXPECT_EQ(figure->text(), s.figures[i]) << when << ": " << s.strip << " column " << column;
                EXPECT_TRUE(figure->alignment() & Qt::AlignRight) << s.strip << " column " << column;
            }
        }
    };
    check("as shown");
    header->resizeSection(5, header->sectionSize(5) + 300);
    check("the labour column widened");
    ASSERT_GT(grid->horizontalScrollBar()->maximum(), 0);
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    check("scrolled to the right");
}

// The widest amounts of the money range stand whole in the strips of the
// top and the middle list, at both screen sizes the program is used at.
TEST_F(ProgressForms, StripsShowTheWidestAmountsWhole)
{
    UseProgramFonts();
    Import();
    const double widest = -922337203685477.0, wide = 456789012345678.0;
    // One top work type and one of its middle ones hold the figures, the rest
    // nothing, so every total the lists add up stays in the money range.
    ASSERT_TRUE(InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
        std::vector<KeyedRow> rows = ReadRows(dMf->database(), tr, QStringLiteral("ABFS IN ('A', 'B')"), {});
        int firstMiddle = INT_MAX;
        for (const KeyedRow &r : rows)
            if (r.row.ABFS == QStringLiteral("B") && r.row.ACODE == 2) firstMiddle = std::min(firstMiddle, r.row.BCODE);
        for (KeyedRow &r : rows) {
            const bool holds = r.row.ACODE == 2 && (r.row.ABFS == QStringLiteral("A") || r.row.BCODE == firstMiddle);
            r.row.PCST12 = r.row.PSTA12 = holds ? widest : 0;
            r.row.LCST12 = r.row.LSTA12 = holds ? wide : 0;
            r.row.SCST12 = r.row.SSTA12 = holds ? -wide : 0;   // parts add up to the widest
            r.row.CSTTAL = r.row.CSTALA = holds ? widest : 0;
            UpdateRow(dMf->database(), tr, r);
        }
    }));
    dMf->TAmst.open();
    ASSERT_TRUE(dMf->TAmst.locate(u"ACODE", 2));
    const QStringList expected{QStringLiteral("-922,337,203,685,477"), QStringLiteral("456,789,012,345,678"),
                               QStringLiteral("-456,789,012,345,678")};
    const auto check = [&](QWidget *list, QTableView *grid, const char *what) {
        QApplication::processEvents();
        QHeaderView *header = grid->horizontalHeader();
        for (int column = 4; column <= 7; ++column) {
            const int left = header->sectionViewportPosition(column);
            EXPECT_GE(left, 0) << what << " column " << column;
            EXPECT_LE(left + header->sectionSize(column), grid->viewport()->width()) << what << " column " << column;
        }
        for (const char *name : {"contractStrip", "previousStrip", "cumulativeStrip"}) {
            auto *strip = list->findChild<QWidget *>(QString::fromLatin1(name));
            ASSERT_NE(strip, nullptr) << name;
            int figures = 0;
            for (NumberFitLabel *cell : strip->findChildren<NumberFitLabel *>()) {
                if (!expected.contains(cell->text())) continue;
                ++figures;
                ASSERT_TRUE(cell->isVisible()) << what << " " << name;
                const QFont shown = cell->shownFont();
                EXPECT_LE(QFontMetrics(shown).horizontalAdvance(cell->text()), cell->contentsRect().width())
                    << what << " " << name << " " << cell->text().toStdString();
                EXPECT_GE(shown.pointSizeF(), FloorFont(cell->font()).pointSizeF());
                EXPECT_GE(shown.pixelSize(), FloorFont(cell->font()).pixelSize());
                EXPECT_LE(cell->mapTo(strip, QPoint(cell->width(), 0)).x(), strip->width()) << what << " " << name;
            }
            EXPECT_EQ(figures, 4) << what << " " << name;
        }
        // The list's totals in the panel below: each whole in its edit.
        const auto *window = qobject_cast<TProgressListWindow *>(list);
        ASSERT_NE(window, nullptr);
        for (int line = 0; line < 4; ++line)
            for (int column = 0; column < 4; ++column) {
                const QLineEdit *total = window->totals[line][column];
                EXPECT_GE(total->width(), FieldWidthFor(total, total->text()))
                    << what << " " << total->objectName().toStdString() << " " << total->text().toStdString();
            }
    };
    const QSize screens[] = {QSize(1280, 1024), QSize(1024, 768)};
    for (const QSize screen : screens) {
        window->resize(screen);
        check(window.get(), window->grid, screen.width() == 1280 ? "top list 1280" : "top list 1024");
    }
    // The middle list writes its totals into the top row when it closes.
    script.then<TLevelListFm>([&](TLevelListFm *middle) {
        for (const QSize screen : screens) {
            middle->resize(screen.width(), screen.height() - 125);
            check(middle, middle->grid, screen.width() == 1280 ? "middle list 1280" : "middle list 1024");
        }
        middle->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

// The item sheet's strips show the current item's widest amounts whole,
// under the grid's columns, at both screen sizes the program is used at.
TEST_F(ProgressForms, ItemSheetStripsShowTheWidestAmountsWhole)
{
    UseProgramFonts();
    Import();
    const double widest = -922337203685477.0, wide = 456789012345678.0;
    // The first item holds the figures (its parts add up to the widest), the
    // second nothing, so every total the sheet adds up stays in the range.
    ASSERT_TRUE(InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
        for (KeyedRow &r : ReadRows(dMf->database(), tr, QStringLiteral("ABFS = 'S' AND ACODE = 1"), {})) {
            const bool holds = r.row.ODRF == 1;
            r.row.INO = r.row.NOA = 1;
            r.row.PCST11 = r.row.PCST12 = r.row.PSTA11 = r.row.PSTA12 = holds ? widest : 0;
            r.row.LCST11 = r.row.LCST12 = r.row.LSTA11 = r.row.LSTA12 = holds ? wide : 0;
            r.row.SCST11 = r.row.SCST12 = r.row.SSTA11 = r.row.SSTA12 = holds ? -wide : 0;
            r.row.CSTTAL = r.row.CSTALA = holds ? widest : 0;
            UpdateRow(dMf->database(), tr, r);
        }
    }));
    dMf->TAmst.open();
    ASSERT_TRUE(dMf->TAmst.locate(u"ACODE", 1));
    const QStringList expected{QStringLiteral("-922,337,203,685,477"), QStringLiteral("456,789,012,345,678"),
                               QStringLiteral("-456,789,012,345,678")};
    // Each amount the sheet shows whole where it is shown: a strip's figure
    // while its column is in view, and every total.
    const auto checkShown = [&](TSlstFm *sheet, const std::string &when, QSet<QString> &seen) {
        for (ColumnStrip *strip : {sheet->tSmstAmt1, sheet->tSmstAmt2, sheet->bSmstGrd}) {
            const std::string name = strip->objectName().toStdString() + " " + when;
            for (int i = 0; i < strip->values().size(); ++i) {
                auto *cell = qobject_cast<NumberFitLabel *>(strip->cell(i));
                if (!cell || !expected.contains(cell->text()) || !cell->isVisible()) continue;
                seen << strip->objectName() + QString::number(i);
                const QFont shown = cell->shownFont();
                EXPECT_LE(QFontMetrics(shown).horizontalAdvance(cell->text()), cell->contentsRect().width())
                    << name << " " << cell->text().toStdString();
                EXPECT_GE(shown.pointSizeF(), FloorFont(cell->font()).pointSizeF()) << name;
                EXPECT_GE(shown.pixelSize(), FloorFont(cell->font()).pixelSize()) << name;
                EXPECT_GE(cell->mapTo(sheet, QPoint(0, 0)).x(), 0) << name << " figure " << i;
                EXPECT_LE(cell->mapTo(sheet, QPoint(cell->width(), 0)).x(), sheet->width()) << name << " figure " << i;
            }
        }
        for (int line : {0, 1, 3})
            for (int column = 0; column < 4; ++column) {
                QLineEdit *total = sheet->totals[line][column];
                EXPECT_TRUE(expected.contains(total->text())) << total->text().toStdString();
                EXPECT_GE(total->width(), FieldWidthFor(total, total->text()))
                    << when << " " << total->objectName().toStdString();
                EXPECT_LE(total->mapTo(sheet, QPoint(total->width(), 0)).x(), sheet->width()) << when;
            }
    };
    const struct { QSize screen; const char *what; } screens[] = {{QSize(1280, 1024), "at 1280"}, {QSize(1024, 768), "at 1024"}};
    script.then<TSlstFm>([&](TSlstFm *sheet) {
        dMf->TSmst.setRecNo(0);
        for (const auto &s : screens) {
            // As the main window places the sheet on a screen of that size.
            sheet->resize(s.screen.width() - 5, s.screen.height() - 95);
            // The grid scrolled from its left to its right end shows every
            // column whole once, and the strips every figure with it.
            QSet<QString> seen;
            QScrollBar *bar = sheet->GrdSmst->horizontalScrollBar();
            for (int step = 0;; ++step) {
                bar->setValue(bar->minimum() + step * std::max(1, bar->pageStep() / 2));
                QApplication::processEvents();
                checkShown(sheet, std::string(s.what) + " scrolled to " + std::to_string(bar->value()), seen);
                if (bar->value() >= bar->maximum()) break;
            }
            EXPECT_EQ(seen.size(), 12) << s.what << ": material, labour, expense and total of each strip";
            bar->setValue(bar->minimum());
            // The quantities typed into the strips stand in them.
            for (QLineEdit *edit : {sheet->tSmstGrd1, sheet->tSmstGrd2}) {
                EXPECT_TRUE(edit->isVisible()) << s.what;
                EXPECT_EQ(edit->text(), QStringLiteral("1"));
            }
        }
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

TEST_F(ProgressForms, ItemSheetKeepsWhatIsTypedIntoTheCellEditor)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    // Enter and Tab each end the edit; the value stays and the totals follow.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        script.then<TSlstFm>([key](TSlstFm *sheet) {
            THDBGrid *grid = sheet->GrdSmst;
            TypeIntoCell(grid, dMf->dSmst.index(0, 4), QStringLiteral("4"), key);
            const auto rows = ReadRows(dMf->database(), ItemListWhere() + QStringLiteral(" AND ODRF = 1"),
                                       ItemListParams({1, 0, 0}));
            ASSERT_EQ(rows.size(), 1u);
            EXPECT_EQ(rows[0].NOB, 4) << "key " << key;
            EXPECT_EQ(dMf->dSmst.index(0, 4).data().toString(), QStringLiteral("4"));
            EXPECT_EQ(sheet->totals[2][0]->text(), QStringLiteral("400"));
            if (key == Qt::Key_Return) {
                EXPECT_EQ(grid->inplaceEditor(), nullptr);
                EXPECT_EQ(grid->currentIndex().row(), 1) << "Enter goes down once";
            }
            // The strips show the item's contract and cumulative amounts.
            dMf->TSmst.setRecNo(0);
            EXPECT_EQ(sheet->tSmstGrd1->text(), QStringLiteral("10"));
            EXPECT_EQ(sheet->tSmstAmt1->values().mid(1, 4),
                      (QStringList{QStringLiteral("1,000"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1,000")}));
            EXPECT_EQ(sheet->bSmstGrd->values().mid(0, 5),
                      (QStringList{QStringLiteral("4"), QStringLiteral("400"), QStringLiteral("0"), QStringLiteral("0"),
                                   QStringLiteral("400")}));

            sheet->accept();
        });
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
    }
    dMf->TAmst.locate(u"ACODE", 1);
    EXPECT_EQ(dMf->TAmst.asDouble(u"PSTB12"), 400);
}

// The cumulative quantity on the sheet's strip is a quantity: 150.5 typed as
// this payment's quantity reads 150.5, not 151.
TEST_F(ProgressForms, ItemSheetStripShowsTheCumulativeQuantityAsTyped)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([](TSlstFm *sheet) {
        TypeIntoCell(sheet->GrdSmst, dMf->dSmst.index(0, 4), QStringLiteral("150.5"), Qt::Key_Return);
        dMf->TSmst.setRecNo(0);
        EXPECT_EQ(sheet->bSmstGrd->values().value(0), QStringLiteral("150.5"));
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

TEST_F(ProgressForms, EveryWayOutOfAChangedDocumentAsks)
{
    struct Case {
        const char *what;
        std::function<void(TfmstUntf &)> leave;
    };
    const Case cases[] = {
        {"Esc in a totals box", [](TfmstUntf &w) {
             w.totals[2][3]->setFocus();
             QTest::keyClick(w.totals[2][3], Qt::Key_Escape);
         }},
        {"Esc in the project name", [](TfmstUntf &w) { QTest::keyClick(w.mGongSa, Qt::Key_Escape); }},
        {"the close box", [](TfmstUntf &w) { w.close(); }},
        {"reject", [](TfmstUntf &w) { w.reject(); }},
        {"the quit button", [](TfmstUntf &w) { w.QuitBtn->click(); }},
    };
    Import();
    for (const Case &c : cases) {
        ProgressDocument().setModified(true);
        messages.clear();
        answer = false;   // "no, stay"
        c.leave(*window);
        QApplication::processEvents();
        EXPECT_EQ(messages, QStringList{QStringLiteral(" 작업을 종료하겠습니까 ??")}) << c.what;
        EXPECT_TRUE(window->isVisible()) << c.what;
        EXPECT_EQ(dMf->TAmst.rowCount(), 2) << c.what;
    }
}

// 열기 and 신규 replace the open document: a changed one is saved first.
TEST_F(ProgressForms, OpeningOrStartingAnotherDocumentSavesAChangedOneFirst)
{
    const struct Case {
        const char *what;
        void (TfmstUntf::*command)();
    } cases[] = {{"열기", &TfmstUntf::OpnBtmClick}, {"신규", &TfmstUntf::NewBtnmClick}};
    const QString saved = testing_support::programFolder() + QStringLiteral("먼저.Mcs");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(saved);
        Import();
        ASSERT_EQ(dMf->TAmst.rowCount(), 2);
        ProgressDocument().setModified(true);
        nextFile = saved;
        (window.get()->*c.command)();
        QApplication::processEvents();
        EXPECT_TRUE(QFile::exists(saved)) << "the changed document was saved before it was replaced";
    }
}

TEST_F(ProgressForms, ItemSheetEscAndCloseBoxAsk)
{
    Import();
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([this](TSlstFm *sheet) {
        answer = false;
        messages.clear();
        sheet->totals[1][1]->setFocus();
        QTest::keyClick(sheet->totals[1][1], Qt::Key_Escape);
        sheet->close();
        EXPECT_EQ(messages.size(), 2);
        EXPECT_EQ(messages.value(0), QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?"));
        EXPECT_TRUE(sheet->isVisible());
        answer = true;
        sheet->close();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ProgressForms, SumMenuAndMoveMarkKeepTheirPlace)
{
    Import();
    script.then<TInPutf>([](TInPutf *menu) {
        EXPECT_EQ(menu->size(), QSize(118, 140));
        for (QPushButton *b : {menu->BtnbSum1, menu->BtnbSum2, menu->BtnbSum3})
            EXPECT_TRUE(menu->rect().contains(b->geometry())) << b->text().toStdString();
        menu->reject();
    });
    QTest::keyClick(window->grid, Qt::Key_F10);
    EXPECT_TRUE(script.done());

    // Showing "[이동]" does not push the grid down under the mouse.
    QApplication::processEvents();
    const QPoint before = window->grid->mapTo(window.get(), QPoint(0, 0));
    QTest::keyClick(window->grid, Qt::Key_F9);
    QApplication::processEvents();
    ASSERT_TRUE(window->moveMode());
    EXPECT_EQ(window->grid->mapTo(window.get(), QPoint(0, 0)), before);
    QTest::keyClick(window->grid, Qt::Key_F9);
}

// The close button of the entry dialog: at the top right of either page, it
// closes without writing a row; the sum menu keeps the place it closed at.
TEST_F(ProgressForms, EntryDialogCloseButtonClosesWithoutAdding)
{
    Import();
    const size_t rowsBefore = ReadRows(dMf->database()).size();
    const auto closeBox = [](TInPutf *dialog) {
        ASSERT_NE(dialog->mExit0, nullptr);
        ASSERT_TRUE(dialog->mExit0->isVisible());
        const QRect box = dialog->mExit0->geometry();
        EXPECT_TRUE(dialog->rect().contains(box));
        EXPECT_LE(dialog->width() - box.right(), 30);
        EXPECT_LE(box.top(), dialog->TopTitle->geometry().bottom());
        QTest::mouseClick(dialog->mExit0, Qt::LeftButton);
    };
    script.then<TInPutf>([&](TInPutf *dialog) {
        dialog->EmName->setText(QStringLiteral("가설비"));
        dialog->EmCstr->setText(QStringLiteral("10,000"));
        closeBox(dialog);
    });
    QTest::keyClick(window->grid, Qt::Key_F2);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ReadRows(dMf->database()).size(), rowsBefore);

    QPoint menuAt;
    script.then<TInPutf>([&](TInPutf *menu) {
        menu->move(menu->pos() + QPoint(7, 5));
        menuAt = menu->pos();
        closeBox(menu);
    });
    QTest::keyClick(window->grid, Qt::Key_F10);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ReadRows(dMf->database()).size(), rowsBefore);
    EXPECT_EQ(ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("FormTopLft"), QStringLiteral("합계Top"), 0),
              menuAt.y());
    EXPECT_EQ(ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("FormTopLft"), QStringLiteral("합계Lft"), 0),
              menuAt.x());
}

TEST_F(ProgressForms, BadMcsFilesAreRefusedAndTheDocumentStays)
{
    Import();
    window->setDocumentName(testing_support::programFolder() + QStringLiteral("open.Mcs"));
    ProgressDocument().setModified(false);
    const QString folder = testing_support::programFolder();
    // A good file to take pieces from.
    std::vector<ProgressRow> rows = ReadRows(dMf->database());
    const QString good = folder + QStringLiteral("good.Mcs");
    ASSERT_TRUE(progressfile::WriteProgressDocument(good, QStringLiteral("다른공사"), rows));
    const QByteArray goodBytes = [&] { QFile f(good); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const QByteArray jaxo = [&] { QFile f(WriteBoq()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    struct Case { const char *what; QByteArray bytes; };
    const Case cases[] = {
        {"no header", goodBytes.mid(440)},
        {"zeros", QByteArray(1320, '\0')},
        {"truncated", goodBytes.left(3 * 440 + 100)},
        {"a .Jaxo renamed", jaxo},
    };
    for (const Case &c : cases) {
        const QString path = folder + QStringLiteral("bad.Mcs");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        nextFile = path;
        messages.clear();
        window->OpnBtmClick();
        EXPECT_EQ(messages.size(), 1) << c.what;
        EXPECT_EQ(dMf->TAmst.rowCount(), 2) << c.what;
        EXPECT_EQ(ReadRows(dMf->database()).size(), rows.size()) << c.what;
        EXPECT_EQ(window->mGongSa->text(), QStringLiteral("도로공사")) << c.what;
        EXPECT_TRUE(window->documentName().endsWith(QStringLiteral("open.Mcs"))) << c.what;
    }
}

TEST_F(ProgressForms, PrintAndExcelButtonsReachTheirOutputs)
{
    Import();
    // Print: the main window's dialog opens on page 1 and sends the summary.
    const QString folder = testing_support::programFolder() + QStringLiteral("prints/");
    QDir().mkpath(folder);
    QStringList printed;
    script.then<progress::TBfPrtf>([&](progress::TBfPrtf *dialog) {
        EXPECT_EQ(dialog->nPage->currentIndex(), 1);
        EXPECT_EQ(dialog->size(), QSize(270, 240));
        EXPECT_TRUE(dialog->prtAmst->isChecked());
        // The scope is one choice: a click on either leaves the other off.
        for (QRadioButton *b : {dialog->prtmAll, dialog->prtAmst}) {
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
            EXPECT_TRUE(b->isChecked());
            EXPECT_EQ(int(dialog->prtmAll->isChecked()) + int(dialog->prtAmst->isChecked()), 1);
        }
        // Without a printer a report can still be made: into a PDF file.
        ASSERT_GT(dialog->PrtComb->count(), 0);
        EXPECT_EQ(dialog->PrtComb->itemText(dialog->PrtComb->count() - 1), report::PdfFileChoice());
        struct Recording : report::PdfOutput {
            Recording(const QString &f, QStringList *n) : report::PdfOutput(f), names(n) {}
            QStringList *names;
            void send(report::ReportForm &form, const QString &name) override
            {
                report::PdfOutput::send(form, name);
                *names << name;
            }
        };
        dialog->makeOutput = [&](const QString &) -> std::unique_ptr<report::ReportOutput> {
            return std::make_unique<Recording>(folder, &printed);
        };
        dialog->pType->setItemIndex(1);
        dialog->TopEdt1->setText(QStringLiteral("1.5"));
        dialog->mOk1->click();
        EXPECT_TRUE(dialog->isVisible()) << "a refused offset keeps the dialog open";
        dialog->TopEdt1->setText(QStringLiteral("10"));
        dialog->mOk1->click();
    });
    window->prtBtn->click();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(printed, QStringList{QStringLiteral("TPqAmstBf")});
    EXPECT_EQ(ReadIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("인쇄출력"), QStringLiteral("pType"), 0), 1);
    EXPECT_EQ(ReadIniStr(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("인쇄출력"), QStringLiteral("fpTop"), {}),
              QStringLiteral("10"));

    // Excel: the whole document goes to a workbook.
    QStringList opened;
    const auto oldOpener = excel::Application::SetDesktopOpener([&](const QString &p) {
        opened << p;
        return true;
    });
    window->ExcelBtn->click();
    excel::Application::SetDesktopOpener(oldOpener);
    EXPECT_EQ(opened.size(), 1);
}

TEST_F(ProgressForms, ListAndSheetButtonsExportAndPrintTheirRows)
{
    Import();
    QStringList opened;
    const auto oldOpener = excel::Application::SetDesktopOpener([&](const QString &p) {
        opened << p;
        return true;
    });
    const QString folder = testing_support::programFolder() + QStringLiteral("listprints/");
    QDir().mkpath(folder);
    QStringList printed;
    struct Recording : report::PdfOutput {
        Recording(const QString &f, QStringList *n) : report::PdfOutput(f), names(n) {}
        QStringList *names;
        void send(report::ReportForm &form, const QString &name) override
        {
            report::PdfOutput::send(form, name);
            *names << name;
        }
    };
    // Answers the print dialog on page 0 with the given type.
    const auto printOnPage0 = [&](int type, int expectedTag) {
        script.then<progress::TBfPrtf>([&, type, expectedTag](progress::TBfPrtf *dialog) {
            EXPECT_EQ(dialog->nPage->currentIndex(), 0);
            EXPECT_EQ(DlgTag, expectedTag);
            EXPECT_EQ(dialog->size(), QSize(250, 210));
            dialog->makeOutput = [&](const QString &) -> std::unique_ptr<report::ReportOutput> {
                return std::make_unique<Recording>(folder, &printed);
            };
            dialog->pTypm->setItemIndex(type);
            dialog->mOk0->click();
        });
    };
    struct Case {
        int acode;
        QStringList sheets;
        QString form;
    };
    const Case cases[] = {{2, {"02【중공종】", "0201기성내역서"}, "TPBfmstBf"},   // the middle list
                          {1, {"01기성내역서"}, "TPqSmstAf"}};                  // the item sheet
    for (const Case &c : cases) {
        opened.clear();
        printed.clear();
        dMf->TAmst.locate(u"ACODE", c.acode);
        script.then<QDialog>([&](QDialog *w) {
            if (auto *middle = qobject_cast<TBlstFm *>(w)) {
                middle->ExclBtn->click();
                printOnPage0(1, 0);
                middle->prtBtn2->click();
                EXPECT_TRUE(script.done());
                middle->accept();
            } else if (auto *sheet = qobject_cast<TSlstFm *>(w)) {
                sheet->mlExcl->click();
                printOnPage0(0, 2);
                sheet->ptBtn2->click();
                EXPECT_TRUE(script.done());
                sheet->accept();
            }
        });
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
        ASSERT_EQ(opened.size(), 1) << c.acode;
        QStringList names = xlsx_test::Read(opened[0]).sheetNames();
        while (!names.isEmpty() && names.last().startsWith(QLatin1String("Sheet"))) names.removeLast();
        EXPECT_EQ(names, c.sheets);
        EXPECT_EQ(printed, QStringList{c.form});
    }
    excel::Application::SetDesktopOpener(oldOpener);
}

TEST_F(ProgressForms, NavigatorsOfTheListsAndTheItemSheet)
{
    Import();
    // The top list: two work types.
    auto *top = window->findChild<TDBNavigator *>(QStringLiteral("DBNav"));
    ASSERT_NE(top, nullptr);
    dMf->TAmst.setRecNo(0);
    QTest::mouseClick(top->button(TDBNavigator::Next), Qt::LeftButton);
    EXPECT_EQ(dMf->TAmst.recNo(), 1);
    EXPECT_EQ(window->grid->currentIndex().row(), 1);
    EXPECT_FALSE(top->button(TDBNavigator::Last)->isEnabled());
    QTest::keyClick(window->grid, Qt::Key_F9);
    EXPECT_FALSE(top->isEnabled()) << "move mode";
    QTest::keyClick(window->grid, Qt::Key_F9);
    EXPECT_TRUE(top->isEnabled());

    // The middle list of the second work type holds one row: nowhere to go.
    dMf->TAmst.locate(u"ACODE", 2);
    script.then<TBlstFm>([](TBlstFm *middle) {
        auto *nav = middle->findChild<TDBNavigator *>(QStringLiteral("DBNav2"));
        ASSERT_NE(nav, nullptr);
        EXPECT_EQ(nav->dataset(), &dMf->TBmst);
        EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
        EXPECT_FALSE(nav->button(TDBNavigator::First)->isEnabled());
        middle->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());

    // The item sheet: a value typed and not confirmed is stored in its row.
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([](TSlstFm *sheet) {
        auto *nav = sheet->findChild<TDBNavigator *>(QStringLiteral("DBNav"));
        ASSERT_NE(nav, nullptr);
        THDBGrid *grid = sheet->GrdSmst;
        const QModelIndex cell = dMf->dSmst.index(0, 4);
        dMf->TSmst.setRecNo(0);
        grid->setCurrentIndex(cell);
        grid->setFocus();
        QTest::keyClicks(grid, QStringLiteral("3"));
        ASSERT_NE(grid->inplaceEditor(), nullptr);
        QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
        QTest::qWait(20);
        EXPECT_EQ(dMf->TSmst.recNo(), 1);
        EXPECT_EQ(grid->currentIndex().row(), 1);
        EXPECT_EQ(dMf->dSmst.index(0, 4).data().toString(), QStringLiteral("3"));
        QTest::mouseClick(nav->button(TDBNavigator::First), Qt::LeftButton);
        EXPECT_EQ(dMf->TSmst.recNo(), 0);
        QTest::keyClick(grid, Qt::Key_F9);
        EXPECT_FALSE(nav->isEnabled()) << "move mode";
        QTest::keyClick(grid, Qt::Key_F9);
        EXPECT_TRUE(nav->isEnabled());
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
}

// The progress module shares the document reader: an oversized file is
// refused under the wait window before it is read, and a save never writes
// progress records over a BOQ or a change BOQ.
TEST_F(ProgressForms, OversizedFilesAndOtherKindsOfNamesAreRefused)
{
    Import();
    const QString folder = testing_support::programFolder();
    const QString huge = folder + QStringLiteral("huge.Mcs");
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize((boqfile::detail::kMaxDocumentRows + 2) * TProgressFileRec::kSize));
    }
    nextFile = huge;
    messages.clear();
    {
        WaitShown spy(messages);
        window->OpnBtmClick();
    }
    ASSERT_EQ(messages.size(), 2) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("<wait>"));
    EXPECT_TRUE(messages[1].contains(QStringLiteral("파일이 너무 커서 열 수 없습니다."))) << messages[1].toStdString();
    EXPECT_EQ(dMf->TAmst.rowCount(), 2);

    const QString boq = WriteBoq();
    const QByteArray boqBytes = [&] { QFile f(boq); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const QString cms = folder + QStringLiteral("change.cms");
    for (const QString &name : {boq, cms}) {
        SCOPED_TRACE(name.toStdString());
        nextFile = name;
        messages.clear();
        EXPECT_FALSE(window->SaveAsmClick());
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("기성내역서는 .Mcs 파일로만 저장합니다."))) << messages[0].toStdString();
        EXPECT_EQ(window->documentName(), kUntitled);
    }
    QFile f(boq);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), boqBytes);
    EXPECT_FALSE(QFile::exists(cms));
}

// 딴이름으로저장 writes the name typed with ".Mcs" added: a file of that
// name is replaced only after a Yes, asked once, whether the user typed
// the extension or not; a name of another kind in any letter case is
// refused without a question.
TEST_F(ProgressForms, SaveAsAsksOnceBeforeReplacingTheFileItWrites)
{
    Import();
    const QString folder = testing_support::programFolder();
    const QString existing = folder + QStringLiteral("Q.Mcs");
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another document");
    }
    const struct {
        const char *name;
        QString typed;
        bool yes;              // the answer to a question
        const char *message;   // the one message
        bool replaced;
    } cases[] = {
        {"BOQ name in capitals", folder + QStringLiteral("X.JAXO"), true, "기성내역서는 .Mcs 파일로만 저장합니다.", false},
        {"without extension, No", folder + QStringLiteral("Q"), false, "같은 이름의 파일이 이미 있습니다.", false},
        {"with extension, No", existing, false, "같은 이름의 파일이 이미 있습니다.", false},
        {"without extension, Yes", folder + QStringLiteral("Q"), true, "같은 이름의 파일이 이미 있습니다.", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nextFile = c.typed;
        answer = c.yes;
        messages.clear();
        QTest::mouseClick(window->SaveAsm, Qt::LeftButton);
        answer = true;
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message))) << messages[0].toStdString();
        EXPECT_EQ(bytesOf(existing) == "another document", !c.replaced);
        EXPECT_EQ(window->documentName(), c.replaced ? existing : kUntitled);
    }
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("X.JAXO")));
    progressfile::ProgressDocument saved;
    ASSERT_TRUE(progressfile::ReadProgressDocument(existing, saved));
    EXPECT_EQ(saved.projectName, QStringLiteral("도로공사"));
}

// In the real save dialog the name is typed as a user types it: the dialog
// itself asks nothing (it would ask about the name as typed, not about the
// file written), so a BOQ's name gets the refusal alone and a name typed
// without ".Mcs" the one question about the file it becomes.
TEST_F(ProgressForms, TheSaveDialogLeavesTheQuestionToTheSave)
{
    Import();
    const QString folder = testing_support::programFolder();
    const QString existing = folder + QStringLiteral("Q.Mcs");
    {
        QFile f(existing);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("another document");
    }
    const FileAsker hook = SetFileAsker({});
    const struct {
        const char *name;
        QString typed;
        const char *message;
    } cases[] = {
        {"the BOQ it came from", QStringLiteral("source.Jaxo"), "기성내역서는 .Mcs 파일로만 저장합니다."},
        {"without extension", QStringLiteral("Q"), "같은 이름의 파일이 이미 있습니다."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        answer = false;
        QStringList boxes;   // boxes of the dialog's own
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog *dialog) {
            dialog->setDirectory(folder);
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            if (!edit) {
                ADD_FAILURE() << "the dialog has no name field";
                dialog->reject();
                return;
            }
            edit->setText(c.typed);
            QTest::keyClick(edit, Qt::Key_Return);
        });
        // A question of the dialog's own, should one come up over it: noted,
        // declined, and the dialog cancelled with it.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&boxes] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            boxes << box->text();
            QWidget *dialog = box->parentWidget();
            box->reject();
            if (dialog) QTimer::singleShot(0, dialog, [dialog] { static_cast<QDialog *>(dialog)->reject(); });
        });
        watch.start();
        QTest::mouseClick(window->SaveAsm, Qt::LeftButton);
        watch.stop();
        EXPECT_TRUE(script.done());
        answer = true;
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(u'|').toStdString();
        ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(messages[0].contains(QString::fromUtf8(c.message))) << messages[0].toStdString();
    }
    SetFileAsker(hook);
    QFile f(existing);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "another document");
}

// With the work database lost under the open document, each command of the
// main window, by button or key, says so in Korean, and the window stays
// without a wait bar.
TEST_F(ProgressForms, CommandsOnALostWorkDatabaseKeepTheWindow)
{
    Import();
    NoExceptionLeavesHandlers guard;
    TfmstUntf &w = *window;
    const auto click = [](QToolButton *button) { return [button] { button->click(); }; };
    const auto key = [&w](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        return [&w, k, m] { QTest::keyClick(w.grid, k, m); };
    };
    const QString deleting = QStringLiteral(" 자료를 정말 삭제하겠습니까?");
    const struct {
        const char *name;
        std::function<void()> run;
        QStringList asked;   // the questions before the failure
        QString failure;
    } commands[] = {
        {"공종삭제", click(w.DelBtnm), {deleting}, kFailedDbWork},
        {"자료저장", click(w.SaveBtm), {}, kFailedDbWork},
        {"금액정렬", click(w.AmstCalc), {}, kFailedDbWork},
        {"자료변경", click(w.mGiSung), {QStringLiteral("자료변경을 시도하시겠습니까? (금회기성->전회기성)")}, kFailedDbWork},
        {"액셀전송", click(w.ExcelBtn), {}, QStringLiteral("엑셀 전송을 마치지 못했습니다.\n") + kFailedDbWork},
        {"Delete", key(Qt::Key_Delete), {deleting}, kFailedDbWork},
        {"Alt+R", key(Qt::Key_R, Qt::AltModifier), {}, kFailedDbWork},
    };
    nextFile = testing_support::programFolder() + QStringLiteral("lost.Mcs");
    dMf->database().detach();
    for (const auto &c : commands) {
        SCOPED_TRACE(c.name);
        told.texts.clear();
        messages.clear();
        NoExceptionLeavesHandlers::run(c.run);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(SprSfm, nullptr); // no wait bar left behind
        EXPECT_EQ(messages, c.asked) << messages.join(u'|').toStdString();
        toldOnce(c.failure);
    }
}

namespace {

// While it stands, the engine refuses every write to NMINUS.
class RefusedWrites {
public:
    RefusedWrites()
    {
        exec(QStringLiteral("CREATE OR ALTER EXCEPTION E_REFUSED 'refused by the test'"));
        exec(QStringLiteral("CREATE TRIGGER T_REFUSE_ALL FOR NMINUS BEFORE INSERT OR UPDATE OR DELETE AS "
                            "BEGIN EXCEPTION E_REFUSED; END"));
    }
    // A module that has let its database go leaves the trigger in the test's
    // own copy of it.
    ~RefusedWrites()
    {
        if (dMf->Connected()) exec(QStringLiteral("DROP TRIGGER T_REFUSE_ALL"));
    }

private:
    static void exec(const QString &sql)
    {
        db::Transaction tr(dMf->database());
        tr.start();
        dMf->database().executeImmediate(tr, sql);
        tr.commit();
    }
};

} // namespace

// 열기 or 신규 whose rows the work table refuses tells so and leaves the open
// document as it was: its name, its rows, its project name, unchanged.
TEST_F(ProgressForms, AReadTheWorkTableRefusesKeepsTheOpenDocument)
{
    Import();
    const QString kept = testing_support::programFolder() + QStringLiteral("kept.Mcs");
    nextFile = kept;
    ASSERT_TRUE(window->SaveBtmClick());
    const QString other = testing_support::programFolder() + QStringLiteral("other.Mcs");
    QFile::remove(other);
    ASSERT_TRUE(QFile::copy(kept, other));
    const std::vector<ProgressRow> before = ReadRows(dMf->database());
    const struct {
        const char *name;
        QToolButton *command;
        QString file;
    } cases[] = {{"열기", window->OpnBtm, other}, {"신규", window->NewBtnm, WriteBoq()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        nextFile = c.file;
        told.texts.clear();
        {
            RefusedWrites refused;
            QTest::mouseClick(c.command, Qt::LeftButton);
        }
        EXPECT_EQ(told.texts.size(), 1) << told.texts.join(u'|').toStdString();
        EXPECT_EQ(window->documentName(), kept);
        EXPECT_EQ(ReadRows(dMf->database()), before);
        EXPECT_FALSE(ProgressDocument().differsFromFile(window->mGongSa->text()));
        EXPECT_EQ(SprSfm, nullptr) << "no wait bar left behind";
    }
}

// A 금액정렬 that fails, refused by the engine or on a lost connection, tells
// the failure once in Korean and leaves its window's list showing its rows,
// the cursor on the row it was on, and the document as it was.
TEST_F(ProgressForms, AFailedAmountRecalculationKeepsTheListShown)
{
    Import();
    // The item list of 토공사 gets a 소계 that its recalculation refills.
    ProgressRow subtotal;
    subtotal.ABFS = QStringLiteral("S");
    subtotal.TAG = QStringLiteral("T");
    subtotal.ICD1 = 1;
    subtotal.ACODE = 1;
    subtotal.ODRF = 3;
    // 골조공사 gets a second middle work type, so the cursor has a row to keep.
    ProgressRow middle;
    middle.ABFS = middle.TAG = QStringLiteral("B");
    middle.ACODE = 2;
    middle.BCODE = 2;
    middle.ODRF = 2;
    middle.NOADD = QStringLiteral("미장");
    ASSERT_TRUE(InOneTransaction(dMf->database(),
                                 [&](db::Transaction &tr) { InsertRows(dMf->database(), tr, {subtotal, middle}); }));
    dMf->TAmst.open();

    const struct Failure {
        const char *name;
        std::function<void(const std::function<void()> &press)> around;
    } failures[] = {
        {"refused write",
         [](const std::function<void()> &press) {
             RefusedWrites refused;
             press();
         }},
        {"lost connection",
         [](const std::function<void()> &press) {
             dMf->database().detach();
             press();
             dMf->database().attach(WorkDbPath());
         }},
    };
    for (const Failure &failure : failures) {
        SCOPED_TRACE(failure.name);
        // Presses 금액정렬 in the window with `list` and `grid`, on its last row.
        const auto pressFailing = [&](Dataset &list, QAbstractItemView *grid, QToolButton *button) {
            ASSERT_GE(list.rowCount(), 2);
            const int last = list.rowCount() - 1;
            list.setRecNo(last);
            const std::vector<ProgressRow> before = ReadRows(dMf->database());
            told.texts.clear();
            failure.around([button] { button->click(); });
            toldOnce();
            EXPECT_TRUE(list.isOpen());
            EXPECT_EQ(list.rowCount(), last + 1);
            EXPECT_EQ(grid->model()->rowCount(), last + 1);
            EXPECT_EQ(list.recNo(), last);
            EXPECT_EQ(ReadRows(dMf->database()), before) << "nothing was written";
            EXPECT_EQ(SprSfm, nullptr) << "no wait bar left behind";
        };
        {
            SCOPED_TRACE("main window");
            pressFailing(dMf->TAmst, window->grid, window->AmstCalc);
        }
        {
            SCOPED_TRACE("middle list");
            dMf->TAmst.locate(u"ACODE", 2);
            script.then<TBlstFm>([&](TBlstFm *list) {
                pressFailing(dMf->TBmst, list->grid, list->BmstCalc);
                list->accept();
            });
            QTest::keyClick(window->grid, Qt::Key_Return);
            EXPECT_TRUE(script.done());
        }
        {
            SCOPED_TRACE("item sheet");
            dMf->TAmst.locate(u"ACODE", 1);
            script.then<TSlstFm>([&](TSlstFm *sheet) {
                // Showing the sheet refilled the 소계; a stale one is refilled again.
                ASSERT_TRUE(InOneTransaction(dMf->database(), [](db::Transaction &tr) {
                    dMf->database().executeImmediate(tr, QStringLiteral("UPDATE NMINUS SET PCST12 = 0, CSTTAL = 0 "
                                                                        "WHERE ABFS = 'S' AND TAG = 'T'"));
                }));
                const QString shown = sheet->totals[0][3]->text();
                pressFailing(dMf->TSmst, sheet->GrdSmst, sheet->SmCalc);
                EXPECT_EQ(sheet->totals[0][3]->text(), shown);
                sheet->accept();
            });
            QTest::keyClick(window->grid, Qt::Key_Return);
            EXPECT_TRUE(script.done());
        }
    }
    // The item sheet carried its totals up when it closed, not zeros.
    dMf->TAmst.locate(u"ACODE", 1);
    EXPECT_EQ(dMf->TAmst.asDouble(u"CSTTAL"), 1500);
}

namespace {

enum class Window { Main, Middle, Small, Sheet };
enum class Way { Esc, CloseButton, CloseBox };
enum class Failure { RefusedWrite, LostConnection };

struct LeaveCase {
    Window window;
    Way way;
    Failure failure;
};

std::vector<LeaveCase> EveryLeaveCase()
{
    std::vector<LeaveCase> cases;
    for (Window window : {Window::Main, Window::Middle, Window::Small, Window::Sheet})
        for (Way way : {Way::Esc, Way::CloseButton, Way::CloseBox})
            for (Failure failure : {Failure::RefusedWrite, Failure::LostConnection}) cases.push_back({window, way, failure});
    return cases;
}

std::string LeaveCaseName(const ::testing::TestParamInfo<LeaveCase> &info)
{
    static const char *const windows[] = {"MainWindow", "MiddleList", "SmallList", "ItemSheet"};
    static const char *const ways[] = {"Esc", "CloseButton", "CloseBox"};
    static const char *const failures[] = {"RefusedWrite", "LostConnection"};
    return std::string(windows[int(info.param.window)]) + ways[int(info.param.way)] + failures[int(info.param.failure)];
}

// The work database fails from now until the failure is cleared.
class WorkDbFailure {
public:
    explicit WorkDbFailure(Failure kind) : kind_(kind)
    {
        if (kind_ == Failure::RefusedWrite) refused_.emplace();
        else dMf->database().detach();
    }
    ~WorkDbFailure() { clear(); }
    void clear()
    {
        if (kind_ == Failure::RefusedWrite) refused_.reset();
        else if (!dMf->Connected()) dMf->database().attach(WorkDbPath());
    }

private:
    Failure kind_;
    std::optional<RefusedWrites> refused_;
};

const QString kQuitQuestion = QStringLiteral(" 작업을 종료하겠습니까 ??");
const QString kUnsavedQuestion = QStringLiteral("저장하지 않았습니다. 그래도 종료하겠습니까?");
const QString kSheetQuestion = QStringLiteral(" 현재의 작업을 끝마치겠습니까 ?");

class ProgressFormsLeaving : public ProgressForms, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Leaves `w` this case's way; true when it closed.
    bool leave(QDialog *w, QWidget *grid, QAbstractButton *closeButton)
    {
        switch (GetParam().way) {
        case Way::Esc: QTest::keyClick(grid, Qt::Key_Escape); break;
        case Way::CloseButton: QTest::mouseClick(closeButton, Qt::LeftButton); break;
        case Way::CloseBox: w->close(); break;
        }
        QApplication::processEvents();
        return !w->isVisible();
    }
    // A middle or small list left while the failure stands stays as it was;
    // once the failure is cleared it closes.
    void leaveList(TLevelListFm *list)
    {
        const int rows = list->list().rowCount(), at = list->list().recNo();
        WorkDbFailure failure(GetParam().failure);
        messages.clear();
        EXPECT_FALSE(leave(list, list->grid, list->sClose));
        toldOnce();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_TRUE(list->list().isOpen());
        EXPECT_EQ(list->list().rowCount(), rows);
        EXPECT_EQ(list->grid->model()->rowCount(), rows);
        EXPECT_EQ(list->list().recNo(), at);
        failure.clear();
        EXPECT_TRUE(leave(list, list->grid, list->sClose));
        EXPECT_TRUE(told.texts.isEmpty()) << told.texts.join(u'|').toStdString();
    }
};

} // namespace

// Every window of the module, left each way while the work database refuses
// the write or is gone: no exception leaves a handler, the failure is told
// once in Korean, the window stays with its rows and what was typed, and
// once the failure is cleared, leaving again writes the totals upward.
TEST_P(ProgressFormsLeaving, AFailedCloseKeepsTheWindowUntilItCanWrite)
{
    const LeaveCase c = GetParam();
    Import();
    // "Leave unsaved?" is answered no; every other question yes.
    SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
        messages << text;
        return text != kUnsavedQuestion;
    });
    NoExceptionLeavesHandlers guard;
    db::Database &work = dMf->database();
    switch (c.window) {
    case Window::Main: {
        ProgressDocument().setModified(true);
        nextFile = testing_support::programFolder() + QStringLiteral("leaving.Mcs");
        QFile::remove(nextFile);
        {
            WorkDbFailure failure(c.failure);
            messages.clear();
            if (c.failure == Failure::RefusedWrite) {
                // Leaving writes nothing into the work database: the document
                // goes to its file and the window closes.
                EXPECT_TRUE(leave(window.get(), window->grid, window->QuitBtn));
                EXPECT_TRUE(told.texts.isEmpty()) << told.texts.join(u'|').toStdString();
                EXPECT_EQ(messages, QStringList{kQuitQuestion});
                break;
            }
            EXPECT_FALSE(leave(window.get(), window->grid, window->QuitBtn));
            toldOnce();
            EXPECT_EQ(messages, (QStringList{kQuitQuestion, kUnsavedQuestion}));
            EXPECT_EQ(dMf->TAmst.rowCount(), 2);
            EXPECT_EQ(window->grid->model()->rowCount(), 2);
            EXPECT_EQ(window->documentName(), kUntitled);
            EXPECT_FALSE(QFile::exists(nextFile));
        }
        EXPECT_TRUE(leave(window.get(), window->grid, window->QuitBtn));
        EXPECT_TRUE(told.texts.isEmpty()) << told.texts.join(u'|').toStdString();
        break;
    }
    case Window::Middle:
        // 완료 in the item list of 철근 and 금액정렬 in the middle list: the
        // middle list holds this payment's 600, its top work type none yet.
        ASSERT_TRUE(FinalPayment(work, {2, 1, 0}));
        ASSERT_TRUE(RecalcProgressList(work, 2, 0));
        dMf->TAmst.locate(u"ACODE", 2);
        script.then<TBlstFm>([this](TBlstFm *middle) {
            leaveList(middle);
        });
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
        dMf->TAmst.locate(u"ACODE", 2);
        EXPECT_EQ(dMf->TAmst.asDouble(u"PSTB12"), 600);
        EXPECT_EQ(dMf->TAmst.asDouble(u"CSTBLA"), 600);
        EXPECT_EQ(Total(2, 3), QStringLiteral("600"));
        break;
    case Window::Small:
        // The small work type takes this payment's 20 from its item.
        AddSmallList();
        ASSERT_TRUE(RecalcProgressList(work, 2, 1));
        dMf->TAmst.locate(u"ACODE", 2);
        script.then<TBlstFm>([this](TBlstFm *middle) {
            script.then<TFlstFm>([this](TFlstFm *smallList) {
                leaveList(smallList);
            });
            QTest::keyClick(middle->grid, Qt::Key_Return);
            EXPECT_TRUE(script.done());
            EXPECT_EQ(dMf->TBmst.asDouble(u"CSTBLA"), 40);   // quantity 2
            middle->accept();
        });
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
        dMf->TAmst.locate(u"ACODE", 2);
        EXPECT_EQ(dMf->TAmst.asDouble(u"CSTBLA"), 40);
        break;
    case Window::Sheet:
        dMf->TAmst.locate(u"ACODE", 1);
        script.then<TSlstFm>([this](TSlstFm *sheet) {
            WorkDbFailure failure(GetParam().failure);
            // This payment: 4 of the 10 units of the first item, typed while
            // it cannot be stored; Tab leaves the recalculation to the sheet's
            // timer.
            TypeIntoCell(sheet->GrdSmst, dMf->dSmst.index(0, 4), QStringLiteral("4"), Qt::Key_Tab);
            toldOnce();
            messages.clear();
            EXPECT_FALSE(leave(sheet, sheet->GrdSmst, sheet->sClose));
            toldOnce();
            EXPECT_EQ(messages, QStringList{kSheetQuestion});
            EXPECT_TRUE(dMf->TSmst.isOpen());
            EXPECT_EQ(sheet->GrdSmst->model()->rowCount(), 2);
            EXPECT_TRUE(dMf->TSmst.hasPendingChanges());
            EXPECT_EQ(dMf->dSmst.index(0, 4).data().toString(), QStringLiteral("4"));
            failure.clear();
            EXPECT_TRUE(leave(sheet, sheet->GrdSmst, sheet->sClose));
            EXPECT_TRUE(told.texts.isEmpty()) << told.texts.join(u'|').toStdString();
        });
        QTest::keyClick(window->grid, Qt::Key_Return);
        EXPECT_TRUE(script.done());
        EXPECT_EQ(window->findChild<TSlstFm *>(), nullptr);
        EXPECT_EQ(ReadRows(work, ItemListWhere() + QStringLiteral(" AND ODRF = 1"), ItemListParams({1, 0, 0})).at(0).NOB, 4);
        dMf->TAmst.locate(u"ACODE", 1);
        EXPECT_EQ(dMf->TAmst.asDouble(u"PSTB12"), 400);
        EXPECT_EQ(Total(2, 3), QStringLiteral("400"));
        break;
    }
    if (c.window == Window::Main) {
        // The document is in its file whole.
        EXPECT_FALSE(window->isVisible());
        progressfile::ProgressDocument doc;
        ASSERT_TRUE(progressfile::ReadProgressDocument(nextFile, doc));
        EXPECT_EQ(doc.projectName, QStringLiteral("도로공사"));
        EXPECT_EQ(doc.rows.size(), 6u);
    } else {
        EXPECT_TRUE(window->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWindowWayAndFailure, ProgressFormsLeaving, ::testing::ValuesIn(EveryLeaveCase()),
                         LeaveCaseName);

// The document's changed mark follows its rows: 재계산 over a saved
// document whose totals are right changes nothing; a row added through the
// F2 dialog marks it, and the quit saves it.
TEST_F(ProgressForms, AWriteThroughAWindowMarksTheDocumentAndTheQuitSavesIt)
{
    Import();
    window->AmstCalc->click();
    nextFile = testing_support::programFolder() + QStringLiteral("recalculated.Mcs");
    ASSERT_TRUE(window->SaveBtmClick());
    ASSERT_FALSE(ProgressDocument().WorkModified());
    window->AmstCalc->click();
    EXPECT_FALSE(ProgressDocument().WorkModified()) << "a recalculation that changes nothing";

    window->mGongSa->setText(QStringLiteral("현장"));
    script.then<TInPutf>([](TInPutf *dialog) {
        dialog->EmName->setText(QStringLiteral("가설비"));
        dialog->EmCstr->setText(QStringLiteral("10,000"));
        dialog->OkBtn0->click();
    });
    QTest::keyClick(window->grid, Qt::Key_F2);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(ProgressDocument().WorkModified());

    const qint64 before = QFile(nextFile).size();
    messages.clear();
    QTest::mouseClick(window->QuitBtn, Qt::LeftButton);
    EXPECT_EQ(messages.value(0), kQuitQuestion);
    EXPECT_EQ(QFile(nextFile).size(), before + 440) << "the quit saved the added row";
}

// The project name lives in the file's header, not in a row: typed alone, it
// is still saved by the quit.
TEST_F(ProgressForms, AProjectNameTypedAloneIsSavedByTheQuit)
{
    Import();
    nextFile = testing_support::programFolder() + QStringLiteral("named.Mcs");
    ASSERT_TRUE(window->SaveBtmClick());
    ASSERT_FALSE(ProgressDocument().WorkModified());
    window->mGongSa->setFocus();
    window->mGongSa->selectAll();
    QTest::keyClicks(window->mGongSa, QStringLiteral("site"));
    EXPECT_TRUE(dMf->DocumentChanged(window->mGongSa->text()));
    messages.clear();
    QTest::mouseClick(window->QuitBtn, Qt::LeftButton);
    EXPECT_EQ(messages.value(0), kQuitQuestion);
    progressfile::ProgressDocument saved;
    ASSERT_TRUE(progressfile::ReadProgressDocument(nextFile, saved));
    EXPECT_EQ(saved.projectName, QStringLiteral("SITE"));
}

// 신규파일 and 파일열기 go on where the open document has nothing a file
// could hold: the module started again over rows an earlier run left in the
// work table, or a document whose every row was deleted.
TEST_F(ProgressForms, ReplacingAnEmptyDocumentAsksNothingAndGoesOn)
{
    const struct Case {
        const char *name;
        bool restart;   // else every row deleted with 공종삭제
    } cases[] = {{"started again over an earlier run's rows", true}, {"every row deleted", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Import();
        ASSERT_EQ(dMf->TAmst.rowCount(), 2);
        if (c.restart) {
            window->close();
            window = std::make_unique<TfmstUntf>();
            window->show();
            ASSERT_EQ(dMf->TAmst.rowCount(), 0);
        } else {
            answer = true;
            for (int left = 2; left > 0 && !dMf->TAmst.isEmpty(); --left) {
                dMf->TAmst.first();
                QTest::mouseClick(window->DelBtnm, Qt::LeftButton);
            }
            ASSERT_TRUE(dMf->TAmst.isEmpty());
        }
        for (QToolButton *command : {window->NewBtnm, window->OpnBtm}) {
            SCOPED_TRACE(command->text().toStdString());
            const QString saved = testing_support::programFolder() + QStringLiteral("opened.Mcs");
            if (command == window->OpnBtm) {
                // The imported document as a file of its own, then emptied again.
                nextFile = saved;
                ASSERT_TRUE(window->SaveAsmClick());
                ASSERT_TRUE(InOneTransaction(dMf->database(), [](db::Transaction &tr) {
                    dMf->database().executeImmediate(tr, QStringLiteral("DELETE FROM NMINUS"));
                }));
                dMf->TAmst.refresh();
                ASSERT_TRUE(dMf->TAmst.isEmpty());
            }
            nextFile = command == window->NewBtnm ? WriteBoq() : saved;
            messages.clear();
            QTest::mouseClick(command, Qt::LeftButton);
            EXPECT_EQ(dMf->TAmst.rowCount(), 2) << messages.join(u'|').toStdString();
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        }
    }
}

// The roll-forward starts the next payment, which no file holds yet: the
// quit asks for its name and saves it, and the finished payment's file stays.
TEST_F(ProgressForms, ARolledForwardDocumentIsSavedByTheQuit)
{
    Import();
    ASSERT_NO_FATAL_FAILURE(AddSmallList());
    const QString finished = testing_support::programFolder() + QStringLiteral("pay1.Mcs");
    nextFile = finished;
    ASSERT_TRUE(window->SaveBtmClick());
    const QByteArray before = [&] { QFile f(finished); f.open(QIODevice::ReadOnly); return f.readAll(); }();

    messages.clear();
    QTest::mouseClick(window->mGiSung, Qt::LeftButton);
    ASSERT_EQ(messages.value(0), QStringLiteral("자료변경을 시도하시겠습니까? (금회기성->전회기성)"));
    ASSERT_EQ(window->documentName(), kUntitled);

    nextFile = testing_support::programFolder() + QStringLiteral("pay2.Mcs");
    messages.clear();
    QTest::mouseClick(window->QuitBtn, Qt::LeftButton);
    EXPECT_EQ(messages.value(0), kQuitQuestion);
    progressfile::ProgressDocument saved;
    ASSERT_TRUE(progressfile::ReadProgressDocument(nextFile, saved)) << "the quit saved the next payment";
    const auto item = std::find_if(saved.rows.begin(), saved.rows.end(), [](const ProgressRow &r) {
        return r.ABFS.trimmed() == u"S" && r.ACODE == 2 && r.SCODE == 1;
    });
    ASSERT_NE(item, saved.rows.end());
    EXPECT_EQ(item->PSTA12, 20);   // this payment's 20 is paid before the next one
    EXPECT_EQ(item->PSTB12, 0);
    QFile f(finished);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// A work database that never answers again still lets the program end: its
// end leaves the item sheet that cannot write its totals, and the main
// window's 종료 leaves the document unsaved once the user says so.
TEST_F(ProgressForms, AWorkDatabaseThatNeverComesBackStillLetsTheProgramEnd)
{
    Import();
    NoExceptionLeavesHandlers guard;
    bool held = false;
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([this, &held](TSlstFm *sheet) {
        dMf->database().detach();
        // Enter's own recalculation fails, once.
        TypeIntoCell(sheet->GrdSmst, dMf->dSmst.index(0, 4), QStringLiteral("4"), Qt::Key_Return);
        toldOnce();
        QTest::keyClick(sheet->GrdSmst, Qt::Key_Escape);
        held = sheet->isVisible();
        // The session ends: the program leaves every loop that runs.
        QCoreApplication::exit(0);
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(held);
    EXPECT_EQ(window->findChild<TSlstFm *>(), nullptr);
    // The test binary runs on: its own loop takes the end.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();

    nextFile = testing_support::programFolder() + QStringLiteral("never.Mcs");
    messages.clear();
    told.texts.clear();
    QTest::mouseClick(window->QuitBtn, Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(messages, (QStringList{kQuitQuestion, kUnsavedQuestion}));
    toldOnce();
    EXPECT_FALSE(QFile::exists(nextFile));
}

// With the work database lost under the item sheet, each command of the
// sheet tells once in Korean and the sheet keeps its rows; a confirmed
// deletion waits in the sheet until the close can store it.
TEST_F(ProgressForms, SheetCommandsOnALostWorkDatabaseTellOnce)
{
    Import();
    NoExceptionLeavesHandlers guard;
    dMf->TAmst.locate(u"ACODE", 1);
    script.then<TSlstFm>([this](TSlstFm *sheet) {
        const struct {
            const char *name;
            QToolButton *button;
            int rowsAfter;
        } commands[] = {{"완료", sheet->AlMnus, 2}, {"금액정렬", sheet->SmCalc, 2}, {"추가", sheet->AppDt2, 2},
                        {"삭제", sheet->DelDt2, 1}};
        dMf->database().detach();
        for (const auto &c : commands) {
            SCOPED_TRACE(c.name);
            QTest::mouseClick(c.button, Qt::LeftButton);
            toldOnce();
            EXPECT_TRUE(sheet->isVisible());
            EXPECT_EQ(sheet->GrdSmst->model()->rowCount(), c.rowsAfter);
        }
        dMf->database().attach(WorkDbPath());
        sheet->accept();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_EQ(ReadRows(dMf->database(), ItemListWhere(), ItemListParams({1, 0, 0})).size(), 1u);
}

// A document of fifteen-digit amounts, quantities with three decimals and
// the widest unit reads whole in the top list, the middle list and the item
// sheet at both screen sizes: no cell, label or field is cut.
TEST_F(ProgressForms, FifteenDigitFiguresReadWholeInTheListsAndTheItemSheet)
{
    UseProgramFonts();
    Import();
    const double widest = -922337203685477.0, wide = 456789012345678.0;
    // Top 2, its middle list and its one item hold the figures, the rest
    // nothing, so every total stays in the money range.
    ASSERT_TRUE(InOneTransaction(dMf->database(), [&](db::Transaction &tr) {
        for (KeyedRow &r : ReadRows(dMf->database(), tr, QStringLiteral("ACODE = 2"), {})) {
            if (r.row.ABFS == QStringLiteral("S")) {
                r.row.UNIT = QStringLiteral("TON");
                r.row.INO = r.row.NOA = 1234.125;
            }
            r.row.PCST11 = r.row.PSTA11 = r.row.PCST12 = r.row.PSTA12 = widest;
            r.row.LCST11 = r.row.LSTA11 = r.row.LCST12 = r.row.LSTA12 = wide;
            r.row.SCST11 = r.row.SSTA11 = r.row.SCST12 = r.row.SSTA12 = -wide;
            r.row.CSTTAL = r.row.CSTALA = widest;
            UpdateRow(dMf->database(), tr, r);
        }
        for (KeyedRow &r : ReadRows(dMf->database(), tr, QStringLiteral("ACODE <> 2"), {})) {
            r.row.PCST11 = r.row.PSTA11 = r.row.PCST12 = r.row.PSTA12 = 0;
            r.row.LCST11 = r.row.LSTA11 = r.row.LCST12 = r.row.LSTA12 = 0;
            r.row.SCST11 = r.row.SSTA11 = r.row.SCST12 = r.row.SSTA12 = 0;
            r.row.CSTTAL = r.row.CSTALA = 0;
            UpdateRow(dMf->database(), tr, r);
        }
    }));
    dMf->TAmst.open();
    const struct { QSize screen; const char *what; } screens[] = {{QSize(1280, 1024), "at 1280"}, {QSize(1024, 768), "at 1024"}};
    for (const auto &s : screens) {
        window->resize(s.screen);
        QApplication::processEvents();
        EXPECT_EQ(testing_support::CutTextsOf(window.get()), "") << "top list " << s.what;
    }
    ASSERT_TRUE(dMf->TAmst.locate(u"ACODE", 2));
    bool middleSeen = false, sheetSeen = false;
    script.then<TLevelListFm>([&](TLevelListFm *middle) {
        middleSeen = true;
        for (const auto &s : screens) {
            middle->resize(s.screen.width(), s.screen.height() - 125);
            QApplication::processEvents();
            EXPECT_EQ(testing_support::CutTextsOf(middle), "") << "middle list " << s.what;
        }
        script.then<TSlstFm>([&](TSlstFm *sheet) {
            sheetSeen = true;
            for (const auto &s : screens) {
                sheet->resize(s.screen.width() - 5, s.screen.height() - 95);
                QApplication::processEvents();
                EXPECT_EQ(testing_support::CutTextsOf(sheet), "") << "item sheet " << s.what;
                // The quantity fields fit by their font, not by growing over the next figure.
                for (const auto &[strip, field] : {std::pair{sheet->tSmstAmt1, sheet->tSmstGrd1},
                                                   std::pair{sheet->tSmstAmt2, sheet->tSmstGrd2}})
                    EXPECT_LT(field->geometry().right(), strip->cell(1)->geometry().left())
                        << strip->objectName().toStdString() << " " << s.what;
            }
            sheet->reject();
        });
        QTest::keyClick(middle->grid, Qt::Key_Return);
        middle->reject();
    });
    QTest::keyClick(window->grid, Qt::Key_Return);
    EXPECT_TRUE(script.done());
    EXPECT_TRUE(middleSeen);
    EXPECT_TRUE(sheetSeen);
}

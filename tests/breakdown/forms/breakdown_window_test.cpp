// The breakdown editor's window, headless, and the library's entry loaded by
// its name from the program folder.
#include "breakdown_dialogs.h"
#include "breakdown_fixture.h"
#include "cell_text.h"
#include "column_fit.h"
#include "editor_window.h"
#include "base_edit.h"
#include "event_loop_guard.h"
#include "firebird_server.h"
#include "insertion.h"
#include "message_box.h"
#include "modal_script.h"
#include "program_values.h"

#include <QApplication>
#include <QFile>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest/QTest>
#include <dlfcn.h>

#include <optional>
#include <string>

using namespace sumbro;
using namespace breakdown_test;

namespace {

// Answers every message box "yes" and keeps its text.
struct BoxAnswers {
    QStringList texts;
    MessageHandler old;
    BoxAnswers()
    {
        old = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            texts << text;
            return true;
        });
    }
    ~BoxAnswers() { SetMsgBoxAnswerer(old); }
};

// The editor library loaded by its name from the program folder, as the
// program loads it, and its entry; null with `error` when it does not load.
struct EditorLibrary {
    using Entry = void (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, const char *,
                           const char *, const char *);
    void *lib = nullptr;
    Entry wksumbro = nullptr;
    std::string error;
    EditorLibrary()
    {
        const QString path = testing_support::buildBinFolder() + QStringLiteral("sumbro.so");
        lib = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib) error = dlerror();
        else wksumbro = reinterpret_cast<Entry>(dlsym(lib, "wksumbro"));
    }
    ~EditorLibrary()
    {
        if (lib) dlclose(lib);
    }
};

class BreakdownWindow : public BreakdownDb {
protected:
    // On the local base database unless `baseDbPath` names another.
    std::unique_ptr<BreakdownEditor> editor(EditorMode mode, int pcode3, const QString &spec = {},
                                           const QString &unit = {}, const QString &baseDbPath = {})
    {
        EditorArgs a;
        a.mode = mode;
        a.pcode1 = 9; a.pcode2 = 1; a.pcode3 = pcode3;
        a.baseDbPath = baseDbPath.isEmpty() ? testing_support::baseDbPath() : baseDbPath;
        a.spec = spec; a.unit = unit;
        return std::make_unique<BreakdownEditor>(module, a);
    }
    // Types `text` into the quantity cell of `row` and presses Enter, then
    // lets the window settle.
    static void typeQuantity(TnmuUntf &w, int row, const QString &text)
    {
        QApplication::setActiveWindow(&w);
        w.detaileG->setFocus();
        w.detaileG->setCurrentIndex(w.model->index(row, 4));
        w.detaileG->ShowEditor();
        QLineEdit *cell = w.detaileG->inplaceEditor();
        ASSERT_NE(cell, nullptr) << "no cell editor opened";
        cell->selectAll();
        QTest::keyClicks(cell, text);
        QTest::keyClick(cell, Qt::Key_Return);
        // The editor commits and closes on the next turns of the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!w.detaileG->isEditing(), 2000);
        QTest::qWait(50);
    }

    // The name whose breakdowns the specification editor lists.
    static pricing::NameEntry breakdownName()
    {
        pricing::NameEntry name;
        name.pcode1 = 9; name.pcode2 = 1; name.ctg = 1; name.pname = QStringLiteral("테스트대가");
        return name;
    }
    // The specification editor's working copy of the name's breakdown lines.
    void loadCallersCopy()
    {
        ASSERT_TRUE(module.Open(testing_support::baseDbPath()));
        ASSERT_TRUE(pricing::LoadBaseBreakdowns(breakdownName(), 0));
        module.Close();
    }
    // The specification editor's list of the name's breakdowns, read from
    // the working copy: code, material, labour, expense and total.
    QVector<QVariantList> callersList()
    {
        EXPECT_TRUE(module.Open(testing_support::baseDbPath()));
        const auto list = pricing::LoadBreakdownList(breakdownName());
        module.Close();
        QVector<QVariantList> shown;
        for (const pricing::BreakdownEntry &b : list)
            shown << QVariantList{b.pcode3, b.pcost.toDouble(), b.lcost.toDouble(), b.scost.toDouble(), b.total.toDouble()};
        return shown;
    }

    // Opens the ratio page of `ratio` on a new ratio line, its first
    // candidate marked as the line's basis.
    static void markFirstCandidate(TsInBsDtf &ratio)
    {
        ratio.PrepareRatio(std::nullopt);
        ratio.detaileR->setCurrentRowIndex(0);
        ratio.detaileR->pick();
    }

    BoxAnswers boxes;
};

} // namespace

TEST_F(BreakdownWindow, QuantityTotalsDeleteAndSave)
{
    putBreakdownOne();
    QApplication::clipboard()->setText(QStringLiteral("jaxook"));
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());   // emptied when the window opens
    w.show();
    // 2 x 500 material, 0.5 x 100000 labour, 3 % of both: 1000 + 1530.
    EXPECT_EQ(w.LCSTPTm->text(), QStringLiteral("2,530"));
    EXPECT_EQ(w.LCSTTOT->text(), QStringLiteral("52,530"));

    // A typed quantity recomputes the ratio line and the totals; Enter moves on.
    EXPECT_FALSE(e->BreakdownModified);
    typeQuantity(w, 0, QStringLiteral("4"));
    EXPECT_EQ(w.LCSTPTm->text(), QStringLiteral("3,560"));     // 2000 + 3 % of 52000
    EXPECT_TRUE(e->BreakdownModified);
    EXPECT_EQ(w.detaileG->currentIndex().row(), 1);

    // Typing outside the quantity column is dropped; Insert adds no line.
    w.detaileG->setCurrentIndex(w.model->index(0, 1));
    QTest::keyClick(w.detaileG, Qt::Key_A);
    QTest::keyClick(w.detaileG, Qt::Key_Insert);
    EXPECT_EQ(w.model->rowCount(), 3);

    // Del asks, then deletes the current line.
    w.detaileG->setCurrentIndex(w.model->index(1, 4));
    QTest::keyClick(w.detaileG, Qt::Key_Delete);
    ASSERT_FALSE(boxes.texts.isEmpty());
    EXPECT_EQ(boxes.texts.last(), QStringLiteral(" 정말로 삭제하시겠습니까??"));
    EXPECT_EQ(w.model->rowCount(), 2);

    // F9 starts the move mode: the move button shows, saving is off.
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    EXPECT_TRUE(w.CopyPast->isVisible());
    EXPECT_FALSE(w.mOk0->isEnabled());
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    EXPECT_FALSE(w.CopyPast->isVisible());

    QTest::mouseClick(w.mOk0, Qt::LeftButton);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("jaxook"));
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_EQ(base("select INO from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1 order by ODRF"),
              (QVector<QVariantList>{{4.0}, {1.0}}));
}

TEST_F(BreakdownWindow, NewBreakdownWithoutLinesSetsNoToken)
{
    auto e = editor(EditorMode::New, 3);
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    // The spec takes 19 bytes at most: the tenth syllable does not fit.
    for (QChar ch : QStringLiteral("가나다라마바사아자차"))
        QTest::sendKeyEvent(QTest::Click, w.EdSpec, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    EXPECT_EQ(w.EdSpec->text(), QStringLiteral("가나다라마바사아자"));
    QTest::keyClicks(w.EdUnit, QStringLiteral("ABCDE"));
    EXPECT_EQ(w.EdUnit->text(), QStringLiteral("ABC"));
    QTest::mouseClick(w.mOk0, Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    EXPECT_TRUE(base("select * from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 3").isEmpty());
}

TEST_F(BreakdownWindow, ALibraryCallSavesAndLeavesTheToken)
{
    const EditorLibrary library;
    ASSERT_NE(library.wksumbro, nullptr) << library.error;
    const auto wksumbro = library.wksumbro;
    putBreakdownOne();
    const QByteArray basePath = testing_support::baseDbPath().toLocal8Bit();

    // A window closed without saving: the clipboard stays empty.
    QApplication::clipboard()->setText(QStringLiteral("jaxook"));
    QTimer::singleShot(300, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"nmuUntf" && w->isVisible())
                if (auto *b = w->findChild<QAbstractButton *>(QStringLiteral("mExit"))) b->click();
    });
    wksumbro(10, 10, 500, 2, 9, 1, 1, basePath.constData(), "\xB1\xE2\xC1\xB8", "M2");   // "기존" in CP949
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    // A save: the base database holds the breakdown, the clipboard the token.
    QString spec;
    QTimer::singleShot(300, [&spec] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"nmuUntf" && w->isVisible()) {
                auto *edit = w->findChild<QLineEdit *>(QStringLiteral("EdSpec"));
                spec = edit->text();
                edit->setText(QStringLiteral("고친것"));
                w->findChild<QAbstractButton *>(QStringLiteral("mOk0"))->click();
            }
    });
    wksumbro(10, 10, 500, 2, 9, 1, 1, basePath.constData(), "\xB1\xE2\xC1\xB8", "M2");
    EXPECT_EQ(spec, QStringLiteral("기존"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("jaxook"));
    EXPECT_EQ(base("select PSTAN from PSTAN where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1").value(0).value(0),
              QVariant(QStringLiteral("고친것")));
}

// The library reads the program's own values: in LAN mode with the local
// base database standing in for the server its window carries the local
// mark, a base it cannot reach is the server's fault rather than a damaged
// file, and its boxes carry the program's caption.
TEST_F(BreakdownWindow, ALibraryCallSeesTheProgramsLanModeAndCaption)
{
    const EditorLibrary library;
    ASSERT_NE(library.wksumbro, nullptr) << library.error;
    const auto wksumbro = library.wksumbro;
    putBreakdownOne();
    const bool lanBefore = LanMode;
    const bool standsInBefore = LocalBaseStandsIn;
    LanMode = true;
    LocalBaseStandsIn = true;
    SetProgramCaption(QStringLiteral("Kelmor견적관리"));

    const QByteArray local = testing_support::baseDbPath().toLocal8Bit();
    std::optional<bool> marked;
    ModalScript script;
    script.then<QDialog>([&marked](QDialog *w) {
        const auto *mark = w->findChild<QLabel *>(QStringLiteral("LocalBaseMark"));
        marked = mark && mark->isVisible();
        if (auto *exit = w->findChild<QAbstractButton *>(QStringLiteral("mExit"))) exit->click();
        else w->reject();
    });
    wksumbro(10, 10, 500, 2, 9, 1, 1, local.constData(), "", "M2");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(marked, std::optional<bool>(true));

    const QByteArray unreachable =
        (testing_support::programFolder() + QStringLiteral("DbData/NOSERVER.GDB")).toLocal8Bit();
    QString title, text;
    script.then<QMessageBox>([&title, &text](QMessageBox *box) {
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    wksumbro(10, 10, 500, 2, 9, 1, 1, unreachable.constData(), "", "M2");
    EXPECT_TRUE(script.done());
    EXPECT_EQ(text, QStringLiteral(" 서브 컴퓨터에 Firebird Server가 작동하지 않고 있습니다."));
    EXPECT_EQ(title, QStringLiteral("Kelmor견적관리"));

    SetProgramCaption({});
    LanMode = lanBefore;
    LocalBaseStandsIn = standsInBefore;
}

TEST_F(BreakdownWindow, PickerInsertsTradesSpecificationsAndBreakdowns)
{
    putLine({2, "P", 1, "테스트철물", 3, 500, 0, 450, 0, 9, 2, 1});
    auto e = editor(EditorMode::Edit, 2, QStringLiteral("다른"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());

    // Labour page: the first trade, twice (the second refused).
    TsInBsDtf labour(*e, 1, &w);
    ASSERT_FALSE(labour.trades.isEmpty());
    labour.LaborG->setCurrentRowIndex(0);
    labour.LaborGDblClick();
    labour.LaborGDblClick();
    ASSERT_FALSE(messages.texts.isEmpty());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("이미 투입되어 있는 직종입니다."));
    EXPECT_EQ(e->Tdetaile.rowCount(), 2);

    // Name page: a search finds the material; its specification goes in.
    TsInBsDtf picker(*e, 0, &w);
    picker.sName->setText(QStringLiteral("테스트철"));
    picker.GKndCmbChange();
    ASSERT_EQ(picker.names.size(), 1);
    TsInStanf specs(*e, picker.names[0], &w);
    ASSERT_EQ(specs.specs.size(), 2);
    specs.pStanG->setCurrentRowIndex(1);
    specs.pStanGDblClick();
    EXPECT_EQ(work("select PSTAN, PCSTT from DETAIL where PCODE3 = 2 and ICD3 = 2").value(0),
              (QVariantList{QStringLiteral("B형"), 1234.56}));

    // Breakdown page: the list is priced; confirming applied quantity 2 merges the lines.
    pricing::NameEntry bd;
    bd.pcode1 = 9; bd.pcode2 = 1; bd.ctg = 1; bd.pname = QStringLiteral("테스트대가");
    putBreakdownOne();
    TsInStanf breakdowns(*e, bd, &w);
    ASSERT_EQ(breakdowns.breakdowns.size(), 2);
    EXPECT_EQ(breakdowns.dStanG->model()->index(0, 3).data().toString(), QStringLiteral("84,386"));
    breakdowns.dStanG->setCurrentRowIndex(0);
    QTimer::singleShot(100, [] {
        for (QWidget *d : QApplication::topLevelWidgets())
            if (d->objectName() == u"inPUntf" && d->isVisible()) {
                d->findChild<QLineEdit *>(QStringLiteral("DegaNo"))->setText(QStringLiteral("2"));
                static_cast<TinPUntf *>(d)->mOk0->click();
            }
    });
    breakdowns.pStanGDblClick();
    EXPECT_EQ(work("select INO from DETAIL where PCODE3 = 2 and ICD1 = 9 and ICD3 = 1").value(0).value(0).toDouble(),
              7.0);
}

TEST_F(BreakdownWindow, InsertionDialogShowsEveryColumnBesideTheEditor)
{
    putLine({2, "P", 1, "테스트철물", 3, 500, 0, 450, 0, 9, 2, 1});
    putBreakdownOne();
    auto e = editor(EditorMode::Edit, 2, QStringLiteral("다른"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.setGeometry(300, 40, 958, 900);
    // A unit shows whole ("TON", not "T…") in the line grid and, below, in
    // the insertion dialog's grids.
    const auto unitShows = [](QTableView *g, int column) {
        for (const QString &unit : {QStringLiteral("TON"), QStringLiteral("개소")})
            if (g->columnWidth(column) < CellWidthFor(g, unit)) return false;
        return true;
    };
    EXPECT_TRUE(unitShows(w.detaileG, 3));
    // The picker where the editor puts it.
    TsInBsDtf picker(*e, 0, &w);
    picker.setGeometry(w.x() + w.width() - 285, w.y() + 25, 287, w.height() - 10);
    const int right = w.x() + w.width();
    // The dialog keeps its right edge by the editor's, at its designed width
    // or wider where its grid needs the room, within a 1024-pixel screen.
    const auto besideTheEditor = [&](QDialog *d, int designed) {
        EXPECT_EQ(d->geometry().right(), right - 3);
        EXPECT_GE(d->width(), designed);
        EXPECT_LE(d->width(), 1024);
        EXPECT_EQ(d->y(), picker.y() + 95);
        EXPECT_EQ(d->height(), picker.height() - 70);
    };
    const auto everyColumnShows = [](QTableView *g) {
        for (int c = 0; c < g->model()->columnCount(); ++c) {
            const int left = g->columnViewportPosition(c);
            if (left < 0 || left + g->columnWidth(c) > g->viewport()->width()) return false;
        }
        return true;
    };

    // A material name: its specifications, "비    고" included, in view.
    picker.sName->setText(QStringLiteral("테스트철"));
    picker.GKndCmbChange();
    ASSERT_EQ(picker.names.size(), 1);
    EXPECT_TRUE(OpensModal<TsInStanf>([&] { picker.pNameGDblClick(); }, [&](TsInStanf *d) {
        besideTheEditor(d, 343);
        EXPECT_TRUE(everyColumnShows(d->pStanG));
        EXPECT_TRUE(unitShows(d->pStanG, 2));
    }));

    // A breakdown name: widened, every price column shows; its lines open
    // by the picker.
    pricing::NameEntry bd;
    bd.pcode1 = 9; bd.pcode2 = 1; bd.ctg = 1; bd.pname = QStringLiteral("테스트대가");
    picker.names = {bd};
    picker.pNameG->setRows({{QStringLiteral("1"), bd.pname, QStringLiteral("대가")}});
    picker.pNameG->setCurrentRowIndex(0);
    // Both windows carry a caption bar along their top with the close
    // button at its right end; a click on it closes the window.
    int closedByButton = 0;
    const auto closeByItsButton = [&](QDialog *d) {
        auto *bar = d->findChild<QWidget *>(QStringLiteral("TpLabel"));
        auto *close = d->findChild<QToolButton *>(QStringLiteral("mExit0"));
        if (!bar || !close) {
            ADD_FAILURE() << "no caption bar or close button";
            d->reject();
            return;
        }
        EXPECT_TRUE(close->isVisible());
        EXPECT_LE(bar->geometry().top(), 1);
        EXPECT_GE(bar->width(), d->width() - 2);
        EXPECT_GE(close->mapTo(d, QPoint(close->width(), 0)).x(), d->width() - 4);
        QTest::mouseClick(close, Qt::LeftButton);
        if (!d->isVisible()) ++closedByButton;
        else d->reject();
    };
    ModalScript script;
    script.then<TsInStanf>([&](TsInStanf *d) {
        besideTheEditor(d, 343);
        d->fmwidth->click();
        QTest::qWait(20);
        besideTheEditor(d, 460);
        EXPECT_TRUE(everyColumnShows(d->dStanG));
        // The widest prices a breakdown can carry show whole, in no font
        // below the floor.
        QStandardItemModel *model = d->dStanG->model();
        EXPECT_GT(model->rowCount(), 0);
        for (int c = 3; c < 7 && model->rowCount() > 0; ++c) {
            model->item(0, c)->setText(WidestMoneyText(kAmountFormat));
            QFont font;
            EXPECT_TRUE(testing_support::ShownWhole(d->dStanG, model->index(0, c), nullptr, &font)) << c;
            EXPECT_GE(font.pixelSize(), FloorFont(d->dStanG->font()).pixelSize());
            EXPECT_GE(font.pointSizeF(), FloorFont(d->dStanG->font()).pointSizeF());
        }
        EXPECT_TRUE(unitShows(d->dStanG, 2));
        d->dStanG->setCurrentRowIndex(0);
        d->InDtalBtn->click();
        closeByItsButton(d);
    });
    script.then<TsEtcUntf>([&](TsEtcUntf *v) {
        EXPECT_EQ(v->geometry(),
                  QRect(picker.x() + picker.width() - 890, picker.y() + 98, 890, picker.height() - 75));
        closeByItsButton(v);
    });
    picker.pNameGDblClick();
    EXPECT_TRUE(script.done());
    EXPECT_EQ(closedByButton, 2);
}

// With the mouse alone the picker closes: its button at the top right, the
// one beside the search field, the kind panel's (which closes the panel
// only), also while the insertion dialog is open over it (closing both).
TEST_F(BreakdownWindow, ThePickerClosesByItsButtons)
{
    putBreakdownOne();
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    {
        TsInBsDtf labour(*e, 1, &w);
        QStringList panels;
        for (QLabel *l : labour.nPage->widget(1)->findChildren<QLabel *>()) panels << l->text();
        EXPECT_EQ(panels, (QStringList{QStringLiteral("직종명선택"), QStringLiteral(" 직종명 선택은 DblClick 또는 Enter")}));
        labour.show();
        QTest::mouseClick(labour.mExit0, Qt::LeftButton);
        EXPECT_FALSE(labour.isVisible());
    }
    TsInBsDtf picker(*e, 0, &w);
    EXPECT_EQ(picker.KindCmbButton->toolTip(), QStringLiteral("자재분류"));
    picker.show();
    QTest::mouseClick(picker.KindCmbButton, Qt::LeftButton);
    ASSERT_TRUE(picker.KindPnl->isVisible());
    QTest::mouseClick(picker.mNamExit, Qt::LeftButton);
    EXPECT_FALSE(picker.KindPnl->isVisible());
    EXPECT_TRUE(picker.isVisible());
    QTest::mouseClick(picker.sClose0, Qt::LeftButton);
    EXPECT_FALSE(picker.isVisible());

    // The insertion dialog over it: the picker's title button closes both.
    picker.show();
    pricing::NameEntry bd;
    bd.pcode1 = 9; bd.pcode2 = 1; bd.ctg = 1; bd.pname = QStringLiteral("테스트대가");
    picker.names = {bd};
    picker.pNameG->setRows({{QStringLiteral("1"), bd.pname, QStringLiteral("대가")}});
    picker.pNameG->setCurrentRowIndex(0);
    ModalScript script;
    script.then<TsInStanf>([&](TsInStanf *d) {
        EXPECT_FALSE(picker.sClose0->isVisible());
        EXPECT_FALSE(picker.pNameG->isEnabled());
        QTest::mouseClick(picker.mExit0, Qt::LeftButton);
        EXPECT_FALSE(d->isVisible());
    });
    picker.pNameGDblClick();
    EXPECT_TRUE(script.done());
    EXPECT_FALSE(picker.isVisible());
}

// The insertion list and the small quantity and head-count dialog have no
// help page (F1 beeps) and no system title bar: the close button of their
// title leaves them, writing nothing.
TEST_F(BreakdownWindow, SmallDialogsBeepOnF1AndCloseByTheirTitleButton)
{
    putLine({2, "P", 1, "테스트철물", 3, 500, 0, 450, 0, 9, 2, 1});
    auto e = editor(EditorMode::Edit, 2, QStringLiteral("다른"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    TsInBsDtf picker(*e, 0, &w);
    picker.sName->setText(QStringLiteral("테스트철"));
    picker.GKndCmbChange();
    ASSERT_EQ(picker.names.size(), 1);
    TsInStanf specs(*e, picker.names[0], &w);
    specs.show();
    QCoreApplication::processEvents();
    int beeps = messages.beeps;
    QTest::keyClick(specs.pStanG, Qt::Key_F1);
    EXPECT_EQ(messages.beeps, beeps + 1);
    EXPECT_TRUE(specs.isVisible());
    const QVariant lines = work("select count(*) from DETAIL").value(0).value(0);
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        TinPUntf dialog(*e, page, &w);
        dialog.show();
        QCoreApplication::processEvents();
        beeps = messages.beeps;
        QTest::keyClick(page == 0 ? dialog.DegaNo : dialog.RbtEdt, Qt::Key_F1);
        EXPECT_EQ(messages.beeps, beeps + 1);
        auto *close = dialog.findChild<QToolButton *>(QStringLiteral("mExit0"));
        ASSERT_TRUE(close && close->isVisibleTo(&dialog));
        QTest::mouseClick(close, Qt::LeftButton);
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        EXPECT_FALSE(dialog.appliedQty());
    }
    EXPECT_EQ(work("select count(*) from DETAIL").value(0).value(0), lines);
}

TEST_F(BreakdownWindow, RatioPageAndHeadCountDialog)
{
    putLine({6, "P", 1, "a", 1, 1000, 0, 0, 0, 9, 2, 1});
    auto e = editor(EditorMode::Edit, 6, QStringLiteral("s"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    {
        TsInBsDtf ratio(*e, 2, &w);
        markFirstCandidate(ratio);
        EXPECT_EQ(ratio.detaileR->model()->index(0, 0).data().toString(), QStringLiteral("▶"));
        // Typed and walked by Enter: name, basis, rate, then the list;
        // nothing is applied on the way.
        ratio.show();
        QApplication::setActiveWindow(&ratio);
        ratio.EtRname->setFocus();
        QWidget *const stops[] = {ratio.EtRstan, ratio.EtRate, ratio.detaileR};
        const char *typed[] = {"잡  자  재  비", "", "5"};
        for (int i = 0; i < 3; ++i) {
            TypeText(QApplication::focusWidget(), QString::fromUtf8(typed[i]));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
            ASSERT_TRUE(ratio.isVisible()) << "Enter applied the ratio in field " << i;
            EXPECT_EQ(QApplication::focusWidget(), stops[i]);
        }
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(ratio.EtRate->text(), QStringLiteral("5")) << "typed over the 0.0 shown";
        QTest::mouseClick(ratio.mOk2, Qt::LeftButton);
        EXPECT_EQ(ratio.result(), QDialog::Accepted);
    }
    EXPECT_EQ(work("select PNAME, PCSTT from DETAIL where PCODE3 = 6 and TAG = 'R'").value(0),
              (QVariantList{QStringLiteral("잡  자  재  비"), 50.0}));
    // Editing it starts from its values.
    TsInBsDtf edit(*e, 2, &w);
    edit.PrepareRatio(2);
    EXPECT_EQ(edit.EtRate->text(), QStringLiteral("5"));
    EXPECT_EQ(edit.GrupRte->checkedId(), 0);
    edit.CancelRatio();
    EXPECT_EQ(work("select count(*) from DETAIL where MVE = 'T'").value(0).value(0).toInt(), 0);

    // Head count with a premium of 10 % on 1 x 0.5 of trade 1.
    execOn(testing_support::baseDbPath(), "insert into PNOMU values (1, 0.5, 9, 2, 1, 'T')");
    TinPUntf heads(*e, 1, &w);
    heads.RbtEdt->setText(QStringLiteral("10"));
    heads.mOk1->click();
    EXPECT_EQ(work("select INO from DETAIL where PCODE3 = 6 and TAG = 'L'").value(0).value(0).toDouble(), 0.55);

    // Esc on the ratio page clears the lines it marked; when the engine
    // refuses that, the failure is told once and the page stays with its marks.
    TsInBsDtf refused(*e, 2, &w);
    markFirstCandidate(refused);
    refused.show();
    {
        db::Database d;
        d.attach(testing_support::workDbPath());
        test_sql::FailOn(d, QStringLiteral("DETAIL"), QStringLiteral("UPDATE"), QStringLiteral("NEW.MVE = 'F'"));
    }
    NoExceptionLeavesHandlers guard;
    messages.texts.clear();
    boxes.texts.clear();
    NoExceptionLeavesHandlers::run([&] { QTest::keyClick(&refused, Qt::Key_Escape); });
    EXPECT_TRUE(refused.isVisible());
    EXPECT_EQ(messages.texts.size() + boxes.texts.size(), 1) << (messages.texts + boxes.texts).join(u'|').toStdString();
    EXPECT_EQ(work("select count(*) from DETAIL where MVE = 'T'").value(0).value(0).toInt(), 1);
}

TEST_F(BreakdownWindow, MovedLinesStayWithTheirBreakdownInTheCallersList)
{
    // Breakdown 1's specification stands third among its name's, so its
    // lines are grouped under an order other than its code.
    execOn(testing_support::baseDbPath(), "update PSTAN set ODRF = 3 where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1");
    loadCallersCopy();
    const QVector<QVariantList> before = callersList();
    ASSERT_EQ(before.size(), 2);
    EXPECT_EQ(before[1][0].toInt(), 1);

    struct Case {
        const char *name;
        QVector<int> cut;    // rows marked and cut
        int pasteBefore;     // row the cut lines are pasted before
        const char *saved;   // the kinds of the lines as saved, in order
    };
    const Case cases[] = {
        {"the labour line before the material", {1}, 0, "LPR"},
        {"every line, pasted into the emptied breakdown", {0, 1, 2}, 0, "LPR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
            TnmuUntf w(*e);
            ASSERT_TRUE(w.FormShow());
            w.show();
            QApplication::setActiveWindow(&w);
            w.detaileG->setFocus();
            QTest::keyClick(w.detaileG, Qt::Key_F9);
            for (int row : c.cut) {
                const QRect cell = w.detaileG->visualRect(w.model->index(row, 1));
                QTest::mouseClick(w.detaileG->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(w.detaileG->viewport(), Qt::LeftButton, {}, cell.center());
            }
            QTest::mouseClick(w.CopyPast, Qt::LeftButton);
            ASSERT_EQ(e->moveState(), MoveState::Cut);
            w.detaileG->setCurrentIndex(w.model->index(c.pasteBefore, 1));
            QTest::mouseClick(w.CopyPast, Qt::LeftButton);
            ASSERT_EQ(e->moveState(), MoveState::Off);
            QTest::mouseClick(w.mOk0, Qt::LeftButton);
            ASSERT_EQ(w.result(), QDialog::Accepted);
        }
        QString saved;
        for (const QVariantList &r : base("select TAG from DETAIL where PCODE1 = 9 and PCODE2 = 1 and PCODE3 = 1 "
                                          "order by ODRF"))
            saved += r[0].toString();
        EXPECT_EQ(saved, QLatin1String(c.saved));
        EXPECT_EQ(callersList(), before) << "one row per breakdown, at its prices";
    }
}

TEST_F(BreakdownWindow, TheEditorsTotalIsTheTotalTheCallersListShows)
{
    // Breakdown 2's material comes to 750 + 1,234.5 and an equipment line
    // adds 0.1999 x 3,000 = 599.7 of expense: the parts are 1,984 and 599,
    // whose fractions together make more than a unit.
    execOn(testing_support::baseDbPath(), "insert into DETAIL values (9, 1, 2, '테스트장비', '1톤', 'HR', 0.1999, "
                                          "0,0,0, 0,0,0, 0,0,0, 0, 9, 3, 1, 'C', 3)");
    loadCallersCopy();
    const QVector<QVariantList> list = callersList();
    ASSERT_EQ(list.size(), 2);
    ASSERT_EQ(list[1][0].toInt(), 2);
    EXPECT_EQ(list[1], (QVariantList{2, 1984.0, 0.0, 599.0, 2583.0}));

    auto e = editor(EditorMode::Edit, 2, QStringLiteral("다른"), QStringLiteral("M2"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    const QStringList shown{w.LCSTPTm->text(), w.LCSTPLm->text(), w.LCSTPCm->text(), w.LCSTTOT->text()};
    EXPECT_EQ(shown.join(u' ').toStdString(), "1,984 0 599 2,583");
    // The same after 금액정렬.
    QTest::mouseClick(w.rdtSum, Qt::LeftButton);
    EXPECT_EQ(w.LCSTTOT->text().toStdString(), "2,583");
}

TEST_F(BreakdownWindow, CloseWithSaveKeepsTheWindowWhenTheSaveIsRefused)
{
    auto e = editor(EditorMode::New, 3);
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    ASSERT_TRUE(e->InsertLabour({1, QStringLiteral("보통인부"), {}, {}, 1, Money::fromUnits(161858)}));
    QTest::mouseClick(w.sClose0, Qt::LeftButton);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.texts.last(), QStringLiteral("규격명이 입력되지 않았습니다"));
    w.EdSpec->setText(QStringLiteral("새것"));
    QTest::mouseClick(w.sClose0, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("jaxook"));
}

TEST_F(BreakdownWindow, TheWindowSettlesAndAnUneditedBreakdownClosesWithoutSaving)
{
    putBreakdownOne();
    struct Case { bool ratioLine; const char *what; };
    const Case cases[] = {{true, "with a ratio line"}, {false, "without a ratio line"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.ratioLine) execOn(testing_support::workDbPath(), "delete from DETAIL where PCODE3 = 1 and TAG = 'R'");
        const auto stored = base("select * from DETAIL where PCODE1 = 9 and PCODE2 = 1 order by PCODE3, ODRF");
        QApplication::clipboard()->clear();
        boxes.texts.clear();
        auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
        TnmuUntf w(*e);
        ASSERT_TRUE(w.FormShow());
        w.show();
        int changes = 0;
        QObject::connect(w.model, &QAbstractItemModel::dataChanged, [&changes] { ++changes; });
        QTest::qWait(50);
        EXPECT_FALSE(e->BreakdownModified) << "opening is no edit";
        // Idle: nothing recalculates by itself once the window has settled.
        changes = 0;
        QTest::qWait(200);
        EXPECT_EQ(changes, 0);

        // A typed quantity recalculates once, then the window is idle again.
        typeQuantity(w, 0, QStringLiteral("3"));
        EXPECT_TRUE(e->BreakdownModified);
        QTest::qWait(50);
        changes = 0;
        QTest::qWait(200);
        EXPECT_EQ(changes, 0);
        e->BreakdownModified = false;   // the edit is not the point below

        // 닫기 without an edit saves nothing and asks nothing.
        QTest::mouseClick(w.sClose0, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(boxes.texts.isEmpty());
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
        EXPECT_EQ(base("select * from DETAIL where PCODE1 = 9 and PCODE2 = 1 order by PCODE3, ODRF"), stored);
    }
}

TEST_F(BreakdownWindow, TheWindowAndItsDialogsStayOnTheScreen)
{
    putBreakdownOne();
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"));
    TnmuUntf w(*e);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The caller places the window at the screen's bottom right corner.
    w.PlaceEditor(QRect(screen.right() - 100, screen.bottom() - 100, 958, 500));
    ASSERT_TRUE(w.FormShow());
    w.show();
    QTest::qWait(20);
    auto inside = [](const QRect &outer, const QRect &inner) { return outer.contains(inner); };
    auto checkButtons = [&](const char *when) {
        EXPECT_EQ(w.width(), std::min(958, screen.width())) << when;
        EXPECT_TRUE(inside(screen, w.frameGeometry())) << when;
        for (QWidget *b : std::initializer_list<QWidget *>{w.sClose0, w.mExit, w.mOk0, w.DBNav, w.CopyPast}) {
            if (!b->isVisible()) continue;
            EXPECT_TRUE(inside(w.rect(), QRect(b->mapTo(&w, QPoint(0, 0)), b->size())))
                << when << " " << b->objectName().toStdString();
        }
    };
    checkButtons("opened");

    // A line move shows the move button and its label; the width stays.
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    w.detaileG->setCurrentIndex(w.model->index(1, 1));
    e->ToggleMoveMark();
    QTest::mouseClick(w.CopyPast, Qt::LeftButton);
    QTest::qWait(20);
    checkButtons("lines cut");
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    QTest::qWait(20);
    checkButtons("move ended");

    // The pickers open inside the screen too.
    for (int page : {0, 1, 2}) {
        TsInBsDtf picker(*e, page, &w);
        w.PlaceDialog(&picker, QRect(w.x() + w.width() - 285, w.y() + 25, 400, w.height() - 10));
        EXPECT_TRUE(inside(screen, picker.geometry())) << page;
    }
}

TEST_F(BreakdownWindow, NavigatorMovesOverTheLinesAndKeepsATypedQuantity)
{
    putBreakdownOne();
    auto e = editor(EditorMode::Edit, 1);
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    QApplication::setActiveWindow(&w);
    auto *nav = w.findChild<TDBNavigator *>(QStringLiteral("DBNav"));
    ASSERT_NE(nav, nullptr);
    Dataset &lines = e->Tdetaile;
    w.detaileG->setFocus();
    w.detaileG->setCurrentIndex(w.model->index(0, 4));
    EXPECT_FALSE(nav->button(TDBNavigator::Prior)->isEnabled());
    w.detaileG->ShowEditor();
    QLineEdit *cell = w.detaileG->inplaceEditor();
    ASSERT_NE(cell, nullptr);
    cell->selectAll();
    QTest::keyClicks(cell, QStringLiteral("6"));
    QTest::mouseClick(nav->button(TDBNavigator::Next), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(lines.recNo(), 1);
    EXPECT_EQ(w.detaileG->currentIndex().row(), 1);
    EXPECT_EQ(w.model->index(0, 4).data(Qt::EditRole).toDouble(), 6);
    QTest::mouseClick(nav->button(TDBNavigator::Last), Qt::LeftButton);
    EXPECT_EQ(lines.recNo(), w.model->rowCount() - 1);
    EXPECT_FALSE(nav->button(TDBNavigator::Next)->isEnabled());
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    EXPECT_FALSE(nav->isEnabled()) << "move mode";
    QTest::keyClick(w.detaileG, Qt::Key_F9);
    EXPECT_TRUE(nav->isEnabled());
    QTest::mouseClick(w.mExit, Qt::LeftButton);
}

namespace {

// The editor on a base database of a LAN server that is killed and comes back.
class BreakdownOnServer : public BreakdownWindow {
protected:
    static void SetUpTestSuite()
    {
        QString why;
        server = FirebirdServer::startWithClientLogin(QStringLiteral("SYSDBA"), QStringLiteral("sumbro-lan-pw"), &why);
        ASSERT_NE(server, nullptr) << why.toStdString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        BreakdownWindow::SetUp();
        ASSERT_TRUE(server->running() || server->start());
        QFile::remove(server->dataFolder() + QStringLiteral("DbData/JAXOWDATA.GDB"));
        serverDb = server->installBaseDatabase(testing_support::baseDbPath());
        ASSERT_FALSE(serverDb.isEmpty());
        db::SetNetworkLimits({3, 2000, 1000});
    }
    void TearDown() override
    {
        db::SetNetworkLimits({});
        if (!server->running()) server->start();
    }
    // The server's rows, but those of the breakdown the editor shows.
    QStringList rowsNotShown(const QString &shown) const
    {
        QStringList rows = server->rowsOf(serverDb, {QStringLiteral("PSTAN"), QStringLiteral("PCOSTA"),
                                                     QStringLiteral("PNOMU"), QStringLiteral("DETAIL"),
                                                     QStringLiteral("PNAME")});
        rows.removeIf([&shown](const QString &r) { return r.startsWith(shown); });
        return rows;
    }
    // 저장 once the server answers: the editor closes, and the quantity 3
    // typed on the first line is on the server.
    void expectSavedOnceBack(TnmuUntf &w, const QString &shown)
    {
        messages.texts.clear();
        NoExceptionLeavesHandlers::run([&] { w.mOk0->click(); });
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join(u'|').toStdString();
        const QStringList saved = server->rowsOf(serverDb, {QStringLiteral("DETAIL")});
        EXPECT_EQ(saved.filter(shown + QStringLiteral("테스트철물||EA|3|")).size(), 1)
            << saved.filter(shown).join(u'\n').toStdString();
    }

    static FirebirdServer *server;
    QString serverDb;
};

FirebirdServer *BreakdownOnServer::server = nullptr;

} // namespace

TEST_F(BreakdownOnServer, AKilledServerIsToldTheEditorKeepsItsLinesAndSavesOnceTheServerIsBack)
{
    NoExceptionLeavesHandlers guard;
    putBreakdownOne();
    const QString shown = QStringLiteral("DETAIL|9|1|1|");
    const QStringList notShown = rowsNotShown(shown);
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"), server->remotePath(serverDb));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    server->kill();

    // 기초자료 cannot read the base data: told in Korean, the editor stays.
    messages.texts.clear();
    guard.run([&] { w.sF5Btn->click(); });
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.texts, QStringList{pricing::ServerLostReadText()});

    // A quantity typed, then 저장 and 닫기: told, nothing lost.
    typeQuantity(w, 0, QStringLiteral("3"));
    messages.texts.clear();
    guard.run([&] { w.mOk0->click(); });
    guard.run([&] { w.sClose0->click(); });
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.texts, (QStringList{pricing::ServerLostSaveText(), pricing::ServerLostSaveText()}));
    EXPECT_EQ(w.model->index(0, 4).data().toString(), QStringLiteral("3"));

    // Back: the editor attaches again and saves what was typed.
    ASSERT_TRUE(server->start());
    expectSavedOnceBack(w, shown);
    EXPECT_EQ(rowsNotShown(shown), notShown);
}

TEST_F(BreakdownOnServer, A저장DuringAStallAnswersAfterOneWaitAndSavesOnceTheServerAnswers)
{
    NoExceptionLeavesHandlers guard;
    // An attach limit far beyond a call's: a save that attached the stalled
    // server again after its call gave up would take at least this long.
    constexpr int longAttachSeconds = 40;
    db::SetNetworkLimits({longAttachSeconds, 2000, 1000});
    putBreakdownOne();
    const QString shown = QStringLiteral("DETAIL|9|1|1|");
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("M2"), server->remotePath(serverDb));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    typeQuantity(w, 0, QStringLiteral("3"));

    server->pause();
    messages.texts.clear();
    QElapsedTimer clock;
    clock.start();
    guard.run([&] { w.mOk0->click(); });
    EXPECT_LT(clock.elapsed(), longAttachSeconds * 1000) << "the save attached the stalled server again";
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(messages.texts, QStringList{pricing::ServerLostSaveText()});
    EXPECT_EQ(w.model->index(0, 4).data().toString(), QStringLiteral("3"));

    server->resume();
    expectSavedOnceBack(w, shown);
}

// A breakdown of fifteen-digit amounts, a quantity of three decimals and the
// widest unit reads whole in the editor: no cell, label or field is cut.
TEST_F(BreakdownWindow, FifteenDigitLinesReadWhole)
{
    putLine({1, "P", 1, "철판", 1234.125, 456789012345.5, 0, 0, 0, 9, 2, 1});
    putLine({1, "L", 2, "인    건    비      [품]", 0.125, 0, 0, 0, 45678901234.5, 0, 1, 1});
    execOn(testing_support::workDbPath(), QStringLiteral("update DETAIL set PUNIT = 'TON'"));
    auto e = editor(EditorMode::Edit, 1, QStringLiteral("기존"), QStringLiteral("TON"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    EXPECT_EQ(w.model->index(0, 3).data().toString().trimmed(), QStringLiteral("TON"));
    EXPECT_GE(w.LCSTTOT->text().size(), 19) << w.LCSTTOT->text().toStdString();   // fifteen digits, four commas
    for (const QSize screen : {QSize(1280, 1024), QSize(1024, 768)}) {
        w.resize(std::min(w.width(), screen.width()), std::min(w.height(), screen.height()));
        w.show();
        QApplication::processEvents();
        EXPECT_EQ(testing_support::CutTextsOf(&w), "") << screen.width();
    }
    w.reject();
}

// The picker's trades and ratio lines, the insertion dialog's specifications
// and breakdowns, narrow and widened, and a breakdown's lines read
// fifteen-digit prices and amounts and a unit of tons whole, each window
// opened by the key or button that opens it.
TEST_F(BreakdownWindow, PickListsReadFifteenDigitPricesAndTonsWhole)
{
    for (const char *sql : {"update PCOSTA set PCSTA = 300000000000000 where PCODE1 = 9 and PCODE2 = 2 and PCODE3 = 1",
                            "update PCOSTA set PCSTA = -123456789012345.5 where PCODE1 = 9 and PCODE2 = 2 and PCODE3 = 2",
                            "update PCOSTA set LCOST = -123456789012345.5 where PCODE1 = 0 and PCODE2 = 1",
                            "update PSTAN set PUNIT = 'TON' where PCODE1 = 9"})
        execOn(testing_support::baseDbPath(), QString::fromLatin1(sql));
    putLine({2, "P", 1, "테스트철물", 3, 500, 0, 450, 0, 9, 2, 1});
    execOn(testing_support::workDbPath(), QStringLiteral("update DETAIL set PUNIT = 'TON'"));
    auto e = editor(EditorMode::Edit, 2, QStringLiteral("다른"));
    TnmuUntf w(*e);
    ASSERT_TRUE(w.FormShow());
    w.show();
    QApplication::processEvents();
    const auto holds = [](QTableView *grid, int column, const QString &text) {
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            if (grid->model()->index(r, column).data().toString() == text) return true;
        return false;
    };
    const auto noneCut = [](QWidget *window, const char *what) {
        EXPECT_EQ(testing_support::CutTextsOf(window), "") << what;
    };

    ModalScript script;
    script.then<TsInBsDtf>([&](TsInBsDtf *p) {
        EXPECT_TRUE(holds(p->LaborG, 2, QStringLiteral("-123,456,789,012,345.5")));
        noneCut(p, "trades");
        p->reject();
    });
    QTest::keyClick(w.detaileG, Qt::Key_F6);
    EXPECT_TRUE(script.done());

    script.then<TsInBsDtf>([&](TsInBsDtf *p) {
        for (const char *name : {"테스트철", "테스트대가"}) {
            p->sName->setText(QString::fromUtf8(name));
            QTest::keyClick(p->sName, Qt::Key_Return);
            QTest::keyClick(p->pNameG, Qt::Key_Return);
        }
        p->reject();
    });
    script.then<TsInStanf>([&](TsInStanf *d) {
        EXPECT_TRUE(holds(d->pStanG, 2, QStringLiteral("TON")));
        EXPECT_TRUE(holds(d->pStanG, 3, QStringLiteral("300,000,000,000,000")));
        EXPECT_TRUE(holds(d->pStanG, 3, QStringLiteral("-123,456,789,012,345.5")));
        noneCut(d, "specifications");
        d->reject();
    });
    script.then<TsInStanf>([&](TsInStanf *d) {
        EXPECT_TRUE(holds(d->dStanG, 2, QStringLiteral("TON")));
        // 1.5 x 300,000,000,000,000 - 123,456,789,012,345.5 of material
        EXPECT_TRUE(holds(d->dStanG, 4, QStringLiteral("326,543,210,987,654")));
        noneCut(d, "breakdowns");
        const int narrow = d->width();
        d->fmwidth->click();
        QApplication::processEvents();
        noneCut(d, "breakdowns widened");
        EXPECT_GT(d->width(), narrow);
        // Narrowed again, the dialog takes its first width, however wide
        // its lists were stretched meanwhile.
        d->fmwidth->click();
        QApplication::processEvents();
        EXPECT_EQ(d->width(), narrow);
        d->dStanG->setCurrentRowIndex(0);
        d->InDtalBtn->click();
        d->reject();
    });
    script.then<TsEtcUntf>([&](TsEtcUntf *v) {
        EXPECT_TRUE(holds(v->detaileG, 3, QStringLiteral("TON")));
        noneCut(v, "a breakdown's lines");
        v->reject();
    });
    QTest::keyClick(w.detaileG, Qt::Key_F5);
    EXPECT_TRUE(script.done());

    script.then<TsInBsDtf>([&](TsInBsDtf *p) {
        EXPECT_TRUE(holds(p->detaileR, 3, QStringLiteral("TON")));
        noneCut(p, "ratio lines");
        p->reject();
    });
    QTest::keyClick(w.detaileG, Qt::Key_F8);
    EXPECT_TRUE(script.done());
    w.reject();
}

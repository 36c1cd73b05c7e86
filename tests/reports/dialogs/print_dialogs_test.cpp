/*
 * Runs the print options dialog and the page range dialog from code and checks what they show,
 * store and print. Most tests build the dialog through the fixture's open(), set its controls,
 * call the OK handler of the page directly and then read what was recorded. Reports go to a
 * recording output instead of a printer, and messages go to a list, so nothing waits for a person.
 * The selector, price kind and page range are globals shared with the dialogs, so a test sets
 * those it depends on before acting. Options pass from one dialog to the next through the ini
 * file, which is removed before each fixture test.
 */
#include "print_fixture.h"

#include "config_file.h"
#include "ini_access.h"
#include "message_box.h"
#include "modal_script.h"
#include "print_dialogs.h"
#include "program_values.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>

using namespace report;

namespace {

// Keeps the page set-up and the name of every report sent.
class RecordingOutput : public ReportOutput {
public:
    // Both values are copied when the report is sent, so they can be checked after the form and
    // the dialog have gone.
    struct Sent {
        QString name;
        PageSetup setup;
    };
    // The log is borrowed, not owned. It must outlive the output, which is why it lives in the
    // fixture while the outputs are made anew by the dialog.
    explicit RecordingOutput(std::vector<Sent> *log) : log_(log) {}
    void send(ReportForm &form, const QString &name) override { log_->push_back({name, form.pageSetup()}); }

private:
    std::vector<Sent> *log_;
};

class PrintDialog : public PrintDb {
protected:
    void SetUp() override
    {
        PrintDb::SetUp();
        // Without this, an orientation or offset stored by one test would show up as the starting
        // value of the next.
        QFile::remove(IniFilePath(ConfigIniName));
        // What the dialog asks and what its commands tell, in one list.
        const MessageHandler record = [this](MsgKind, const QString &text, const QString &) {
            shown << text;
            return true;
        };
        // The recorder returns true, so a question counts as accepted and the dialog code carries
        // on without a box on the screen.
        oldAnswerer = SetMsgBoxAnswerer(record);
        oldTold = SetMessageHandler(record);
        oldBeep = SetBeepHandler([this](int, int) { ++beeps; });
    }
    void TearDown() override
    {
        // The three handlers capture this fixture, so the former ones must be back before it is
        // destroyed.
        SetMsgBoxAnswerer(oldAnswerer);
        SetMessageHandler(oldTold);
        SetBeepHandler(oldBeep);
        PrintDb::TearDown();
    }
    // A dialog prepared for `button` whose reports are recorded.
    std::unique_ptr<TBfPrtf> open(PrintButton button)
    {
        // The caller owns the dialog and must let it go before the fixture ends, since its hooks
        // point into the fixture. The hooks are set before Prepare and FormShow, so both already
        // run with the test's context and store. The dialog is not run modally; tests call its
        // handlers themselves.
        auto d = std::make_unique<TBfPrtf>();
        d->context = context;
        d->store = &module->store();
        // The printer chosen is ignored here: whatever the entry, the report lands in the log. A
        // test that needs real output replaces this hook after open().
        d->makeOutput = [this](const QString &) { return std::make_unique<RecordingOutput>(&sent); };
        d->askPageRange = [this](int estimate) {
            asked << estimate;
            return range;
        };
        d->pause = [](int) {};
        d->Prepare(button);
        d->FormShow();
        // Counts acceptances only. A refused or cancelled OK leaves the count as it was, which is
        // how tests tell that the dialog stayed open.
        QObject::connect(d.get(), &QDialog::accepted, [this] { ++closed; });
        return d;
    }
    // The default "missing" tells a key that was not written from one stored empty.
    QString ini(const char *key) { return ReadIniStr(ConfigIniName, "인쇄출력", key, "missing"); }

    std::vector<RecordingOutput::Sent> sent;
    QStringList shown;
    int beeps = 0, closed = 0;
    MessageHandler oldAnswerer, oldTold;
    BeepHandler oldBeep;
};

// Every visible control of `window` lies inside it and shows all of its
// text: a label or a button narrower than its text, or a field below its
// least size, is cut.
void expectWholeControls(QWidget *window, const std::string &what)
{
    const QRect inside = window->rect();
    // The search goes down through nested parents. Controls on pages that are not current are
    // hidden from the window and skipped, so only the page the button opened is measured.
    for (QWidget *w : window->findChildren<QWidget *>()) {
        // A combo box places its own editor.
        if (!w->isVisibleTo(window) || w->isWindow() || qobject_cast<QComboBox *>(w->parentWidget())) continue;
        const std::string name = what + ": " + w->metaObject()->className() + " " + w->objectName().toStdString() + " \"" +
                                 (qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text().trimmed().toStdString()
                                  : qobject_cast<QAbstractButton *>(w)
                                      ? qobject_cast<QAbstractButton *>(w)->text().toStdString()
                                      : std::string()) + "\"";
        // Positions are relative to the direct parent and must be moved to window coordinates
        // first: a control at (5, 5) on a page at (10, 40) is checked at (15, 45).
        const QRect r(w->mapTo(window, QPoint(0, 0)), w->size());
        EXPECT_TRUE(inside.contains(r)) << name << " at " << r.x() << "," << r.y() << " " << r.width() << "x"
                                        << r.height();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            // Titles are padded with blanks, which may be cut without harm, so only the trimmed
            // text has to fit.
            const int needed = label->fontMetrics().horizontalAdvance(label->text().trimmed());
            EXPECT_LE(needed, label->contentsRect().width()) << name;
            EXPECT_GE(label->height(), label->fontMetrics().height()) << name;
        } else if (qobject_cast<QAbstractButton *>(w)) {
            // The width is held to the full size hint, which has room for the text, but the height
            // only to the least one.
            EXPECT_GE(w->width(), w->sizeHint().width()) << name;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
        } else if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QGroupBox *>(w)) {
            EXPECT_GE(w->width(), w->minimumSizeHint().width()) << name;
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << name;
        }
    }
}

// One item of top work type 1.
Row steel() { return stored_rows::ItemEntry(1, 0, 0, "N", 1, "철근", 0); }

} // namespace

TEST_F(PrintDialog, ButtonsChooseThePageSelectorTitleAndPresets)
{
    const struct {
        PrintButton button;
        int page, tag;
        const char *title;
    } cases[] = {{PrintButton::AlstBoq, 1, 77, "내   역   서   인   쇄   설   정"},
                 {PrintButton::AlstChange, 4, 77, "변 경 내 역 서 인 쇄"},
                 {PrintButton::BlstBoq, 0, 1, "내 역 서 공 종 인 쇄"},
                 {PrintButton::FlstChange, 3, 3, "변 경 내 역 서 인 쇄"},
                 {PrintButton::SlstBoq, 0, 0, "내 역 서 을 지 인 쇄"},
                 {PrintButton::TreeBreakdowns, 2, 77, "일 위 대 가 표 인 쇄"},
                 {PrintButton::LabourSheet, 3, 6, "인 건 비 산 출 조 서"}};
    for (const auto &c : cases) {
        // 77 is a marker. Rows that expect 77 afterwards check that the button leaves the selector
        // alone; the others check that it sets its own value.
        DlgTag = 77;
        auto d = open(c.button);
        EXPECT_EQ(d->nPage->currentIndex(), c.page) << c.title;
        EXPECT_EQ(DlgTag, c.tag) << c.title;
        EXPECT_EQ(d->TopTitle->text().trimmed(), QString::fromUtf8(c.title));
        EXPECT_TRUE(d->State.PrintAmounts);
    }
    // The first opening after installation: landscape and offsets "0".
    auto d = open(PrintButton::AlstBoq);
    // The loop above opened dialogs but confirmed none, so the ini file still holds no options and
    // these are the built-in defaults.
    EXPECT_EQ(d->rPtGbn1->itemIndex(), 0);
    EXPECT_EQ(d->TopEdt1->text(), "0");
    EXPECT_EQ(d->LftEdt1->text(), "0");
    EXPECT_EQ(d->EdtDay->text(), QDate::currentDate().toString("yyyy.MM.dd"));
    // "일반양식" leaves title and client disabled.
    EXPECT_FALSE(d->EdtBalJu->isEnabled());
    d->pGbn->setItemIndex(1);
    d->pGbnClick();
    EXPECT_TRUE(d->EdtBalJu->isEnabled());
}

TEST_F(PrintDialog, EachButtonOpensAtItsSizeWithEveryControlWhole)
{
    const struct {
        PrintButton button;
        int width, height;
    } cases[] = {{PrintButton::AlstBoq, 390, 350},        {PrintButton::AlstChange, 270, 200},
                 {PrintButton::BlstBoq, 270, 235},        {PrintButton::SlstChange, 250, 175},
                 {PrintButton::TreeBreakdowns, 250, 200}, {PrintButton::LabourSheet, 250, 175}};
    for (const auto &c : cases) {
        auto d = open(c.button);
        const std::string what = d->TopTitle->text().trimmed().toStdString();
        d->show();
        // Sizes are read only after the show events have run, because the layout is not settled
        // before that.
        QCoreApplication::processEvents();
        EXPECT_EQ(d->size(), QSize(c.width, c.height)) << what;
        expectWholeControls(d.get(), what);
        d->hide();
    }
    TPrtPagef range;
    // The test sets this size itself. The check after showing fails if the contents need more
    // room, as the window would then grow past 250 by 150.
    range.resize(250, 150);
    range.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(range.size(), QSize(250, 150));
    expectWholeControls(&range, "page range");
}

TEST_F(PrintDialog, OkStoresTheOptionsAndMovesTheMargins)
{
    put("NDTAIL", steel());
    context.scope = {1, 0, 0, 1};
    // Index 0 must give the form TPqSlstLf and index 1 TPqSlstPf. The second pass overwrites the
    // stored orientation, so 1 is what remains for the check at the end.
    for (int orientation : {0, 1}) {
        auto d = open(PrintButton::SlstBoq);
        d->rPtGbn0->setItemIndex(orientation);
        d->TopEdt0->setText("5");
        d->LftEdt0->setText("-3");
        d->mOk0Click();
        EXPECT_EQ(ini("Gubn"), QString::number(orientation));
        EXPECT_EQ(ini("fpTop"), "5");
        EXPECT_EQ(ini("fpLft"), "-3");
    }
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(sent[0].name, "TPqSlstLf");
    // The expected margins already include the offsets 5 and -3, so changing the standard page
    // set-up changes these figures too.
    EXPECT_EQ(sent[0].setup.margins, (PageMargins{20.5, 14.5, 16.7, 14.3}));
    EXPECT_EQ(sent[1].name, "TPqSlstPf");
    EXPECT_EQ(sent[1].setup.margins, (PageMargins{23.5, 19.5, 15.2, 15.8}));
    // The next opening shows what was stored.
    auto d = open(PrintButton::BlstBoq);
    // A different button is used on purpose: it opens the same page 0, so the options are shared
    // between the buttons and not kept for each.
    EXPECT_EQ(d->rPtGbn0->itemIndex(), 1);
    EXPECT_EQ(d->TopEdt0->text(), "5");
}

TEST_F(PrintDialog, AFractionalOffsetIsRefusedAndTheDialogStaysOpen)
{
    context.scope = {1, 0, 0, 1};
    auto d = open(PrintButton::SlstBoq);
    d->TopEdt0->setText("1.5");
    d->mOk0Click();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(sent.empty());
    // Comparing the whole list also checks that the refusal is told once and that no other message
    // follows.
    EXPECT_EQ(shown, QStringList{QStringLiteral("'1.5'은(는) 올바른 정수가 아닙니다.")});
    // A refused offset is not kept for the next print.
    EXPECT_NE(ini("fpTop"), "1.5");
}

TEST_F(PrintDialog, APdfFileIsAlwaysAChoiceAndPrintsToTheFileNamed)
{
    put("NDTAIL", steel());
    context.scope = {1, 0, 0, 1};
    const QString target = folder + QStringLiteral("/named");
    QDir().mkpath(target);
    // The cancelled case comes first, while the target file cannot exist yet; in the other order
    // the file of the named case would still be there when its absence is checked.
    const struct {
        bool named;
        const char *what;
    } cases[] = {{false, "the file question cancelled"}, {true, "a file named"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = open(PrintButton::SlstBoq);
        // The dialog's own output for the chosen entry.
        d->makeOutput = [raw = d.get()](const QString &choice) { return OutputForChoice(raw, choice); };
        ASSERT_GT(d->PrtComb->count(), 0);
        // Installed printers vary from machine to machine, so the PDF entry is found by its place
        // at the end and selected explicitly.
        const int last = d->PrtComb->count() - 1;
        EXPECT_EQ(d->PrtComb->itemText(last), PdfFileChoice());
        if (d->PrtComb->count() == 1) {
            EXPECT_EQ(d->PrtComb->currentIndex(), 0) << "no printer: the PDF file";
        }
        d->PrtComb->setCurrentIndex(last);
        // The script must be ready before OK is clicked, because the file question runs its own
        // loop inside that call. done() afterwards shows that the question really came.
        ModalScript script;
        script.then<QFileDialog>([&](QFileDialog *f) {
            if (!c.named) {
                f->reject();
                return;
            }
            // The name typed as a user types it.
            f->setDirectory(target);
            auto *name = f->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->setText(QStringLiteral("을지.pdf"));
            // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
            // the cast still reaches the file dialog's own version.
            static_cast<QDialog *>(f)->accept();   // the dialog checks the name as on a click
        });
        d->mOk0Click();
        EXPECT_TRUE(script.done());
        EXPECT_EQ(closed, c.named ? 1 : 0);
        EXPECT_EQ(QFile::exists(target + QStringLiteral("/을지.pdf")), c.named);
        if (c.named) {
            EXPECT_TRUE(pdfText(target + QStringLiteral("/을지.pdf")).contains(QStringLiteral("철근")));
        }
    }
}

TEST_F(PrintDialog, EachPairOfChoicesIsOneChoiceBesideTheGroups)
{
    // A pair of radio buttons shares its page with RadioGroups: a click on
    // one of the pair clears the other and leaves the groups as they are.
    const struct {
        PrintButton button;
        // Pointers to members let the table name the buttons before any dialog exists; each case
        // applies them to its own dialog.
        QRadioButton *TBfPrtf::*first, *TBfPrtf::*second;
    } cases[] = {{PrintButton::SlstBoq, &TBfPrtf::Nmal0, &TBfPrtf::Zero0},
                 {PrintButton::AlstBoq, &TBfPrtf::prtAll, &TBfPrtf::prtAlst},
                 {PrintButton::AlstChange, &TBfPrtf::prtcAll, &TBfPrtf::prtAcst}};
    for (const auto &c : cases) {
        auto d = open(c.button);
        d->show();
        QCoreApplication::processEvents();
        QList<RadioGroup *> groups = d->nPage->currentWidget()->findChildren<RadioGroup *>();
        QList<int> chosen;
        for (RadioGroup *g : groups) chosen << g->itemIndex();
        QRadioButton *a = (*d).*c.first, *b = (*d).*c.second;
        // Going a, b, a covers a change in both directions, whichever of the two was checked at
        // the start.
        for (QRadioButton *r : {a, b, a}) {
            SCOPED_TRACE(r->text().toStdString());
            // On the round mark: a wide button takes clicks on its mark and text only.
            QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(8, r->height() / 2));
            EXPECT_TRUE(r->isChecked());
            EXPECT_EQ(int(a->isChecked()) + int(b->isChecked()), 1);
            for (int i = 0; i < groups.size(); ++i) EXPECT_EQ(groups[i]->itemIndex(), chosen[i]);
        }
        d->hide();
    }
}

TEST_F(PrintDialog, PageThreeSelectorsAndAmounts)
{
    context.costRows = {{"No", "구 분", "금액", "구성비", "비고"}, {"1", "재료비", "1000", "", ""}};
    auto d = open(PrintButton::CostStatement);
    // Cleared first, so that the true found at the end must have been set by the OK handler.
    d->State.PrintAmounts = false;
    // A selector without a report, such as 9, sends nothing, yet OK still closes the dialog.
    DlgTag = 9;
    d->mOk3Click();
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(closed, 1);
    DlgTag = 1;
    d->mOk3Click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "TPqWnGaLf");
    // This page applies no offsets and stores no options: the margins equal the standard ones and
    // the orientation key stays unwritten.
    EXPECT_EQ(sent[0].setup.margins, StandardPageSetup(PageSetupKind::CostStatement).margins);
    EXPECT_TRUE(d->State.PrintAmounts);
    EXPECT_EQ(ini("Gubn"), "missing");
}

TEST_F(PrintDialog, BlankBoqChoiceReachesTheForms)
{
    context.scope = {1, 0, 0, 1};
    put("NDTAIL", steel());
    auto d = open(PrintButton::SlstBoq);
    // The dialog opens with amounts on, so the false below comes from this choice.
    d->Zero0->setChecked(true);
    d->mOk0Click();
    EXPECT_FALSE(d->State.PrintAmounts);
}

TEST_F(PrintDialog, EmptyListOpensNoDialog)
{
    OpenPrintDialog(PrintButton::SlstBoq, context, 0, nullptr, 0);
    EXPECT_EQ(BfPrtf, nullptr);
}

TEST_F(PrintDialog, SpecialCharacterPickerCancelledChangesNothing)
{
    auto d = open(PrintButton::AlstBoq);
    d->EdtMesg->setText("비고");
    // Text is put on the clipboard so that a cancelled picker pasting it into the field would be
    // noticed.
    QGuiApplication::clipboard()->setText("Non");
    QTest::keyClick(d->EdtMesg, Qt::Key_F11);
    EXPECT_EQ(d->EdtMesg->text(), "비고");
}

// Both dialogs have no system caption: dragging the title moves them.
TEST_F(PrintDialog, DraggingTheTitleMovesEitherDialog)
{
    auto options = open(PrintButton::BlstBoq);
    TPrtPagef range;
    for (QDialog *d : {static_cast<QDialog *>(options.get()), static_cast<QDialog *>(&range)}) {
        QLabel *title = d == &range ? range.TopTitle : options->TopTitle;
        d->move(100, 100);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
        // Read after showing, since the window system may place the dialog somewhere other than
        // (100, 100).
        const QPoint start = d->pos();
        QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 5));
        // The press was at (10, 5) and the move goes to (50, 25), so the dialog must travel (40,
        // 20). The screen position is worked out before the title moves, and the left button is
        // passed as held down.
        QMouseEvent move(QEvent::MouseMove, QPointF(50, 25), title->mapToGlobal(QPointF(50, 25)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(title, &move);
        // The title has moved by now, so the same local point lies elsewhere on the screen; the
        // release must not shift the dialog again.
        QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(50, 25));
        EXPECT_EQ(d->pos(), start + QPoint(40, 20)) << title->text().trimmed().toStdString();
        d->hide();
    }
}

TEST(PageRangeDialog, AnswersTheRangeAndLeavesThePriceKindAndSelector)
{
    // This test has no fixture, so it silences the message for the refused value itself and puts
    // the former answerer back at the end.
    auto old = SetMsgBoxAnswerer([](MsgKind, const QString &, const QString &) { return true; });
    // With all pages chosen, the range is 0 to 0 and the empty fields are not refused. A last page
    // of 0 is taken as typed. For "x" and "2" neither half is taken: the range stays at the 1 and
    // 0 set on show, although "2" alone would be valid.
    const struct {
        bool all;
        const char *from, *to;
        bool ok;
        int wantFrom, wantTo;
    } cases[] = {{true, "", "", true, 0, 0},
                 {false, "2", "3", true, 2, 3},
                 {false, "3", "0", true, 3, 0},
                 {false, "1", "2", false, 1, 0},   // cancelled: the values set on show
                 {false, "x", "2", true, 1, 0}};   // refused: stays open
    for (const auto &c : cases) {
        // Arbitrary values that the dialog must leave untouched, since the print that asks for the
        // range still depends on them.
        PriceKind = 4;
        DlgTag = 7;
        TPrtPagef d;
        // Filled in before FormShow, which must keep a last page already there instead of
        // resetting it.
        d.LCntEdt0->setText("5");
        d.FormShow();
        EXPECT_EQ(d.LCntEdt0->text(), "5");
        EXPECT_FALSE(d.FCntEdt0->isEnabled());
        d.pCheck0->setChecked(c.all);
        d.pCheck0Click();
        d.FCntEdt0->setText(c.from);
        d.LCntEdt0->setText(c.to);
        if (c.ok) d.mOk0Click();
        else d.reject();
        EXPECT_EQ(PrtFromPage, c.wantFrom) << c.from;
        EXPECT_EQ(PrtToPage, c.wantTo) << c.to;
        EXPECT_EQ(PriceKind, 4);
        EXPECT_EQ(DlgTag, 7);
    }
    SetMsgBoxAnswerer(old);
}

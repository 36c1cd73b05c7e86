// The editor's windows driven by keys on a real work database: a BOQ of
// three levels with items and sum rows, saved, closed and opened again; the
// line-entry dialog's keys; quitting with unsaved work; moving rows.

#include "alst_form.h"
#include "bitmap_check_box.h"
#include "databases.h"
#include "forms_common.h"
#include "input_form.h"
#include "ini_access.h"
#include "level_forms.h"
#include "level_list.h"
#include "price_kind.h"
#include "message_box.h"
#include "program_values.h"
#include "sheet_form.h"
#include "work_module.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace {

// Acts on the next modal window of class T once it is up. Steps queue up,
// so a test can lay out what happens in nested dialogs before it starts
// the first one.
class ModalScript {
public:
    ModalScript() = default;
    ~ModalScript() { delete timer_; }

    template <class T>
    void then(std::function<void(T *)> step)
    {
        steps_.push_back({[](QWidget *w) { return qobject_cast<T *>(w) != nullptr; },
                          [step](QWidget *w) { step(qobject_cast<T *>(w)); }});
        arm();
    }
    bool done() const { return steps_.empty(); }

private:
    void arm()
    {
        if (timer_) return;
        timer_ = new QTimer;
        timer_->setInterval(5);
        QObject::connect(timer_, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || w->property("scripted").toBool()) {
                waited_ = 0;
                return;
            }
            if (!steps_.empty() && steps_.front().first(w)) {
                w->setProperty("scripted", true);
                auto act = steps_.front().second;
                steps_.pop_front();
                waited_ = 0;
                // A step may open further modal windows: it runs from a
                // timer of its own, so this one keeps watching meanwhile.
                QPointer<QWidget> target(w);
                QTimer::singleShot(0, [act, target] {
                    if (target) act(target);
                });
            } else if (++waited_ > 600) {
                // A window nobody expected would block the test for good.
                ADD_FAILURE() << "unexpected modal window " << w->metaObject()->className();
                w->setProperty("scripted", true);
                if (auto *d = qobject_cast<QDialog *>(w)) d->reject();
                else w->close();
                waited_ = 0;
            }
        });
        timer_->start();
    }

    std::deque<std::pair<std::function<bool(QWidget *)>, std::function<void(QWidget *)>>> steps_;
    QTimer *timer_ = nullptr;
    int waited_ = 0;
};

// Types `text` as key presses carrying each character, Hangul included.
void TypeText(QWidget *w, const QString &text)
{
    for (QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

class BoqFormsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        module = std::make_unique<TdMf>();
        module->Connect(testing_support::workDbPath());
        previous = SetMsgBoxAnswerer([this](MsgKind, const QString &text, const QString &) {
            messages << text;
            return answer;
        });
        chooser = TAlstFm::fileChooser();
        TAlstFm::fileChooser() = [this](bool save, const QString &, const QString &, const QString &) {
            return save ? saveAs : openName;
        };
        start();
    }

    void TearDown() override
    {
        if (AlstFm) {
            answer = true;
            WorkModified = false;
            AlstFm->QuitBtnClick();
        }
        QApplication::processEvents();
        TAlstFm::fileChooser() = chooser;
        SetMsgBoxAnswerer(previous);
        module.reset();
    }

    void start()
    {
        form = TAlstFm::StartBoqWork(nullptr);
        ASSERT_NE(form, nullptr);
        form->show();
        QApplication::setActiveWindow(form);
        QApplication::processEvents();
    }

    QTableView *grid() const { return form->page0->grid(); }
    Dataset &top() const { return module->TAlst; }

    // Adds a work-type line through the dialog the list's F2 opens.
    void typeLine(ModalScript &script, const QString &name, bool sub, const QString &qty = QString(),
                  const QString &material = QString())
    {
        script.then<TInPutf>([=](TInPutf *d) {
            TypeText(d->EdtName, name);
            if (!qty.isEmpty()) {
                d->EdtNo->setText(qty);
            }
            if (!material.isEmpty()) d->EdtPCST12->setText(material);
            d->gJChek->setChecked(sub);
            QTest::mouseClick(d->mOk0, Qt::LeftButton);
        });
    }

    std::unique_ptr<TdMf> module;
    TAlstFm *form = nullptr;
    QStringList messages;
    bool answer = true;
    QString saveAs, openName;
    MessageHandler previous;
    TAlstFm::FileChooser chooser;
};

QString Path(const QString &name) { return testing_support::programFolder() + name; }

} // namespace

TEST_F(BoqFormsTest, AddingAWorkTypeNeedsAProjectName)
{
    QTest::keyClick(grid(), Qt::Key_F2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("공사명이 입력되지 않았습니다.")});
    EXPECT_EQ(top().rowCount(), 0);
}

TEST_F(BoqFormsTest, AThreeLevelBoqIsBuiltSavedAndOpenedAgain)
{
    TypeText(form->dGongSa, QStringLiteral("apt"));
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));

    ModalScript script;
    typeLine(script, QStringLiteral("건축공사"), true);
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_TRUE(script.done());
    typeLine(script, QStringLiteral("제경비"), false, QStringLiteral("1"), QStringLiteral("500"));
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 2);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("500"));
    top().first();
    form->page0->syncGrid();

    // Enter on the top work type opens its middle list; there a middle
    // work type with sub-levels, then its small list with one small work
    // type of quantity 2, then that one's item sheet.
    script.then<TBlstFm>([&](TBlstFm *b) {
        EXPECT_EQ(b->LsNo->text(), QStringLiteral("01"));
        EXPECT_EQ(b->LjName->text(), QStringLiteral(" 건축공사"));
        typeLine(script, QStringLiteral("골조공사"), true);
        QTest::keyClick(b->page0->grid(), Qt::Key_F2);
        script.then<TFlstFm>([&](TFlstFm *f) {
            EXPECT_EQ(f->LsNo->text(), QStringLiteral("01-01"));
            typeLine(script, QStringLiteral("철근공사"), false, QStringLiteral("2"));
            QTest::keyClick(f->page0->grid(), Qt::Key_F2);
            script.then<TSlstFm>([&](TSlstFm *s) {
                EXPECT_EQ(s->LsNo->text(), QStringLiteral("01-01-01"));
                Dataset &items = module->TSlst;
                for (int i = 0; i < 2; ++i) {
                    QTest::keyClick(s->GrdSlst, Qt::Key_F2);
                    items.setValue(u"NAME", QStringLiteral("철근"));
                    items.setValue(u"INO", i == 0 ? 2.0 : 1.0);
                    items.setValue(u"PCST11", i == 0 ? 1000.0 : 300.0);
                    items.setValue(u"LCST11", i == 0 ? 500.0 : 0.0);
                    items.post();
                }
                // Enter in the labour price column recalculates.
                s->GrdSlst->setCurrentIndex(s->GrdSlst->model()->index(items.recNo(), 7));
                QTest::keyClick(s->GrdSlst, Qt::Key_Return);
                EXPECT_EQ(s->LCSTTAL->text(), QStringLiteral("3,300"));
                script.then<TInPutf>([](TInPutf *menu) { QTest::mouseClick(menu->BtnbSum3, Qt::LeftButton); });
                QTest::keyClick(s->GrdSlst, Qt::Key_F10);
                ASSERT_EQ(items.rowCount(), 3);
                items.last();
                EXPECT_EQ(items.asDouble(u"CSTTAL"), 3300);
                QTest::keyClick(s->GrdSlst, Qt::Key_Escape);
            });
            f->page0->dataset().first();
            f->page0->syncGrid();
            QTest::keyClick(f->page0->grid(), Qt::Key_Return);
            EXPECT_EQ(f->page0->LCSTTAL->text(), QStringLiteral("6,600"));
            QTest::keyClick(f->page0->grid(), Qt::Key_Escape);
        });
        b->page0->dataset().first();
        b->page0->syncGrid();
        QTest::keyClick(b->page0->grid(), Qt::Key_Return);
        EXPECT_EQ(b->page0->LCSTTAL->text(), QStringLiteral("6,600"));
        QTest::keyClick(b->page0->grid(), Qt::Key_Escape);
    });
    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_TRUE(script.done());
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    EXPECT_EQ(form->LLCST11->text(), QStringLiteral("2,000"));
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LSCST11->text(), QStringLiteral("0"));
    EXPECT_TRUE(WorkModified);

    // Save under a name, quit, start again and open it.
    saveAs = Path(QStringLiteral("Work/아파트"));
    // Alt+S is a shortcut of the window's save item.
    EXPECT_EQ(form->JaxoSave->shortcut(), QKeySequence(Qt::ALT | Qt::Key_S));
    form->JaxoSave->trigger();
    EXPECT_TRUE(QFile::exists(saveAs + QStringLiteral(".Jaxo"))) << qPrintable(messages.join(u'|'));
    EXPECT_EQ(WorkFileName, saveAs + QStringLiteral(".Jaxo"));
    EXPECT_FALSE(WorkModified);
    EXPECT_TRUE(form->QuitBtnClick());
    QApplication::processEvents();
    EXPECT_EQ(AlstFm, nullptr);

    start();
    EXPECT_EQ(top().rowCount(), 0);
    openName = saveAs + QStringLiteral(".Jaxo");
    form->OpnBtn0Click();
    EXPECT_EQ(form->dGongSa->text(), QStringLiteral("APT"));
    EXPECT_EQ(top().rowCount(), 2);
    EXPECT_EQ(form->LCSTTAL->text(), QStringLiteral("7,100"));
    EXPECT_EQ(form->LPCST11->text(), QStringLiteral("5,100"));
    EXPECT_FALSE(WorkModified);
}

TEST_F(BoqFormsTest, QuittingWithUnsavedWorkAndACancelledSaveAsKeepsTheWindow)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    typeLine(script, QStringLiteral("토공사"), false);
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_TRUE(WorkModified);
    saveAs.clear();   // the save-as dialog is cancelled
    EXPECT_FALSE(form->QuitBtnClick());
    EXPECT_EQ(AlstFm, form);
    EXPECT_FALSE(form->close());
    EXPECT_EQ(AlstFm, form);
    // Opening another document is cancelled too, and the rows stay.
    openName = Path(QStringLiteral("none.Jaxo"));
    form->OpnBtn0Click();
    EXPECT_EQ(top().rowCount(), 1);
}

TEST_F(BoqFormsTest, LineDialogKeysAndKinds)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    script.then<TInPutf>([](TInPutf *d) {
        EXPECT_EQ(d->nPage->currentIndex(), 0);
        EXPECT_EQ(DlgTag, 1);
        d->EdtName->setFocus();
        QTest::keyClick(d->EdtName, Qt::Key_Return);
        EXPECT_TRUE(d->EdtNo->hasFocus());
        d->EdtPCST12->setText(QStringLiteral("100"));
        EXPECT_FALSE(d->EdtCSTTAL->isEnabled());
        EXPECT_EQ(d->EdtCSTTAL->text(), QStringLiteral("100"));
        d->EdtEtc->setFocus();
        QTest::keyClick(d->EdtEtc, Qt::Key_Return);
        EXPECT_TRUE(d->EdtName->hasFocus()) << "Enter in the remark returns to the name";
        EXPECT_TRUE(d->isVisible()) << "Enter does not confirm";
        // The name stops at its width; Backspace still works there.
        TypeText(d->EdtName, QString(50, u'x'));
        EXPECT_EQ(d->EdtName->text().size(), 42);
        QTest::keyClick(d->EdtName, Qt::Key_Backspace);
        EXPECT_EQ(d->EdtName->text().size(), 41);
        d->EdtName->setText(QStringLiteral("비집계"));
        d->dGbun->button(2)->click();
        EXPECT_TRUE(d->gJChek->isHidden());
        QTest::mouseClick(d->mOk0, Qt::LeftButton);
    });
    QTest::keyClick(grid(), Qt::Key_F2);
    ASSERT_EQ(top().rowCount(), 1);
    EXPECT_EQ(top().text(u"TAG"), QStringLiteral("E"));
    EXPECT_EQ(top().asInt(u"SUB"), 0);
    EXPECT_EQ(top().asDouble(u"PCST12"), 100);
}

TEST_F(BoqFormsTest, MoveModeRenumberAndDeleteFromTheKeyboard)
{
    form->dGongSa->setText(QStringLiteral("TEST"));
    ModalScript script;
    for (const char *name : {"가", "나", "다"}) {
        typeLine(script, QString::fromUtf8(name), false);
        QTest::keyClick(grid(), Qt::Key_F2);
    }
    ASSERT_EQ(top().rowCount(), 3);
    top().last();
    form->page0->syncGrid();
    QTest::keyClick(grid(), Qt::Key_F9);
    EXPECT_TRUE(form->page0->moveMode());
    EXPECT_FALSE(form->page0->ToPnl0->isEnabled());
    QTest::keyClick(grid(), Qt::Key_Delete);   // ignored while moving
    EXPECT_EQ(top().rowCount(), 3);
    top().first();
    form->page0->syncGrid();
    QTest::keyClick(grid(), Qt::Key_Return);
    EXPECT_FALSE(form->page0->moveMode());
    top().first();
    EXPECT_EQ(top().text(u"NOADD"), QStringLiteral("다"));
    QTest::keyClick(grid(), Qt::Key_R, Qt::AltModifier);
    std::vector<int> orders;
    for (top().first(); !top().eof(); top().next()) orders.push_back(top().asInt(u"ODRF"));
    EXPECT_EQ(orders, (std::vector<int>{1, 2, 3}));

    top().first();
    form->page0->syncGrid();
    answer = true;
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(top().rowCount(), 2);
    EXPECT_EQ(top().text(u"NOADD"), QStringLiteral("가"));
    EXPECT_EQ(top().asInt(u"ODRF"), 1);
}

TEST_F(BoqFormsTest, PriceSourcePageShowsAndAppliesTheKind)
{
    WriteIniInt(QStringLiteral("JaxoNCfg.ini"), QStringLiteral("자료선택"), QStringLiteral("Kind"), 3);
    TInPutf dialog(form);
    dialog.applySetup(boq::PriceSourceSetup({}));
    dialog.KndCmb->setCurrentIndex(boq::StoredPriceKind());
    EXPECT_EQ(dialog.KndCmb->currentText(), QStringLiteral("최저단가"));
    dialog.KndCmb->setCurrentIndex(1);
    QTest::mouseClick(dialog.mOk4, Qt::LeftButton);
    EXPECT_EQ(PriceKind, 1);
    EXPECT_EQ(boq::StoredPriceKind(), 1);
}

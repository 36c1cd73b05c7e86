// Our own tool libraries, loaded the way the program loads them, driven
// through their windows: the clipboard answers, the help address handed to
// the desktop, the calculator's display.
#include "test_support.h"
#include "firebird.h"
#include "korean_ui.h"
#include "symbol_table.h"
#include "tool_launchers.h"
#include "tool_test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using namespace tool_test;

namespace {

// QDesktopServices calls its handler by slot name, so open has to be a slot of a Q_OBJECT class.
// As the class is defined in a .cpp file, the .moc include at the end of the file supplies its
// meta-object code.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class Tools : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::resetProgramFolder();
        for (const char *name : {"PageView.so", "InfoPane.so", "SymbolPick.so", "DataView.so", "JaxoCalc.so", "FolderPick.so"})
            install(builtLibrary(name), QString::fromLatin1(name));
        // A marker: a tool that never writes its answer leaves "before" here, and not the answer
        // of the preceding test, which might happen to match.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    }
};

QString clipboard() { return QGuiApplication::clipboard()->text(); }

// Closes a tool's message box and keeps its text.
std::function<void(QWidget *)> readMessage(QString &text)
{
    // The text is captured by reference, so the caller's string must still exist when the driver
    // fires. The window is closed whatever its type; one that is no message box leaves the text
    // empty and the comparison fails, but the call returns.
    return [&text](QWidget *w) {
        if (auto *box = qobject_cast<QMessageBox *>(w)) text = box->text();
        w->close();
    };
}

} // namespace

// The tool answers through the clipboard. CallSpecialChar is true even after Escape, so its result
// does not tell whether something was chosen; the clipboard then holds "Non". PickSpecialChar
// turns that word into an empty optional. Each case has its own block, so its driver and timer are
// gone before the next one starts.
TEST_F(Tools, SpecialCharacterPickerAnswersTheChoiceOrNon)
{
    // Index 1 matches cell (0, 1) chosen below: the table is filled along the rows, so the second
    // symbol of the first group sits in the first row, second column.
    const QString second = SymbolGroups().at(0).symbols.at(1);
    {
        ModalDriver pick([](QWidget *w) {
            auto *tabs = w->findChild<QTabWidget *>();
            auto *table = qobject_cast<QTableWidget *>(tabs->currentWidget());
            table->setCurrentCell(0, 1);
            QTest::keyClick(w, Qt::Key_Return);
        });
        EXPECT_EQ(PickSpecialChar(), std::optional<QString>(second));
        EXPECT_TRUE(pick.acted());
        EXPECT_EQ(clipboard(), second);
    }
    {
        ModalDriver cancel([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_TRUE(CallSpecialChar());
        EXPECT_TRUE(cancel.acted());
        EXPECT_EQ(clipboard(), QStringLiteral("Non"));
    }
    {
        ModalDriver cancel([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
        EXPECT_EQ(PickSpecialChar(), std::nullopt) << "\"Non\" is no choice";
        EXPECT_TRUE(cancel.acted());
    }
}

TEST_F(Tools, FolderPickerAnswersTheFolderOrNonDir)
{
    QTemporaryDir start;
    QTemporaryDir other;
    {
        QString shownFirst;
        ModalDriver pick([&](QWidget *w) {
            auto *dlg = qobject_cast<QFileDialog *>(w);
            ASSERT_NE(dlg, nullptr);
            // Read before setDirectory changes it, to prove that the dialog opened on the folder
            // passed in.
            shownFirst = dlg->directory().absolutePath();
            dlg->setDirectory(other.path());
            // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call
            // is virtual, so QFileDialog's own version still runs.
            static_cast<QDialog *>(dlg)->accept();
        });
        // The arguments run top, left, height, width, not the x, y, width, height usual in Qt.
        EXPECT_TRUE(CallFolderPicker(100, 100, 300, 296, start.path()));
        EXPECT_TRUE(pick.acted());
        EXPECT_EQ(shownFirst, start.path());
        EXPECT_EQ(clipboard(), other.path());
    }
    {
        ModalDriver cancel([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
        EXPECT_TRUE(CallFolderPicker(100, 100, 300, 296, start.path()));
        EXPECT_TRUE(cancel.acted());
        // As with the characters, cancelling still counts as a successful call, and only the word
        // on the clipboard tells it from a choice.
        EXPECT_EQ(clipboard(), QStringLiteral("NonDir"));
    }
}

TEST_F(Tools, FolderPickerStaysOnTheScreenAndSpeaksKorean)
{
    // Has to come before the dialog is built, so that its texts are looked up in Korean when they
    // are first set.
    ASSERT_TRUE(InstallKoreanTranslations(*QCoreApplication::instance()));
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    QTemporaryDir start;
    // Asked for near the right and the bottom edge, as the settings dialog
    // of a wide main window asks.
    QRect shown;
    QStringList english;
    ModalDriver look([&](QWidget *w) {
        // Gives the window time to reach its final place before it is measured. The driver has
        // stopped its timer by now, so the waiting does not run this function again.
        QTest::qWait(50);
        shown = w->frameGeometry();
        // Three Latin letters in a row count as an English word; shorter runs pass.
        const QRegularExpression word(QStringLiteral("[A-Za-z]{3,}"));
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->isVisible() && word.match(l->text()).hasMatch()) english << l->text();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>())
            if (b->isVisible() && word.match(b->text()).hasMatch()) english << b->text();
        qobject_cast<QDialog *>(w)->reject();
    });
    // Top is the bottom edge less 100 with a height of 300, so an unadjusted window would reach
    // about 200 pixels below the screen. Left is the right edge less 300 with a width of 296,
    // which leaves hardly any room for a frame.
    EXPECT_TRUE(CallFolderPicker(room.bottom() - 100, room.right() - 300, 300, 296, start.path()));
    // Without this check a window that never opened would leave the list of English words empty
    // and that test would pass for nothing.
    ASSERT_TRUE(look.acted());
    EXPECT_TRUE(room.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                                      << " in " << room.width() << "x" << room.height();
    EXPECT_TRUE(english.isEmpty()) << english.join(u'|').toStdString();
}

TEST_F(Tools, HelpPagesOpenOnlyWebAddressesInTheBrowser)
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    // File addresses are caught too, so one that is opened by mistake lands in the list, where the
    // checks below find it, and not on the desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    setWebServer(QStringLiteral("http://help.example"));
    EXPECT_TRUE(ShowHelpPage(QStringLiteral("slst01.htm")));
    EXPECT_EQ(catcher.urls, QList<QUrl>{QUrl(QStringLiteral("http://help.example/help/jaxownt/slst01.htm"))});

    struct Case {
        QString webServer;
        QString message;
    };
    const Case refused[] = {
        {QString(), QStringLiteral("도움말 서버의 주소가 설정되어 있지 않습니다.")},
        {QStringLiteral("file:///etc"), QStringLiteral("도움말 주소가 올바르지 않습니다: file:///etc/help/jaxownt/slst01.htm")},
    };
    for (const Case &c : refused) {
        catcher.urls.clear();
        setWebServer(c.webServer);
        QString shown;
        ModalDriver read(readMessage(shown));
        EXPECT_TRUE(ShowHelpPage(QStringLiteral("slst01.htm")));
        EXPECT_EQ(shown, c.message);
        EXPECT_TRUE(catcher.urls.isEmpty());
    }

    // The handlers point at catcher, which dies with this test, so none may stay registered.
    for (const char *scheme : {"http", "https", "file"}) QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
}

TEST_F(Tools, AboutBoxShowsTheTextsPassedIn)
{
    QString project, change;
    ModalDriver read([&](QWidget *w) {
        project = w->findChild<QLabel *>(QStringLiteral("project"))->text();
        change = w->findChild<QLabel *>(QStringLiteral("change"))->text();
        w->close();
    });
    EXPECT_TRUE(ShowAboutBox());
    EXPECT_EQ(project, QStringLiteral("Project: 견적관리시스템 JaxoNet 21c Ver 4.9"));
    // The blank at the end belongs to the expected text; the box must not trim what it is given.
    EXPECT_EQ(change, QStringLiteral("변경: 2018년10월11일 "));
}

TEST_F(Tools, CalculatorWorksFromTheKeyboardAndCopiesOnRequest)
{
    QString shown;
    ModalDriver use([&](QWidget *w) {
        // The keys go to the window itself, so this also checks that digits and operators work
        // without any button being clicked.
        QTest::keyClicks(w, QStringLiteral("1234*3="));
        shown = w->findChild<QLineEdit *>(QStringLiteral("display"))->text();
        QTest::keyClick(w, Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Escape);
    });
    EXPECT_TRUE(CallCalculator());
    EXPECT_TRUE(use.acted());
    EXPECT_EQ(shown, QStringLiteral("3,702"));
    // The copy is the plain number, while the display groups it as 3,702.
    EXPECT_EQ(clipboard(), QStringLiteral("3702"));
}

TEST_F(Tools, DataBrowserShowsTheWorkDatabaseReadOnly)
{
    // The first call must come before the file is created below, since it checks the message for a
    // missing database.
    const QString path = testing_support::programFolder() + QStringLiteral("Temp/JAXOTMP.GDB");
    {
        QString shown;
        ModalDriver read(readMessage(shown));
        EXPECT_TRUE(CallDataBrowser());
        EXPECT_EQ(shown, QStringLiteral("작업 데이터베이스가 없습니다: ") + path);
    }

    QDir().mkpath(testing_support::programFolder() + QStringLiteral("Temp"));
    {
        db::Database work;
        work.create(path, db::InstallationLogin(), {8192, false});
        db::Transaction t(work);
        t.start();
        work.executeImmediate(t, QStringLiteral("create table NDTAIL (ABFS char(1), INO numeric(15,4), PNAME varchar(40))"));
        // In SQL a quote inside a quoted name is doubled, so this table is called Odd "name". It
        // can only be read if the browser quotes and doubles in the same way.
        work.executeImmediate(t, QStringLiteral("create table \"Odd \"\"name\"\"\" (N integer)"));
        // Firebird lets rows be inserted into a new table only after the statement that created it
        // is committed, hence two transactions.
        t.commit();
        t.start();
        work.executeImmediate(t, QStringLiteral("insert into NDTAIL values (?, ?, ?)"), {QStringLiteral("S"), 12.5, QStringLiteral("레미콘")});
        work.executeImmediate(t, QStringLiteral("insert into NDTAIL values (?, ?, ?)"), {QStringLiteral("A"), QVariant(), QVariant()});
        t.commit();
        work.detach();
    }

    QStringList tables;
    QStringList cells;
    QString oddStatus;
    ModalDriver browse([&](QWidget *w) {
        auto *list = w->findChild<QListWidget *>(QStringLiteral("tables"));
        auto *view = w->findChild<QTableView *>(QStringLiteral("rows"));
        auto *status = w->findChild<QLabel *>(QStringLiteral("status"));
        for (int i = 0; i < list->count(); ++i) tables << list->item(i)->text();
        // Looked up by name, so the reading of the cells does not depend on the order of the list,
        // which is checked separately at the end.
        list->setCurrentRow(int(tables.indexOf(QStringLiteral("NDTAIL"))));
        const QAbstractItemModel *m = view->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c) cells << m->index(r, c).data().toString();
        list->setCurrentRow(int(tables.indexOf(QStringLiteral("Odd \"name\""))));
        oddStatus = status->text();
        w->close();
    });
    EXPECT_TRUE(CallDataBrowser());
    EXPECT_TRUE(browse.acted());
    EXPECT_EQ(tables, (QStringList{QStringLiteral("NDTAIL"), QStringLiteral("Odd \"name\"")}));
    // Nulls appear as empty cells, and the numeric(15,4) value as 12.5 without its trailing zeros.
    EXPECT_EQ(cells, (QStringList{QStringLiteral("S"), QStringLiteral("12.5"), QStringLiteral("레미콘"),
                                  QStringLiteral("A"), QString(), QString()}));
    // Zero rows rather than an error shows that the table with the odd name was really read.
    EXPECT_EQ(oddStatus, QStringLiteral("Odd \"name\": 0행"));
}

#include "tools_test.moc"

/*
 * Runs the helper tools by handing a library name, an entry name and arguments to CallToolEntry,
 * which loads, calls and frees in one go. Help pages go through showPage, which joins the page
 * name to the address from the installation settings and places the window against the rectangle
 * from mainWindow. That rectangle comes from the callback stored by SetMainWindowFrame, or from
 * the screen. The about box drives ToolLibrary itself, and PickSpecialChar reads its answer from
 * the clipboard after the tool has returned.
 */
#include "tool_launchers.h"

#include "cp949.h"
#include "install_settings.h"
#include "program_values.h"
#include "tool_library.h"
#include "user_message.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>

namespace tp = tool_protocol;

namespace {

MainWindowFrame &mainWindowFrame()
{
    // Being local to the function, the callback is constructed on first use, whatever the order in
    // which other static objects start.
    static MainWindowFrame f;
    return f;
}

QSize screenSize()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *s = QGuiApplication::primaryScreen()) return s->geometry().size();
    }
    // Reached without a GUI application or a primary screen, so callers still get a usable size.
    return QSize(1024, 768);
}

QRect mainWindow()
{
    QRect r;
    // Calling an empty std::function throws, so it is tested first. A callback that returns an
    // empty rectangle also ends up with the screen.
    if (const MainWindowFrame &f = mainWindowFrame()) r = f();
    if (r.isEmpty()) r = QRect(QPoint(0, 0), screenSize());
    return r;
}

bool showPage(const QRect &main, int left, const QString &page)
{
    const int top = main.top() - int(CaptionAdjust) + 50;
    // The tool receives a bare pointer into this array, so the array must outlive the call.
    const QByteArray url = cp949::encode(HelpBaseAddress(ReadInstallSettings().webServerUrl) + page);
    return CallToolEntry<tp::ShowPageFn>(QString::fromLatin1(tp::kPageViewLib), tp::kShowPage, top, left,
                                         screenSize().height() - 85, 580, url.constData());
}

} // namespace

MainWindowFrame SetMainWindowFrame(MainWindowFrame frame)
{
    MainWindowFrame old = std::move(mainWindowFrame());
    mainWindowFrame() = std::move(frame);
    return old;
}

QString HelpBaseAddress(const QString &webServer)
{
    QString base = webServer.trimmed();
    if (base.isEmpty()) return QString();
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/help/jaxownt/");
}

bool ShowHelpPage(const QString &page)
{
    const QRect main = mainWindow();
    // 583 is the page width of 580 plus a gap of 3: a main window at left 0 and 1024 wide puts the
    // page at 441, ending at 1021.
    return showPage(main, main.left() + main.width() - 583, page);
}

bool ShowMainHelpPage()
{
    const QRect main = mainWindow();
    return showPage(main, main.left() + 5, QStringLiteral("jaxownt.htm"));
}

bool ShowAboutBox()
{
    // CallToolEntry does not fit here because the tone has to sound between loading the library
    // and looking up its entry.
    ToolLibrary lib(QString::fromLatin1(tp::kInfoPaneLib));
    if (!lib.isLoaded()) return false; // the failure has sounded its own tone
    Beep(750, 25);
    auto fn = lib.entryAs<tp::ShowInfoFn>(tp::kShowInfo);
    if (!fn) return false;
    const QByteArray change = cp949::encode(QString::fromUtf16(kAboutChangeText));
    const QByteArray project = cp949::encode(QString::fromUtf16(kAboutProjectText));
    fn(change.constData(), project.constData());
    return true;
}

bool CallSpecialChar()
{
    return CallToolEntry<tp::PickSymbolFn>(QString::fromLatin1(tp::kSymbolPickLib), tp::kPickSymbol);
}

std::optional<QString> PickSpecialChar()
{
    // A tool that did not run leaves whatever the clipboard held before.
    if (!CallSpecialChar()) return std::nullopt;
    const QString chosen = QGuiApplication::clipboard()->text();
    if (chosen.isEmpty() || chosen == QLatin1String("Non")) return std::nullopt;
    return chosen;
}

bool CallDataBrowser()
{
    // A 1024 by 768 screen gives a height of 518 and a width of 924.
    const QSize s = screenSize();
    return CallToolEntry<tp::BrowseDataFn>(QString::fromLatin1(tp::kDataViewLib), tp::kBrowseData, 150, 50,
                                           s.height() - 250, s.width() - 100);
}

bool CallCalculator()
{
    return CallToolEntry<tp::ShowCalculatorFn>(QString::fromLatin1(tp::kJaxoCalcLib), tp::kShowCalculator);
}

bool CallFolderPicker(int top, int left, int height, int width, const QString &currentPath)
{
    const QByteArray path = cp949::encode(currentPath);
    return CallToolEntry<tp::PickFolderFn>(QString::fromLatin1(tp::kFolderPickLib), tp::kPickFolder, top, left,
                                           height, width, path.constData());
}

bool RunZipDll(int mode, const QString &iniName)
{
    const QByteArray ini = cp949::encode(iniName);
    return CallToolEntry<tp::ZipEntryFn>(QString::fromLatin1(tp::kKelmorZipLib), tp::kZipEntry, mode, ini.constData());
}

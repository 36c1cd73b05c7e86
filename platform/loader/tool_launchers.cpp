#include "tool_launchers.h"

#include "cp949.h"
#include "tool_library.h"
#include "user_message.h"

#include <QGuiApplication>
#include <QScreen>

namespace tp = tool_protocol;

namespace {

ToolHostProvider &hostProvider()
{
    static ToolHostProvider p;
    return p;
}

QSize screenSize()
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (const QScreen *s = QGuiApplication::primaryScreen()) return s->geometry().size();
    }
    return QSize(1024, 768);
}

ToolHostInfo host()
{
    ToolHostInfo info;
    if (const ToolHostProvider &p = hostProvider()) info = p();
    if (info.mainWindow.isEmpty()) info.mainWindow = QRect(QPoint(0, 0), screenSize());
    return info;
}

bool showPage(int left, const ToolHostInfo &h, const QString &page)
{
    const int top = h.mainWindow.top() - h.captionAdjust + 50;
    const QByteArray url = cp949::encode(HelpBaseAddress(h.webServer) + page);
    return CallToolEntry<tp::ShowPageFn>(QString::fromLatin1(tp::kPageViewLib), tp::kShowPage, top, left,
                         screenSize().height() - 85, 580, url.constData());
}

} // namespace

ToolHostProvider SetToolHostProvider(ToolHostProvider provider)
{
    ToolHostProvider old = std::move(hostProvider());
    hostProvider() = std::move(provider);
    return old;
}

QString HelpBaseAddress(const QString &webServer)
{
    if (webServer.isEmpty()) return QString();
    return webServer + QStringLiteral("/help/jaxownt/");
}

bool ShowHelpPage(const QString &page)
{
    const ToolHostInfo h = host();
    return showPage(h.mainWindow.left() + h.mainWindow.width() - 583, h, page);
}

bool ShowMainHelpPage()
{
    const ToolHostInfo h = host();
    return showPage(h.mainWindow.left() + 5, h, QStringLiteral("jaxownt.htm"));
}

bool ShowAboutBox()
{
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

bool CallDataBrowser()
{
    const QSize s = screenSize();
    return CallToolEntry<tp::BrowseDataFn>(QString::fromLatin1(tp::kDataViewLib), tp::kBrowseData, 150, 50, s.height() - 250,
                         s.width() - 100);
}

bool CallCalculator()
{
    return CallToolEntry<tp::ShowCalculatorFn>(QString::fromLatin1(tp::kJaxoCalcLib), tp::kShowCalculator);
}

bool CallFolderPicker(int top, int left, int height, int width, const QString &currentPath)
{
    const QByteArray path = cp949::encode(currentPath);
    return CallToolEntry<tp::PickFolderFn>(QString::fromLatin1(tp::kFolderPickLib), tp::kPickFolder, top, left, height, width,
                         path.constData());
}

bool RunZipDll(int mode, const QString &iniName)
{
    const QByteArray ini = cp949::encode(iniName);
    return CallToolEntry<tp::ZipEntryFn>(QString::fromLatin1(tp::kKelmorZipLib), tp::kZipEntry, mode, ini.constData());
}

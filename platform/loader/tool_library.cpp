/*
 * Opens a shared library by its full path in the program folder, looks up entries in it and closes
 * it with the object's lifetime. A failed load leaves the handle null, which callers see through
 * isLoaded. Pointers returned by entry are valid only while the ToolLibrary object lives.
 */
#include "tool_library.h"

#include "file_paths.h"
#include "program_folder.h"
#include "user_message.h"

#include <QDebug>
#include <QFileInfo>

#include <cerrno>
#include <dlfcn.h>

QString ToolLibraryPath(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(u'/') || fileName.contains(u'\\') || fileName == u"."
        || fileName == u"..")
        return QString();
    return JoinPath(ProgramFolder(), fileName);
}

namespace {
QString loadFailureText(const QString &fileName)
{
    return fileName + QStringLiteral(" 파일에 문제가 있거나 Dll 파일을 찾을 수 없습니다");
}
} // namespace

ToolLibrary::ToolLibrary(const QString &fileName) : fileName_(fileName)
{
    const QString path = ToolLibraryPath(fileName);
    // dlopen would search the library path for a name it cannot find as a
    // file; only a file that is there may be opened.
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        // RTLD_NOW makes an unresolved function fail here instead of in the middle of a tool call;
        // RTLD_LOCAL keeps the library's symbols out of later loads.
        handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) qWarning().noquote() << "dlopen:" << dlerror();
    }
    if (!handle_) {
        Beep(750, 25);
        UserMessage(MsgKind::Info, loadFailureText(fileName));
    }
}

ToolLibrary::~ToolLibrary()
{
    if (handle_) dlclose(handle_);
}

void *ToolLibrary::entry(const char *name)
{
    if (!handle_) return nullptr;
    // Clears any older error, so that the text logged below belongs to this lookup.
    dlerror();
    errno = 0;
    void *sym = dlsym(handle_, name);
    if (!sym) {
        // dlsym need not set errno, so ENOENT stands in when it stays 0. The code is saved before
        // logging, which could change errno.
        const int code = errno != 0 ? errno : ENOENT;
        qWarning().noquote() << fileName_ << name << dlerror();
        UserMessage(MsgKind::Info, QString::number(code));
    }
    return sym;
}

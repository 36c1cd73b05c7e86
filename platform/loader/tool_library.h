#pragma once
// One of the program's own shared libraries, loaded for one call and freed
// again.
//
// A library is only ever taken from the program folder: the name must be a
// bare file name ("PageView.so"), and the library is opened by its full path
// there, so neither the current folder nor any search path can put another
// library in its place. A library that cannot be loaded is announced by a
// 750 Hz tone of 25 ms and "<file> 파일에 문제가 있거나 Dll 파일을 찾을 수
// 없습니다"; a missing entry by the system's error number as decimal text.

#include <QString>

#include <utility>

class ToolLibrary {
public:
    // Loads `fileName` from the program folder, telling the user when it
    // cannot.
    explicit ToolLibrary(const QString &fileName);
    // Frees the library.
    ~ToolLibrary();
    ToolLibrary(const ToolLibrary &) = delete;
    ToolLibrary &operator=(const ToolLibrary &) = delete;

    bool isLoaded() const { return handle_ != nullptr; }
    QString fileName() const { return fileName_; }

    // The entry `name`, or nullptr after telling the user the error number.
    void *entry(const char *name);
    template <typename Fn>
    Fn entryAs(const char *name) { return reinterpret_cast<Fn>(entry(name)); }

private:
    QString fileName_;
    void *handle_ = nullptr;
};

// The full path of `fileName` in the program folder; empty when the name is
// not a bare file name.
QString ToolLibraryPath(const QString &fileName);

// Loads `fileName`, calls its entry `entry` of type `Fn` with `args` and
// frees it again. True when the entry was called; failures have been told
// to the user.
template <typename Fn, typename... Args>
bool CallToolEntry(const QString &fileName, const char *entry, Args &&...args)
{
    ToolLibrary lib(fileName);
    if (!lib.isLoaded()) return false;
    Fn fn = lib.entryAs<Fn>(entry);
    if (!fn) return false;
    fn(std::forward<Args>(args)...);
    return true;
}

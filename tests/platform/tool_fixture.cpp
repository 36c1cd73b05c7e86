// A stand-in for the tool libraries with the same entries: each call leaves
// its arguments in the environment variable JAXO_TOOL_CALL, texts as the raw
// bytes passed. Plain C inside (no Qt, no C++ library templates), so nothing
// pins it in memory and freeing it really unloads it.
#include <cstdio>
#include <cstdlib>

#define ENTRY extern "C" __attribute__((visibility("default")))

namespace {
char g_call[4096];
void record() { setenv("JAXO_TOOL_CALL", g_call, 1); }
} // namespace

ENTRY void Record(int *out) { *out = 42; }

ENTRY void ShowPage(int top, int left, int height, int width, const char *url)
{
    std::snprintf(g_call, sizeof g_call, "ShowPage|%d|%d|%d|%d|%s", top, left, height, width, url);
    record();
}

ENTRY void ShowInfo(const char *change, const char *project)
{
    std::snprintf(g_call, sizeof g_call, "ShowInfo|%s|%s", change, project);
    record();
}

ENTRY void BrowseData(int top, int left, int height, int width)
{
    std::snprintf(g_call, sizeof g_call, "BrowseData|%d|%d|%d|%d", top, left, height, width);
    record();
}

ENTRY void ShowCalculator()
{
    std::snprintf(g_call, sizeof g_call, "ShowCalculator");
    record();
}

ENTRY void PickFolder(int top, int left, int height, int width, const char *path)
{
    std::snprintf(g_call, sizeof g_call, "PickFolder|%d|%d|%d|%d|%s", top, left, height, width, path);
    record();
}

ENTRY void kZipdll(int mode, const char *ini)
{
    std::snprintf(g_call, sizeof g_call, "kZipdll|%d|%s", mode, ini);
    record();
}

// No PickSymbol: a library without the entry its caller looks for.

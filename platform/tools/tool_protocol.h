#pragma once
// What the program and its small tool libraries agree on: the libraries'
// file names in the program folder, their entries and the answers the tools
// leave on the clipboard. Texts cross as zero-terminated CP949 strings that
// the caller owns for the duration of the call; every entry returns when the
// tool's window has closed.

#include <cstdint>

namespace tool_protocol {

inline constexpr char kPageViewLib[] = "PageView.so";
inline constexpr char kShowPage[] = "ShowPage";
using ShowPageFn = void (*)(int top, int left, int height, int width, const char *url);

inline constexpr char kInfoPaneLib[] = "InfoPane.so";
inline constexpr char kShowInfo[] = "ShowInfo";
using ShowInfoFn = void (*)(const char *changeText, const char *projectText);

inline constexpr char kSymbolPickLib[] = "SymbolPick.so";
inline constexpr char kPickSymbol[] = "PickSymbol";
using PickSymbolFn = void (*)();

inline constexpr char kDataViewLib[] = "DataView.so";
inline constexpr char kBrowseData[] = "BrowseData";
using BrowseDataFn = void (*)(int top, int left, int height, int width);

inline constexpr char kJaxoCalcLib[] = "JaxoCalc.so";
inline constexpr char kShowCalculator[] = "ShowCalculator";
using ShowCalculatorFn = void (*)();

inline constexpr char kFolderPickLib[] = "FolderPick.so";
inline constexpr char kPickFolder[] = "PickFolder";
using PickFolderFn = void (*)(int top, int left, int height, int width, const char *currentPath);

inline constexpr char kKelmorZipLib[] = "KelmorZip.so";
inline constexpr char kZipEntry[] = "kZipdll";
using ZipEntryFn = void (*)(int32_t mode, const char *iniName);

// The special-character tool closed without a choice.
inline constexpr char kNoSymbolAnswer[] = "Non";
// The folder tool was cancelled.
inline constexpr char kNoFolderAnswer[] = "NonDir";

} // namespace tool_protocol

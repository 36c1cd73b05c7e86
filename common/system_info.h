#pragma once
// Questions about the machine the program runs on.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// The IPv4 addresses by which other PCs reach this one (those of its network
// interfaces that are up, loopback left out), each in dotted form followed by
// one blank ("192.168.0.5 10.0.0.2 "); empty when there is none.
QString GetLocalIPs();
// The text GetLocalIPs builds from addresses in host byte order.
QString FormatIPv4List(const std::vector<uint32_t> &addresses);

// An operating-system version record as Windows reports it.
struct OsVersionRecord {
    enum Platform : uint32_t { Win32s = 0, Windows9x = 1, WindowsNT = 2 };
    uint32_t platformId = WindowsNT;
    uint32_t major = 0;
    uint32_t minor = 0;
    uint32_t build = 0;          // on 9x the low word is the build number
    QString servicePack;         // e.g. " B" on Windows 95 OSR2
};

// The version code of a record: 0 unknown, 1 Win32s, 2 other 9x, 3 Windows 95,
// 4 Windows 95 OSR2, 5 Windows 98, 6 Windows 98 SE, 7 Windows Me, 8 other NT 5,
// 9 NT 3, 10 NT 4, 11 Windows 2000, 12 XP, 13 NT 5.2, 14 NT 6.0, 15 NT 6.1,
// 16 NT 6.2.
uint8_t GetWinVersion(const OsVersionRecord &record);
// The record of this machine; none where the system keeps no Windows record.
std::optional<OsVersionRecord> CurrentOsVersion();
// The code of this machine: 0 where there is no Windows record.
uint8_t GetWinVersion();

// True for the codes of NT 6.0 to 6.2.
bool IsVistaFamily(uint8_t versionCode);
bool IsVistaFamily();

/*
 * Collects the IPv4 addresses of the active network interfaces as text and maps operating-system
 * version records to small codes. GetLocalIPs gathers the addresses in host byte order and leaves
 * the layout to FormatIPv4List. The version questions run in a chain: IsVistaFamily asks
 * GetWinVersion, which asks CurrentOsVersion and decodes the record it gets, if any.
 */
#include "system_info.h"

#include "text_helpers.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <memory>

QString FormatIPv4List(const std::vector<uint32_t> &addresses)
{
    QString text;
    for (uint32_t a : addresses)
        text += QStringLiteral("%1.%2.%3.%4 ").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
    return text;
}

QString GetLocalIPs()
{
    // The addresses of the network interfaces, as Windows answers a lookup
    // of its own host name. A Linux host name often resolves to a loopback
    // address alone, and a LAN client would then attach to itself.
    ifaddrs *found = nullptr;
    if (getifaddrs(&found) != 0) return QString();
    // The list belongs to the caller once getifaddrs succeeds; the guard frees it on each way out,
    // an exception from the vector included.
    const std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> guard(found, &freeifaddrs);

    std::vector<uint32_t> addresses;
    for (const ifaddrs *ifa = found; ifa; ifa = ifa->ifa_next) {
        // An interface may come without an address, so the null test must precede the family test.
        if (!ifa->ifa_addr || ifa->ifa_addr->sa_family != AF_INET) continue;
        if (!(ifa->ifa_flags & IFF_UP) || (ifa->ifa_flags & IFF_LOOPBACK)) continue;
        const uint32_t a = ntohl(reinterpret_cast<const sockaddr_in *>(ifa->ifa_addr)->sin_addr.s_addr);
        if ((a >> 24) == 127) continue;
        if (std::find(addresses.begin(), addresses.end(), a) == addresses.end()) addresses.push_back(a);
    }
    return FormatIPv4List(addresses);
}

uint8_t GetWinVersion(const OsVersionRecord &r)
{
    switch (r.platformId) {
    case OsVersionRecord::Win32s:
        return 1;
    case OsVersionRecord::Windows9x: {
        // The letter stands after one leading character: " B" gives "B".
        const QString letter = TrimStr(r.servicePack.mid(1, 1));
        switch (r.minor) {
        case 0: return letter == u"B" ? 4 : 3;
        case 10: return letter == u"A" ? 6 : 5;
        case 90: return (r.major == 4 && (r.build & 0xFFFF) == 3000) ? 7 : 0;
        default: return 2;
        }
    }
    case OsVersionRecord::WindowsNT:
        switch (r.major) {
        case 3: return 9;
        case 4: return 10;
        // Minor 1 gives 12 and minor 2 gives 13; a higher one falls to 8.
        case 5: return r.minor <= 2 ? uint8_t(11 + r.minor) : 8;
        case 6: return r.minor <= 2 ? uint8_t(14 + r.minor) : 0;
        default: return 0;
        }
    default:
        return 0;
    }
}

std::optional<OsVersionRecord> CurrentOsVersion()
{
    // With no record, GetWinVersion() gives 0 and IsVistaFamily() false.
    return std::nullopt;
}

uint8_t GetWinVersion()
{
    const std::optional<OsVersionRecord> r = CurrentOsVersion();
    return r ? GetWinVersion(*r) : 0;
}

bool IsVistaFamily(uint8_t versionCode) { return versionCode >= 14 && versionCode <= 16; }

bool IsVistaFamily() { return IsVistaFamily(GetWinVersion()); }

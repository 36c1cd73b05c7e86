#include "program_update.h"

#include "config_file.h"
#include "config_error.h"
#include "ini_access.h"
#include "ini_file.h"
#include "program_folder.h"
#include "update_hand_over.h"
#include "update_job.h"
#include "zip_layer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <zip.h>

#include <cstdio>
#include <memory>

namespace {

constexpr char kAgent[] = "JaxoNet-Update/1.0";
constexpr long kConnectTimeoutS = 15;
// A transfer slower than 1 byte/s for this long is given up.
constexpr long kStallTimeoutS = 60;

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

struct HeaderListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// A handle for `url` that talks http/https only, redirects included, and
// asks past caches.
CurlHandle openHandle(const QString &url, std::unique_ptr<curl_slist, HeaderListDeleter> &headers)
{
    static CurlGlobal global;
    CurlHandle h(curl_easy_init());
    if (!h) return h;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(h.get(), CURLOPT_URL, address.constData());  // copied by curl
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h.get(), CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    curl_slist *list = curl_slist_append(nullptr, "Cache-Control: no-cache");
    list = curl_slist_append(list, "Pragma: no-cache");
    headers.reset(list);
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, list);
    return h;
}

size_t discardBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

size_t writeToFile(char *data, size_t size, size_t count, void *file)
{
    const qint64 n = qint64(size * count);
    // A short write makes curl stop with a write error.
    return static_cast<QFile *>(file)->write(data, n) == n ? size_t(n) : 0;
}

// Fetches into a temporary file beside `fileName`; `accept` decides on the
// complete file before it replaces `fileName` in one rename.
bool fetch(const QString &url, const QString &fileName, const std::function<bool(const QString &)> &accept)
{
    if (!IsWebAddress(url)) return false;
    const QString part = fileName + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    CurlHandle h = openHandle(url, headers);
    bool ok = bool(h);
    if (ok) {
        curl_easy_setopt(h.get(), CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &out);
        const CURLcode rc = curl_easy_perform(h.get());
        if (rc != CURLE_OK) qWarning("update download: %s", curl_easy_strerror(rc));
        ok = rc == CURLE_OK;
    }
    ok = out.flush() && ok;
    out.close();
    ok = ok && out.error() == QFileDevice::NoError;
    if (ok && accept) ok = accept(part);
    if (ok) ok = std::rename(QFile::encodeName(part).constData(), QFile::encodeName(fileName).constData()) == 0;
    if (!ok) QFile::remove(part);
    return ok;
}

} // namespace

bool IsWebAddress(const QString &url)
{
    const QUrl u(url.trimmed(), QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

QString UpdatePackageUrl(const QString &webServer)
{
    QString base = webServer.trimmed();
    while (base.endsWith(u'/')) base.chop(1);
    return base + QStringLiteral("/VARUZ/") + UpdatePackageName;
}

bool InternetReachable(const QString &url)
{
    if (!IsWebAddress(url)) return false;
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    CurlHandle h = openHandle(url.trimmed(), headers);
    if (!h) return false;
    // Only the answer counts, not the page.
    curl_easy_setopt(h.get(), CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, discardBody);
    curl_easy_setopt(h.get(), CURLOPT_TIMEOUT, kConnectTimeoutS * 2);
    const CURLcode rc = curl_easy_perform(h.get());
    long status = 0;
    curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
    return rc == CURLE_OK && status > 0;
}

bool DownloadFile(const QString &url, const QString &fileName)
{
    return fetch(url.trimmed(), fileName, {});
}

bool DownloadPackage(const QString &url, const QString &fileName)
{
    return fetch(url.trimmed(), fileName, ZipPackageIsSound);
}

bool ZipPackageIsSound(const QString &path)
{
    int error = 0;
    zip_t *za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!za) return false;
    std::unique_ptr<zip_t, void (*)(zip_t *)> guard(za, [](zip_t *z) { zip_discard(z); });
    const zip_int64_t count = zip_get_num_entries(za, 0);
    if (count <= 0) return false;
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char *raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw || !zip_layer::IsSafeEntryName(QString::fromUtf8(raw))) return false;
        zip_stat_t st;
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0) return false;
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) return false;
        zip_file_t *f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f) return false;
        zip_uint64_t total = 0;
        zip_int64_t n = 0;
        // Reading to the end makes libzip compare the entry's checksum.
        while ((n = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0) total += zip_uint64_t(n);
        zip_fclose(f);
        if (n < 0) return false;
        if ((st.valid & ZIP_STAT_SIZE) && total != st.size) return false;
    }
    return true;
}

void WriteUpdateHandOver(const QString &lastDay)
{
    WriteUpdateHandOverValue(kUpdateIniFileValue, ConfigIniName);
    UpdateIni(ConfigIniName, [&](IniFile &ini) {
        const QString section = QStringLiteral("ZipList");
        ini.writeString(section, QStringLiteral("ZipName"), UpdatePackageName);
        ini.writeString(section, QStringLiteral("ExeName"), UpdateProgramExeName);
        ini.writeString(section, QStringLiteral("Tempday"), lastDay);
    });
    WriteUpdateHandOverValue(kUpdateExeFileValue, ProgramPath(UpdateProgramExeName));
}

QString UpdaterProgramPath()
{
    return upd::LocalProgramFile(ProgramPath(UpdaterExeName));
}

UpdateOutcome StartProgramUpdate(const QString &lastDay, const ProgramUpdateHost &host)
{
    try {
        WriteUpdateHandOver(lastDay);
    } catch (const ConfigError &e) {
        // The updater would install with stale settings: stop here.
        host.inform(e.message());
        return UpdateOutcome::HandOverFailed;
    }
    host.showWait(DownloadingMsg);
    const QString target = host.packagePath.isEmpty() ? ProgramPath(UpdatePackageName) : host.packagePath;
    const bool ok = DownloadPackage(UpdatePackageUrl(host.webServer), target);
    host.hideWait();
    if (!ok) return UpdateOutcome::DownloadFailed;
    host.shrinkAndClose();
    return host.startUpdater(UpdaterProgramPath()) ? UpdateOutcome::Started : UpdateOutcome::UpdaterMissing;
}

UpdateOutcome RunProgramUpdate(const ProgramUpdateHost &host)
{
    if (!host.confirm(UpdateConfirmMsg)) return UpdateOutcome::Declined;
    if (!InternetReachable(host.webServer)) {
        host.inform(NoInternetMsg);
        return UpdateOutcome::NoInternet;
    }
    return StartProgramUpdate(ReadOfferedUpdateDay(), host);
}

/*
 * Fetches the update package over HTTP or HTTPS, checks it and passes control to a separate
 * updater program. RunProgramUpdate asks the user and probes the server; StartProgramUpdate then
 * writes the hand-over values, downloads the package, closes the program and starts the updater.
 * Both download functions share fetch, which writes to a temporary file and gives it the final
 * name only after the transfer and the optional check succeed. The order matters: the hand-over
 * comes before the download, and the program closes only once the package is in place.
 */
#include "program_update.h"

#include "config_file.h"
#include "config_error.h"
#include "ini_access.h"
#include "ini_file.h"
#include "program_folder.h"
#include "termination_request.h"
#include "update_hand_over.h"
#include "update_job.h"
#include "zip_layer.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>

#include <cstdio>
#include <memory>

namespace {

constexpr char kAgent[] = "JaxoNet-Update/1.0";
// InternetReachable also doubles this value for its limit on the whole request, which makes 30
// seconds.
constexpr long kConnectTimeoutS = 15;
// A transfer slower than 1 byte/s for this long is given up.
constexpr long kStallTimeoutS = 60;

// Has no matching cleanup, so libcurl stays initialised until the process ends.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// curl keeps only a pointer to the header list, so its owner has to live longer than the handle
// that uses it.
struct HeaderListDeleter {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

// A handle for `url` that talks http/https only, redirects included, and
// asks past caches.
CurlHandle openHandle(const QString &url, std::unique_ptr<curl_slist, HeaderListDeleter> &headers)
{
    // A function-local static is constructed once, at the first call, and so before the first
    // handle is created.
    static CurlGlobal global;
    CurlHandle h(curl_easy_init());
    // The caller has to test for a null handle; `headers` is left untouched in that case.
    if (!h) return h;
    const QByteArray address = url.toUtf8();
    curl_easy_setopt(h.get(), CURLOPT_URL, address.constData());  // copied by curl
    curl_easy_setopt(h.get(), CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h.get(), CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    // Without this a redirect would itself be the final answer. The limit of five ends redirect
    // loops.
    curl_easy_setopt(h.get(), CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h.get(), CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h.get(), CURLOPT_USERAGENT, kAgent);
    curl_easy_setopt(h.get(), CURLOPT_CONNECTTIMEOUT, kConnectTimeoutS);
    // Limits stalling instead of total time, so a large package on a slow line can still finish as
    // long as bytes keep coming.
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(h.get(), CURLOPT_LOW_SPEED_TIME, kStallTimeoutS);
    // Keeps libcurl from using signals for its timeouts, which would disturb a program with
    // several threads.
    curl_easy_setopt(h.get(), CURLOPT_NOSIGNAL, 1L);
    curl_slist *list = curl_slist_append(nullptr, "Cache-Control: no-cache");
    list = curl_slist_append(list, "Pragma: no-cache");
    // The caller's pointer takes ownership. Callers declare it before the handle, so on leaving
    // their scope the handle is destroyed first.
    headers.reset(list);
    curl_easy_setopt(h.get(), CURLOPT_HTTPHEADER, list);
    return h;
}

// Claims every byte as handled, because a smaller number would make curl abort. With no callback
// set, curl would write the body to standard output.
size_t discardBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

// Where the body goes, and how much of it may come.
struct Sink {
    // Borrowed from fetch, which opens and closes it.
    QFile *file = nullptr;
    // Counted here so that the limit also holds for a server that does not announce the size.
    qint64 written = 0;
    // curl reports an exceeded limit and a failed disk write as the same write error; this flag
    // tells them apart for the message.
    bool tooLarge = false;
};

size_t writeToFile(char *data, size_t size, size_t count, void *target)
{
    auto *sink = static_cast<Sink *>(target);
    const qint64 n = qint64(size * count);
    // Tested before writing, so the file never grows past the limit; a package of exactly the
    // limit is accepted.
    if (sink->written + n > kMaxPackageDownload) {
        sink->tooLarge = true;
        return 0;  // curl stops with a write error
    }
    // A short write makes curl stop with a write error.
    if (sink->file->write(data, n) != n) return 0;
    sink->written += n;
    return size_t(n);
}

const QString kDownloadFailedMsg = QStringLiteral(
    "업그레이드 파일을 받지 못했습니다. 인터넷 연결과 서버 주소를 확인한 뒤 다시 시도해 주십시오.");

// Fetches into a temporary file beside `fileName`; `accept` decides on the
// complete file before it replaces `fileName` in one rename.
DownloadResult fetch(const QString &url, const QString &fileName,
                     const std::function<DownloadResult(const QString &)> &accept)
{
    DownloadResult result;
    // Refused before the temporary file is opened, so a bad address leaves nothing on disk.
    if (!IsWebAddress(url)) {
        result.error = kDownloadFailedMsg;
        return result;
    }
    // The same folder means the same file system, which the final rename needs.
    const QString part = fileName + QStringLiteral(".part");
    QFile out(part);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        result.error = QStringLiteral("업그레이드 파일을 저장할 수 없습니다: ") + fileName;
        return result;
    }
    std::unique_ptr<curl_slist, HeaderListDeleter> headers;
    CurlHandle h = openHandle(url, headers);
    Sink sink{&out};
    bool ok = bool(h);
    long status = 0;
    if (ok) {
        // Turns a status of 400 or more into a failed transfer; otherwise the server's error page
        // would be stored as the package.
        curl_easy_setopt(h.get(), CURLOPT_FAILONERROR, 1L);
        // Stops at once when the announced size is too large; writeToFile covers the remaining
        // cases.
        curl_easy_setopt(h.get(), CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxPackageDownload));
        curl_easy_setopt(h.get(), CURLOPT_WRITEFUNCTION, writeToFile);
        curl_easy_setopt(h.get(), CURLOPT_WRITEDATA, &sink);
        const CURLcode rc = curl_easy_perform(h.get());
        if (rc != CURLE_OK) qWarning("update download: %s", curl_easy_strerror(rc));
        curl_easy_getinfo(h.get(), CURLINFO_RESPONSE_CODE, &status);
        ok = rc == CURLE_OK;
        if (rc == CURLE_FILESIZE_EXCEEDED) sink.tooLarge = true;
    }
    // Flushing first brings out write errors that were still buffered, such as a full disk, while
    // they can still fail the download.
    const bool written = out.flush() && out.error() == QFileDevice::NoError;
    out.close();
    if (!ok || !written) {
        // The size is asked first because exceeding it also clears `ok`. If `ok` still holds here,
        // the transfer was fine and only the flush failed.
        if (sink.tooLarge) {
            // Shifting by 20 turns bytes into megabytes: 104857600 becomes 100.
            result.error = QStringLiteral("업그레이드 파일이 %1MB를 넘어 받지 않았습니다.").arg(kMaxPackageDownload >> 20);
        } else if (ok) {
            result.error = QStringLiteral("업그레이드 파일을 저장할 수 없습니다: ") + fileName;
        } else if (status >= 400) {
            result.error = kDownloadFailedMsg + QStringLiteral(" (서버 응답 %1)").arg(status);
        } else {
            result.error = kDownloadFailedMsg;
        }
    } else if (accept) {
        try {
            result = accept(part);
            // The checks name the file they read; the user knows the package
            // by its own name, and the temporary file is gone after a refusal.
            result.error.replace(part, fileName);
        } catch (const WorkInterrupted &) {
            // The program is ending before the package was checked whole.
            QFile::remove(part);
            // Rethrowing skips the common cleanup at the end, which is why the temporary file is
            // removed right before it.
            throw;
        }
    } else {
        result.ok = true;
    }
    // QFile::rename refuses a target that already exists, so it could not replace an earlier
    // download.
    if (result.ok && std::rename(QFile::encodeName(part).constData(), QFile::encodeName(fileName).constData()) != 0) {
        result.ok = false;
        result.error = QStringLiteral("업그레이드 파일을 저장할 수 없습니다: ") + fileName;
    }
    // Covers refusal by the check, a failed transfer and a failed rename alike; a file already
    // stored under `fileName` stays as it was.
    if (!result.ok) QFile::remove(part);
    return result;
}

} // namespace

// Needs a scheme and a host: a bare server name is refused, and so is an ftp address. Blanks
// around the text are ignored for this test only, so callers trim before they pass the address on.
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
    // All trailing slashes are gone by now, so "srv//" and "srv" both give "srv/VARUZ/" plus the
    // package name.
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
    // Any HTTP status counts, even 404, because CURLOPT_FAILONERROR is not set on this handle: the
    // question is whether the server answers, not whether the page exists.
    return rc == CURLE_OK && status > 0;
}

// The empty `accept` means a complete transfer is enough; the content is not examined.
bool DownloadFile(const QString &url, const QString &fileName)
{
    return fetch(url.trimmed(), fileName, {}).ok;
}

// CheckPackage runs on the temporary file, so a refused package never gets the name `fileName`.
DownloadResult DownloadPackage(const QString &url, const QString &fileName)
{
    return fetch(url.trimmed(), fileName, CheckPackage);
}

DownloadResult CheckPackage(const QString &path)
{
    DownloadResult result;
    const zip_layer::ZipOutcome check = zip_layer::CheckArchive(path, zip_layer::kPackageMaxBytes);
    if (!check.ok) {
        result.error = QStringLiteral("받은 업그레이드 파일이 손상되었거나 설치할 수 없는 파일이라 설치하지 않습니다.\n")
                       + check.error;
    } else if (check.files == 0) {
        result.error = QStringLiteral("받은 업그레이드 파일에 설치할 파일이 없어 설치하지 않습니다.");
    } else {
        result.ok = true;
    }
    return result;
}

void WriteUpdateHandOver(const QString &lastDay)
{
    WriteUpdateHandOverValue(kUpdateIniFileValue, ConfigIniName);
    UpdateIni(ConfigIniName, [&](IniFile &ini) {
        const QString section = QStringLiteral("ZipList");
        // Backup and restore store their own archive name under this same key, so it has to be
        // written anew for each update.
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
        // Done before the download, so a failure here ends the update without any transfer.
        WriteUpdateHandOver(lastDay);
    } catch (const ConfigError &e) {
        // The updater would install with stale settings: stop here.
        host.inform(e.message());
        return UpdateOutcome::HandOverFailed;
    }
    host.showWait(DownloadingMsg);
    // An empty packagePath selects the program folder.
    const QString target = host.packagePath.isEmpty() ? ProgramPath(UpdatePackageName) : host.packagePath;
    const DownloadResult download = DownloadPackage(UpdatePackageUrl(host.webServer), target);
    host.hideWait();
    if (!download.ok) {
        // The program stays open; the user learns why nothing happened.
        host.inform(download.error);
        return UpdateOutcome::DownloadFailed;
    }
    // Every earlier return leaves the program open. From here on it is closing, even if the
    // updater then turns out not to start.
    host.shrinkAndClose();
    return host.startUpdater(UpdaterProgramPath()) ? UpdateOutcome::Started : UpdateOutcome::UpdaterMissing;
}

UpdateOutcome RunProgramUpdate(const ProgramUpdateHost &host)
{
    // Declining or finding no server ends the run before anything is written or downloaded.
    if (!host.confirm(UpdateConfirmMsg)) return UpdateOutcome::Declined;
    if (!InternetReachable(host.webServer)) {
        host.inform(NoInternetMsg);
        return UpdateOutcome::NoInternet;
    }
    return StartProgramUpdate(ReadOfferedUpdateDay(), host);
}

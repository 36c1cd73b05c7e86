/*
 * Layers the settings from three sources: the defaults of the struct, the lines of the
 * installation file, then two environment variables that replace the log-in. Trouble with the file
 * or with one of its lines adds a text to `problems` and reading goes on, so the caller still gets
 * a filled result.
 */
#include "install_settings.h"

#include "program_folder.h"

#include <QFile>

#include <sys/stat.h>

namespace {

QString env(const char *name)
{
    return qEnvironmentVariable(name);
}

} // namespace

InstallSettings ReadInstallSettings()
{
    InstallSettings s;
    const QString path = ProgramPath(InstallFileName);
    QFile file(path);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            s.problems << QStringLiteral("설치 설정 파일 %1을(를) 읽을 수 없습니다: %2").arg(path, file.errorString());
        } else {
            // The mode of the file actually opened, not of whatever the name
            // points to by the time it is checked.
            struct stat st {};
            // A failed fstat counts as not private. Mode 0640 has a group bit, so the password is
            // refused; 0600 passes.
            const bool privateFile = fstat(file.handle(), &st) == 0 && (st.st_mode & (S_IRWXG | S_IRWXO)) == 0;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (int n = 0; n < lines.size(); ++n) {
                const QString line = lines[n].trimmed();
                if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u';')) continue;
                // Only the first "=" splits the line: "DbPassword = a=b" gives the value "a=b".
                const int eq = line.indexOf(u'=');
                const QString key = line.left(eq).trimmed().toLower();
                const QString value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
                if (eq < 0) {
                    s.problems << QStringLiteral("설치 설정 파일 %1의 %2번째 줄에 \"=\"이 없습니다.").arg(path).arg(n + 1);
                } else if (key == u"dbuser") {
                    // An empty value keeps the name set so far, while an empty address or program
                    // value replaces an earlier one.
                    if (!value.isEmpty()) s.dbUser = value;
                } else if (key == u"dbpassword") {
                    if (privateFile)
                        s.dbPassword = value;
                    else
                        s.problems << QStringLiteral("설치 설정 파일 %1에 소유자 외의 사용자 권한이 있어 그 "
                                                     "안의 데이터베이스 암호를 쓰지 않습니다. 소유자만 읽고 "
                                                     "쓰도록 권한을 바꾸십시오 (chmod 600).").arg(path);
                } else if (key == u"firebirdserver") {
                    s.firebirdServerPath = value;
                } else if (key == u"webserver") {
                    s.webServerUrl = value;
                } else if (key == u"homepage") {
                    s.homePageUrl = value;
                } else if (key == u"downloadprogram") {
                    s.downloadProgram = value;
                } else {
                    s.problems << QStringLiteral("설치 설정 파일 %1의 %2번째 줄: 알 수 없는 항목 \"%3\"")
                                      .arg(path).arg(n + 1).arg(line.left(eq).trimmed());
                }
            }
        }
    }
    // Runs after the file, and also when it is missing or unreadable; a variable set to an empty
    // text leaves the file's value standing.
    if (const QString user = env("ISC_USER"); !user.isEmpty()) s.dbUser = user;
    if (const QString password = env("ISC_PASSWORD"); !password.isEmpty()) s.dbPassword = password;
    return s;
}

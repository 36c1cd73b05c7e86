/*
 * Tests how the installation settings are put together from a file in the program folder and two
 * environment variables. Each row writes the file with given permissions, sets or clears the
 * variables, reads the settings and checks values and reported problems. A password in the file
 * counts only if the owner alone has access, and the environment takes precedence over the file.
 */
#include "install_settings.h"
#include "program_folder.h"
#include "test_support.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Mixes key spellings, line ends and blanks around "=" on purpose, and the password has a blank
// inside that must survive.
const QByteArray kFull =
    "# installation of this PC\n"
    "DbUser = jaxo\n"
    "dbpassword = s3cret word\n"
    "FirebirdServer=/usr/sbin/fbguard\r\n"
    "WebServer = https://update.example.com/\n"
    "HomePage = https://www.example.com/\n"
    "DownloadProgram = RemoteHelp\n";

TEST(InstallSettings, PasswordOnlyFromAPrivateFileOrTheEnvironment)
{
    struct Case {
        const char *name;
        std::optional<QByteArray> file; // no file when empty
        QFile::Permissions mode;
        QByteArray envUser, envPassword;
        QString user, password;
        bool problem; // a problem is reported
    };
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    // Write access for the group is enough to reject the password, while the user name from the
    // same file is still used. An open file without a password is no problem. With a password from
    // the environment, the open file is still reported although its password is not needed.
    const Case cases[] = {
        {"no file", std::nullopt, {}, "", "", "SYSDBA", "", false},
        {"owner only", kFull, owner, "", "", "jaxo", "s3cret word", false},
        {"group may read", kFull, owner | QFile::ReadGroup, "", "", "jaxo", "", true},
        {"others may read", kFull, owner | QFile::ReadOther, "", "", "jaxo", "", true},
        {"group may write", kFull, owner | QFile::WriteGroup, "", "", "jaxo", "", true},
        {"readable file without a password", "DbUser=jaxo\n", owner | QFile::ReadGroup | QFile::ReadOther, "", "",
         "jaxo", "", false},
        {"empty user keeps the default", "DbUser=\nDbPassword=x\n", owner, "", "", "SYSDBA", "x", false},
        {"environment wins", kFull, owner, "envuser", "envpw", "envuser", "envpw", false},
        {"environment password beside a readable file", kFull, owner | QFile::ReadOther, "", "envpw", "jaxo",
         "envpw", true},
        {"unknown key and line without =", "DbUsr=x\njust text\n", owner, "", "", "SYSDBA", "", true},
    };
    const QString path = ProgramPath(InstallFileName);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Removed for each row, so that the row without a file finds none and old permissions do
        // not carry over.
        QFile::remove(path);
        if (c.file) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(*c.file);
            // Closed before the permissions change and before the settings are read, so that the
            // content is on disk.
            f.close();
            ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        }
        // The environment belongs to the whole process, so a variable a row leaves empty has to be
        // unset, or the previous row's value would still win.
        if (c.envUser.isEmpty()) qunsetenv("ISC_USER"); else qputenv("ISC_USER", c.envUser);
        if (c.envPassword.isEmpty()) qunsetenv("ISC_PASSWORD"); else qputenv("ISC_PASSWORD", c.envPassword);

        const InstallSettings s = ReadInstallSettings();
        EXPECT_EQ(s.dbUser, c.user);
        EXPECT_EQ(s.dbPassword, c.password);
        EXPECT_EQ(!s.problems.isEmpty(), c.problem) << s.problems.join(u'\n').toStdString();
        for (const QString &p : s.problems) EXPECT_FALSE(p.contains("s3cret")); // never shows the secret
        // A rejected password must not affect the other settings: they are expected in each row
        // that uses the full file, whatever its permissions.
        if (c.file == kFull) {
            EXPECT_EQ(s.firebirdServerPath, "/usr/sbin/fbguard");
            EXPECT_EQ(s.webServerUrl, "https://update.example.com/");
            EXPECT_EQ(s.homePageUrl, "https://www.example.com/");
            EXPECT_EQ(s.downloadProgram, "RemoteHelp");
        } else {
            EXPECT_TRUE(s.firebirdServerPath.isEmpty() && s.webServerUrl.isEmpty() && s.homePageUrl.isEmpty()
                        && s.downloadProgram.isEmpty());
        }
    }
    // Leaves neither the file nor the variables to tests that run later in the same process.
    QFile::remove(path);
    qunsetenv("ISC_USER");
    qunsetenv("ISC_PASSWORD");
}

} // namespace

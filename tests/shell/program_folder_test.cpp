// Each shared library of the program folder loads by its own name and
// exports its entry; the two programs are there beside them.
#include "program_values.h"
#include "test_support.h"

#include <QFileInfo>
#include <dlfcn.h>
#include <utility>
#include <gtest/gtest.h>

TEST(ProgramFolder, LibrariesExportTheirEntries)
{
    struct Case { const char *file; const char *entry; };
    const Case cases[] = {
        {"jaxofmst.so", "jaxomcst"},
        {"sumbro.so", "wksumbro"},
        {"KelmorZip.so", "kZipdll"},
    };
    for (const Case &c : cases) {
        const QString path = testing_support::buildBinFolder() + QString::fromLatin1(c.file);
        void *h = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << c.file << ": " << dlerror();
        EXPECT_NE(dlsym(h, c.entry), nullptr) << c.entry;
        dlclose(h);
    }
}

// A module library the program loads reads and sets the program's own
// values (LAN mode, base database, open document): it finds them in the
// program folder's shared library, which the program links too, and holds no
// copies of its own.
TEST(ProgramFolder, ModuleLibrariesUseTheProgramsValues)
{
    const std::pair<const char *, const void *> values[] = {
        {"LanMode", &LanMode}, {"BaseDbPath", &BaseDbPath}, {"LocalBaseStandsIn", &LocalBaseStandsIn},
        {"ServerIp", &ServerIp}, {"PriceKind", &PriceKind},
        // The open documents: the program's own objects, not a copy per module.
        {"_Z11BoqDocumentv", reinterpret_cast<const void *>(&BoqDocument)},
        {"_Z16ProgressDocumentv", reinterpret_cast<const void *>(&ProgressDocument)},
    };
    for (const char *file : {"jaxofmst.so", "sumbro.so"}) {
        SCOPED_TRACE(file);
        const QString path = testing_support::buildBinFolder() + QString::fromLatin1(file);
        void *h = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        for (const auto &[name, program] : values) EXPECT_EQ(dlsym(h, name), program) << name;
        dlclose(h);
    }
}

TEST(ProgramFolder, ProgramsAreBuilt)
{
    for (const char *exe : {"JaxoWnt", "UpDate"}) {
        const QFileInfo fi(testing_support::buildBinFolder() + QString::fromLatin1(exe));
        EXPECT_TRUE(fi.isExecutable()) << exe;
    }
}

// Every user who starts the program copies the database templates into a
// data folder of their own: whoever built them, all may read them.
TEST(ProgramFolder, DatabaseTemplatesAreForEveryUserToRead)
{
    for (const char *file : {"jaxotmp.dll", "Templates/JAXOWDATA.GDB"}) {
        const QFileInfo fi(testing_support::buildBinFolder() + QString::fromLatin1(file));
        ASSERT_TRUE(fi.isFile()) << file;
        EXPECT_TRUE(fi.permissions() & QFile::ReadOther) << file;
    }
}

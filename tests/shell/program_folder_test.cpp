// Each shared library of the program folder loads by its own name and
// exports its entry; the two programs are there beside them.
#include "test_support.h"

#include <QFileInfo>
#include <dlfcn.h>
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

TEST(ProgramFolder, ProgramsAreBuilt)
{
    for (const char *exe : {"JaxoWnt", "UpDate"}) {
        const QFileInfo fi(testing_support::buildBinFolder() + QString::fromLatin1(exe));
        EXPECT_TRUE(fi.isExecutable()) << exe;
    }
}

#pragma once
// A work database with the work data module connected, document rows laid
// out from a short table, other rows written by bound statements, and print
// jobs that write PDF files read back with pdfinfo and pdftotext.

#include "databases.h"
#include "print_runs.h"
#include "stored_rows.h"
#include "work_database.h"
#include "work_module.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

// One BOQ row as the tests write it.
using Row = stored_rows::TableRow;

inline QString shell(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString &pdf)
{
    const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(shell("pdfinfo", {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The text of a PDF as laid out on its pages, each run of blanks made one
// blank: a figure run into its neighbour's text, a caption that lost its
// blanks or a blank read back as another character shows.
inline QString pdfText(const QString &pdf)
{
    return shell("pdftotext", {"-layout", pdf, "-"}).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}
// A text to look for in pdfText.
inline QString n(const QString &text) { return QString(text).replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

class PrintDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        module = std::make_unique<TdMf>();
        module->Connect();
        static int run = 0;
        folder = testing_support::programFolder() + QStringLiteral("Temp/pdf%1").arg(++run);
        out = std::make_unique<report::PdfOutput>(folder);
    }
    void TearDown() override
    {
        // JAXO_KEEP_PDF names a folder that keeps the printed files for a look.
        const QString keep = qEnvironmentVariable("JAXO_KEEP_PDF");
        if (!keep.isEmpty() && out) {
            QDir().mkpath(keep);
            for (const QString &f : out->files())
                QFile::copy(f, keep + "/" + QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" + QFileInfo(f).fileName());
        }
        job.reset();
        module.reset();
    }

    void put(const QString &table, const Row &r)
    {
        ASSERT_TRUE(stored_rows::FillWork(table, {r}));
    }
    void sql(const QString &statement, const QVariantList &params = {})
    {
        RunSql(true, statement, params);
        ASSERT_TRUE(CommitWork());
    }

    report::PrintJob &newJob()
    {
        job = std::make_unique<report::PrintJob>(&module->store(), *out, context, state);
        job->pause = [this](int ms) { paused += ms; };
        job->askPageRange = [this](int estimate) {
            asked << estimate;
            return range;
        };
        return *job;
    }

    QString text(int report) { return pdfText(out->files().at(report)); }
    int pages(int report) { return pdfPages(out->files().at(report)); }

    std::unique_ptr<TdMf> module;
    QString folder;
    std::unique_ptr<report::PdfOutput> out;
    report::PrintContext context;
    report::PrintState state;
    std::unique_ptr<report::PrintJob> job;
    int paused = 0;
    QList<int> asked;
    std::pair<int, int> range{0, 0};
};

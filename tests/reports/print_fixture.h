#pragma once
// A work database with the work data module connected, rows written into
// NDTAIL, NCHNUS, PELTMP by bound statements, and print jobs that write PDF
// files read back with pdfinfo and pdftotext.

#include "databases.h"
#include "print_runs.h"
#include "work_database.h"
#include "work_module.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

// One BOQ row as the tests write it.
struct Row {
    QString abfs, tag;
    int a = 0, b = 0, s = 0, odrf = 1;
    QString name;            // NOADD for work types, NAME for items
    double ino = 0, p11 = 0, p12 = 0, l11 = 0, l12 = 0, s11 = 0, s12 = 0, total = 0;
    int sub = 0;
    double recv = 0;
    QString etc, unit;
    // Change columns (NCHNUS only).
    double cno = 0, pc12 = 0, lc12 = 0, sc12 = 0, ctotal = 0;
};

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
        const bool change = table == QLatin1String("NCHNUS");
        QString cols = "ACODE, BCODE, SCODE, NAME, NOADD, UNIT, ETC, INO, PCST11, PCST12, LCST11, LCST12, SCST11, "
                       "SCST12, CSTTAL, TAG, ABFS, MVE, SUB, RECV, ODRF, ICD1, ICD2, ICD3, NORT, LRTE";
        QVariantList v = {r.a, r.b, r.s, r.abfs == "S" ? r.name : QString(), r.abfs == "S" ? QString() : r.name,
                          r.unit, r.etc, r.ino, r.p11, r.p12, r.l11, r.l12, r.s11, r.s12, r.total, r.tag, r.abfs,
                          QStringLiteral("F"), r.sub, r.recv, r.odrf, 0, 0, 0, 0, 0.0};
        if (change) {
            cols += ", CNO, PCTC11, PCTC12, LCTC11, LCTC12, SCTC11, SCTC12, CTCTAL";
            v << r.cno << r.p11 << r.pc12 << r.l11 << r.lc12 << r.s11 << r.sc12 << r.ctotal;
        }
        QString marks = QStringLiteral("?, ").repeated(v.size() - 1) + QStringLiteral("?");
        RunSql(true, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, cols, marks), v);
        ASSERT_TRUE(CommitWork());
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

#pragma once
// A private work database with the work data module connected, small row
// builders for the documents the exports start from, and a desktop that
// records what an export shows and which workbook it hands over.

#include "boq_row.h"
#include "export_blocks.h"
#include "user_message.h"
#include "work_module.h"
#include "xlsx_reader.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable texts in failure reports.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class ExportDbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    enum class Table { Boq, Change };
    void insert(const std::vector<ChangeRow> &rows, Table table = Table::Boq);
    // The workbook the last export handed over (fails the test when none).
    xlsx_test::Workbook lastBook();

    std::unique_ptr<TdMf> dm;
    bool printer = true;
    QStringList messages;
    QStringList opened;

private:
    ExportHooks oldHooks_;
    MessageHandler oldMessages_;
    excel::Application::Opener oldOpener_;
};

// A work-type row (level letter `abfs`, its TAG the same letter unless given).
ChangeRow WorkType(const char *abfs, int a, int b, int s, int odrf, const QString &name, int sub = 0,
                   const char *tag = nullptr);
// An item row with quantity and unit prices, its amounts posted as the item
// sheet posts them; the change columns equal the BOQ columns.
ChangeRow Item(int a, int b, int s, int odrf, const QString &name, double ino = 1, double p = 0, double l = 0,
               double e = 0, const char *tag = "S");

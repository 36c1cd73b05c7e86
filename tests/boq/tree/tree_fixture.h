#pragma once
// A work database behind the work data module, with helpers to lay out a
// BOQ of work types, items and breakdown lines and to read it back.
#include "databases.h"
#include "program_values.h"
#include "row_columns.h"
#include "stored_rows.h"
#include "user_message.h"
#include "work_module.h"
#include "work_rows.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

class TreeDb : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::installDatabases();
        dm = std::make_unique<TdMf>();
        dm->Connect();
        oldHandler = SetMessageHandler([this](MsgKind kind, const QString &text, const QString &) {
            messages << text;
            return kind == MsgKind::Confirm ? answer : true;
        });
        oldBeep = SetBeepHandler([this](int, int) { ++beeps; });
        InsertMode = false;
        BoqDocument().setModified(false);
    }
    void TearDown() override
    {
        dm.reset();
        SetMessageHandler(oldHandler);
        SetBeepHandler(oldBeep);
    }

    db::Database &work() { return dm->database(); }

    // A work-type row of level letter `abfs` with its own codes.
    static BoqRow workType(const char *abfs, int a, int b, int s, bool sub, const QString &name, int odrf,
                           const char *tag = nullptr)
    {
        return stored_rows::WorkTypeRow<BoqRow>(abfs, a, b, s, odrf, name, tag, sub ? 1 : 0);
    }
    // An item row of the list (a, b, s).
    static BoqRow item(int a, int b, int s, const char *tag, int odrf, const QString &name = QStringLiteral("품목"),
                       double ino = 1, double labour = 0)
    {
        BoqRow r = stored_rows::PostedItemRow<BoqRow>(a, b, s, tag, odrf, ino, 0, labour);
        r.NAME = name;
        return r;
    }
    // A breakdown item and a breakdown line of key (k, 1, 1).
    static BoqRow breakdownItem(int a, int b, int s, int k, int odrf, double material = 0)
    {
        BoqRow r = item(a, b, s, "D", odrf, QStringLiteral("대가"));
        r.ICD1 = k;
        r.ICD2 = r.ICD3 = 1;
        r.PCST11 = material;
        return r;
    }
    static BoqRow breakdownLine(int k, double labour)
    {
        BoqRow r = stored_rows::LineRow<BoqRow>(k, 1, 1, "N", 1, 1, 0, labour);
        r.NAME = QStringLiteral("선");
        r.LCST12 = labour;   // the labour amount alone, its total left 0
        return r;
    }

    void put(const std::vector<BoqRow> &rows) { stored_rows::InsertAll(work(), QStringLiteral("NDTAIL"), rows); }

    std::vector<BoqRow> rows(const QString &where, const QVariantList &params = {},
                             const QString &order = QStringLiteral("ODRF"))
    {
        return stored_rows::Rows(work(), QStringLiteral("NDTAIL"), where, params, order);
    }
    int count(const QString &where, const QVariantList &params = {})
    {
        return int(stored_rows::Count(work(), QStringLiteral("NDTAIL"), where, params));
    }

    std::unique_ptr<TdMf> dm;
    QStringList messages;
    bool answer = true;
    int beeps = 0;

private:
    MessageHandler oldHandler;
    BeepHandler oldBeep;
};

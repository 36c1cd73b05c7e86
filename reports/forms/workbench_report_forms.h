#pragma once
// The report forms of the breakdown workbench's results: the list of the
// breakdowns used, every breakdown with its lines, the cost statement and
// the change cost statement, the labour basis sheet and the material price
// comparison. None of them leaves amounts blank.

#include "boq_report_forms.h"

#include <QStringList>
#include <QVector>

// The breakdowns used by the items of the BOQ (qDList), F 23 / P 25; the
// form opens its dataset.
class TPqDegaAf : public DatasetReportForm {
public:
    TPqDegaAf(DatasetStore *store, const report::PrintState &state);
};

// Each breakdown (a group of qDList, opened by the form) with its lines from
// the print copy SDTAIL (`Tdtail`, opened by the run); no row fill.
class TPqDegaBf : public DatasetReportForm {
public:
    TPqDegaBf(DatasetStore *store, const report::PrintState &state);
    Dataset &Tdtail() { return lines_; }

private:
    Dataset lines_;
};

// Adds the calculated amounts of the breakdown print copy's rows to a
// dataset over SDTAIL: PCST22 (text), LCST22, SCST22, TCST31, TCST32.
void AddPrintLineFields(Dataset &ds);

// The cost statement (`change` false) or the change cost statement, printed
// from the rows of the workbench's grid, its caption row first.
class TPqWnGaLf : public DatasetReportForm {
public:
    TPqWnGaLf(const report::PrintState &state, QVector<QStringList> rows);
    int dataRows() override { return int(rows_.size()); }

private:
    QVector<QStringList> rows_;
};
class TPqWnGacf : public DatasetReportForm {
public:
    TPqWnGacf(const report::PrintState &state, QVector<QStringList> rows);
    int dataRows() override { return int(rows_.size()); }

private:
    QVector<QStringList> rows_;
};
// The texts a cost-statement cell prints (the caption row's spaced-out
// captions); `change` for the change form.
QString CostStatementCell(int column, const QString &text, bool change);

// The labour basis sheet over PELTMP (TLrSm, opened by the run), P 24.
class TpqLaborf : public DatasetReportForm {
public:
    TpqLaborf(DatasetStore *store, const report::PrintState &state);
};
// mNo and mNo1..mNo6 of a labour summary row.
QString LabourQuantityWithPremium(double ino, double lrte);
QString LabourTradeCell(const QString &tag, double lno, const QString &withPremium);

// One row of the price comparison, as the workbench keeps it.
struct PriceListRow {
    QString name, stan, unit;
    double pcst11 = 0, pcsta = 0, pcstb = 0, pcstc = 0;
    QString pagea, pageb;
    int icd1 = 0, icd2 = 0, icd3 = 0;
};
// The material price comparison, P 25; rows in the order given.
class TPqPricef : public DatasetReportForm {
public:
    TPqPricef(const report::PrintState &state, QVector<PriceListRow> rows);
    int dataRows() override { return int(rows_.size()); }

private:
    QVector<PriceListRow> rows_;
};

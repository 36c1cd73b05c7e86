#pragma once
// The six printed forms of a progress payment, on the program's report page
// scheme: the summary of the top work types, a middle or small work-type
// list and an item sheet, each as form A (four lines a row: material,
// labour, expense, total) and form B (one line a row, totals only). Every
// row shows the contract, the part paid up to the previous payment, this
// payment and the cumulative part, with the ratio of each to the contract.
//
// Cells print the texts the module's grids show (the datasets' display
// texts), with the zero rule for quantities and amounts; ratio texts print
// as they are, "0%" included.

#include "boq_report_forms.h"

namespace progress_report {

// Summary of the top work types, form A (F 7 / P 9). It reads its rows
// itself; the run writes LGongSa and LHangul1..LHangul3.
class TPqAmstAf : public DatasetReportForm {
public:
    TPqAmstAf(DatasetStore *store, const report::PrintState &state);
};
// Summary, form B (F 19 / P 24).
class TPqAmstBf : public DatasetReportForm {
public:
    TPqAmstBf(DatasetStore *store, const report::PrintState &state);
};
// Middle or small work-type list, form A (P 9) and B (P 25): the rows the
// run selected and opened.
class TPBfmstAf : public DatasetReportForm {
public:
    TPBfmstAf(DatasetStore *store, const report::PrintState &state);
};
class TPBfmstBf : public DatasetReportForm {
public:
    TPBfmstBf(DatasetStore *store, const report::PrintState &state);
};
// Item sheet, form A (P 9) and B (P 24).
class TPqSmstAf : public DatasetReportForm {
public:
    TPqSmstAf(DatasetStore *store, const report::PrintState &state);
};
class TPqSmstBf : public DatasetReportForm {
public:
    TPqSmstBf(DatasetStore *store, const report::PrintState &state);
};

// The text a cell prints for a field of row `row`: the dataset's display
// text of the field, leading blanks off and a zero left empty.
QString ShownValue(const Dataset &ds, int row, const QString &field);

} // namespace progress_report

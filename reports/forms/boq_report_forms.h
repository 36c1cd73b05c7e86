#pragma once
// The report forms of the bill of quantities and the change BOQ: the
// summaries of the top work types (general and quotation form, landscape and
// portrait), the covers, the middle and small work-type lists, the item
// sheets, and the change summary, change list and change item sheet.
//
// A form owns its dataset on the work database. The summaries open theirs
// when printing starts (every top work type in order); the lists and sheets
// print what the print run selected and opened. Title texts are written by
// the run through setText before printing.

#include "dataset_store.h"
#include "table_layout.h"

#include <QString>

// What every dataset-fed form shares.
class DatasetReportForm : public report::ReportForm {
public:
    DatasetReportForm(report::PageSetupKind kind, DatasetStore *store, const report::PrintState &state,
                      const QString &datasetName);
    // The form's dataset: its statement is the run's to set for the lists
    // and sheets.
    Dataset &dataset() { return data_; }
    const report::PrintState &state() const { return state_; }
    // Sets the text of a label of the page header or the title band;
    // throws std::out_of_range for a label the form does not have.
    void setText(const QString &label, const QString &text);
    QString text(const QString &label);
    // Rows per page of the page-range estimate (the form's P).
    int rowsPerPage() const { return rowsPerPage_; }
    // The rows the form will print (its open dataset's rows).
    virtual int dataRows() { return data_.isOpen() ? data_.rowCount() : 0; }

protected:
    // Amounts are left blank while the dialog says so (the BOQ forms).
    std::function<bool()> blankBoq() const;
    // The work-type heading of the page header, from PrintHeading.
    void headingFromState();
    Dataset data_;
    const report::PrintState &state_;
    int rowsPerPage_ = 0;
};

// ---- summaries and covers ---------------------------------------------------------

// Summary of the top work types, general form, landscape (F 20 / P 25).
class TpAlstLaf : public DatasetReportForm {
public:
    TpAlstLaf(DatasetStore *store, const report::PrintState &state);
};
// Summary, quotation form, landscape (F 17 / P 25).
class TpAlstLbf : public DatasetReportForm {
public:
    TpAlstLbf(DatasetStore *store, const report::PrintState &state);
};
// Summary, general form, portrait (F 32 / P 37).
class TpAlstPaf : public DatasetReportForm {
public:
    TpAlstPaf(DatasetStore *store, const report::PrintState &state);
};
// Summary, quotation form, portrait (F 29 / P 37).
class TpAlstPbf : public DatasetReportForm {
public:
    TpAlstPbf(DatasetStore *store, const report::PrintState &state);
};
// Covers: no dataset and no rows, every text written by the run.
class TpAlstLcf : public DatasetReportForm {
public:
    TpAlstLcf(DatasetStore *store, const report::PrintState &state);
};
class TpAlstPcf : public DatasetReportForm {
public:
    TpAlstPcf(DatasetStore *store, const report::PrintState &state);
};

// ---- lists and item sheets ---------------------------------------------------------

// Middle or small work-type list (dataset TpBfst), landscape P 25.
class TPqBflstLf : public DatasetReportForm {
public:
    TPqBflstLf(DatasetStore *store, const report::PrintState &state);
};
// Portrait, P 37.
class TPqBflstPf : public DatasetReportForm {
public:
    TPqBflstPf(DatasetStore *store, const report::PrintState &state);
};
// Item sheet (dataset TSlst), landscape P 24.
class TPqSlstLf : public DatasetReportForm {
public:
    TPqSlstLf(DatasetStore *store, const report::PrintState &state);
};
// Portrait, P 37.
class TPqSlstPf : public DatasetReportForm {
public:
    TPqSlstPf(DatasetStore *store, const report::PrintState &state);
};

// ---- change BOQ (three lines a row: 당초, 변경, 증감) ----------------------------------

// Change summary of the top work types (TAcst, opened by the form), F 8 / P 10.
class TPrqAcstf : public DatasetReportForm {
public:
    TPrqAcstf(DatasetStore *store, const report::PrintState &state);
};
// Change list of middle or small work types (TpBfsc), P 10.
class TPrqBfctf : public DatasetReportForm {
public:
    TPrqBfctf(DatasetStore *store, const report::PrintState &state);
};
// Change item sheet (TScst), P 10.
class TPrqScstf : public DatasetReportForm {
public:
    TPrqScstf(DatasetStore *store, const report::PrintState &state);
};

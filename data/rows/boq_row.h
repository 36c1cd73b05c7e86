#pragma once
// One row of the document tables: NDTAIL (BOQ) and NCHNUS (change BOQ).
//
// Every line of every list of a document is one such row, told apart by its
// level letter ABFS and its row kind TAG. Members carry the column names so
// SQL, files and code read alike. Amounts are stored as the tables store them
// (doubles); every sum and rounding goes through Money.

#include <QString>

#include <array>
#include <string_view>

struct BoqRow {
    int ACODE = 0, BCODE = 0, SCODE = 0;
    QString NAME, STAN, UNIT, ETC, NOADD;
    double INO = 0;
    double PCST11 = 0, PCST12 = 0;   // material unit price, amount
    double LCST11 = 0, LCST12 = 0;   // labour
    double SCST11 = 0, SCST12 = 0;   // expense
    double CSTTAL = 0;
    // Ratio slots 1..4 at index 0..3: material, labour and expense multipliers.
    std::array<double, 4> PRT{}, LRT{}, SRT{};
    int NORT = 0;
    int ICD1 = 0, ICD2 = 0, ICD3 = 0;
    double PCSTA = 0, PCSTB = 0, PCSTC = 0;
    QString PAGEA, PAGEB;
    QString TAG, ABFS, MVE;
    int SUB = 0;
    double RECV = 0;
    double LRTE = 0;
    int ODRF = 0;

    bool operator==(const BoqRow &) const = default;
};

// A change-BOQ row: the BOQ columns hold the state before the change, these
// the state after it.
struct ChangeRow : BoqRow {
    double CNO = 0;
    double PCTC11 = 0, PCTC12 = 0;
    double LCTC11 = 0, LCTC12 = 0;
    double SCTC11 = 0, SCTC12 = 0;
    double CTCTAL = 0;

    bool operator==(const ChangeRow &) const = default;
};

// Column order of every full-row insert into NDTAIL (44 columns).
inline constexpr std::array<std::string_view, 44> kBoqColumns = {
    "ACODE", "BCODE", "SCODE", "NAME", "STAN", "UNIT", "ETC", "NOADD", "INO",
    "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL",
    "PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4",
    "NORT", "ICD1", "ICD2", "ICD3", "PCSTA", "PCSTB", "PCSTC", "PAGEA", "PAGEB",
    "TAG", "ABFS", "MVE", "SUB", "RECV", "LRTE", "ODRF",
};

// Column order of NCHNUS (52 columns): the after-change columns follow CSTTAL.
inline constexpr std::array<std::string_view, 52> kChangeColumns = {
    "ACODE", "BCODE", "SCODE", "NAME", "STAN", "UNIT", "ETC", "NOADD", "INO",
    "PCST11", "PCST12", "LCST11", "LCST12", "SCST11", "SCST12", "CSTTAL",
    "CNO", "PCTC11", "PCTC12", "LCTC11", "LCTC12", "SCTC11", "SCTC12", "CTCTAL",
    "PRT1", "LRT1", "SRT1", "PRT2", "LRT2", "SRT2", "PRT3", "LRT3", "SRT3", "PRT4", "LRT4", "SRT4",
    "NORT", "ICD1", "ICD2", "ICD3", "PCSTA", "PCSTB", "PCSTC", "PAGEA", "PAGEB",
    "TAG", "ABFS", "MVE", "SUB", "RECV", "LRTE", "ODRF",
};

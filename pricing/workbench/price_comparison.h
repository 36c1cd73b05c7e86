#pragma once
// The material price comparison of the open BOQ: one row per material
// specification used in it, as an item or as a line of a unit-price
// breakdown, with the three source prices, their page references and the
// price applied. Rows may be removed from the comparison; the BOQ never
// changes. The comparison reaches the price report through the file
// "Temp/PcstLst.cds" of the data folder, written when the user prints.
//
// The file is a UTF-8 text of our own: a first line "JaxoPriceList<TAB>1",
// then one line per row with the twelve fields NAME, STAN, UNIT, PCST11,
// PCSTA, PAGEA, PCSTB, PAGEB, PCSTC, ICD1, ICD2, ICD3 separated by tabs
// (prices as the shortest texts that read back as the same doubles; "\\", tab and line
// breaks inside texts written as \\\\, \\t, \\n, \\r).

#include <QString>

#include <optional>
#include <span>
#include <vector>

namespace workbench {

struct PriceRow {
    QString NAME, STAN, UNIT;
    double PCST11 = 0;  // the price applied in the BOQ
    double PCSTA = 0;
    QString PAGEA;
    double PCSTB = 0;
    QString PAGEB;
    double PCSTC = 0;
    int ICD1 = 0, ICD2 = 0, ICD3 = 0;  // base specification codes

    bool operator==(const PriceRow &) const = default;
};

// The comparison file of the data folder.
QString PriceListPath();

// Writes `rows` to `path` (whole, replacing the file only when it is
// written); makes the folder when it is missing. False with `error` set
// when it cannot be written.
bool SavePriceList(const QString &path, std::span<const PriceRow> rows, QString *error = nullptr);
// The rows of a comparison file; none with `error` set when it cannot be
// read or is not such a file.
std::optional<std::vector<PriceRow>> LoadPriceList(const QString &path, QString *error = nullptr);

// Item materials first, then breakdown materials, ordered by their codes
// (equal codes in the order given) with every row whose codes equal those
// of the row before it dropped: one row per specification, the first given.
std::vector<PriceRow> OnePerSpecification(std::vector<PriceRow> itemMaterials,
                                          std::vector<PriceRow> lineMaterials);

// ---- on the program's work connection -------------------------------------

// True when the BOQ has a material row to compare (ABFS 'S' or 'X', TAG 'P').
// False also when the database cannot be read (the reason shown).
bool HasPriceComparisonData();

class PriceComparison {
public:
    // Creates the comparison file empty when it is missing, loads and
    // empties it, then fills the comparison from the BOQ: the materials of
    // items and of breakdown lines that the client does not supply. False
    // (the comparison empty, the reason shown) when the file or the
    // database failed.
    bool Build();
    const std::vector<PriceRow> &rows() const { return rows_; }
    // Removes row `index` from the comparison (not from the BOQ).
    bool Remove(size_t index);
    // Writes the comparison to the file for the price report; false (the
    // reason shown) when it cannot be written.
    bool Save() const;

private:
    std::vector<PriceRow> rows_;
};

} // namespace workbench

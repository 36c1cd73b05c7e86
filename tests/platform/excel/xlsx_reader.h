#pragma once
// Reads back what an .xlsx file holds, for tests of the files the program
// writes: sheet names, cell texts, column widths, row heights, merges,
// borders, fonts, fills and the page set-up, straight from the package's XML.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace xlsx_test {

struct Side {
    QString style;   // "hair", "thin", ... ; empty: no line
    QString rgb;     // "FF000000"
};

struct Style {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    QString fontRgb;
    QString fillRgb;      // solid fill colour, empty without one
    QString horizontal;   // "center", "left", ...
    QString vertical;
    QString numFmt;       // format code; empty for General
    Side left, right, top, bottom;
};

struct Cell {
    QString text;        // string cells: the text; numbers: the number as written
    bool isNumber = false;
    int style = 0;
};

struct Sheet {
    QString name;
    QMap<QString, Cell> cells;              // by address, "B2"
    QVector<QString> merges;                // "B1:I1"
    QMap<int, double> widths;               // column number -> width as stored
    QMap<int, int> columnStyles;            // column number -> style index
    std::optional<double> defaultRowHeight;
    QMap<int, double> rowHeights;
    QString orientation;
    QString paperSize;                      // as stored, "9" for A4; empty: the default
    QMap<QString, double> margins;          // "top", "bottom", ... in inches
    bool active = false;
};

struct Workbook {
    QVector<Sheet> sheets;
    QVector<Style> styles;

    QStringList sheetNames() const;
    const Sheet &sheet(const QString &name) const;
    // The style a cell shows: its own, else its column's.
    const Style &styleAt(const Sheet &s, const QString &address) const;
};

// Throws std::runtime_error when the file is not a readable package.
Workbook Read(const QString &path);

// Everything a user sees of the workbook as plain lines, independent of how
// the package stores it (shared or inline strings, style numbering, row
// spans): sheets in order with their page set-up, column widths and
// formats, row heights, merges, and every cell with its value and the
// look it shows. Two workbooks that read the same here show the same.
QString Describe(const Workbook &book);
// The first line where Describe(book) and the description kept in `file`
// differ, with both readings; empty when they agree. With the environment's
// JAXO_WRITE_WORKBOOKS=1 the file is written from `book` instead.
QString DifferenceFromDescription(const Workbook &book, const QString &file);

} // namespace xlsx_test

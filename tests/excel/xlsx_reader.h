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

} // namespace xlsx_test

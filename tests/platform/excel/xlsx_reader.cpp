/*
 * Unpacks a spreadsheet package with libzip, parses its XML parts with Qt and builds a Workbook
 * that tests can query or turn into text. Read loads the shared strings before the sheets, because
 * a string cell holds just an index into that list. Cells and columns keep style numbers that
 * index the workbook's styles, and styleAt and Describe resolve them later. Describe prints the
 * whole model as text, and DifferenceFromDescription compares that text with a stored file.
 */
#include "xlsx_reader.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace xlsx_test {

namespace {

// Loads one package part into memory. A part that is absent, cannot be opened or comes up short
// gives an empty array, so callers cannot tell these cases apart; the parsers then stop at once
// and return empty results.
QByteArray entry(zip_t *z, const char *name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return {};
    // The deleter closes the part on each return path, before the caller lets go of the archive.
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> f(zip_fopen(z, name, 0), &zip_fclose);
    if (!f) return {};
    QByteArray data(qsizetype(st.size), Qt::Uninitialized);
    if (zip_fread(f.get(), data.data(), st.size) != zip_int64_t(st.size)) return {};
    return data;
}

// Reads the leading letters as a base-26 number with A as 1, so "AB12" gives 1 * 26 + 2 = 28. The
// digits end the loop, and an address without letters gives 0.
int columnOf(const QString &address)
{
    int n = 0;
    for (QChar ch : address) {
        if (!ch.isLetter()) break;
        n = n * 26 + (ch.unicode() - u'A' + 1);
    }
    return n;
}

// The position in the returned list is the number that string cells store, so an empty si must
// still add an entry or all later strings would shift.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList out;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"si") {
            inSi = true;
            current.clear();
        } else if (r.isStartElement() && r.name() == u"t" && inSi) {
            // One string may be split into several formatted runs, each with its own t, so the
            // pieces are appended until the si closes.
            current += r.readElementText();
        } else if (r.isEndElement() && r.name() == u"si") {
            out << current;
            inSi = false;
        }
    }
    return out;
}

// Expects the reader on the start tag of a border side and leaves it on the matching end tag, so
// the caller's next readNext moves on to the following side. A side without a color keeps an empty
// rgb.
Side readSide(QXmlStreamReader &r)
{
    Side s;
    s.style = r.attributes().value(QLatin1String("style")).toString();
    // Copied into a string because the view from name() does not outlive the next readNext.
    const QString tag = r.name().toString();
    while (!(r.isEndElement() && r.name() == tag) && !r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"color") s.rgb = r.attributes().value(QLatin1String("rgb")).toString();
    }
    return s;
}

// Flattens the style tables into one Style per xf of cellXfs, in file order, so a cell's style
// number indexes the result directly. Fonts, fills, borders and number formats are looked up as
// each xf is met, which relies on those tables coming earlier in the part.
QVector<Style> readStyles(const QByteArray &xml)
{
    struct Font { QString name, rgb; double size = 0; bool b = false, i = false; };
    struct Borders { Side l, r, t, b; };
    QMap<int, QString> numFmts;
    QVector<Font> fonts;
    QVector<QString> fills;
    QVector<Borders> borders;
    QVector<Style> xfs;
    QXmlStreamReader r(xml);
    // The table being read. Both cellStyleXfs and cellXfs contain xf elements, and without this
    // the former would be mixed in and shift the style numbers.
    QString section;
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement()) continue;
        const auto n = r.name();
        const auto a = r.attributes();
        if (n == u"numFmt") numFmts[a.value(QLatin1String("numFmtId")).toInt()] = a.value(QLatin1String("formatCode")).toString();
        else if (n == u"fonts" || n == u"fills" || n == u"borders" || n == u"cellXfs" || n == u"cellStyleXfs")
            section = n.toString();
        else if (section == u"fonts" && n == u"font") fonts.push_back({});
        else if (section == u"fonts" && n == u"b") fonts.back().b = true;
        else if (section == u"fonts" && n == u"i") fonts.back().i = true;
        else if (section == u"fonts" && n == u"sz") fonts.back().size = a.value(QLatin1String("val")).toDouble();
        else if (section == u"fonts" && n == u"name") fonts.back().name = a.value(QLatin1String("val")).toString();
        else if (section == u"fonts" && n == u"color") fonts.back().rgb = a.value(QLatin1String("rgb")).toString();
        else if (section == u"fills" && n == u"fill") fills.push_back({});
        else if (section == u"fills" && n == u"fgColor") fills.back() = a.value(QLatin1String("rgb")).toString();
        else if (section == u"borders" && n == u"border") borders.push_back({});
        else if (section == u"borders" && n == u"left") borders.back().l = readSide(r);
        else if (section == u"borders" && n == u"right") borders.back().r = readSide(r);
        else if (section == u"borders" && n == u"top") borders.back().t = readSide(r);
        else if (section == u"borders" && n == u"bottom") borders.back().b = readSide(r);
        else if (section == u"cellXfs" && n == u"xf") {
            Style s;
            // value() gives a default Font when the index is out of range, and the const reference
            // keeps that temporary alive. A missing fontId reads as 0, the first font.
            const Font &f = fonts.value(a.value(QLatin1String("fontId")).toInt());
            s.fontName = f.name;
            s.fontSize = f.size;
            s.bold = f.b;
            s.italic = f.i;
            s.fontRgb = f.rgb;
            s.fillRgb = fills.value(a.value(QLatin1String("fillId")).toInt());
            const Borders &b = borders.value(a.value(QLatin1String("borderId")).toInt());
            s.left = b.l;
            s.right = b.r;
            s.top = b.t;
            s.bottom = b.b;
            // An id with no numFmt element of its own, as with the built-in formats, leaves this
            // empty.
            s.numFmt = numFmts.value(a.value(QLatin1String("numFmtId")).toInt());
            // Pushed before any alignment child is read, since that branch fills in the last
            // entry.
            xfs.push_back(s);
        } else if (section == u"cellXfs" && n == u"alignment") {
            xfs.back().horizontal = a.value(QLatin1String("horizontal")).toString();
            xfs.back().vertical = a.value(QLatin1String("vertical")).toString();
        }
    }
    return xfs;
}

// Builds one sheet from its part; the name is left to the caller, as it is kept in the workbook
// part. cellRef and type carry over from a c element to the v or t inside it.
Sheet readSheet(const QByteArray &xml, const QStringList &strings)
{
    Sheet s;
    QXmlStreamReader r(xml);
    QString cellRef;
    Cell cell;
    QString type;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            const auto n = r.name();
            const auto a = r.attributes();
            if (n == u"sheetView") s.active = a.value(QLatin1String("tabSelected")) == u"1";
            else if (n == u"sheetFormatPr" && a.hasAttribute(QLatin1String("customHeight")))
                s.defaultRowHeight = a.value(QLatin1String("defaultRowHeight")).toDouble();
            else if (n == u"col") {
                // Tests look at the first columns; a run to the sheet's end is kept short.
                const int last = std::min(a.value(QLatin1String("max")).toInt(), 256);
                // One col element covers a range: min 2 and max 4 store columns 2, 3 and 4. Width
                // and style are stored just when given, so an absent one stays distinct from zero.
                for (int c = a.value(QLatin1String("min")).toInt(); c <= last; ++c) {
                    if (a.hasAttribute(QLatin1String("width"))) s.widths[c] = a.value(QLatin1String("width")).toDouble();
                    if (a.hasAttribute(QLatin1String("style"))) s.columnStyles[c] = a.value(QLatin1String("style")).toInt();
                }
            } else if (n == u"row" && a.hasAttribute(QLatin1String("ht")) && a.value(QLatin1String("customHeight")) == u"1")
                s.rowHeights[a.value(QLatin1String("r")).toInt()] = a.value(QLatin1String("ht")).toDouble();
            else if (n == u"c") {
                cellRef = a.value(QLatin1String("r")).toString();
                cell = Cell{};
                cell.style = a.value(QLatin1String("s")).toInt();
                type = a.value(QLatin1String("t")).toString();
                // Stored before any value is seen, so a cell with a style but no content is kept
                // too.
                s.cells[cellRef] = cell;
            } else if (n == u"t" && type == u"inlineStr") {
                s.cells[cellRef].text += r.readElementText();
            } else if (n == u"v") {
                const QString v = r.readElementText();
                Cell &c = s.cells[cellRef];
                // For type s the v holds an index into the shared strings, so 3 means the fourth
                // string; an index past the end gives empty text.
                if (type == u"s") c.text = strings.value(v.toInt());
                else {
                    c.text = v;
                    c.isNumber = true;
                }
            } else if (n == u"mergeCell") s.merges << a.value(QLatin1String("ref")).toString();
            else if (n == u"pageMargins") {
                for (const char *k : {"left", "right", "top", "bottom"})
                    s.margins[QLatin1String(k)] = a.value(QLatin1String(k)).toDouble();
            } else if (n == u"pageSetup") {
                s.orientation = a.value(QLatin1String("orientation")).toString();
                s.paperSize = a.value(QLatin1String("paperSize")).toString();
            }
        }
    }
    return s;
}

} // namespace

QStringList Workbook::sheetNames() const
{
    QStringList names;
    for (const Sheet &s : sheets) names << s.name;
    return names;
}

// Returns the first sheet of that name and throws if there is none. The reference points into this
// workbook and lasts no longer than its sheet list stays unchanged.
const Sheet &Workbook::sheet(const QString &name) const
{
    for (const Sheet &s : sheets)
        if (s.name == name) return s;
    throw std::runtime_error("no sheet " + name.toStdString());
}

// A cell present in the sheet uses its own style, even if that is 0. For an absent one the
// column's style applies: "C5" looks up column 3, then falls back to style 0.
const Style &Workbook::styleAt(const Sheet &s, const QString &address) const
{
    // Static so that the returned reference stays valid when the index lies past the end of the
    // styles.
    static const Style none;
    int index = 0;
    if (s.cells.contains(address)) index = s.cells[address].style;
    else index = s.columnStyles.value(columnOf(address), 0);
    return index < styles.size() ? styles[index] : none;
}

namespace {

QString describeSide(const Side &s) { return s.style.isEmpty() ? QStringLiteral("-") : s.style + u'/' + s.rgb; }

QString describeStyle(const Workbook &book, int index)
{
    // A bad index is printed, such as "?7", so that it shows up in the description instead of
    // stopping it.
    if (index < 0 || index >= book.styles.size()) return QStringLiteral("?%1").arg(index);
    const Style &s = book.styles[index];
    // A bold 10 point Arial starts as "font=Arial,10,bold," followed by its color. The sides come
    // in the order left, top, right, bottom.
    return QStringLiteral("font=%1,%2%3%4,%5 fill=%6 align=%7/%8 num=%9 border=%10|%11|%12|%13")
        .arg(s.fontName)
        .arg(s.fontSize)
        .arg(s.bold ? QStringLiteral(",bold") : QString())
        .arg(s.italic ? QStringLiteral(",italic") : QString())
        .arg(s.fontRgb, s.fillRgb, s.horizontal, s.vertical, s.numFmt)
        .arg(describeSide(s.left), describeSide(s.top), describeSide(s.right), describeSide(s.bottom));
}

// Cell addresses in row, then column order.
bool addressBefore(const QString &a, const QString &b)
{
    // Comparing (row, column) pairs puts B2, as (2, 2), before A10, as (10, 1); plain string order
    // would do the reverse.
    auto split = [](const QString &x) {
        int i = 0;
        while (i < x.size() && x[i].isLetter()) ++i;
        return std::make_pair(x.mid(i).toInt(), columnOf(x));
    };
    return split(a) < split(b);
}

} // namespace

QString Describe(const Workbook &book)
{
    // Looks are numbered in the order they are first met, so the numbering
    // does not depend on how the package orders its styles.
    QStringList looks;
    // Looks are matched by their text, so two style numbers that describe the same appearance
    // share one look.
    auto look = [&](int index) {
        const QString text = describeStyle(book, index);
        qsizetype n = looks.indexOf(text);
        if (n < 0) {
            n = looks.size();
            looks << text;
        }
        return QStringLiteral("look%1").arg(n + 1);
    };
    QStringList out;
    for (const Sheet &s : book.sheets) {
        out << QStringLiteral("sheet %1%2").arg(s.name, s.active ? QStringLiteral(" (active)") : QString());
        out << QStringLiteral("  page orientation=%1 paper=%2").arg(s.orientation, s.paperSize);
        for (auto it = s.margins.begin(); it != s.margins.end(); ++it)
            out << QStringLiteral("  margin %1=%2").arg(it.key()).arg(it.value(), 0, 'g', 10);
        // The height is optional, and readSheet sets it just when the sheet gives customHeight, so
        // it is tested before being read.
        if (s.defaultRowHeight) out << QStringLiteral("  default row height %1").arg(*s.defaultRowHeight);
        // Columns in runs of the same width and look.
        QList<int> columns = s.widths.keys() + s.columnStyles.keys();
        std::sort(columns.begin(), columns.end());
        // A column with both a width and a style is listed twice. unique drops neighbouring
        // duplicates, hence the sort before it.
        columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
        auto columnText = [&](int c) {
            return QStringLiteral("width %1 %2")
                .arg(s.widths.contains(c) ? QString::number(s.widths[c]) : QStringLiteral("-"),
                     s.columnStyles.contains(c) ? look(s.columnStyles[c]) : QStringLiteral("-"));
        };
        // With equal text, columns 1, 2, 3 and 5 print as "1-3" and "5-5", because a gap ends a
        // run.
        for (qsizetype i = 0; i < columns.size();) {
            const QString text = columnText(columns[i]);
            qsizetype e = i;
            while (e + 1 < columns.size() && columns[e + 1] == columns[e] + 1 && columnText(columns[e + 1]) == text) ++e;
            out << QStringLiteral("  columns %1-%2 %3").arg(columns[i]).arg(columns[e]).arg(text);
            i = e + 1;
        }
        for (auto it = s.rowHeights.begin(); it != s.rowHeights.end(); ++it)
            out << QStringLiteral("  row %1 height %2").arg(it.key()).arg(it.value());
        QVector<QString> merges = s.merges;
        std::sort(merges.begin(), merges.end(), addressBefore);
        for (const QString &m : merges) out << QStringLiteral("  merge %1").arg(m);
        QStringList addresses = s.cells.keys();
        std::sort(addresses.begin(), addresses.end(), addressBefore);
        for (const QString &a : addresses) {
            const Cell &c = s.cells[a];
            out << QStringLiteral("  %1 %2 %3[%4]")
                       .arg(a, look(c.style), c.isNumber ? QStringLiteral("number") : QStringLiteral("text"), c.text);
        }
    }
    // The legend comes last because the list of looks is complete once all sheets have been
    // printed.
    for (qsizetype i = 0; i < looks.size(); ++i) out << QStringLiteral("look%1 %2").arg(i + 1).arg(looks[i]);
    return out.join(u'\n') + u'\n';
}

// Returns an empty string on a match, otherwise a message about a file error or the first
// differing line.
QString DifferenceFromDescription(const Workbook &book, const QString &file)
{
    const QString shown = Describe(book);
    QFile f(file);
    // With the variable set to 1 the file is rewritten from the current workbook and nothing is
    // compared.
    if (qEnvironmentVariableIntValue("JAXO_WRITE_WORKBOOKS") == 1) {
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(shown.toUtf8()) < 0)
            return QStringLiteral("cannot write ") + file;
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("cannot read ") + file;
    const QStringList want = QString::fromUtf8(f.readAll()).split(u'\n'), got = shown.split(u'\n');
    // Runs to the longer list, and value() gives an empty string past the end of the shorter one.
    // Extra lines are thus reported, while a missing final newline makes no difference.
    for (qsizetype i = 0; i < std::max(want.size(), got.size()); ++i) {
        if (want.value(i) != got.value(i))
            return QStringLiteral("line %1\n  expected: %2\n  written:  %3").arg(i + 1).arg(want.value(i), got.value(i));
    }
    return {};
}

// Throws when the archive cannot be opened or no sheet is listed; other absent parts just leave
// their share of the model empty.
Workbook Read(const QString &path)
{
    int err = 0;
    // The archive is opened read-only, so zip_discard releases it with nothing to write back.
    std::unique_ptr<zip_t, decltype(&zip_discard)> z(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err),
                                                     &zip_discard);
    if (!z) throw std::runtime_error("not a zip package: " + path.toStdString());
    Workbook wb;
    const QStringList strings = sharedStrings(entry(z.get(), "xl/sharedStrings.xml"));
    wb.styles = readStyles(entry(z.get(), "xl/styles.xml"));
    QXmlStreamReader r(entry(z.get(), "xl/workbook.xml"));
    int index = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == u"sheet") {
            ++index;
            // Sheets are paired with parts by position: the second sheet element takes its cells
            // from sheet2.xml. This relies on the package numbering its parts in workbook order.
            const QByteArray file = "xl/worksheets/sheet" + QByteArray::number(index) + ".xml";
            Sheet s = readSheet(entry(z.get(), file.constData()), strings);
            s.name = r.attributes().value(QLatin1String("name")).toString();
            wb.sheets.push_back(s);
        }
    }
    if (wb.sheets.isEmpty()) throw std::runtime_error("no sheets in " + path.toStdString());
    return wb;
}

} // namespace xlsx_test

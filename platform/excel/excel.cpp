/*
 * Models a workbook as an export fills it, from typed entries and addresses to files opened on the
 * desktop. Ranges and their font and border objects hold only a sheet and an area; they check
 * their arguments and hand the work to the sheet. The sheet keeps made cells in blocks of rows and
 * refers to formats by number, while whole-column formats are held apart and given to cells made
 * later. Long changes go row by row and let the workbook park blocks between rows, so references
 * to cells must not be kept across such a step. Release() saves all workbooks before opening the
 * first.
 */
#include "excel.h"

#include "cell_store.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <array>
#include <charconv>

namespace excel {

ExcelError::ExcelError(const QString &message) : UserFacingError(message) {}

// ---- Entries and addresses ----------------------------------------------------

namespace {

// The parts of a plain number: sign, whole digits (with their separators),
// decimals, exponent.
struct NumberParts {
    QStringView sign, whole, decimals, exponent;   // into the text entered
};

const QRegularExpression &plainNumber()
{
    // Accepts "12", "1,234.5" and ".5", and refuses "5." and "1,23": a point needs digits behind
    // it, and a separator needs exactly three. The empty third alternative lets the whole part be
    // missing when a point and a digit follow. asciiNumber() must be kept in step with this
    // pattern.
    static const QRegularExpression plain(
        QStringLiteral(R"(^\s*([+-]?)(\d{1,3}(?:,\d{3})+|\d+|(?=\.\d))(?:\.(\d+))?(?:[eE]([+-]?\d+))?\s*$)"));
    return plain;
}

bool asciiSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
bool asciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// What plainNumber() finds in a text of ASCII characters only, without
// the expression engine: the number texts of a large export are many.
std::optional<NumberParts> asciiNumber(QStringView t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    // Gives 0 past the end, so the look-aheads below need no length checks of their own.
    auto at = [&](qsizetype k) { return k < n ? t[k].unicode() : char16_t(0); };
    auto digitsFrom = [&](qsizetype k) {
        qsizetype e = k;
        while (e < n && asciiDigit(t[e].unicode())) ++e;
        return e;
    };
    while (i < n && asciiSpace(t[i].unicode())) ++i;
    NumberParts p;
    if (at(i) == u'+' || at(i) == u'-') p.sign = t.mid(i++, 1);
    const qsizetype wholeStart = i;
    i = digitsFrom(i);
    if (at(i) == u',') {
        // Separated thousands: one to three digits, then groups of three.
        if (i - wholeStart > 3 || i == wholeStart) return std::nullopt;
        while (at(i) == u',' && asciiDigit(at(i + 1)) && asciiDigit(at(i + 2)) && asciiDigit(at(i + 3))) i += 4;
        // After "1,234" in "1,234,56" a comma is left over, and in "1,2345" a digit; both are
        // refused. When the first test passes, at least one group was taken, so i - 4 lies inside
        // the text.
        if (at(i) == u',' || asciiDigit(at(i)) || at(i - 4) != u',') return std::nullopt;
    } else if (i == wholeStart && !(at(i) == u'.' && asciiDigit(at(i + 1)))) {
        return std::nullopt;
    }
    p.whole = t.mid(wholeStart, i - wholeStart);
    // A point without a digit behind it is not consumed, so the check for the end of the text
    // refuses "5.".
    if (at(i) == u'.' && asciiDigit(at(i + 1))) {
        const qsizetype e = digitsFrom(i + 1);
        p.decimals = t.mid(i + 1, e - i - 1);
        i = e;
    }
    if (at(i) == u'e' || at(i) == u'E') {
        qsizetype k = i + 1;
        if (at(k) == u'+' || at(k) == u'-') ++k;
        if (asciiDigit(at(k))) {
            const qsizetype e = digitsFrom(k);
            // The exponent keeps its sign, "+5" for "1e+5". A bare "1e" is left unconsumed and
            // fails at the end.
            p.exponent = t.mid(i + 1, e - i - 1);
            i = e;
        }
    }
    while (i < n && asciiSpace(t[i].unicode())) ++i;
    if (i != n) return std::nullopt;
    return p;
}

// Chooses between the hand-written scan and the expression. One non-ASCII character that is
// neither a space nor a digit, such as a Hangul syllable, settles at once that the entry is no
// number. The parts returned are views, so the text entered must outlive them.
std::optional<NumberParts> numberParts(const QString &entered)
{
    bool ascii = true;
    for (QChar ch : entered) {
        const char16_t c = ch.unicode();
        if (c < 128) continue;
        ascii = false;
        // Beyond ASCII the expression matches only spaces and digits.
        if (!ch.isSpace() && !ch.isDigit() && c != 0x180E) return std::nullopt;
    }
    if (ascii) return asciiNumber(entered);
    const QRegularExpressionMatch m = plainNumber().match(entered);
    if (!m.hasMatch()) return std::nullopt;
    return NumberParts{m.capturedView(1), m.capturedView(2), m.capturedView(3), m.capturedView(4)};
}

// The value of a short plain decimal of ASCII digits (the amounts and
// quantities of an export), without the general conversion: at fifteen
// digits or fewer every correctly rounded conversion gives the same double.
std::optional<double> shortDecimal(QStringView sign, QStringView whole, QStringView decimals, QStringView exponent)
{
    // The limit of 20 counts separators too: fifteen digits with their four commas make 19. The
    // digits themselves are counted while copying.
    if (!exponent.isEmpty() || whole.size() + decimals.size() > 20) return std::nullopt;
    // At most a sign, a leading zero, a point and fifteen digits are stored, 18 characters, so 24
    // are enough without further checks.
    std::array<char, 24> text{};
    size_t n = 0, digits = 0;
    // A plus sign is dropped, because std::from_chars does not accept one.
    if (sign == u"-") text[n++] = '-';
    // The separators of the whole part are left out.
    auto copy = [&](QStringView part, bool separators) {
        for (QChar ch : part) {
            if (separators && ch == u',') continue;
            if (!asciiDigit(ch.unicode()) || ++digits > 15) return false;
            text[n++] = char(ch.unicode());
        }
        return true;
    };
    // "-.5" is passed on as "-0.5".
    if (whole.isEmpty()) text[n++] = '0';
    else if (!copy(whole, true)) return std::nullopt;
    if (!decimals.isEmpty()) {
        text[n++] = '.';
        if (!copy(decimals, false)) return std::nullopt;
    }
    double d = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + n, d);
    if (error != std::errc() || end != text.data() + n) return std::nullopt;
    return d;
}

} // namespace

// Turns what a user would type into a value. "1,234.50" becomes the number 1234.5 with thousands
// set and two decimals, and keeps the text as entered; "abc" becomes text. An empty entry gives a
// default CellValue.
CellValue ConvertEntry(const QString &entered)
{
    CellValue v;
    if (entered.isEmpty()) return v;
    if (entered.startsWith(u'\'')) {
        // A leading apostrophe forces text and is dropped: "'007" is stored as the text 007. The
        // apostrophe alone leaves nothing, so the cell counts as empty.
        v.kind = CellValue::Kind::Text;
        v.text = entered.mid(1);
        if (v.text.isEmpty()) v.kind = CellValue::Kind::Empty;
        return v;
    }
    if (const std::optional<NumberParts> m = numberParts(entered)) {
        const bool thousands = m->whole.contains(u',');
        bool ok = false;
        double d = 0;
        if (const std::optional<double> quick = shortDecimal(m->sign, m->whole, m->decimals, m->exponent)) {
            d = *quick;
            ok = true;
        } else {
            QString digits = m->whole.toString();
            digits.remove(u',');
            QString number = m->sign.toString() + (digits.isEmpty() ? QStringLiteral("0") : digits);
            if (!m->decimals.isEmpty()) number += u'.' + m->decimals.toString();
            if (!m->exponent.isEmpty()) number += u'e' + m->exponent.toString();
            d = number.toDouble(&ok);
        }
        if (ok && !(thousands && !m->exponent.isEmpty())) {
            v.kind = CellValue::Kind::Number;
            v.number = d;
            v.text = entered;
            v.thousands = thousands;
            v.decimals = int(m->decimals.size());
            return v;
        }
    }
    v.kind = CellValue::Kind::Text;
    v.text = entered;
    return v;
}

// Letters count from A = 1 with no zero, hence the subtraction before each division. For 28, 27 %
// 26 = 1 gives B and 27 / 26 = 1 leaves 1, which gives A in front: "AB". Zero or less gives an
// empty string.
QString ColumnLetters(int column)
{
    QString s;
    while (column > 0) {
        const int d = (column - 1) % 26;
        s.prepend(QChar(u'A' + d));
        column = (column - 1) / 26;
    }
    return s;
}

// The reverse of ColumnLetters(): "AB" is 1 * 26 + 2 = 28. Returns 0 for anything that is no
// column of the sheet; callers must test for it. Limiting the length first keeps the sum small.
int ColumnNumber(const QString &letters)
{
    if (letters.isEmpty() || letters.size() > 3) return 0;
    int n = 0;
    for (QChar ch : letters) {
        const char16_t c = ch.toUpper().unicode();
        if (c < u'A' || c > u'Z') return 0;
        n = n * 26 + (c - u'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

namespace {

struct Ref {
    int row = 0;     // 0: whole column
    int column = 0;
};

std::optional<Ref> parseRef(const QString &text)
{
    // Takes "B4", "$B$4" and a bare "B". Seven digits at most always fit an int.
    static const QRegularExpression re(QStringLiteral(R"(^\$?([A-Za-z]{1,3})(?:\$?(\d{1,7}))?$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    Ref r;
    r.column = ColumnNumber(m.captured(1));
    if (r.column == 0) return std::nullopt;
    if (m.capturedLength(2) > 0) {
        r.row = m.captured(2).toInt();
        // A written row 0 is refused, so row 0 in a Ref can only mean that no row was given.
        if (r.row < 1 || r.row > kMaxRows) return std::nullopt;
    }
    return r;
}

// The corners may come in either order: B4:A1 gives rows 1 to 4 and columns 1 to 2. Either both
// rows are given or neither; ParseAddress() sees to that.
Area areaOf(const Ref &a, const Ref &b)
{
    Area area;
    area.col1 = std::min(a.column, b.column);
    area.col2 = std::max(a.column, b.column);
    if (a.row == 0 && b.row == 0) {
        area.row1 = 1;
        area.row2 = kMaxRows;
    } else {
        area.row1 = std::min(a.row, b.row);
        area.row2 = std::max(a.row, b.row);
    }
    return area;
}

bool intersects(const Area &a, const Area &b)
{
    // The ends are inclusive: A1:B2 and B2:C3 meet in B2 and so intersect.
    return a.row1 <= b.row2 && b.row1 <= a.row2 && a.col1 <= b.col2 && b.col1 <= a.col2;
}

// Relies on facing sides lying two places apart in Edge.
Edge opposite(Edge e) { return Edge((int(e) + 2) % 4); }

} // namespace

// A single part must name a cell, so a whole column has to be written "B:B", not "B". Two parts
// must both have rows or both lack them: "A1:B" is refused.
Area ParseAddress(const QString &address)
{
    const QStringList parts = address.split(u':');
    if (parts.size() == 1) {
        const auto r = parseRef(parts[0]);
        if (r && r->row != 0) return areaOf(*r, *r);
    } else if (parts.size() == 2) {
        const auto a = parseRef(parts[0]);
        const auto b = parseRef(parts[1]);
        if (a && b && (a->row == 0) == (b->row == 0)) return areaOf(*a, *b);
    }
    throw ExcelError(QStringLiteral("셀 주소가 올바르지 않습니다: %1").arg(address));
}

// ---- Font, interior, borders ----------------------------------------------------

void Font::setName(const QString &name)
{
    // Capturing by reference works because changeFormat() has finished with the function when it
    // returns.
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.fontName = name; });
}

void Font::setSize(double points)
{
    if (points < 1 || points > 409) throw ExcelError(QStringLiteral("글꼴 크기가 올바르지 않습니다."));
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.fontSize = points; });
}

void Font::setBold(bool on)
{
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.bold = on; });
}

void Font::setItalic(bool on)
{
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.italic = on; });
}

void Font::setColor(int color)
{
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.fontColor = color; });
}

// A style replaces both flags, so "Bold" also turns italic off. The Korean names must match
// exactly; the English ones ignore case. An unknown name throws before a cell is touched.
void Font::setFontStyle(const QString &style)
{
    const QString s = style.trimmed();
    bool bold = false, italic = false;
    if (s == u"보통" || s.compare(u"Regular", Qt::CaseInsensitive) == 0) {
    } else if (s == u"굵게" || s.compare(u"Bold", Qt::CaseInsensitive) == 0) {
        bold = true;
    } else if (s == u"기울임꼴" || s.compare(u"Italic", Qt::CaseInsensitive) == 0) {
        italic = true;
    } else if (s == u"굵은 기울임꼴" || s.compare(u"Bold Italic", Qt::CaseInsensitive) == 0) {
        bold = italic = true;
    } else {
        throw ExcelError(QStringLiteral("글꼴 스타일이 올바르지 않습니다: %1").arg(style));
    }
    sheet_->changeFormat(area_, [&](CellFormat &f) {
        f.bold = bold;
        f.italic = italic;
    });
}

void Interior::setColor(int color)
{
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.interiorColor = color; });
}

// Checks the index here because the switches in changeBorders() have no default case. 0, which
// stands there for all sides, is not accepted as an item.
Borders Borders::Item(int index) const
{
    switch (index) {
    case xlLeft: case xlTop: case xlRight: case xlBottom:
    case xlEdgeLeft: case xlEdgeTop: case xlEdgeBottom: case xlEdgeRight:
    case xlInsideVertical: case xlInsideHorizontal:
        return Borders(sheet_, area_, index);
    default:
        throw ExcelError(QStringLiteral("테두리 항목이 올바르지 않습니다: %1").arg(index));
    }
}

namespace {

void checkLineStyle(int style)
{
    switch (style) {
    case xlContinuous: case xlDash: case xlDot: case xlDouble: case xlDashDot:
    case xlDashDotDot: case xlSlantDashDot: case xlLineStyleNone:
        return;
    default:
        throw ExcelError(QStringLiteral("선 스타일이 올바르지 않습니다: %1").arg(style));
    }
}

void checkWeight(int weight)
{
    if (weight != xlHairline && weight != xlThin && weight != xlMedium && weight != xlThick)
        throw ExcelError(QStringLiteral("선 굵기가 올바르지 않습니다: %1").arg(weight));
}

// A weight or a colour given to a side without a line draws a continuous
// line of that weight or colour, as the object model does.
void drawn(Border &b)
{
    if (!b.visible()) b.lineStyle = xlContinuous;
}

} // namespace

void Borders::setLineStyle(int style)
{
    checkLineStyle(style);
    // Unlike weight and colour, the style must not go through drawn(), which would turn
    // xlLineStyleNone straight back into a continuous line.
    change([style](Border &b) { b.lineStyle = style; });
}

void Borders::setWeight(int weight)
{
    checkWeight(weight);
    change([weight](Border &b) {
        b.weight = weight;
        drawn(b);
    });
}

void Borders::setColor(int color)
{
    change([color](Border &b) {
        b.color = color;
        drawn(b);
    });
}

// Each of the three sets its part of a side whatever the side was, and the
// last two draw it when the first left it without a line: once each, in this
// order, reads as each change over the whole range in turn.
void Borders::setLine(std::optional<int> style, std::optional<int> weight, std::optional<int> color)
{
    // Both checks come before the change, so a wrong weight does not leave a new style on part of
    // the range.
    if (style) checkLineStyle(*style);
    if (weight) checkWeight(*weight);
    change([style, weight, color](Border &b) {
        if (style) b.lineStyle = *style;
        if (weight) {
            b.weight = *weight;
            drawn(b);
        }
        if (color) {
            b.color = *color;
            drawn(b);
        }
    });
}

void Borders::change(const std::function<void(Border &)> &fn) const
{
    sheet_->changeBorders(area_, item_, fn);
}

// ---- Range ------------------------------------------------------------------------

void Range::setValue(const QString &entered) { sheet_->setValue(area_, ConvertEntry(entered)); }

void Range::setValue(double number)
{
    CellValue v;
    v.kind = CellValue::Kind::Number;
    v.number = number;
    // Fifteen significant digits hide binary rounding in the text: 0.1 + 0.2 reads as 0.3, while
    // number keeps the full double.
    v.text = QString::number(number, 'g', 15);
    sheet_->setValue(area_, v);
}

QString Range::value() const
{
    // Only the upper left cell of the range is read, and a cell that was never made gives an empty
    // text.
    const CellValue v = sheet_->cellValue(area_.row1, area_.col1);
    return v.text;
}

void Range::Merge() { sheet_->merge(area_); }

void Range::setHorizontalAlignment(int alignment)
{
    if (alignment != xlCenter && alignment != xlLeft && alignment != xlRight && alignment != xlGeneral)
        throw ExcelError(QStringLiteral("맞춤 값이 올바르지 않습니다: %1").arg(alignment));
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.horizontalAlignment = alignment; });
}

void Range::setVerticalAlignment(int alignment)
{
    if (alignment != xlCenter && alignment != xlTop && alignment != xlBottom)
        throw ExcelError(QStringLiteral("맞춤 값이 올바르지 않습니다: %1").arg(alignment));
    sheet_->changeFormat(area_, [&](CellFormat &f) { f.verticalAlignment = alignment; });
}

void Range::setColumnWidth(double width) { sheet_->setColumnWidth(area_, width); }

void Range::setRowHeight(double points) { sheet_->setRowHeight(area_, points); }

void Range::Select()
{
    // Selecting a range also makes its sheet the active one.
    sheet_->Select();
    sheet_->selection_ = area_;
}

// ---- Worksheet ----------------------------------------------------------------------

void Worksheet::setName(const QString &name)
{
    static const QRegularExpression bad(QStringLiteral(R"([:\\/?*\[\]])"));
    if (name.isEmpty() || name.size() > 31 || name.contains(bad) || name.startsWith(u'\'')
        || name.endsWith(u'\''))
        throw ExcelError(QStringLiteral("시트 이름으로 쓸 수 없습니다: %1").arg(name));
    // Finding this sheet itself is allowed, so "Data" can be renamed "DATA".
    if (const Worksheet *other = book_->sheetNamed(name); other && other != this)
        throw ExcelError(QStringLiteral("같은 이름의 시트가 이미 있습니다: %1").arg(name));
    // The old key must go before the new one is added: for a change of case only the keys are
    // equal, and removing last would delete the new entry.
    book_->byName_.remove(Workbook::nameKey(name_));
    name_ = name;
    book_->byName_.insert(Workbook::nameKey(name_), this);
}

void Worksheet::Select() { book_->active_ = this; }

Range Worksheet::Cells(int row, int column)
{
    Area a{row, column, row, column};
    checkArea(a);
    return excel::Range(this, a);
}

Range Worksheet::Columns() { return excel::Range(this, Area{1, 1, kMaxRows, kMaxColumns}); }

Range Worksheet::Columns(int column)
{
    Area a{1, column, kMaxRows, column};
    checkArea(a);
    return excel::Range(this, a);
}

Range Worksheet::Range(const QString &address) { return excel::Range(this, ParseAddress(address)); }

// Gives the smallest area holding both addresses: "B2" with "A5:C6" becomes A2:C6.
Range Worksheet::Range(const QString &from, const QString &to)
{
    const Area a = ParseAddress(from);
    const Area b = ParseAddress(to);
    Area u{std::min(a.row1, b.row1), std::min(a.col1, b.col1), std::max(a.row2, b.row2),
           std::max(a.col2, b.col2)};
    return excel::Range(this, u);
}

void Worksheet::checkArea(const Area &a) const
{
    if (a.row1 < 1 || a.col1 < 1 || a.row2 > kMaxRows || a.col2 > kMaxColumns || a.row1 > a.row2
        || a.col1 > a.col2)
        throw ExcelError(QStringLiteral("셀 위치가 올바르지 않습니다: 행 %1, 열 %2").arg(a.row1).arg(a.col1));
}

CellValue Worksheet::cellValue(int row, int column) const
{
    const Cell *c = findCell(row, column);
    return c ? c->value : CellValue{};
}

// A cell not yet made shows the format it would start with, without being made.
CellFormat Worksheet::cellFormat(int row, int column) const
{
    if (const Cell *c = findCell(row, column)) return book_->format(c->format);
    return columnOrSheetFormat(column);
}

// Remembers the number of a column's format, so making many cells does not hash the same format
// each time. changeFormat() clears these numbers whenever column formats change.
unsigned Worksheet::columnFormatId(int column) const
{
    auto it = columnFormatIds_.find(column);
    if (it == columnFormatIds_.end())
        it = columnFormatIds_.emplace(column, book_->store().formats().id(columnOrSheetFormat(column))).first;
    return it->second;
}

const CellFormat &Worksheet::columnOrSheetFormat(int column) const
{
    if (const auto it = columnFormats_.find(column); it != columnFormats_.end()) return it->second;
    return allColumns_;
}

std::optional<double> Worksheet::columnWidth(int column) const
{
    const auto it = columnWidths_.find(column);
    if (it == columnWidths_.end()) return std::nullopt;
    return it->second;
}

// Returns the block holding a row, made or brought back from the file if need be. The last block
// is remembered, as calls tend to stay in one; the pointer counts on blocks_ keeping its elements
// in place. Bringing a block back may park others, but relieve() spares those around the given
// row, so the block returned stays in memory.
detail::CellBlock &Worksheet::block(int row) const
{
    const int no = (row - 1) / detail::CellBlock::kRows;
    detail::CellBlock *b = lastBlock_;
    if (no != lastBlockNo_ || !b) {
        b = &blocks_[no];
        lastBlockNo_ = no;
        lastBlock_ = b;
    }
    // The tick orders blocks by last use; Workbook::relieve() parks the ones with the lowest
    // first.
    b->lastUse = book_->store().tick();
    if (b->parked) {
        book_->store().unpark(*b);
        // Also a block only read is back in memory: room is made beside it.
        relieve(row);
    } else if (b->rows.empty()) {
        b->rows.resize(detail::CellBlock::kRows);
    }
    return *b;
}

namespace {

// Needs the row sorted by column. Returns the cell, or the place where it would have to be
// inserted.
RowCells::iterator columnAt(RowCells &cells, int column)
{
    return std::lower_bound(cells.begin(), cells.end(), column,
                            [](const std::pair<int, SheetCell> &c, int col) { return c.first < col; });
}

} // namespace

// Makes neither cells nor blocks: a row whose block does not exist gives null. It may still bring
// a parked block back, so even reading can park other blocks.
Worksheet::Cell *Worksheet::findCell(int row, int column) const
{
    const int no = (row - 1) / detail::CellBlock::kRows;
    if (no != lastBlockNo_ && !blocks_.count(no)) return nullptr;
    RowCells &cells = block(row).rows[size_t((row - 1) % detail::CellBlock::kRows)];
    const auto it = columnAt(cells, column);
    return it != cells.end() && it->first == column ? &it->second : nullptr;
}

// The reference holds only until another cell is inserted in the same row or the block is parked.
Worksheet::Cell &Worksheet::cell(int row, int column)
{
    detail::CellBlock &b = block(row);
    RowCells &cells = b.rows[size_t((row - 1) % detail::CellBlock::kRows)];
    auto it = columnAt(cells, column);
    if (it == cells.end() || it->first != column) {
        // A new cell starts with its column's format.
        it = cells.insert(it, {column, SheetCell{CellValue{}, columnFormatId(column)}});
        ++b.cells;
        book_->store().added(1);
    }
    return it->second;
}

// Makes all cells from col1 to col2 exist. With cells in columns 1, 3 and 7 and a call for 2 to 4,
// want is 3 and have is 1, and the row becomes 1, 2, 3, 4, 7. Iterators taken before the call are
// no longer good, so the caller searches again.
RowCells &Worksheet::madeCells(int row, int col1, int col2)
{
    detail::CellBlock &b = block(row);
    RowCells &cells = b.rows[size_t((row - 1) % detail::CellBlock::kRows)];
    const auto from = columnAt(cells, col1);
    auto to = from;
    while (to != cells.end() && to->first <= col2) ++to;
    const size_t want = size_t(col2 - col1 + 1), have = size_t(to - from);
    if (have == want) return cells;
    // The row made again in one go rather than a cell inserted at a time.
    RowCells merged;
    merged.reserve(cells.size() + want - have);
    merged.insert(merged.end(), std::make_move_iterator(cells.begin()), std::make_move_iterator(from));
    auto old = from;
    for (int c = col1; c <= col2; ++c) {
        if (old != to && old->first == c) merged.push_back(std::move(*old++));
        else merged.push_back({c, SheetCell{CellValue{}, columnFormatId(c)}});   // its column's format
    }
    merged.insert(merged.end(), std::make_move_iterator(to), std::make_move_iterator(cells.end()));
    cells.swap(merged);
    b.cells += want - have;
    book_->store().added(want - have);
    return cells;
}

void Worksheet::relieve(int row) const
{
    if (!book_->store().overBudget()) return;
    const int k = detail::CellBlock::kRows;
    // Keeps the blocks of the rows from row - 1 to row + 1, held inside the sheet, because a
    // border change also writes to the rows above and below.
    book_->relieve(this, std::max(row - 2, 0) / k, std::min(row, kMaxRows - 1) / k);
}

// Passes on the rows that hold cells. A parked block is read into a local copy and stays parked,
// so walking the whole sheet does not fill memory again. The cells handed to fn must not be kept
// after it returns.
void Worksheet::forEachRow(const std::function<void(int row, const RowCells &cells)> &fn) const
{
    for (const auto &[no, b] : blocks_) {
        std::vector<RowCells> parked;
        const std::vector<RowCells> &rows = b.parked ? (parked = book_->store().read(b)) : b.rows;
        for (size_t i = 0; i < rows.size(); ++i)
            if (!rows[i].empty()) fn(no * detail::CellBlock::kRows + int(i) + 1, rows[i]);
    }
}

CellFormat &Worksheet::columnFormat(int column)
{
    auto it = columnFormats_.find(column);
    // A column's own format starts as a copy of the one for all columns and then goes its own way.
    if (it == columnFormats_.end()) it = columnFormats_.emplace(column, allColumns_).first;
    return it->second;
}

void Worksheet::changeMadeCells(int col1, int col2, detail::FormatChange &change)
{
    for (auto &[no, b] : blocks_) {
        // Room is made before the block is fetched; parking while its rows are being walked would
        // free them. block() finds the number present, so nothing is added to blocks_ during the
        // loop.
        relieve(no * detail::CellBlock::kRows + 1);
        for (RowCells &cells : block(no * detail::CellBlock::kRows + 1).rows)
            for (auto it = columnAt(cells, col1); it != cells.end() && it->first <= col2; ++it)
                it->second.format = change(it->second.format);
    }
}

// Whole columns are changed without making cells: the column formats take the change for cells
// made later, and the cells already made are changed one by one, since each carries its own format
// number. Any smaller area has all its cells made.
void Worksheet::changeFormat(const Area &a, const std::function<void(CellFormat &)> &fn)
{
    checkArea(a);
    detail::FormatChange change(book_->store().formats(), fn);
    if (a.wholeColumns()) {
        // These numbers belong to the formats as they were, and new cells would otherwise start
        // with the old look.
        columnFormatIds_.clear();
        if (a.allColumns()) {
            fn(allColumns_);
            // Columns with a format of their own no longer follow allColumns_, so each needs the
            // change too.
            for (auto &[c, f] : columnFormats_) fn(f);
        } else {
            for (int c = a.col1; c <= a.col2; ++c) fn(columnFormat(c));
        }
        changeMadeCells(a.col1, a.col2, change);
        return;
    }
    for (int r = a.row1; r <= a.row2; ++r) {
        relieve(r);
        for (int c = a.col1; c <= a.col2; ++c) {
            Cell &made = cell(r, c);
            made.format = change(made.format);
        }
    }
}

const CellFormat &Workbook::format(unsigned id) const { return store_->formats().format(id); }

// Changes one side of a cell and gives the neighbour's facing side the same line, so both cells
// agree on the edge they share. The neighbour is made if needed, even outside the range; at the
// sheet's outline there is none.
void Worksheet::changeEdge(int row, int column, Edge edge, detail::FormatChange &side, detail::BorderCopy &facing)
{
    Cell &mine = cell(row, column);
    mine.format = side(mine.format);
    // Copied before the neighbour is made: making it may move this row's cells.
    const Border line = book_->format(mine.format).borders[edge];
    int nr = row, nc = column;
    switch (edge) {
    case EdgeLeft: --nc; break;
    case EdgeRight: ++nc; break;
    case EdgeTop: --nr; break;
    case EdgeBottom: ++nr; break;
    }
    if (nr >= 1 && nr <= kMaxRows && nc >= 1 && nc <= kMaxColumns) {
        Cell &next = cell(nr, nc);
        next.format = facing(next.format, opposite(edge), line);
    }
}

// The whole-column counterpart of changeEdge(). Left and right sides are passed on to the column
// beside; top and bottom have no column to pass to. The line passed on is that of the column's own
// format.
void Worksheet::changeColumnEdge(int column, Edge edge, const std::function<void(Border &)> &fn)
{
    const Area col{1, column, kMaxRows, column};
    changeFormat(col, [&](CellFormat &f) { fn(f.borders[edge]); });
    if (edge == EdgeTop || edge == EdgeBottom) return;
    const int other = edge == EdgeLeft ? column - 1 : column + 1;
    if (other < 1 || other > kMaxColumns) return;
    // A copy, because giving the neighbour column its own format adds to columnFormats_.
    const Border line = columnFormat(column).borders[edge];
    changeFormat(Area{1, other, kMaxRows, other},
                 [&](CellFormat &f) { f.borders[opposite(edge)] = line; });
}

void Worksheet::changeBorders(const Area &a, int item, const std::function<void(Border &)> &fn)
{
    checkArea(a);
    if (a.wholeColumns()) {
        if (a.allColumns() || item == 0) {
            // Every side of every cell: the neighbours' facing sides are
            // inside the change or beyond the sheet's outline.
            changeFormat(a, [&](CellFormat &f) {
                for (Border &b : f.borders) fn(b);
            });
            if (!a.allColumns()) {
                // The outer sides go through fn a second time here so that the columns outside get
                // them. That is harmless because the functions Borders passes set fixed values,
                // and repeating them gives the same line.
                if (a.col1 > 1) changeColumnEdge(a.col1, EdgeLeft, fn);
                if (a.col2 < kMaxColumns) changeColumnEdge(a.col2, EdgeRight, fn);
            }
            return;
        }
        for (int c = a.col1; c <= a.col2; ++c) {
            const bool first = c == a.col1, last = c == a.col2;
            switch (item) {
            case xlLeft: changeColumnEdge(c, EdgeLeft, fn); break;
            case xlRight: changeColumnEdge(c, EdgeRight, fn); break;
            case xlTop: case xlBottom: case xlEdgeTop: case xlEdgeBottom: case xlInsideHorizontal:
                // Whole columns have no rows above or below: the sides are the cells'.
                changeFormat(Area{1, c, kMaxRows, c}, [&](CellFormat &f) {
                    fn(f.borders[item == xlTop || item == xlEdgeTop ? EdgeTop : EdgeBottom]);
                });
                break;
            case xlEdgeLeft: if (first) changeColumnEdge(c, EdgeLeft, fn); break;
            case xlEdgeRight: if (last) changeColumnEdge(c, EdgeRight, fn); break;
            // For A:C this changes the right sides of A and B, and changeColumnEdge() gives B and
            // C the matching left sides.
            case xlInsideVertical: if (!last) changeColumnEdge(c, EdgeRight, fn); break;
            }
        }
        return;
    }
    if (item == 0) {
        changeAllSides(a, fn);
        return;
    }
    detail::FormatTable &table = book_->store().formats();
    // One FormatChange for each side: it remembers results by format number alone, so sharing one
    // between sides would return a result meant for another side.
    std::array<std::optional<detail::FormatChange>, 4> sides;   // made as met
    detail::BorderCopy facing(table);
    for (int r = a.row1; r <= a.row2; ++r) {
        relieve(r);
        for (int c = a.col1; c <= a.col2; ++c) {
            const bool top = r == a.row1, bottom = r == a.row2, left = c == a.col1, right = c == a.col2;
            auto edge = [&](Edge e) {
                auto &side = sides[size_t(e)];
                // The side is captured by value because the stored function outlives this call of
                // the lambda.
                if (!side) side.emplace(table, [&fn, e](CellFormat &f) { fn(f.borders[e]); });
                changeEdge(r, c, e, *side, facing);
            };
            switch (item) {
            case 0: edge(EdgeLeft); edge(EdgeTop); edge(EdgeRight); edge(EdgeBottom); break;
            case xlLeft: edge(EdgeLeft); break;
            case xlTop: edge(EdgeTop); break;
            case xlRight: edge(EdgeRight); break;
            case xlBottom: edge(EdgeBottom); break;
            // The edge items touch only cells on that side of the range: for B2:C3, xlEdgeLeft
            // changes B2 and B3. The plain items above change the side of every cell.
            case xlEdgeLeft: if (left) edge(EdgeLeft); break;
            case xlEdgeTop: if (top) edge(EdgeTop); break;
            case xlEdgeRight: if (right) edge(EdgeRight); break;
            case xlEdgeBottom: if (bottom) edge(EdgeBottom); break;
            case xlInsideVertical: if (!right) edge(EdgeRight); break;
            case xlInsideHorizontal: if (!bottom) edge(EdgeBottom); break;
            }
        }
    }
}

// Side by side, the changes run as follows. A line inside the range is
// changed from the first cell's side, passed on, changed again from the
// second cell's side and passed back: both read fn(fn(line)), the line as
// it was on the first (left or upper) cell. A side on the range's outline
// is changed once and passed on to the neighbour outside.
void Worksheet::changeAllSides(const Area &a, const std::function<void(Border &)> &fn)
{
    detail::FormatTable &table = book_->store().formats();
    detail::BorderCopy facing(table);
    auto once = [&](Border b) {
        fn(b);
        return b;
    };
    auto twice = [&](Border b) {
        fn(b);
        fn(b);
        return b;
    };
    // A cell's result depends on its format, the lines it takes over from
    // the cells left of and above it, and where it lies in the range.
    struct Made {
        unsigned from;
        Border left, top;
        unsigned place;
        unsigned to;
    };
    std::vector<Made> made;
    // Lines passed on to the cells around the range, once a row is done.
    struct Pass {
        int row, column;
        Edge side;
        Border line;
    };
    std::vector<Pass> passes;
    const size_t width = size_t(a.col2 - a.col1 + 1);
    // The lines must be kept as they were, because the cells they come from already have new
    // formats when the next cell or row needs them.
    std::vector<Border> above(width), below(width);   // the bottoms of the row above and this row, as they were
    for (int r = a.row1; r <= a.row2; ++r) {
        relieve(r);
        const bool top = r == a.row1, bottom = r == a.row2;
        RowCells &cells = madeCells(r, a.col1, a.col2);
        // Searched after madeCells(), which may have replaced the row's contents. The cells from
        // col1 to col2 now lie next to each other, so an offset finds each one.
        const auto firstCell = columnAt(cells, a.col1);
        Border left;   // the right side of the cell to the left, as it was
        for (size_t i = 0; i < width; ++i) {
            const int c = a.col1 + int(i);
            const bool first = i == 0, last = i + 1 == width;
            SheetCell &mine = (firstCell + std::ptrdiff_t(i))->second;
            const unsigned from = mine.format;
            // Copied, since table.id() below may grow the list of formats and move them.
            const std::array<Border, 4> was = book_->format(from).borders;
            // One bit for each outline the cell touches: top 1, bottom 2, first column 4, last
            // column 8. The upper left cell of a 2 by 2 range has 1 + 4 = 5, the one to its right
            // 1 + 8 = 9.
            const unsigned place = unsigned(top) | unsigned(bottom) << 1 | unsigned(first) << 2 | unsigned(last) << 3;
            // On the outline nothing is taken over, so a blank line is used there and the lookup
            // does not depend on leftovers.
            const Border takenLeft = first ? Border{} : left, takenTop = top ? Border{} : above[i];
            auto it = std::find_if(made.begin(), made.end(), [&](const Made &m) {
                return m.from == from && m.place == place && m.left == takenLeft && m.top == takenTop;
            });
            if (it == made.end()) {
                CellFormat f = book_->format(from);
                // Inside the range the cell's own left line is given up for the right line of the
                // cell before it, so both end with the same result.
                f.borders[EdgeLeft] = first ? once(was[EdgeLeft]) : twice(takenLeft);
                f.borders[EdgeTop] = top ? once(was[EdgeTop]) : twice(takenTop);
                f.borders[EdgeRight] = last ? once(was[EdgeRight]) : twice(was[EdgeRight]);
                f.borders[EdgeBottom] = bottom ? once(was[EdgeBottom]) : twice(was[EdgeBottom]);
                if (made.size() == 64) made.clear();
                made.push_back({from, takenLeft, takenTop, place, table.id(f)});
                it = made.end() - 1;
            }
            mine.format = it->to;
            // The old line, not the new one: the next cell applies both changes to it itself.
            left = was[EdgeRight];
            below[i] = was[EdgeBottom];
            // Inner cells need to pass nothing on, as their neighbours work out the shared lines
            // themselves.
            if (!(first || last || top || bottom)) continue;
            const std::array<Border, 4> now = book_->format(it->to).borders;
            if (first && c > 1) passes.push_back({r, c - 1, EdgeRight, now[EdgeLeft]});
            if (last && c < kMaxColumns) passes.push_back({r, c + 1, EdgeLeft, now[EdgeRight]});
            if (top && r > 1) passes.push_back({r - 1, c, EdgeBottom, now[EdgeTop]});
            if (bottom && r < kMaxRows) passes.push_back({r + 1, c, EdgeTop, now[EdgeBottom]});
        }
        // Made after this row's cells are done with: making a cell may move them.
        for (const Pass &p : passes) {
            Cell &next = cell(p.row, p.column);
            next.format = facing(next.format, p.side, p.line);
        }
        passes.clear();
        // This row's old bottoms become the lines above the next row; the other vector is
        // overwritten there.
        above.swap(below);
    }
}

void Worksheet::setValue(const Area &a, const CellValue &v)
{
    checkArea(a);
    if (a.wholeColumns())
        throw ExcelError(QStringLiteral("열 전체에는 값을 넣을 수 없습니다."));
    for (int r = a.row1; r <= a.row2; ++r) {
        relieve(r);
        // Only the value is replaced; a cell that exists keeps its format, and a new one starts
        // with its column's.
        for (int c = a.col1; c <= a.col2; ++c) cell(r, c).value = v;
    }
}

void Worksheet::merge(const Area &a)
{
    checkArea(a);
    if (a.wholeColumns()) throw ExcelError(QStringLiteral("열 전체는 병합할 수 없습니다."));
    // A single cell is no merge, and returning here also leaves an existing merge around it in
    // place.
    if (a.row1 == a.row2 && a.col1 == a.col2) return;
    // A new merge replaces the merges it overlaps; only the first cell's
    // value stays, as in the application.
    std::erase_if(merges_, [&](const Area &m) { return intersects(m, a); });
    merges_.push_back(a);
    // Goes through findCell(), so clearing values makes no cells. The formats of the covered cells
    // stay.
    for (int r = a.row1; r <= a.row2; ++r) {
        relieve(r);
        for (int c = a.col1; c <= a.col2; ++c)
            if (r != a.row1 || c != a.col1)
                if (Cell *made = findCell(r, c)) made->value = {};
    }
}

void Worksheet::setColumnWidth(const Area &a, double width)
{
    checkArea(a);
    if (width < 0 || width > 255) throw ExcelError(QStringLiteral("열 너비가 올바르지 않습니다."));
    if (a.allColumns()) {
        columnWidths_.clear();
        for (int c = 1; c <= kMaxColumns; ++c) columnWidths_[c] = width;
        return;
    }
    for (int c = a.col1; c <= a.col2; ++c) columnWidths_[c] = width;
}

void Worksheet::setRowHeight(const Area &a, double points)
{
    checkArea(a);
    if (points < 0 || points > 409) throw ExcelError(QStringLiteral("행 높이가 올바르지 않습니다."));
    if (a.wholeColumns()) {
        // The height becomes the default for all rows, and heights set earlier for single rows are
        // dropped so that they do not override it.
        defaultRowHeight_ = points;
        rowHeights_.clear();
        return;
    }
    for (int r = a.row1; r <= a.row2; ++r) rowHeights_[r] = points;
}

// ---- Workbook -----------------------------------------------------------------------

Workbook::Workbook(const QString &fileName, int sheets)
    : store_(std::make_unique<detail::CellStore>()), fileName_(fileName)
{
    // At least one sheet is made even when zero or fewer are asked for, since the first one
    // becomes active below.
    for (int i = 0; i < std::max(1, sheets); ++i) {
        sheets_.push_back(std::make_unique<Worksheet>(this, QStringLiteral("Sheet%1").arg(nextSheetNumber_++)));
        byName_.insert(nameKey(sheets_.back()->name()), sheets_.back().get());
    }
    active_ = sheets_.front().get();
}

// Names compare as QString::compare without case does, character by
// character in their simple case folding: equal names have equal keys.
QString Workbook::nameKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is joined so that a character beyond 16 bits is folded as a whole, and
        // the increment skips its second half. A lone surrogate goes through as it is.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name[++i].unicode());
        c = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(c)) {
            key += QChar(QChar::highSurrogate(c));
            key += QChar(QChar::lowSurrogate(c));
        } else {
            key += QChar(char16_t(c));
        }
    }
    return key;
}

Worksheet *Workbook::sheetNamed(const QString &name) const { return byName_.value(nameKey(name), nullptr); }

Workbook::~Workbook() = default;

// Parks the blocks used longest ago, from all sheets, until enough cells are freed. The blocks
// keepFrom to keepTo of the sheet being worked on are spared, because the caller may be about to
// use them. If too little else is in memory, the count can stay above the target.
void Workbook::relieve(const Worksheet *keep, int keepFrom, int keepTo)
{
    struct Held {
        unsigned long long lastUse;
        detail::CellBlock *block;
    };
    std::vector<Held> held;
    for (const auto &s : sheets_)
        for (auto &[no, b] : s->blocks_)
            if (!b.parked && !b.rows.empty() && !(s.get() == keep && no >= keepFrom && no <= keepTo))
                held.push_back({b.lastUse, &b});
    std::sort(held.begin(), held.end(), [](const Held &a, const Held &b) { return a.lastUse < b.lastUse; });
    // Three quarters of the budget: 131072 - 32768 = 98304 cells. Stopping lower than the limit
    // keeps the next few cells from starting another round.
    const size_t target = detail::CellStore::kBudget - detail::CellStore::kBudget / 4;
    for (const Held &h : held) {
        if (store_->resident() <= target) break;
        store_->park(*h.block);
    }
}

Worksheet &Workbook::Worksheets(int index)
{
    if (index < 1 || index > count())
        throw ExcelError(QStringLiteral("%1번째 시트가 없습니다.").arg(index));
    return *sheets_[size_t(index - 1)];
}

Worksheet &Workbook::Worksheets(const QString &name)
{
    if (Worksheet *s = sheetNamed(name)) return *s;
    throw ExcelError(QStringLiteral("시트가 없습니다: %1").arg(name));
}

int Workbook::activeIndex() const
{
    for (size_t i = 0; i < sheets_.size(); ++i)
        if (sheets_[i].get() == active_) return int(i) + 1;
    return 0;
}

Worksheet &Workbook::AddSheet(Worksheet *after)
{
    QString name;
    // Skips numbers whose name is already taken, for instance by a renamed sheet.
    do {
        name = QStringLiteral("Sheet%1").arg(nextSheetNumber_++);
    } while (sheetNamed(name));
    auto sheet = std::make_unique<Worksheet>(this, name);
    Worksheet *made = sheet.get();
    byName_.insert(nameKey(name), made);
    // Without a given sheet the new one goes before the active sheet; with one, directly behind
    // it. A sheet that is not in this workbook is not found, and the new one goes to the end.
    auto pos = std::find_if(sheets_.begin(), sheets_.end(),
                            [&](const auto &s) { return s.get() == (after ? after : active_); });
    if (after && pos != sheets_.end()) ++pos;
    sheets_.insert(pos, std::move(sheet));
    active_ = made;
    return *made;
}

// ---- Application ----------------------------------------------------------------------

namespace {

// Every file this program writes into an output folder, workbooks and the
// notes of their opening alike, begins so.
const QString kFilePrefix = QStringLiteral("JaxoExcel-");

// How long the desktop's opener gets to say it found no program.
constexpr int kOpenVerdictMs = 4000;

// xdg-open exits with a status other than 0 when no program takes the file;
// Qt starts it detached and never learns that. So it runs under a shell that
// notes its status beside the workbook. An opener still running when the
// wait ends has started a program in its own place.
bool OpenOnDesktop(const QString &path)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (xdgOpen.isEmpty()) return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    const QString status = path + QStringLiteral(".opened");
    // A note left from earlier would otherwise be read as the answer to this opening.
    QFile::remove(status);
    if (!QProcess::startDetached(QStringLiteral("/bin/sh"),
                                 {QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\"; echo $? > \"$2\""), xdgOpen,
                                  path, status}))
        return false;
    const QDeadlineTimer deadline(kOpenVerdictMs);
    while (!deadline.hasExpired()) {
        QFile note(status);
        if (note.open(QIODevice::ReadOnly)) {
            const QByteArray code = note.readAll().trimmed();
            // The shell creates the file before echo writes to it, so an empty note means the
            // answer is still to come.
            if (!code.isEmpty()) {
                note.close();
                QFile::remove(status);
                return code == "0";
            }
        }
        QThread::msleep(50);
    }
    return true;
}

Application::Opener &opener()
{
    // Held in a function so that it exists before its first use, and returned by reference so that
    // SetDesktopOpener() can replace it.
    static Application::Opener o = &OpenOnDesktop;
    return o;
}

constexpr int kSheetsInNewWorkbook = 3;

} // namespace

Application::Application(const QString &outputFolder) : folder_(outputFolder) {}

Application::~Application()
{
    // Workbooks never released leave no reserved, empty files behind.
    if (!released_)
        for (const auto &b : books_) QFile::remove(b->fileName());
}

Workbook &Application::AddWorkbook()
{
    if (!QDir().mkpath(folder_))
        throw ExcelError(QStringLiteral("작업 폴더를 만들 수 없습니다: %1").arg(folder_));
    // Creating the file reserves a unique name at once, so two exports into the same folder cannot
    // choose the same one. Removal is switched off because the path must outlive this object;
    // Release() saves the workbook there.
    QTemporaryFile reserve(QDir(folder_).filePath(kFilePrefix + QStringLiteral("XXXXXX.xlsx")));
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw ExcelError(QStringLiteral("통합 문서 파일을 만들 수 없습니다: %1").arg(reserve.errorString()));
    const QString path = reserve.fileName();
    reserve.close();
    books_.push_back(std::make_unique<Workbook>(path, kSheetsInNewWorkbook));
    return *books_.back();
}

Workbook &Application::Workbooks(int index)
{
    if (index < 1 || index > workbookCount())
        throw ExcelError(QStringLiteral("%1번째 통합 문서가 없습니다.").arg(index));
    return *books_[size_t(index - 1)];
}

Worksheet &Application::ActiveSheet()
{
    if (books_.empty()) throw ExcelError(QStringLiteral("열린 통합 문서가 없습니다."));
    // The workbook added last counts as the active one.
    return books_.back()->ActiveSheet();
}

QStringList Application::Release()
{
    QStringList written;
    if (released_) return written;
    // Set before saving, so a second call writes nothing and the destructor removes no files, even
    // when saving one of them throws.
    released_ = true;
    for (const auto &b : books_) {
        b->saveAs(b->fileName());
        written << b->fileName();
    }
    // Runs after every workbook has been saved, so a failed opening loses no data. The first
    // failure throws, and the remaining files are not opened.
    for (const QString &path : written)
        if (!opener()(path))
            throw ExcelError(QStringLiteral("통합 문서를 보여 줄 프로그램을 찾지 못했습니다.\n"
                                            "파일은 다음 위치에 저장되어 있습니다:\n%1\n"
                                            "프로그램을 다시 시작하면 지워지므로 필요하면 다른 곳에 복사해 두십시오.")
                                 .arg(QDir::toNativeSeparators(path)));
    return written;
}

void Application::RemoveOldWorkbooks(const QString &outputFolder)
{
    const QDir dir(outputFolder);
    // Only files beginning with the prefix are removed, which takes in the status notes left
    // beside workbooks; other files and subfolders stay.
    for (const QString &name : dir.entryList({kFilePrefix + u'*'}, QDir::Files)) QFile::remove(dir.filePath(name));
}

Application::Opener Application::SetDesktopOpener(Opener o)
{
    // The former opener is handed back so that the caller can put it in place again.
    Opener old = std::move(opener());
    opener() = std::move(o);
    return old;
}

} // namespace excel

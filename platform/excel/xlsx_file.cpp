// Writing a workbook of the in-memory model as an .xlsx file.

#include "excel.h"

#include <QFile>

#include <xlsxwriter.h>

#include <map>

namespace excel {

namespace {

lxw_color_t lxwColor(int color)
{
    const uint32_t r = uint32_t(color) & 0xFF, g = (uint32_t(color) >> 8) & 0xFF,
                   b = (uint32_t(color) >> 16) & 0xFF;
    const uint32_t rgb = (r << 16) | (g << 8) | b;
    // Zero is "automatic" to the library; black has its own value.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t lxwBorder(const Border &b)
{
    const bool medium = b.weight == xlMedium, thick = b.weight == xlThick;
    switch (b.lineStyle) {
    case xlLineStyleNone: return LXW_BORDER_NONE;
    case xlDash: return medium || thick ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xlDot: return LXW_BORDER_DOTTED;
    case xlDouble: return LXW_BORDER_DOUBLE;
    case xlDashDot: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case xlDashDotDot: return medium || thick ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case xlSlantDashDot: return LXW_BORDER_SLANT_DASH_DOT;
    default:
        if (b.weight == xlHairline) return LXW_BORDER_HAIR;
        if (medium) return LXW_BORDER_MEDIUM;
        if (thick) return LXW_BORDER_THICK;
        return LXW_BORDER_THIN;
    }
}

uint8_t lxwHorizontal(int a)
{
    switch (a) {
    case xlCenter: return LXW_ALIGN_CENTER;
    case xlLeft: return LXW_ALIGN_LEFT;
    case xlRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t lxwVertical(int a)
{
    switch (a) {
    case xlCenter: return LXW_ALIGN_VERTICAL_CENTER;
    case xlTop: return LXW_ALIGN_VERTICAL_TOP;
    case xlBottom: return LXW_ALIGN_VERTICAL_BOTTOM;
    default: return LXW_ALIGN_NONE;
    }
}

QString numberFormat(const CellValue &v)
{
    if (v.kind != CellValue::Kind::Number || !v.thousands) return {};
    return v.decimals > 0 ? QStringLiteral("#,##0.") + QString(v.decimals, u'0') : QStringLiteral("#,##0");
}

// One library format per distinct look, made on first use.
class Formats {
public:
    explicit Formats(lxw_workbook *wb) : wb_(wb) {}

    lxw_format *get(const CellFormat &f, const QString &numFormat = {})
    {
        if (f == CellFormat{} && numFormat.isEmpty()) return nullptr;
        const QString k = key(f) + u'|' + numFormat;
        if (auto it = made_.find(k); it != made_.end()) return it->second;
        lxw_format *x = workbook_add_format(wb_);
        if (f.fontName) format_set_font_name(x, f.fontName->toUtf8().constData());
        if (f.fontSize) format_set_font_size(x, *f.fontSize);
        if (f.bold.value_or(false)) format_set_bold(x);
        if (f.italic.value_or(false)) format_set_italic(x);
        if (f.fontColor) format_set_font_color(x, lxwColor(*f.fontColor));
        if (f.horizontalAlignment) format_set_align(x, lxwHorizontal(*f.horizontalAlignment));
        if (f.verticalAlignment) format_set_align(x, lxwVertical(*f.verticalAlignment));
        if (f.interiorColor) {
            format_set_pattern(x, LXW_PATTERN_SOLID);
            format_set_bg_color(x, lxwColor(*f.interiorColor));
        }
        const Border &l = f.borders[EdgeLeft], &t = f.borders[EdgeTop], &r = f.borders[EdgeRight],
                     &b = f.borders[EdgeBottom];
        if (l.visible()) { format_set_left(x, lxwBorder(l)); format_set_left_color(x, lxwColor(l.color)); }
        if (t.visible()) { format_set_top(x, lxwBorder(t)); format_set_top_color(x, lxwColor(t.color)); }
        if (r.visible()) { format_set_right(x, lxwBorder(r)); format_set_right_color(x, lxwColor(r.color)); }
        if (b.visible()) { format_set_bottom(x, lxwBorder(b)); format_set_bottom_color(x, lxwColor(b.color)); }
        if (!numFormat.isEmpty()) format_set_num_format(x, numFormat.toUtf8().constData());
        made_.emplace(k, x);
        return x;
    }

private:
    static QString key(const CellFormat &f)
    {
        QString k;
        k += f.fontName.value_or(QStringLiteral("-")) + u'|';
        k += QString::number(f.fontSize.value_or(-1)) + u'|';
        k += QString::number(f.bold ? int(*f.bold) : -1) + QString::number(f.italic ? int(*f.italic) : -1);
        k += u'|' + QString::number(f.fontColor.value_or(-1));
        k += u'|' + QString::number(f.horizontalAlignment.value_or(0));
        k += u'|' + QString::number(f.verticalAlignment.value_or(0));
        k += u'|' + QString::number(f.interiorColor.value_or(-1));
        for (const Border &b : f.borders)
            k += QStringLiteral("|%1,%2,%3").arg(b.lineStyle).arg(b.weight).arg(b.color);
        return k;
    }

    lxw_workbook *wb_;
    std::map<QString, lxw_format *> made_;
};

void check(lxw_error e, const QString &what)
{
    if (e != LXW_NO_ERROR)
        throw ExcelError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(lxw_strerror(e))));
}

double inches(std::optional<double> points) { return points ? *points / 72.0 : -1; }

void writeSheet(lxw_workbook *wb, Formats &formats, const Worksheet &s, bool active)
{
    lxw_worksheet *ws = workbook_add_worksheet(wb, s.name().toUtf8().constData());
    if (!ws) throw ExcelError(QStringLiteral("시트를 만들 수 없습니다: %1").arg(s.name()));

    const PageSetup &p = s.pageSetup();
    if (p.orientation == xlLandscape) worksheet_set_landscape(ws);
    if (p.orientation == xlPortrait) worksheet_set_portrait(ws);
    if (p.paperSize) worksheet_set_paper(ws, uint8_t(*p.paperSize));
    if (p.topMargin || p.bottomMargin || p.leftMargin || p.rightMargin)
        worksheet_set_margins(ws, inches(p.leftMargin), inches(p.rightMargin), inches(p.topMargin),
                              inches(p.bottomMargin));

    if (s.defaultRowHeight()) worksheet_set_default_row(ws, *s.defaultRowHeight(), LXW_FALSE);
    for (const auto &[row, h] : s.rowHeights()) check(worksheet_set_row(ws, lxw_row_t(row - 1), h, nullptr), s.name());

    // Columns in runs of the same width and format; past the last column
    // with a format or width of its own, one run to the sheet's end.
    auto widthOf = [&](int c) { return s.columnWidth(c).value_or(LXW_DEF_COL_WIDTH); };
    auto formatOf = [&](int c) -> const CellFormat & {
        const auto it = s.columnFormats().find(c);
        return it != s.columnFormats().end() ? it->second : s.allColumnsFormat();
    };
    auto setColumns = [&](int first, int last, double w, const CellFormat &f) {
        if (w != LXW_DEF_COL_WIDTH || !(f == CellFormat{}))
            check(worksheet_set_column(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), w, formats.get(f)), s.name());
    };
    int last = 0;
    if (!s.columnFormats().empty()) last = std::max(last, s.columnFormats().rbegin()->first);
    if (!s.columnWidths().empty()) last = std::max(last, s.columnWidths().rbegin()->first);
    for (int c = 1; c <= last;) {
        const double w = widthOf(c);
        const CellFormat &f = formatOf(c);
        int e = c;
        while (e < last && widthOf(e + 1) == w && formatOf(e + 1) == f) ++e;
        setColumns(c, e, w, f);
        c = e + 1;
    }
    if (last < kMaxColumns) setColumns(last + 1, kMaxColumns, LXW_DEF_COL_WIDTH, s.allColumnsFormat());

    for (const Area &m : s.merges()) {
        const CellFormat f = s.cellFormat(m.row1, m.col1);
        check(worksheet_merge_range(ws, lxw_row_t(m.row1 - 1), lxw_col_t(m.col1 - 1), lxw_row_t(m.row2 - 1),
                                    lxw_col_t(m.col2 - 1), "", formats.get(f)),
              s.name());
    }
    for (const auto &[rc, cell] : s.cells()) {
        const lxw_row_t r = lxw_row_t(rc.first - 1);
        const lxw_col_t c = lxw_col_t(rc.second - 1);
        lxw_format *f = formats.get(cell.format, numberFormat(cell.value));
        switch (cell.value.kind) {
        case CellValue::Kind::Text:
            check(worksheet_write_string(ws, r, c, cell.value.text.toUtf8().constData(), f), s.name());
            break;
        case CellValue::Kind::Number:
            check(worksheet_write_number(ws, r, c, cell.value.number, f), s.name());
            break;
        case CellValue::Kind::Empty:
            if (f) check(worksheet_write_blank(ws, r, c, f), s.name());
            break;
        }
    }
    if (active) {
        worksheet_activate(ws);
        const Area sel = s.selection();
        if (sel.row1 != 1 || sel.col1 != 1 || sel.row2 != 1 || sel.col2 != 1)
            worksheet_set_selection(ws, lxw_row_t(sel.row1 - 1), lxw_col_t(sel.col1 - 1),
                                    lxw_row_t(std::min(sel.row2, kMaxRows) - 1),
                                    lxw_col_t(std::min(sel.col2, kMaxColumns) - 1));
    }
}

} // namespace

void Workbook::saveAs(const QString &path) const
{
    const QByteArray name = QFile::encodeName(path);
    lxw_workbook *wb = workbook_new(name.constData());
    if (!wb) throw ExcelError(QStringLiteral("통합 문서 파일을 만들 수 없습니다: %1").arg(path));
    try {
        Formats formats(wb);
        for (int i = 1; i <= count(); ++i) writeSheet(wb, formats, sheet(i), i == activeIndex());
    } catch (...) {
        workbook_close(wb);
        QFile::remove(path);
        throw;
    }
    check(workbook_close(wb), QStringLiteral("통합 문서 파일을 저장할 수 없습니다"));
}

} // namespace excel

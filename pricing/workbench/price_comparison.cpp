/*
 * Gathers the distinct material prices of item rows and breakdown lines into one list by code, and
 * keeps such lists as tab-separated UTF-8 text under a header line. Build first makes sure the
 * stored file exists and can be read, then fills rows_ from the database alone. Removals change
 * rows_ in memory, and Save writes it out. The writer and the parser share one field order, so a
 * new column has to be added to both, to the field count and to the query.
 */
#include "price_comparison.h"

#include "program_folder.h"
#include "user_message.h"
#include "work_database.h"
#include "workbench_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <tuple>

namespace workbench {

namespace {

const QString kMagic = QStringLiteral("JaxoPriceList");
const QString kVersion = QStringLiteral("1");
// Must equal the number of fields SavePriceList joins and the indexes 0 to 11 that ParseRow reads;
// a row with another count is refused.
constexpr int kFields = 12;

// Keeps tabs and line ends inside a text from splitting its row. The backslash is doubled too, so
// that Unescape can tell a real tab, written as \t, from a typed backslash and t, written as \\t.
QString Escape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        switch (c.unicode()) {
        case u'\\': out += QStringLiteral("\\\\"); break;
        case u'\t': out += QStringLiteral("\\t"); break;
        case u'\n': out += QStringLiteral("\\n"); break;
        case u'\r': out += QStringLiteral("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QString> Unescape(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\') {
            out += s[i];
            continue;
        }
        // A backslash at the very end, like an unknown letter after one, makes the field invalid,
        // and through ParseRow the whole load fails.
        if (++i >= s.size()) return std::nullopt;
        switch (s[i].unicode()) {
        case u'\\': out += u'\\'; break;
        case u't': out += u'\t'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// Writes the fewest digits that read back as the same double, so prices survive saving and loading
// unchanged: 0.1 stays "0.1".
QString Number(double v) { return QString::number(v, 'g', QLocale::FloatingPointShortest); }

bool Fail(QString *error, const QString &text)
{
    if (error) *error = text;
    return false;
}

std::optional<PriceRow> ParseRow(const QString &line)
{
    // Splitting before unescaping is correct because tabs within texts are stored escaped. Empty
    // fields are kept, so a row without a page text still has twelve.
    const QStringList f = line.split(u'\t');
    if (f.size() != kFields) return std::nullopt;
    bool ok = true;
    auto number = [&](int i) {
        bool good = false;
        const double v = f[i].toDouble(&good);
        ok = ok && good;
        return v;
    };
    auto integer = [&](int i) {
        bool good = false;
        const int v = f[i].toInt(&good);
        ok = ok && good;
        return v;
    };
    auto text = [&](int i) {
        const auto t = Unescape(f[i]);
        ok = ok && t.has_value();
        return t.value_or(QString());
    };
    PriceRow r;
    r.NAME = text(0);
    r.STAN = text(1);
    r.UNIT = text(2);
    r.PCST11 = number(3);
    r.PCSTA = number(4);
    r.PAGEA = text(5);
    r.PCSTB = number(6);
    r.PAGEB = text(7);
    r.PCSTC = number(8);
    r.ICD1 = integer(9);
    r.ICD2 = integer(10);
    r.ICD3 = integer(11);
    if (!ok) return std::nullopt;
    return r;
}

const QString kPriceColumns = QStringLiteral("NAME, STAN, UNIT, PCST11, PCSTA, PAGEA, PCSTB, PAGEB, PCSTC");

// `codes` goes into the SQL text itself, so it must be a fixed column list as Build passes; only
// `abfs` is bound. The three code columns follow the nine price columns, hence indexes 9 to 11.
// DISTINCT drops only rows equal in all twelve, so one code may still return several prices.
std::vector<PriceRow> ReadMaterials(const QString &abfs, const QString &codes)
{
    std::vector<PriceRow> out;
    const QString sql = QStringLiteral("SELECT DISTINCT %1, %2 FROM NDTAIL WHERE ABFS = ? AND TAG = 'P' AND RECV = 0 "
                                       "ORDER BY %2, %1")
                            .arg(kPriceColumns, codes);
    for (db::Query &q = RunSql(false, sql, {abfs}); !q.eof(); q.next()) {
        PriceRow r;
        r.NAME = q.text(0);
        r.STAN = q.text(1);
        r.UNIT = q.text(2);
        r.PCST11 = q.toDouble(3);
        r.PCSTA = q.toDouble(4);
        r.PAGEA = q.text(5);
        r.PCSTB = q.toDouble(6);
        r.PAGEB = q.text(7);
        r.PCSTC = q.toDouble(8);
        r.ICD1 = q.toInt(9);
        r.ICD2 = q.toInt(10);
        r.ICD3 = q.toInt(11);
        out.push_back(r);
    }
    return out;
}

} // namespace

QString PriceListPath() { return DataPath(QStringLiteral("Temp/PcstLst.cds")); }

bool SavePriceList(const QString &path, std::span<const PriceRow> rows, QString *error)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return Fail(error, QStringLiteral("폴더를 만들 수 없습니다: %1").arg(info.absolutePath()));
    // QSaveFile replaces the target only on commit, so a failed write leaves the previous list
    // intact. The result of commit must be tested too, as errors may surface only there.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, QStringLiteral("파일을 쓸 수 없습니다: %1 (%2)").arg(path, file.errorString()));
    QString text = kMagic + u'\t' + kVersion + u'\n';
    for (const PriceRow &r : rows) {
        const QStringList f{Escape(r.NAME),      Escape(r.STAN),      Escape(r.UNIT),      Number(r.PCST11),
                            Number(r.PCSTA),     Escape(r.PAGEA),     Number(r.PCSTB),     Escape(r.PAGEB),
                            Number(r.PCSTC),     QString::number(r.ICD1), QString::number(r.ICD2),
                            QString::number(r.ICD3)};
        text += f.join(u'\t') + u'\n';
    }
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, QStringLiteral("파일을 쓸 수 없습니다: %1 (%2)").arg(path, file.errorString()));
    return true;
}

std::optional<std::vector<PriceRow>> LoadPriceList(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Fail(error, QStringLiteral("파일을 읽을 수 없습니다: %1 (%2)").arg(path, file.errorString()));
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    QStringList lines = text.split(u'\n');
    // Each row ends in a line feed, so the split leaves an empty piece at the end. An empty file
    // is left with no lines and fails the header test; a blank line elsewhere counts as a damaged
    // row.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    if (lines.isEmpty() || lines.first() != kMagic + u'\t' + kVersion) {
        Fail(error, QStringLiteral("단가대비표 파일이 아닙니다: %1").arg(path));
        return std::nullopt;
    }
    std::vector<PriceRow> rows;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const auto row = ParseRow(lines[i]);
        if (!row) {
            // Index 0 is the header, so i + 1 is the line number as an editor shows it: the first
            // price row is reported as 2.
            Fail(error, QStringLiteral("단가대비표 파일이 손상되었습니다: %1 (%2행)").arg(path).arg(i + 1));
            return std::nullopt;
        }
        rows.push_back(*row);
    }
    return rows;
}

// Item rows go in first, the sort is stable and unique keeps the first of equal neighbours, so an
// item's price wins over a line's. With 100 from an item and 120 from a line under the same codes,
// 100 remains. An unstable sort or the reverse order of joining would lose that.
std::vector<PriceRow> OnePerSpecification(std::vector<PriceRow> itemMaterials, std::vector<PriceRow> lineMaterials)
{
    std::vector<PriceRow> all = std::move(itemMaterials);
    all.insert(all.end(), lineMaterials.begin(), lineMaterials.end());
    auto codes = [](const PriceRow &r) { return std::tuple(r.ICD1, r.ICD2, r.ICD3); };
    std::stable_sort(all.begin(), all.end(), [&](const PriceRow &a, const PriceRow &b) { return codes(a) < codes(b); });
    all.erase(std::unique(all.begin(), all.end(),
                          [&](const PriceRow &a, const PriceRow &b) { return codes(a) == codes(b); }),
              all.end());
    return all;
}

bool HasPriceComparisonData()
{
    return CountsAny(QStringLiteral("SELECT COUNT(*) FROM NDTAIL WHERE ABFS IN ('S', 'X') AND TAG = 'P'"));
}

bool PriceComparison::Build()
{
    // Cleared before anything can fail, so a false result leaves an empty list and not the
    // previous one.
    rows_.clear();
    const QString path = PriceListPath();
    QString error;
    if (!QFileInfo::exists(path) && !SavePriceList(path, {}, &error)) {
        UserMessage(MsgKind::Warning, error);
        return false;
    }
    // The file is read, so a damaged one is reported, and emptied: the
    // comparison is always made afresh from the BOQ.
    if (!LoadPriceList(path, &error)) {
        UserMessage(MsgKind::Warning, error);
        return false;
    }
    std::vector<PriceRow> items, lines;
    const bool read = RunWorkRead([&] {
        items = ReadMaterials(QStringLiteral("S"), QStringLiteral("ICD1, ICD2, ICD3"));
        // A breakdown line's ICD1 to ICD3 name the breakdown it belongs to, so its material codes
        // are taken from these columns. They land in the same PriceRow fields as the item codes,
        // which lets both lists be matched.
        lines = ReadMaterials(QStringLiteral("X"), QStringLiteral("ACODE, BCODE, SCODE"));
    });
    if (!read) return false;
    rows_ = OnePerSpecification(std::move(items), std::move(lines));
    return true;
}

bool PriceComparison::Remove(size_t index)
{
    // An index past the end changes nothing and returns false. Later rows move up by one, so
    // indexes held by a caller shift.
    if (index >= rows_.size()) return false;
    rows_.erase(rows_.begin() + std::ptrdiff_t(index));
    return true;
}

bool PriceComparison::Save() const
{
    QString error;
    if (SavePriceList(PriceListPath(), rows_, &error)) return true;
    UserMessage(MsgKind::Warning, error);
    return false;
}

} // namespace workbench

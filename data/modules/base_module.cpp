/*
 * Holds the datasets over the base database and over the work DETAIL copy, with the statements
 * that fill them and the fields calculated from them. The constructor gives each dataset a store
 * and registers its calculated fields; the Open methods and LoadNameList then narrow a statement
 * where needed and open it. Some calculated fields look into other datasets, so iTLabor has to be
 * open for iTpeopl, and LnkStan and TPname for TdStan, or those fields come out blank or with zero
 * codes. TdStan alone reads through BreakdownSumStore, which condenses breakdown lines into one
 * row of sums per breakdown.
 */
#include "base_module.h"

#include "decimal.h"
#include "display_format.h"
#include "money_text.h"
#include "program_values.h"
#include "row_rules.h"
#include "text_helpers.h"

TdBMf *dBMf = nullptr;

namespace {

QVariant money(Money m) { return QVariant::fromValue(m); }

// Ends before any WHERE so that OpenStanList can append its own. The left join keeps PSTAN rows
// that have no PCOSTA row; their price columns are then null.
const QString kStanPrices = QStringLiteral(
    "SELECT S.PCODE3, S.PSTAN, S.PUNIT, S.PETC, S.MVE, S.TAG, S.ODRF, C.PCSTA, C.PCSTB, C.PCSTC, C.PAGEA, C.PAGEB "
    "FROM PSTAN S LEFT JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3");
// Starts at FROM because qLabor and iTLabor put different column lists in front of it.
const QString kTrades = QStringLiteral(
    "FROM PSTAN S LEFT JOIN PCOSTA C ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3 "
    "WHERE S.TAG = ? AND S.PCODE1 = ? AND S.PCODE2 = ? ORDER BY S.PSTAN");
// Fills the placeholders of kTrades in their order: TAG, PCODE1, PCODE2.
const QVariantList kTradeParams{QStringLiteral("T"), 0, 1};

// The lines of the base breakdowns in the work DETAIL copy (ratio lines
// left out), in the order of their owners.
const QString kTdStanLines = QStringLiteral(
    "SELECT PCODE3, PODR, INO, PCSTT, LCOST, SCSTT, PRT1, PRT2, PRT3, LRT1, LRT2, LRT3, SRT1, SRT2, SRT3 "
    "FROM DETAIL WHERE TAG <> ? ORDER BY PODR, PCODE3");

// Reads breakdown lines through another store and hands on one row per
// breakdown with its part sums, computed exactly: each line contributes its
// quantity times its applied prices to its own part, and its full cost times
// its rates of each part; each part is then cut to whole units.
class BreakdownSumStore : public DatasetStore {
public:
    explicit BreakdownSumStore(DatasetStore &lines) : lines_(lines) {}

    // Announces its own twelve columns, then folds the source lines as they arrive and emits a row
    // whenever the breakdown changes. Only the sums of the current breakdown are held, so the
    // source must deliver the lines of one breakdown next to each other; the ORDER BY of
    // kTdStanLines provides that.
    void select(const QString &sql, const QVariantList &params,
                const std::function<void(const QVector<FieldDef> &)> &columns,
                const std::function<void(QVector<QVariant> &&)> &row) override
    {
        using Wide = Money::Wide;
        // The order must match what flush() puts into a row: the two codes, the seven sums, then
        // the three whole amounts. A new column has to be added in both places, and the count and
        // type rule below adjusted.
        static const char *const names[] = {"PCODE3", "PODR", "PCSA", "PCSB", "SCSA", "SCSB", "LCSA", "LCSB",
                                            "LCSC", "PCOST", "LCOST", "SCOST"};
        QVector<FieldDef> defs;
        for (int i = 0; i < 12; ++i) {
            FieldDef f;
            f.name = QString::fromLatin1(names[i]);
            f.type = i < 2 ? FieldType::Integer : FieldType::Money;
            defs.push_back(f);
        }
        columns(defs);

        // Prices carry four decimals; quantities and rates eight (a line may
        // hold 0.00125 of a unit, a rate a fraction of a per cent), so every
        // term has twenty.
        constexpr Wide k8 = 100000000;
        // Dividing a sum by k12 takes it from twenty decimals to eight, and dividing by k20 leaves
        // whole units.
        constexpr Wide k12 = k8 * 10000;
        constexpr Wide k20 = k12 * k8;
        // Sums at twenty decimals: PCSA, PCSB, SCSA, SCSB, LCSA, LCSB, LCSC.
        Wide sums[7] = {};
        QVariant code, order;
        // True while a breakdown has lines not yet handed on. It keeps flush() from emitting a row
        // when the source delivers no lines at all.
        bool any = false;
        auto money20 = [&](Wide v) {           // to four decimals, ties to even
            return QVariant::fromValue(Money::fromWide(v / k12, 4, Money::Rounding::HalfEven));
        };
        auto flush = [&] {
            if (!any) return;
            QVector<QVariant> out{code, order};
            for (Wide s : sums) out << money20(s);
            auto whole = [&](Wide v) { return QVariant::fromValue(Money::fromUnits(int64_t(v / k20))); };
            // The sums are added before the cut: 0.6 in PCSA and 0.6 in PCSB give a PCOST of 1,
            // where cutting each first would give 0.
            out << whole(sums[0] + sums[1]) << whole(sums[4] + sums[5] + sums[6]) << whole(sums[2] + sums[3]);
            row(std::move(out));
            // The next breakdown must start from zero, or it would carry this one's amounts.
            for (Wide &s : sums) s = 0;
            any = false;
        };
        // The source's column list is ignored, since the columns announced above replace it.
        lines_.select(sql, params, [](const QVector<FieldDef> &) {}, [&](QVector<QVariant> &&v) {
            // Has to come before code and order are overwritten, because flush() writes them into
            // the finished row.
            if (any && (v[0] != code || v[1] != order)) flush();
            code = v[0];
            order = v[1];
            any = true;
            // The indexes are column positions in kTdStanLines: 2 is INO, 3 to 5 are PCSTT, LCOST
            // and SCSTT, and 6, 9 and 12 start the PRT, LRT and SRT triples. Changing that column
            // list means changing these numbers.
            auto m = [&](int i) { return Wide(Money::fromDouble(v[i].toDouble()).raw()); };
            auto eight = [&](int i) { return row_rules::exactQuantity(v[i].toDouble()); };
            const Wide qty = eight(2), p = m(3), l = m(4), e = m(5);
            const Wide pr = eight(6) + eight(7) + eight(8), lr = eight(9) + eight(10) + eight(11),
                       sr = eight(12) + eight(13) + eight(14);
            // Quantity times price has only twelve decimals, so k8 lifts it to the twenty of the
            // terms with a rate. Example: INO 2, PCSTT 100, LCOST 50, SCSTT 10, PRT1 0.1 and no
            // other rate. PCSA is 200 + 20 + 2 = 222, PCSB 50 * 2 * 0.1 = 10, SCSA 20 and LCSA
            // 100, so the row gets PCOST 232, LCOST 100 and SCOST 20.
            sums[0] += qty * p * k8 + p * qty * pr + e * qty * pr;
            sums[1] += l * qty * pr;
            sums[2] += qty * e * k8 + p * qty * sr + e * qty * sr;
            sums[3] += l * qty * sr;
            sums[4] += qty * l * k8;
            sums[5] += l * qty * lr;
            sums[6] += p * qty * lr + e * qty * lr;
        });
        // No line follows the last breakdown to trigger its output.
        flush();
    }
    QVector<QByteArray> write(const QVector<StoreWrite> &) override
    {
        // A row here is a sum over several DETAIL lines, so an edit has no single line to go back
        // to.
        throw DatasetError(QStringLiteral("TdStan: 읽기 전용입니다."));
    }

private:
    // Not owned: the store passed in must outlive this object.
    DatasetStore &lines_;
};

// A row of `lookup` whose `key` field equals `value`; -1 when none.
int lookupRow(const Dataset &lookup, QStringView key, int value)
{
    // A closed lookup counts as "not found", so calculated fields that depend on it stay blank
    // instead of failing.
    if (!lookup.isOpen()) return -1;
    const int f = lookup.fieldIndex(key);
    if (f < 0) return -1;
    for (int i = 0; i < lookup.rowCount(); ++i) {
        const QVariant v = lookup.valueAt(i, f);
        // An invalid value would convert to 0 and match a search for code 0, hence the check. With
        // duplicate keys the first row wins.
        if (v.isValid() && v.toInt() == value) return i;
    }
    return -1;
}

QVariant lookupValue(const Dataset &lookup, QStringView key, int value, QStringView field)
{
    const int row = lookupRow(lookup, key, value);
    return row < 0 ? QVariant() : lookup.valueAt(row, lookup.fieldIndex(field));
}

} // namespace

// Chooses the price by kind: 0, 1 and 2 take a, b and c, 3 the LowPrice result and 4 the HighPrice
// result. A chosen price of zero counts as missing and is replaced by the LowPrice result, so kind
// 0 with a = 0 behaves like kind 3. Another kind gives no price, which TCSTT shows as blank.
std::optional<Money> AppliedPrice(int kind, Money a, Money b, Money c)
{
    const Money low = LowPrice(a, b, c);
    switch (kind) {
    case 0: return a.isZero() ? low : a;
    case 1: return b.isZero() ? low : b;
    case 2: return c.isZero() ? low : c;
    case 3: return low;
    case 4: return HighPrice(a, b, c);
    default: return std::nullopt;
    }
}

TdBMf::TdBMf(QObject *parent)
    : QObject(parent),
      TPkind(QStringLiteral("TPkind")), TPname(QStringLiteral("TPname")), TPstan(QStringLiteral("TPstan")),
      qLabor(QStringLiteral("qLabor")), iTLabor(QStringLiteral("iTLabor")), iTpeopl(QStringLiteral("iTpeopl")),
      LnkStan(QStringLiteral("LnkStan")), TdStan(QStringLiteral("TdStan")), mdStan(QStringLiteral("mdStan")),
      idStan(QStringLiteral("idStan")), mvPstan(QStringLiteral("mvPstan")),
      dTPkind(&TPkind), dTPname(&TPname), dTPstan(&TPstan), dLabor(&qLabor), idLabor(&iTLabor), dPeopl(&iTpeopl),
      dTdStan(&TdStan), baseStore_(conn_.iDatabase()), workStore_(conn_.mDatabase()),
      sumStore_(std::make_unique<BreakdownSumStore>(workStore_))
{
    // The newest instance becomes the program-wide one; the destructor clears the pointer only
    // while it still names the object being destroyed.
    dBMf = this;
    for (Dataset *ds : {&TPkind, &TPname, &TPstan, &qLabor, &iTLabor, &iTpeopl, &LnkStan, &mdStan, &idStan, &mvPstan})
        ds->setStore(&baseStore_);
    // TdStan is left out of the loop above because its lines come from the work database and pass
    // through the summing store.
    TdStan.setStore(sumStore_.get());

    // Statements at start; the forms narrow them.
    TPkind.setTableSelect(QStringLiteral("PKIND"), {}, {}, QStringLiteral("ODRF"));
    TPname.setTableSelect(QStringLiteral("PNAME"));
    TPstan.setSelect(kStanPrices);
    qLabor.setSelect(QStringLiteral("SELECT S.PCODE3, S.PSTAN, S.PETC, S.MVE, S.ODRF, C.LCOST ") + kTrades, kTradeParams);
    // The same rows as qLabor with fewer columns; the calculated fields of iTpeopl search this
    // one.
    iTLabor.setSelect(QStringLiteral("SELECT S.PCODE3, S.PSTAN, C.LCOST ") + kTrades, kTradeParams);
    iTpeopl.setTableSelect(QStringLiteral("PNOMU"));
    LnkStan.setSelect(QStringLiteral("SELECT PCODE3, PSTAN, PUNIT, TAG FROM PSTAN"));
    TdStan.setSelect(kTdStanLines, {QStringLiteral("R")});

    // Calculated fields.
    auto recordNumber = [](const RowRef &r) { return QVariant(r.recordNumber()); };
    TPkind.addCalcField(QStringLiteral("mPKND"), FieldType::Text, 22, [](const RowRef &r) {
        const QString kind = r.text(u"PKIND");
        // Anything but "F" gets the mark, an empty MVE included. In TPstan below it is the other
        // way round: only "T" gets it.
        return QVariant(r.text(u"MVE") == QLatin1String("F") ? kind : QStringLiteral("▶") + kind);
    });
    TPname.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 5, recordNumber);
    TPname.addCalcField(QStringLiteral("mGbn"), FieldType::Text, 4, [](const RowRef &r) {
        if (r.isNull(u"CTG")) return QVariant(QString());
        switch (r.asInt(u"CTG")) {
        case 0: return QVariant(QStringLiteral("자재"));
        case 1: return QVariant(QStringLiteral("대가"));
        case 2: return QVariant(QStringLiteral("장비"));
        default: return QVariant(QString());
        }
    });
    // Text rather than a number, because the mark can take the place of the record number.
    TPstan.addCalcField(QStringLiteral("odrNo"), FieldType::Text, 3, [](const RowRef &r) {
        if (r.text(u"MVE") == QLatin1String("T")) return QVariant(QStringLiteral("▶"));
        return QVariant(QString::number(r.recordNumber()));
    });
    TPstan.addCalcField(QStringLiteral("TCSTT"), FieldType::Money, 14, [this](const RowRef &r) {
        if (!TPname.isOpen()) return QVariant();
        // PriceKind is read when the field is calculated, not when it is registered.
        const auto p = AppliedPrice(PriceKind, r.asMoney(u"PCSTA"), r.asMoney(u"PCSTB"), r.asMoney(u"PCSTC"));
        return p ? money(*p) : QVariant();
    }, numberDisplay(0));
    for (const char *f : {"PCSTA", "PCSTB", "PCSTC"}) TPstan.setDisplay(QString::fromLatin1(f), numberDisplay(0));
    qLabor.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 5, recordNumber);
    qLabor.setDisplay(QStringLiteral("LCOST"), numberDisplay(1));

    iTpeopl.addCalcField(QStringLiteral("Lname"), FieldType::Text, 20, [this](const RowRef &r) {
        return lookupValue(iTLabor, u"PCODE3", r.asInt(u"LCODE"), u"PSTAN");
    });
    iTpeopl.addCalcField(QStringLiteral("Lcost"), FieldType::Double, 0, [this](const RowRef &r) {
        return lookupValue(iTLabor, u"PCODE3", r.asInt(u"LCODE"), u"LCOST");
    });
    iTpeopl.addCalcField(QStringLiteral("mLmny"), FieldType::Money, 14, [](const RowRef &r) {
        // A standard quantity may carry more than four decimals: it enters at
        // eight, so the product sits at twelve before it is rounded to four.
        const Money::Wide cost = row_rules::exactQuantity(r.asDouble(u"INO")) * r.asMoney(u"Lcost").raw();
        // Example: INO 0.00125 enters as 125000 and an Lcost of 100000 as 1000000000. Their
        // product divided by 100000000 is 1250000, which is 125.0000 at four decimals.
        return money(Money::fromRaw(int64_t(decimal::divideRounded(cost, 100000000, Money::Rounding::HalfEven))));
    }, numberDisplay(1));
    iTpeopl.addCalcField(QStringLiteral("mLCst"), FieldType::Double, 14,
                         [](const RowRef &r) { return r.value(u"Lcost"); }, numberDisplay(1));
    iTpeopl.addCalcField(QStringLiteral("mLnme"), FieldType::Text, 20, [](const RowRef &r) { return r.value(u"Lname"); });

    TdStan.addCalcField(QStringLiteral("odrNo"), FieldType::Integer, 5, recordNumber);
    TdStan.addCalcField(QStringLiteral("PETC"), FieldType::Text, 15, [this](const RowRef &r) {
        // TdStan rows carry only PCODE3, so the first two codes come from the current row of
        // TPname. Codes 1, 2 and 3 give "N001-002-03"; with TPname closed or empty it is
        // "N000-000-03".
        const bool name = TPname.isOpen() && !TPname.isEmpty();
        const QString c1 = name ? TPname.text(u"PCODE1") : QStringLiteral("0");
        const QString c2 = name ? TPname.text(u"PCODE2") : QStringLiteral("0");
        return QVariant(QStringLiteral("N") + LPadStr(u'0', c1, 3) + u'-' + LPadStr(u'0', c2, 3) + u'-' +
                        LPadStr(u'0', r.text(u"PCODE3"), 2));
    });
    for (const char *f : {"PCOST", "LCOST", "SCOST"}) TdStan.setDisplay(QString::fromLatin1(f), numberDisplay(0));
    TdStan.addCalcField(QStringLiteral("TCSTT"), FieldType::Money, 14, [](const RowRef &r) {
        // Adds the amounts already cut to whole units, so the total agrees with the three parts on
        // display: 232 + 100 + 20 = 352.
        return money(r.asMoney(u"PCOST") + r.asMoney(u"LCOST") + r.asMoney(u"SCOST"));
    }, numberDisplay(0));
    for (const char *f : {"PSTAN", "PUNIT", "TAG"}) {
        // Captured by value, since the calculation runs long after this loop variable is gone.
        const QString field = QString::fromLatin1(f);
        TdStan.addCalcField(field, FieldType::Text, 20, [this, field](const RowRef &r) {
            // Searches by PCODE3 alone, which identifies a row only within one PCODE1 and PCODE2.
            // LnkStan therefore has to be narrowed by OpenLnkStan to the name whose breakdowns
            // TdStan shows.
            return lookupValue(LnkStan, u"PCODE3", r.asInt(u"PCODE3"), field);
        });
    }
}

TdBMf::~TdBMf()
{
    Disconnect();
    if (dBMf == this) dBMf = nullptr;
}

// Passes on LanMode as it stands at the call, so the location step must have set it before.
bool TdBMf::OpenBaseDb(const QString &path) { return conn_.OpenBaseDb(path, LanMode); }

void TdBMf::Disconnect()
{
    // The datasets close first because their stores work on the databases of conn_. A dataset
    // added to the class belongs in this list as well as in the constructor's.
    for (Dataset *ds : {&TPkind, &TPname, &TPstan, &qLabor, &iTLabor, &iTpeopl, &LnkStan, &TdStan, &mdStan, &idStan,
                        &mvPstan})
        ds->close();
    conn_.disconnect();
}

void TdBMf::LoadNameList(const QString &searchText, int kindCode, int category)
{
    // In SQL a null TAG compared with <> is unknown, not true; without the IS NULL test those rows
    // would vanish from the list.
    QString where = QStringLiteral("(TAG IS NULL OR TAG <> ?)");
    QVariantList params{QStringLiteral("M")};
    // A search text overrides the kind and category filters. DelSpace serves only to recognise
    // blank input; the search itself uses the text with its spaces.
    if (!DelSpace(searchText).isEmpty()) {
        // The text as typed, matched literally anywhere in the search text.
        where += QStringLiteral(" AND PINDX LIKE ") + db::LikeParam;
        params << db::LikeContains(searchText);
    } else {
        // Kind 0 means no restriction by kind.
        if (kindCode != 0) {
            where += QStringLiteral(" AND PCODE1 = ?");
            params << kindCode;
        }
        if (category > 0) {
            where += QStringLiteral(" AND CTG = ?");
            // Category 0 means all, so the others sit one above CTG: category 1 selects CTG 0 (자재)
            // and category 3 selects CTG 2 (장비).
            params << category - 1;
        }
    }
    TPname.setTableSelect(QStringLiteral("PNAME"), where, params, QStringLiteral("PNAME, PCODE1, PCODE2, ODRF"));
    TPname.open();
    TPname.first();
}

void TdBMf::OpenStanList(int pcode1, int pcode2)
{
    // Replaces the unfiltered statement set at start. Rows tagged "M" are left out, and the order
    // by ODRF decides the record numbers that odrNo shows.
    TPstan.setSelect(kStanPrices + QStringLiteral(" WHERE S.PCODE1 = ? AND S.PCODE2 = ? AND (S.TAG IS NULL OR "
                                                  "S.TAG <> ?) ORDER BY S.ODRF"),
                     {pcode1, pcode2, QStringLiteral("M")});
    TPstan.open();
}

void TdBMf::OpenLabor() { qLabor.open(); }
void TdBMf::OpenLaborLookup() { iTLabor.open(); }

void TdBMf::OpenPeople(int pcode1, int pcode2, int pcode3)
{
    // The calculated fields of iTpeopl look up trade names and costs here, so it must be open
    // first. When already open it is used as it is, not read again.
    if (!iTLabor.isOpen()) iTLabor.open();
    iTpeopl.setTableSelect(QStringLiteral("PNOMU"), QStringLiteral("PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ?"),
                           {pcode1, pcode2, pcode3}, QStringLiteral("LCODE"));
    iTpeopl.open();
}

void TdBMf::OpenLnkStan(int pcode1, int pcode2)
{
    // One PCODE1 and PCODE2 only, which makes PCODE3 unique for the lookups of TdStan.
    LnkStan.setSelect(QStringLiteral("SELECT PCODE3, PSTAN, PUNIT, TAG FROM PSTAN WHERE PCODE1 = ? AND PCODE2 = ?"),
                      {pcode1, pcode2});
    LnkStan.open();
}

void TdBMf::OpenTdStan()
{
    // TdStan reads from the work database, unlike the other datasets, so that connection has to
    // exist before the open.
    conn_.connectWork();
    TdStan.open();
}

void TdBMf::OpenMdStan(int pcode1, int pcode2, int pcode3)
{
    // PCODE1 to PCODE3 name the breakdown a line belongs to, ICD1 to ICD3 the item it uses; the
    // prices are therefore joined on the ICD codes. Lines whose item has no price row stay in the
    // list with null prices.
    mdStan.setSelect(QStringLiteral(
        "SELECT D.PNAME, D.PSTAN, D.PUNIT, D.ICD1, D.ICD2, D.ICD3, D.INO, D.TAG, C.PCSTA, C.PCSTB, C.PCSTC, "
        "C.SCSTA, C.SCSTB, C.SCSTC, C.PAGEA, C.PAGEB, C.LCOST FROM DETAIL D LEFT JOIN PCOSTA C "
        "ON C.PCODE1 = D.ICD1 AND C.PCODE2 = D.ICD2 AND C.PCODE3 = D.ICD3 "
        "WHERE D.PCODE1 = ? AND D.PCODE2 = ? AND D.PCODE3 = ? ORDER BY D.ODRF"),
        {pcode1, pcode2, pcode3});
    mdStan.open();
}

void TdBMf::OpenIdStan(int pcode1, int pcode2, int pcode3)
{
    // PSTAN is joined twice: S through the ICD codes describes the item used, while O through the
    // PCODE codes is the owning breakdown and supplies only its ODRF, as PODR. The alias keeps it
    // apart from the line's own ODRF.
    idStan.setSelect(QStringLiteral(
        "SELECT D.PCODE1, D.PCODE2, D.PCODE3, N.PNAME, S.PSTAN, S.PUNIT, S.PETC, O.ODRF AS PODR, D.INO, "
        "D.PRT1, D.LRT1, D.SRT1, D.PRT2, D.LRT2, D.SRT2, D.PRT3, D.LRT3, D.SRT3, D.NORT, D.ICD1, D.ICD2, D.ICD3, "
        "D.TAG, D.ODRF, C.PCSTA, C.PCSTB, C.PCSTC, C.SCSTA, C.SCSTB, C.SCSTC, C.PAGEA, C.PAGEB, C.PAGEC, C.LCOST "
        "FROM DETAIL D "
        "LEFT JOIN PNAME N ON N.PCODE1 = D.ICD1 AND N.PCODE2 = D.ICD2 "
        "LEFT JOIN PSTAN S ON S.PCODE1 = D.ICD1 AND S.PCODE2 = D.ICD2 AND S.PCODE3 = D.ICD3 "
        "LEFT JOIN PSTAN O ON O.PCODE1 = D.PCODE1 AND O.PCODE2 = D.PCODE2 AND O.PCODE3 = D.PCODE3 "
        "LEFT JOIN PCOSTA C ON C.PCODE1 = D.ICD1 AND C.PCODE2 = D.ICD2 AND C.PCODE3 = D.ICD3 "
        "WHERE D.PCODE1 = ? AND D.PCODE2 = ? AND D.PCODE3 = ? ORDER BY D.ODRF"),
        {pcode1, pcode2, pcode3});
    idStan.open();
}

void TdBMf::OpenMvPstan(int pcode1, int pcode2)
{
    // Has no TAG condition, so rows tagged "M", which OpenStanList hides, appear here too.
    mvPstan.setSelect(QStringLiteral(
        "SELECT S.PCODE1, S.PCODE2, S.PCODE3, S.PSTAN, S.PUNIT, S.PETC, S.TAG, S.MVE, S.ODRF, C.PCSTA, C.PCSTB, "
        "C.PCSTC, C.LCOST, C.SCSTA, C.SCSTB, C.SCSTC, C.PAGEA, C.PAGEB, C.PAGEC FROM PSTAN S LEFT JOIN PCOSTA C "
        "ON C.PCODE1 = S.PCODE1 AND C.PCODE2 = S.PCODE2 AND C.PCODE3 = S.PCODE3 "
        "WHERE S.PCODE1 = ? AND S.PCODE2 = ? ORDER BY S.ODRF"),
        {pcode1, pcode2});
    mvPstan.open();
}

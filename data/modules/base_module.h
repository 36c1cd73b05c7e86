#pragma once
// The base-data module: the connections to the base database and (for the
// breakdown working copy) the work database, and the datasets the base-data
// forms share. Its calculated fields turn the three source prices into the
// price the price kind applies.

#include "base_database.h"
#include "dataset.h"
#include "dataset_model.h"
#include "firebird_store.h"

#include <QObject>

#include <memory>
#include <optional>

class TdBMf : public QObject {
    Q_OBJECT
public:
    // Nothing is attached until OpenBaseDb.
    explicit TdBMf(QObject *parent = nullptr);
    ~TdBMf() override;

    BaseConnection &connection() { return conn_; }
    db::Database &iDatabase() { return conn_.iDatabase(); }
    db::Transaction &iTranstion() { return conn_.iTranstion(); }
    db::Query &iBQury() { return conn_.iBQury(); }
    db::Query &iBTmp() { return conn_.iBTmp(); }
    db::Database &mDatabase() { return conn_.mDatabase(); }
    db::Transaction &mTranstion() { return conn_.mTranstion(); }

    // Connects the base database at `path` (once) and upgrades its schema;
    // failures are reported to the user. True when connected.
    bool OpenBaseDb(const QString &path);
    // Closes every dataset and both connections.
    void Disconnect();

    // ---- datasets ---------------------------------------------------------------
    Dataset TPkind;    // kinds, by ODRF
    Dataset TPname;    // names of a kind, a search or a category
    Dataset TPstan;    // specifications of a name with their prices
    Dataset qLabor;    // labour trades with their day rates
    Dataset iTLabor;   // the trades as the lookup of iTpeopl
    Dataset iTpeopl;   // standard labour quantities
    Dataset LnkStan;   // specifications of a name (lookup of TdStan)
    Dataset TdStan;    // unit prices of base breakdowns (work DETAIL copy), exact
    Dataset mdStan;    // lines of a base breakdown with component prices
    Dataset idStan;    // the same with names and the owner's order
    Dataset mvPstan;   // specifications with prices, all three codes

    DatasetModel dTPkind, dTPname, dTPstan, dLabor, idLabor, dPeopl, dTdStan;

    // ---- statements the forms set --------------------------------------------------
    // The name list: names not hidden; a search text that is not all blanks
    // matches PINDX anywhere, literally ("%" and "_" included) and ignores
    // kind and category; otherwise kind `kindCode` (0: any) and category
    // index `category` (0 all, k: CTG k-1). Ordered by name, codes, order.
    void LoadNameList(const QString &searchText, int kindCode, int category);
    // The specifications of one name (hidden ones left out), by ODRF.
    void OpenStanList(int pcode1, int pcode2);
    void OpenLabor();
    void OpenLaborLookup();
    void OpenPeople(int pcode1, int pcode2, int pcode3);
    void OpenLnkStan(int pcode1, int pcode2);
    // The unit prices of the breakdowns held in the work DETAIL copy.
    void OpenTdStan();
    void OpenMdStan(int pcode1, int pcode2, int pcode3);
    void OpenIdStan(int pcode1, int pcode2, int pcode3);
    void OpenMvPstan(int pcode1, int pcode2);

private:
    BaseConnection conn_;
    FirebirdStore baseStore_;
    FirebirdStore workStore_;
    std::unique_ptr<DatasetStore> sumStore_;
};

extern TdBMf *dBMf;

// The price that price kind `kind` applies to the source prices a, b, c:
// 0/1/2 that source, or the lowest non-zero price when it is 0; 3 the lowest
// non-zero; 4 the highest. None for any other kind.
std::optional<Money> AppliedPrice(int kind, Money a, Money b, Money c);


// The table browser over the work database of this workstation, read-only.
#include "data_browser.h"
#include "export.h"
#include "firebird.h"
#include "program_folder.h"
#include "tool_kit.h"
#include "tool_protocol.h"

#include <QFileInfo>

#include <algorithm>
#include <stdexcept>
#include <type_traits>

namespace {

// Each call runs in its own read-only transaction. tables() must come before rows(), since rows()
// accepts only names remembered from the last listing.
class WorkDatabaseSource : public TableSource {
public:
    explicit WorkDatabaseSource(const QString &path) { db_.attach(path); }

    QStringList tables() override
    {
        db::Transaction t(db_, readOnly());
        // Declared after the transaction, so the query is destroyed first on every way out, a
        // throw included. rows() keeps the same order.
        db::Query q(db_, t);
        // coalesce counts a missing system flag as 0, so such relations are listed as well.
        q.setSql(QString::fromUtf8("select trim(rdb$relation_name) from rdb$relations "
                                   "where coalesce(rdb$system_flag, 0) = 0 order by 1"));
        QStringList names;
        for (q.open(); !q.eof(); q.next()) names << q.text(0);
        t.commit();
        tables_ = names;
        return names;
    }

    TableRows rows(const QString &table, int limit) override
    {
        // Only a name the database itself listed becomes part of the text.
        if (!tables_.contains(table)) throw std::runtime_error("목록에 없는 테이블입니다.");
        QString quoted = table;
        // Inside a quoted SQL name a quote is written twice: A"B becomes "A""B".
        quoted.replace(u'"', QString::fromUtf8("\"\""));
        db::Transaction t(db_, readOnly());
        db::Query q(db_, t);
        // One row beyond the limit is requested to learn whether more exist: for 5000 it asks for
        // 5001, and meeting the last one sets `more` without storing it. The name is filled in
        // last, so a "%1" inside it is not taken for a placeholder.
        q.setSql(QString::fromUtf8("select first %1 * from \"%2\"").arg(limit + 1).arg(quoted));
        TableRows r;
        q.open();
        for (const db::Column &c : q.cursor().columns()) r.columns << c.name;
        for (; !q.eof(); q.next()) {
            if (r.rows.size() == limit) {
                r.more = true;
                break;
            }
            QVariantList row;
            for (int i = 0; i < r.columns.size(); ++i) row << q.value(i);
            r.rows << row;
        }
        q.close();
        t.commit();
        return r;
    }

private:
    static db::TransactionOptions readOnly()
    {
        db::TransactionOptions o;
        o.readOnly = true;
        return o;
    }

    db::Database db_;
    QStringList tables_;
};

} // namespace

JAXO_EXPORT void BrowseData(int top, int left, int height, int width)
{
    const QString path = DataPath(QString::fromUtf8("Temp/JAXOTMP.GDB"));
    if (!QFileInfo(path).isFile()) {
        ShowToolMessage(QString::fromUtf8("작업 데이터베이스가 없습니다: ") + path);
        return;
    }
    try {
        // The source is declared before the dialog that refers to it, so it is destroyed after it.
        // One catch covers both setting up the connection and the dialog's run.
        WorkDatabaseSource source(path);
        DataBrowserDialog dlg(source);
        dlg.move(std::max(0, left), std::max(0, top));
        dlg.resize(std::max(width, 480), std::max(height, 320));
        dlg.exec();
    } catch (const std::exception &e) {
        ShowToolMessage(QString::fromUtf8("작업 데이터베이스에 연결하지 못했습니다: ") + QString::fromUtf8(e.what()));
    }
}
// Breaks the build when the signature and the type declared in the protocol header drift apart.
static_assert(std::is_same_v<decltype(&BrowseData), tool_protocol::BrowseDataFn>);

/*
 * Hands the editing of a base breakdown to an external library and deletes breakdowns directly.
 * CallBreakdownEditor passes the codes and texts, takes the answer from the clipboard, lets the
 * library go, and commits the open transactions only when the answer is the saved token.
 * DeleteBaseBreakdown clears the base tables first and the work copy afterwards.
 */
#include "breakdown_call.h"

#include "base_database.h"
#include "cp949.h"
#include "tool_library.h"
#include "work_database.h"

namespace pricing {

int NextBreakdownCode(int p1, int p2)
{
    // COALESCE makes the first code 1 for a name without specifications. Gaps are not reused:
    // codes 1, 2 and 5 give 6.
    return BaseScalar(QStringLiteral("SELECT COALESCE(MAX(PCODE3), 0) + 1 FROM PSTAN WHERE PCODE1 = ? AND PCODE2 = ?"),
                      {p1, p2});
}

namespace {

void commitQuietly(db::Transaction &t)
{
    // A failed commit is logged and rolled back instead of thrown, so the caller goes on to its
    // next transaction.
    try {
        if (t.active()) t.commit();
    } catch (const db::Error &e) {
        qWarning("breakdown editor: %s", qPrintable(e.message()));
        t.rollbackQuietly();
    }
}

} // namespace

BreakdownCallResult CallBreakdownEditor(const BreakdownEditorArgs &args, const ClipboardAccess &clipboard,
                                        bool commitWork, const std::function<void()> &beforeCall)
{
    // The encoded texts are named locals because the library gets bare pointers into them, which
    // must stay valid for the whole call.
    const QByteArray path = cp949::encode(args.baseDbPath);
    const QByteArray spec = cp949::encode(args.spec);
    const QByteArray unit = cp949::encode(args.unit);
    const bool edit = args.mode == 2;
    QString answer;
    {
        ToolLibrary lib(QString::fromLatin1(kBreakdownEditorLib));
        if (!lib.isLoaded()) return BreakdownCallResult::NotCalled;
        auto fn = lib.entryAs<BreakdownEditorFn>(kBreakdownEditorEntry);
        if (!fn) return BreakdownCallResult::NotCalled;
        if (beforeCall) beforeCall();
        fn(args.top, args.left, args.height, args.mode, args.pcode1, args.pcode2, args.pcode3, path.constData(),
           edit ? spec.constData() : nullptr, edit ? unit.constData() : nullptr);
        // The answer is read while the library is still loaded, into memory
        // of our own: the text the library put on the clipboard may live in
        // the library's own storage, which is gone once it is freed.
        if (clipboard.text) {
            const QString text = clipboard.text();
            // Building from pointer and length forces a deep copy; a plain QString assignment
            // could share the storage of `text`.
            answer = QString(text.constData(), text.size());
        }
    }
    // Without a text callback the answer stays empty and counts as not saved. The clipboard is
    // left as it is on this path.
    if (answer != QLatin1String(kBreakdownSavedToken)) return BreakdownCallResult::NotSaved;
    if (commitWork) CommitWork();
    if (BaseConnection *c = BaseConnection::shared()) {
        commitQuietly(c->mTranstion());
        commitQuietly(c->iTranstion());
    }
    if (clipboard.clear) clipboard.clear();
    return BreakdownCallResult::Saved;
}

BaseEditResult DeleteBaseBreakdown(int p1, int p2, int p3)
{
    const BaseEditResult r = RunBaseEdit(BaseOp::Delete, [&](db::Query &q) {
        for (const char *table : {"PNOMU", "PSTAN", "DETAIL", "PCOSTA"}) {
            q.setSql(QStringLiteral("DELETE FROM %1 WHERE PCODE1 = ? AND PCODE2 = ? AND PCODE3 = ?")
                         .arg(QLatin1String(table)));
            q.execute({p1, p2, p3});
        }
    });
    if (r != BaseEditResult::Done) return r;
    try {
        // PCODE3 alone is enough here because LoadBaseBreakdowns fills the work copy with the
        // breakdowns of one name at a time.
        RunSql(true, QStringLiteral("DELETE FROM DETAIL WHERE PCODE3 = ?"), {p3});
        CommitWork();
    } catch (const db::Error &e) {
        // The copy is rebuilt from the base database at the next load.
        qWarning("breakdown delete: %s", qPrintable(e.message()));
    }
    return r;
}

} // namespace pricing

/*
 * Cuts a script into statements in a single pass that copies literals whole and drops comments, so
 * a semicolon inside either ends nothing, then commits each statement by itself, which leaves the
 * earlier ones in place when a later one fails.
 */
#include "sql_script.h"

#include "firebird.h"

namespace db {

QStringList SplitSqlScript(const QString &script)
{
    QStringList out;
    QString current;
    const qsizetype n = script.size();
    auto flush = [&] {
        const QString s = current.trimmed();
        if (!s.isEmpty()) out << s;
        current.clear();
    };
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == u'\'') {
            // A literal runs to the next quote that is not doubled.
            current += c;
            // Starts past the opening quote: in 'it''s;' the doubled pair is copied as two
            // characters and the semicolon stays inside the literal.
            for (++i; i < n; ++i) {
                current += script[i];
                if (script[i] == u'\'') {
                    if (i + 1 < n && script[i + 1] == u'\'') current += script[++i];
                    else break;
                }
            }
        } else if (c == u'-' && next == u'-') {
            while (i < n && script[i] != u'\n') ++i;
            // The newline stays, so the words on either side of the comment do not run together.
            current += u'\n';
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            // Stops on the closing slash, which the loop's own step then passes; an unclosed
            // comment swallows the rest of the script.
            i = end < 0 ? n : end + 1;
            current += u' ';
        } else if (c == u';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last statement may lack its semicolon.
    flush();
    return out;
}

void RunSqlScript(Database &database, const QString &script)
{
    Transaction t(database);
    for (const QString &statement : SplitSqlScript(script)) {
        try {
            t.start();
            database.executeImmediate(t, statement);
            t.commit();
        } catch (const Error &e) {
            t.rollbackQuietly();
            throw Error(e.message() + QStringLiteral("\nin: ") + statement.left(200), e.codes(),
                        e.sqlCode());
        }
    }
}

} // namespace db

/*
 * Starting from a BOQ and opening a saved change BOQ take the same two steps: open the file, then
 * hand it to the document layer together with the work database. A failed open returns before the
 * database is passed on. Texts are adopted and the project name filled only after both steps
 * succeed.
 */
#include "change_document.h"

#include <QFileInfo>

namespace boq {

QString UntitledChangeName() { return QStringLiteral("이름없음.Cms"); }
QString ChangeFileFilter() { return QStringLiteral("변경내역서 (*.Cms)"); }
QString BoqStartFileFilter() { return QStringLiteral("내역서파일 (*.Jaxo)"); }

QString WithChangeExtension(const QString &name)
{
    // Whatever follows the last dot counts as an extension: "road" becomes "road.Cms", but
    // "road.v2" stays as typed.
    return QFileInfo(name).suffix().isEmpty() ? name + QStringLiteral(".Cms") : name;
}

ChangeOpenResult StartChangeBoq(db::Database &work, const QString &jaxoPath, boqfile::ProgressFn progress)
{
    docrec::DocumentTextsRead texts(BoqDocument());
    boqfile::BoqDocumentFile doc;
    ChangeOpenResult r;
    r.file = doc.open(jaxoPath);
    if (!r.file) return r;
    r.file = boqfile::startChangeFromBoq(work, doc, std::move(progress));
    if (r.file) {
        texts.adopt();
        r.projectName = doc.projectName();
    }
    return r;
}

ChangeOpenResult OpenChangeBoq(db::Database &work, const QString &path, boqfile::ProgressFn progress)
{
    docrec::DocumentTextsRead texts(BoqDocument());
    boqfile::ChangeDocumentFile doc;
    ChangeOpenResult r;
    r.file = doc.open(path);
    if (!r.file) return r;
    r.file = boqfile::loadChangeDocument(work, doc, std::move(progress));
    if (r.file) {
        texts.adopt();
        r.projectName = doc.projectName();
    }
    return r;
}

boqfile::SaveResult SaveChangeBoq(db::Database &work, const QString &path, const QString &projectName,
                                  boqfile::ProgressFn progress)
{
    return boqfile::saveChangeDocument(work, WithChangeExtension(path), projectName, std::move(progress));
}

} // namespace boq

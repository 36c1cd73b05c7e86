/*
 * Builds the record-file templates for the BOQ and change-BOQ records, and settles under which
 * name a document may be saved. A "save as" choice runs through SaveAsTarget to DocumentSaveName,
 * which tests it against the extension of each kind. The read and write functions at the end put
 * the open document's texts in force, then hand over to the shared templates and pass back their
 * FileResult.
 */
#include "document_file_impl.h"

#include <QFileInfo>

namespace boqfile {

// The constructor keeps total_ at 1 or more, so the division holds for an empty document. last_
// starts at -1, so even 0 is reported once: with 300 rows, row 1 reports 0, row 2 nothing, row 3
// reports 1.
void Gauge::step(qint64 done)
{
    const int percent = int(std::min<qint64>(100, done * 100 / total_));
    if (percent == last_) return;
    last_ = percent;
    if (fn_) fn_(percent);
}

// The member bodies are in the impl header, so code that includes only document_file.h links
// against these instantiations. forEachRow is itself a template and stays in that header.
template class DocumentFile<TBoqFileRec>;
template class DocumentFile<TChangeFileRec>;
template class RecordFileWriter<TBoqFileRec>;
template class RecordFileWriter<TChangeFileRec>;

// ---------------------------------------------------------------- names

namespace {

// DocumentSaveName searches this list for foreign extensions; a new kind needs an entry here and a
// case in both switches.
constexpr DocumentKind kKinds[] = {DocumentKind::Boq, DocumentKind::Change, DocumentKind::Progress};

QString KindName(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Boq: return QStringLiteral("내역서");
    case DocumentKind::Change: return QStringLiteral("변경내역서");
    case DocumentKind::Progress: return QStringLiteral("기성내역서");
    }
    return {};
}

bool HasExtension(const QString &name, DocumentKind kind)
{
    return name.endsWith(DocumentExtension(kind), Qt::CaseInsensitive);
}

} // namespace

QString DocumentExtension(DocumentKind kind)
{
    switch (kind) {
    case DocumentKind::Boq: return QStringLiteral(".Jaxo");
    case DocumentKind::Change: return QStringLiteral(".Cms");
    case DocumentKind::Progress: return QStringLiteral(".Mcs");
    }
    return {};
}

QString DocumentSaveName(const QString &chosen, DocumentKind kind, QString *refusal)
{
    // The kind's own extension is tested first, ignoring case. For a BOQ, "a.JAXO" stays as typed,
    // "a.cms" is refused and "a.txt" becomes "a.txt.Jaxo".
    if (HasExtension(chosen, kind)) return chosen;
    for (DocumentKind other : kKinds) {
        if (other == kind || !HasExtension(chosen, other)) continue;
        if (refusal)
            *refusal = QStringLiteral("%1\n%2 파일(%3)의 이름입니다. %4는 %5 파일로만 저장합니다.\n"
                                      "다른 이름을 고르세요.")
                           .arg(detail::shown(chosen), KindName(other), DocumentExtension(other), KindName(kind),
                                DocumentExtension(kind));
        return {};
    }
    return chosen + DocumentExtension(kind);
}

QString SaveAsTarget(const QString &chosen, DocumentKind kind, const QString &current, const MessageHandler &ask)
{
    QString refusal;
    // The extension is added before the existence test, so typing "a" asks about "a.Jaxo", the
    // file really replaced.
    const QString name = DocumentSaveName(chosen, kind, &refusal);
    if (name.isEmpty()) {
        ask(MsgKind::Info, refusal, QString());
        return {};
    }
    // Another file of that name is another document: replaced only when
    // the user says so.
    if (QFileInfo(name) != QFileInfo(current) && QFileInfo::exists(name)
        && !ask(MsgKind::Confirm,
                QStringLiteral("%1\n같은 이름의 파일이 이미 있습니다. 지금의 문서로 바꾸어 저장하겠습니까?")
                    .arg(detail::shown(name)),
                QString()))
        return {};
    return name;
}

QString UnkeptTextsNotice(WorkDocument &document)
{
    const QStringList texts = document.unreadableTexts().takeUnkept();
    if (texts.isEmpty()) return {};
    constexpr int kShown = 10;
    QString list = texts.mid(0, kShown).join(u'\n');
    // With 12 texts, ten are listed and this line counts the other 2.
    if (texts.size() > kShown) list += QStringLiteral("\n외 %1개").arg(texts.size() - kShown);
    return QStringLiteral("다음 글에는 읽을 수 없는 글자(\uFFFD)가 있고, 같은 모양의 다른 글과 구별되지 않아 "
                          "원래 글자를 지킬 수 없습니다. 저장하면 읽을 수 없는 글자는 '?'로 바뀝니다.\n%1")
        .arg(list);
}

// ---------------------------------------------------------------- conveniences

FileResult writeBoqDocument(const QString &path, const QString &projectName,
                            const std::vector<BoqRow> &rows, ProgressFn progress)
{
    // A named local lives until the write has returned; an unnamed temporary would end at this
    // semicolon.
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::writeDocument<TBoqFileRec>(path, projectName, rows, std::move(progress));
}

FileResult writeChangeDocument(const QString &path, const QString &projectName,
                               const std::vector<ChangeRow> &rows, ProgressFn progress)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::writeDocument<TChangeFileRec>(path, projectName, rows, std::move(progress));
}

FileResult writeBoqTransfer(const QString &path, const std::vector<BoqRow> &rows, const QString &copyKind)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::writeTransfer<TBoqFileRec>(path, rows, copyKind);
}

FileResult writeChangeTransfer(const QString &path, const std::vector<ChangeRow> &rows)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::writeTransfer<TChangeFileRec>(path, rows, QString());
}

FileResult readBoqTransfer(const QString &path, std::vector<BoqRow> &rows, std::vector<QString> *mveSlots)
{
    // The rows are cleared before reading, so a failure leaves them empty. A file without one
    // whole record succeeds with no rows, unlike a document.
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::readTransfer<TBoqFileRec>(path, rows, mveSlots);
}

FileResult readChangeTransfer(const QString &path, std::vector<ChangeRow> &rows,
                              std::vector<QString> *mveSlots)
{
    const docrec::DocumentTexts texts(BoqDocument());
    return detail::readTransfer<TChangeFileRec>(path, rows, mveSlots);
}

} // namespace boqfile

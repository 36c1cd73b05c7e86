#include "document_file_impl.h"

namespace boqfile {

void Gauge::step(qint64 done)
{
    const int percent = int(std::min<qint64>(100, done * 100 / total_));
    if (percent == last_) return;
    last_ = percent;
    if (fn_) fn_(percent);
}

template class DocumentFile<TBoqFileRec>;
template class DocumentFile<TChangeFileRec>;
template class RecordFileWriter<TBoqFileRec>;
template class RecordFileWriter<TChangeFileRec>;

// ---------------------------------------------------------------- conveniences

FileResult writeBoqDocument(const QString &path, const QString &projectName,
                            const std::vector<BoqRow> &rows, ProgressFn progress)
{
    return detail::writeDocument<TBoqFileRec>(path, projectName, rows, std::move(progress));
}

FileResult writeChangeDocument(const QString &path, const QString &projectName,
                               const std::vector<ChangeRow> &rows, ProgressFn progress)
{
    return detail::writeDocument<TChangeFileRec>(path, projectName, rows, std::move(progress));
}

FileResult writeBoqTransfer(const QString &path, const std::vector<BoqRow> &rows, const QString &copyKind)
{
    return detail::writeTransfer<TBoqFileRec>(path, rows, copyKind);
}

FileResult writeChangeTransfer(const QString &path, const std::vector<ChangeRow> &rows)
{
    return detail::writeTransfer<TChangeFileRec>(path, rows, QString());
}

FileResult readBoqTransfer(const QString &path, std::vector<BoqRow> &rows, std::vector<QString> *mveSlots)
{
    return detail::readTransfer<TBoqFileRec>(path, rows, mveSlots);
}

FileResult readChangeTransfer(const QString &path, std::vector<ChangeRow> &rows,
                              std::vector<QString> *mveSlots)
{
    return detail::readTransfer<TChangeFileRec>(path, rows, mveSlots);
}

} // namespace boqfile

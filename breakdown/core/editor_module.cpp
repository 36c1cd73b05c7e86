#include "editor_module.h"

#include "base_module.h"
#include "failure_report.h"

namespace sumbro {

TdBMf::TdBMf() : base_(std::make_unique<::TdBMf>()), workStore_(work_.database()) {}

TdBMf::~TdBMf() { Close(); }

db::Database &TdBMf::iDatabase() { return base_->iDatabase(); }

bool TdBMf::Open(const QString &baseDbPath)
{
    if (!base_->OpenBaseDb(baseDbPath)) return false;
    // Without the work database the editor cannot run: the base one is not
    // left open either.
    return RunReported([this] { work_.connect(WorkDbPath()); }, {}, [this] { base_->Disconnect(); });
}

void TdBMf::Close()
{
    work_.disconnect();
    base_->Disconnect();
}

bool TdBMf::isOpen() const { return work_.connected(); }

bool TdBMf::CommitEditorWork() { return CommitWork(); }

} // namespace sumbro

#include "editor_module.h"

#include "base_module.h"
#include "user_message.h"

namespace sumbro {

TdBMf::TdBMf() : base_(std::make_unique<::TdBMf>()), workStore_(work_.database()) {}

TdBMf::~TdBMf() { Close(); }

db::Database &TdBMf::iDatabase() { return base_->iDatabase(); }

bool TdBMf::Open(const QString &baseDbPath)
{
    if (!base_->OpenBaseDb(baseDbPath)) return false;
    try {
        work_.connect(WorkDbPath());
    } catch (const db::Error &e) {
        base_->Disconnect();
        UserMessage(MsgKind::Warning, db::LoggedUserTextOf("breakdown editor", e));
        return false;
    }
    return true;
}

void TdBMf::Close()
{
    work_.disconnect();
    base_->Disconnect();
}

bool TdBMf::isOpen() const { return work_.connected(); }

bool TdBMf::CommitEditorWork() { return CommitWork(); }

} // namespace sumbro

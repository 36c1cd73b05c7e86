/*
 * Reads the open datasets of the work module to describe the list a pick goes into, and moves the
 * dataset on afterwards. PlaceOfWorkModule is called before the insert and RefreshAfterPick after
 * it with the new order number. Dataset errors are logged here and do not reach the caller.
 */
#include "module_place.h"

#include "program_values.h"
#include "tree_level.h"
#include "work_module.h"

namespace pricing {

namespace {

Dataset *datasetOf(Target target)
{
    if (!dMf) return nullptr;
    switch (target) {
    case Target::Breakdown: return &dMf->Tdtail;
    case Target::BoqSheet: return &dMf->TSlst;
    case Target::ChangeSheet: return &dMf->TScst;
    }
    return nullptr;
}

// A closed or empty level list gives code 0.
int codeOf(const Dataset &ds, QStringView field) { return ds.isOpen() && !ds.isEmpty() ? ds.asInt(field) : 0; }

} // namespace

std::optional<ListPlace> PlaceOfWorkModule(Target target)
{
    Dataset *ds = datasetOf(target);
    if (!ds) return std::nullopt;
    try {
        // This comes before ODRF and the codes are read, so that they reflect the applied rows.
        if (ds->isOpen() && ds->hasPendingChanges()) ds->applyUpdates();
        ListPlace p;
        p.target = target;
        p.insertMode = InsertMode;
        if (ds->isOpen() && !ds->isEmpty()) p.currentOrder = ds->asInt(u"ODRF");
        switch (target) {
        case Target::Breakdown:
            // The lines belong to the item whose breakdown the workbench shows.
            if (dMf->TSlst.isEmpty()) return std::nullopt;
            p.icd1 = dMf->TSlst.asInt(u"ICD1");
            p.icd2 = dMf->TSlst.asInt(u"ICD2");
            p.icd3 = dMf->TSlst.asInt(u"ICD3");
            break;
        case Target::BoqSheet: {
            const TdMf::Scope s = dMf->CurrentItemScope();
            p.acode = s.acode; p.bcode = s.bcode; p.scode = s.scode;
            p.depth = s.depth;
            break;
        }
        case Target::ChangeSheet: {
            // The tree level decides how many owner codes count: level 0 gives depth 1, level 1
            // depth 2, and level 2 or deeper depth 3.
            const int level = CurrentLevel();
            p.acode = codeOf(dMf->TAcst, u"ACODE");
            p.depth = 1;
            if (level >= 1) { p.bcode = codeOf(dMf->TBcst, u"BCODE"); p.depth = 2; }
            if (level >= 2) { p.scode = codeOf(dMf->TFcst, u"SCODE"); p.depth = 3; }
            break;
        }
        }
        return p;
    } catch (const DatasetError &e) {
        qWarning("pricing: %s", qPrintable(e.message()));
        return std::nullopt;
    }
}

void RefreshAfterPick(Target target, int order)
{
    Dataset *ds = datasetOf(target);
    if (!ds || !ds->isOpen()) return;
    try {
        ds->refresh();
        // In insert mode the cursor is left where the refresh puts it.
        if (!InsertMode) ds->locate(u"ODRF", order);
    } catch (const DatasetError &e) {
        qWarning("pricing: %s", qPrintable(e.message()));
    }
}

} // namespace pricing

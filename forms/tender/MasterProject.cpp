#include "forms/tender/MasterProject.h"

#include "forms/framework/TableGrid.h"

#include "platform/dao/Dao.h"

std::optional<COleVariant> CMasterProject::CurrentKey(const CTableGrid& projects)
{
    // The grid leaves its recordset on the record of its current row.
    const CDaoRecordset* rs = projects.Recordset();
    if (projects.LastPos() == -1 || !rs || !rs->IsOpen()) return std::nullopt;
    try {
        if (rs->IsBOF() || rs->IsEOF()) return std::nullopt;
        return rs->GetBookmark();
    } catch (const CDaoException&) {
        return std::nullopt;
    }
}

void CMasterProject::Remember(const CTableGrid& projects)
{
    key = CurrentKey(projects);
}

bool CMasterProject::Changed(const CTableGrid& projects) const
{
    return CurrentKey(projects) != key;
}

void CMasterProject::GoBack(CTableGrid& projects) const
{
    // The project by its key, wherever the list now has it; gone, the first.
    if (key && projects.GoToRow(*key)) return;
    projects.MoveFirst();
}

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
    CDaoRecordset* rs = projects.Recordset();
    // The list drops rows other copies deleted as it reads them: the page
    // read at the project's place may move the project up, and it is looked
    // for again there.
    for (int attempt = 0; attempt < 3 && key && rs && rs->IsOpen(); ++attempt) {
        long position = -1;
        try {
            rs->SetBookmark(*key);
            position = rs->GetAbsolutePosition();
        } catch (const CDaoException&) {
            break; // deleted meanwhile
        }
        if (position <= 0) break;
        projects.GoToRecord(position);
        if (!Changed(projects)) return;
    }
    projects.MoveFirst();
}

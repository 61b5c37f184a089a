#pragma once
// The project whose rows a tender form's lists show (the Bill of Quantities'
// bill lists, the sundries): the row of the project list they were last read
// for, remembered by its key. The lists follow another project exactly when
// the project list's current row is another row. A project another copy
// deleted is never taken for the row that now stands at its place in the
// list, and the same project found at another place is still the same.

#include "platform/dao/OleVariant.h"

#include <optional>

class CTableGrid;

class CMasterProject
{
public:
    // Remembers the project list's current row; none when it shows no project.
    void Remember(const CTableGrid& projects);
    // The project list's current row is not the row remembered.
    bool Changed(const CTableGrid& projects) const;
    // Puts the project list back on the remembered project (a pending row
    // the user kept while the list had moved on); on its first row when that
    // project is no longer in the list.
    void GoBack(CTableGrid& projects) const;

private:
    static std::optional<COleVariant> CurrentKey(const CTableGrid& projects);
    std::optional<COleVariant> key;
};

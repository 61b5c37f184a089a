#pragma once
// The key of a row in another table that a row being written names: the
// master row a new detail row is saved under (a project's sundries), or the
// row a pick list gave (a bill row's material, a project's client). The
// master's key is taken from the master recordset's current record and
// written into the new row's link field as the master stores it, so the row
// is found again by the same literal its list is restricted with. Either
// kind is looked up once more inside the row's own write transaction: the
// other users' writes wait for its end, so a row found then stands until the
// row that names it is written.

#include "platform/dao/OleVariant.h"

#include <string>
#include <vector>

class CDaoDatabase;
class CDaoRecordset;
class LinkMap;

class CMasterRowKey
{
public:
    // The value of field `field` of the master's current record; cleared
    // when there is no such field or no current record.
    void Capture(const CDaoRecordset* master, int field);
    // The key a row names in a pick list's table: the values of the row's
    // fields from `first` (its edit buffer while it is written), keyColumns of
    // them, each as the list's field the link map pairs it with (entry
    // `linkIndex`). Cleared when the row or the list has no such field.
    // Throws CDaoException.
    void CaptureNamed(const CDaoRecordset& row, const CDaoRecordset& list, const LinkMap& links,
                      int linkIndex, int first, int keyColumns);
    void Clear()
    {
        parts.clear();
        table.clear();
    }
    // A key that names a row: its first value neither missing, NULL nor empty text.
    bool Present() const;
    // The first value.
    const COleVariant& Value() const;
    // Puts the key into field `field` of the row being added or edited in
    // detail; false, with nothing written, without a key. Throws CDaoException.
    bool WriteInto(CDaoRecordset& detail, int field) const;

    // Whether the row the key names still stands. Another copy of the
    // program may have deleted it (a master with its cascade, a picked row
    // that nothing named yet) while this one filled a row that names it;
    // read inside that row's own transaction, the answer holds until the row
    // is written. True when the key names no row or its table is not known:
    // nothing is refused on a guess. A value left empty is not compared.
    // Throws CDaoException.
    bool MasterStands(CDaoDatabase& database) const;
    // The criterion (a WHERE text) that finds the row in its table; empty
    // where MasterStands takes the row as standing without a look.
    std::string Criterion() const;

private:
    struct Part
    {
        COleVariant value;
        std::string column; // where the other table keeps it
        int type = 0;       // that column's field type
    };
    std::vector<Part> parts;
    std::string table;
};

// Refuses the row being written because the row it names in another table
// (caption: that row as the user knows it, "Project", "Material") is gone:
// throws the CDaoException whose text the grid shows, so that the row's
// transaction, and all written with it, is taken back.
[[noreturn]] void RefuseRowOfDeletedMaster(const std::string& caption);

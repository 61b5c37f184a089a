#pragma once
// The key of the master row a new detail row is saved under. A form that
// shows the rows of one master row (a project's sundries) takes the key from
// the master recordset's current record and writes it into the new row's
// link field as the master stores it, so the row is found again by the same
// literal its list is restricted with.

#include "platform/dao/OleVariant.h"

#include <string>

class CDaoDatabase;
class CDaoRecordset;

class CMasterRowKey
{
public:
    // The value of field `field` of the master's current record; cleared
    // when there is no such field or no current record.
    void Capture(const CDaoRecordset* master, int field);
    void Clear()
    {
        value = COleVariant();
        table.clear();
        column.clear();
        type = 0;
    }
    // A key that names a master row: neither missing, NULL nor empty text.
    bool Present() const;
    const COleVariant& Value() const { return value; }
    // Puts the key into field `field` of the row being added or edited in
    // detail; false, with nothing written, without a key. Throws CDaoException.
    bool WriteInto(CDaoRecordset& detail, int field) const;

    // Whether the master row the key was taken from still stands. Another
    // copy of the program may have deleted it (with its cascade) while this
    // one filled a detail row for it; read inside the detail row's own
    // transaction, the answer holds until that row is written. True when the
    // key names no row or its table is not known: nothing is refused on a guess.
    // Throws CDaoException.
    bool MasterStands(CDaoDatabase& database) const;

private:
    COleVariant value;
    std::string table, column; // where the master keeps the key
    int type = 0;              // the master column's field type
};

// Refuses the detail row being written because its master (caption: the
// master's name as the user knows it, "Project") is gone: throws the
// CDaoException whose text the grid shows, so that the row's transaction,
// and all written with it, is taken back.
[[noreturn]] void RefuseRowOfDeletedMaster(const std::string& caption);

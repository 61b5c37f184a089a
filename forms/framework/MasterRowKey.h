#pragma once
// The key of the master row a new detail row is saved under. A form that
// shows the rows of one master row (a project's sundries) takes the key from
// the master recordset's current record and writes it into the new row's
// link field as the master stores it, so the row is found again by the same
// literal its list is restricted with.

#include "platform/dao/OleVariant.h"

class CDaoRecordset;

class CMasterRowKey
{
public:
    // The value of field `field` of the master's current record; cleared
    // when there is no such field or no current record.
    void Capture(const CDaoRecordset* master, int field);
    void Clear() { value = COleVariant(); }
    // A key that names a master row: neither missing, NULL nor empty text.
    bool Present() const;
    const COleVariant& Value() const { return value; }
    // Puts the key into field `field` of the row being added or edited in
    // detail; false, with nothing written, without a key. Throws CDaoException.
    bool WriteInto(CDaoRecordset& detail, int field) const;

private:
    COleVariant value;
};

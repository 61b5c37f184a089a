#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

// The state of a database file as one connection sees it. Two marks of the
// same CDaoDatabase are equal only when nobody, this connection included,
// wrote into the file between them: whatever was read in that stretch still
// stands as read. An invalid mark (the file could not be asked) equals none.
struct DaoFileMark
{
    bool valid = false;
    unsigned long long connection = 0;
    long long dataVersion = 0, schemaVersion = 0;
    unsigned long long changes = 0;
    bool operator==(const DaoFileMark& other) const
    {
        return valid && other.valid && connection == other.connection && dataVersion == other.dataVersion &&
               schemaVersion == other.schemaVersion && changes == other.changes;
    }
};

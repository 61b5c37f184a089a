#pragma once
// The io methods of a file system laid over SQLite's own, for a test or a
// benchmark that watches or fails a few kinds of call: every method passes
// its call on to the file underneath, and the shim replaces the ones it
// needs. File is the shim's file: a sqlite3_file first, then `inner`, the
// file of the file system underneath.

#include <sqlite3.h>

template <typename File> sqlite3_file* InnerFile(sqlite3_file* f)
{
    return reinterpret_cast<File*>(f)->inner;
}

template <typename File> sqlite3_io_methods PassThroughMethods()
{
    sqlite3_io_methods m{};
    m.iVersion = 3;
    m.xClose = [](sqlite3_file* f) {
        sqlite3_file* in = InnerFile<File>(f);
        return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
    };
    m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
        return InnerFile<File>(f)->pMethods->xRead(InnerFile<File>(f), buffer, amount, offset);
    };
    m.xWrite = [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
        return InnerFile<File>(f)->pMethods->xWrite(InnerFile<File>(f), buffer, amount, offset);
    };
    m.xTruncate = [](sqlite3_file* f, sqlite3_int64 size) {
        return InnerFile<File>(f)->pMethods->xTruncate(InnerFile<File>(f), size);
    };
    m.xSync = [](sqlite3_file* f, int flags) {
        return InnerFile<File>(f)->pMethods->xSync(InnerFile<File>(f), flags);
    };
    m.xFileSize = [](sqlite3_file* f, sqlite3_int64* size) {
        return InnerFile<File>(f)->pMethods->xFileSize(InnerFile<File>(f), size);
    };
    m.xLock = [](sqlite3_file* f, int lock) {
        return InnerFile<File>(f)->pMethods->xLock(InnerFile<File>(f), lock);
    };
    m.xUnlock = [](sqlite3_file* f, int lock) {
        return InnerFile<File>(f)->pMethods->xUnlock(InnerFile<File>(f), lock);
    };
    m.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return InnerFile<File>(f)->pMethods->xCheckReservedLock(InnerFile<File>(f), out);
    };
    m.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return InnerFile<File>(f)->pMethods->xFileControl(InnerFile<File>(f), op, arg);
    };
    m.xSectorSize = [](sqlite3_file* f) {
        return InnerFile<File>(f)->pMethods->xSectorSize(InnerFile<File>(f));
    };
    m.xDeviceCharacteristics = [](sqlite3_file* f) {
        return InnerFile<File>(f)->pMethods->xDeviceCharacteristics(InnerFile<File>(f));
    };
    m.xShmMap = [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
        return InnerFile<File>(f)->pMethods->xShmMap(InnerFile<File>(f), region, size, extend, out);
    };
    m.xShmLock = [](sqlite3_file* f, int offset, int n, int flags) {
        return InnerFile<File>(f)->pMethods->xShmLock(InnerFile<File>(f), offset, n, flags);
    };
    m.xShmBarrier = [](sqlite3_file* f) { InnerFile<File>(f)->pMethods->xShmBarrier(InnerFile<File>(f)); };
    m.xShmUnmap = [](sqlite3_file* f, int remove) {
        return InnerFile<File>(f)->pMethods->xShmUnmap(InnerFile<File>(f), remove);
    };
    m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
        return InnerFile<File>(f)->pMethods->xFetch(InnerFile<File>(f), offset, amount, out);
    };
    m.xUnfetch = [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
        return InnerFile<File>(f)->pMethods->xUnfetch(InnerFile<File>(f), offset, page);
    };
    return m;
}

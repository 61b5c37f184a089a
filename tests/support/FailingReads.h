#pragma once
// A file system under the database engine on which reads of chosen files
// fail as a failing disk's would, for as long as the object lives. Every
// connection opened meanwhile goes through it; the others are not touched.

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <string>

class FailingReads
{
public:
    // Reads of files whose name ends with nameEnd fail once Start is
    // called; with readOnlyOpens, only those of files opened read-only.
    FailingReads(std::string nameEnd, bool readOnlyOpens)
    {
        State& s = TheState();
        s.nameEnd = std::move(nameEnd);
        s.readOnlyOpens = readOnlyOpens;
        s.failing = false;
        s.afterCommit = false;
        sqlite3_vfs* real = sqlite3_vfs_find("unix");
        static sqlite3_vfs vfs = [real] {
            sqlite3_vfs v = *real;
            v.zName = "failing-reads";
            v.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
            v.xOpen = Open;
            v.xDelete = Delete;
            v.pAppData = real;
            return v;
        }();
        sqlite3_vfs_register(&vfs, 1);
    }
    ~FailingReads()
    {
        TheState().failing = false;
        // Connections opened on it keep working after this: the file
        // system stays, it is only no longer the one new connections take.
        sqlite3_vfs_unregister(sqlite3_vfs_find("failing-reads"));
    }
    void Start() { TheState().failing = true; }
    // Reads fail from the next commit of a chosen file on (its rollback
    // journal goes): what a program does after a write it committed.
    void StartAfterNextCommit() { TheState().afterCommit = true; }
    void Stop()
    {
        TheState().failing = false;
        TheState().afterCommit = false;
    }
    FailingReads(const FailingReads&) = delete;
    FailingReads& operator=(const FailingReads&) = delete;

private:
    struct State
    {
        std::string nameEnd;
        bool readOnlyOpens = false;
        std::atomic<bool> failing{false};
        std::atomic<bool> afterCommit{false};
    };
    static State& TheState()
    {
        static State state;
        return state;
    }
    struct File
    {
        sqlite3_file base;
        sqlite3_file* inner;
        bool chosen;
    };
    static int Delete(sqlite3_vfs* vfs, const char* name, int syncDir)
    {
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        const int rc = real->xDelete(real, name, syncDir);
        State& s = TheState();
        const std::string journal = s.nameEnd + "-journal";
        const std::size_t length = name ? std::strlen(name) : 0;
        if (s.afterCommit && length >= journal.size() &&
            std::strcmp(name + length - journal.size(), journal.c_str()) == 0) {
            s.afterCommit = false;
            s.failing = true;
        }
        return rc;
    }
    static sqlite3_file* Inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

    static int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
    {
        auto* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        File* f = reinterpret_cast<File*>(file);
        f->inner = reinterpret_cast<sqlite3_file*>(f + 1);
        const State& s = TheState();
        const std::size_t length = name ? std::strlen(name) : 0;
        f->chosen = length >= s.nameEnd.size() &&
                    std::strcmp(name + length - s.nameEnd.size(), s.nameEnd.c_str()) == 0 &&
                    (!s.readOnlyOpens || (flags & SQLITE_OPEN_READONLY));
        const int rc = real->xOpen(real, name, f->inner, flags, outFlags);
        f->base.pMethods = rc == SQLITE_OK ? &Methods() : nullptr;
        return rc;
    }
    static const sqlite3_io_methods& Methods()
    {
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* in = Inner(f);
                return in->pMethods ? in->pMethods->xClose(in) : SQLITE_OK;
            },
            [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                if (reinterpret_cast<File*>(f)->chosen && TheState().failing) return SQLITE_IOERR_READ;
                return Inner(f)->pMethods->xRead(Inner(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
                return Inner(f)->pMethods->xWrite(Inner(f), buffer, amount, offset);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return Inner(f)->pMethods->xTruncate(Inner(f), size); },
            [](sqlite3_file* f, int flags) { return Inner(f)->pMethods->xSync(Inner(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) {
                return Inner(f)->pMethods->xFileSize(Inner(f), size);
            },
            [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xLock(Inner(f), lock); },
            [](sqlite3_file* f, int lock) { return Inner(f)->pMethods->xUnlock(Inner(f), lock); },
            [](sqlite3_file* f, int* out) { return Inner(f)->pMethods->xCheckReservedLock(Inner(f), out); },
            [](sqlite3_file* f, int op, void* arg) {
                return Inner(f)->pMethods->xFileControl(Inner(f), op, arg);
            },
            [](sqlite3_file* f) { return Inner(f)->pMethods->xSectorSize(Inner(f)); },
            [](sqlite3_file* f) { return Inner(f)->pMethods->xDeviceCharacteristics(Inner(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return Inner(f)->pMethods->xShmMap(Inner(f), region, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Inner(f)->pMethods->xShmLock(Inner(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Inner(f)->pMethods->xShmBarrier(Inner(f)); },
            [](sqlite3_file* f, int remove) { return Inner(f)->pMethods->xShmUnmap(Inner(f), remove); },
            // No mapped pages while reads fail: the engine reads instead.
            [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                if (reinterpret_cast<File*>(f)->chosen && TheState().failing) {
                    *out = nullptr;
                    return SQLITE_OK;
                }
                return Inner(f)->pMethods->xFetch(Inner(f), offset, amount, out);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return Inner(f)->pMethods->xUnfetch(Inner(f), offset, page);
            },
        };
        return methods;
    }
};

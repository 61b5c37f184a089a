#pragma once
// A file system under the database engine on which reads of chosen files
// fail as a failing disk's would, for as long as the object lives. Every
// connection opened meanwhile goes through it; the others are not touched.

#include "support/PassThroughFile.h"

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
        static const sqlite3_io_methods methods = [] {
            sqlite3_io_methods m = PassThroughMethods<File>();
            m.xRead = [](sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
                if (reinterpret_cast<File*>(f)->chosen && TheState().failing) return SQLITE_IOERR_READ;
                return InnerFile<File>(f)->pMethods->xRead(InnerFile<File>(f), buffer, amount, offset);
            };
            // No mapped pages while reads fail: the engine reads instead.
            m.xFetch = [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                if (reinterpret_cast<File*>(f)->chosen && TheState().failing) {
                    *out = nullptr;
                    return SQLITE_OK;
                }
                return InnerFile<File>(f)->pMethods->xFetch(InnerFile<File>(f), offset, amount, out);
            };
            return m;
        }();
        return methods;
    }
};

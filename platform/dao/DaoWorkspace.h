#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <string>
#include <vector>

class CDaoDatabase;

// Compaction options.
enum DaoCompactOption : int
{
    dbEncrypt = 0x2,
    dbDecrypt = 0x4,
};

// The session in which databases are opened. Transactions belong to it and
// span every database open in it; they nest.
class CDaoWorkspace
{
public:
    CDaoWorkspace() = default;
    ~CDaoWorkspace();
    CDaoWorkspace(const CDaoWorkspace&) = delete;
    CDaoWorkspace& operator=(const CDaoWorkspace&) = delete;

    void Open(const std::string& name = "") { m_bOpen = true; }
    void Close() { m_bOpen = false; }
    bool IsOpen() const { return m_bOpen; }

    void BeginTrans();
    void CommitTrans();
    void Rollback();

    // Writes a compacted copy of src to dst, which must not exist. src is only
    // read; it must not be in use by another copy of the program. The
    // password of a source that has one is password, or else the ";pwd=..."
    // of locale; the copy keeps it. A copy of the template is a new database.
    static void CompactDatabase(const std::string& src, const std::string& dst,
                                const std::string& locale = "", int options = 0);
    static void CompactDatabase(const std::string& src, const std::string& dst, const std::string& locale,
                                int options, const std::string& password);

    // Bookkeeping by CDaoDatabase.
    void Attach(CDaoDatabase* database);
    void Detach(CDaoDatabase* database);

private:
    bool m_bOpen = true;
    int m_nDepth = 0;
    std::vector<CDaoDatabase*> m_databases;
};

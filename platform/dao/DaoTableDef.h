#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include "platform/dao/DaoFieldInfo.h"

#include <memory>
#include <string>
#include <vector>

class CDaoDatabase;
namespace dao {
struct TableMeta;
}

struct CDaoTableDefInfo
{
    std::string m_strName;
    bool m_bUpdatable = true;
    long m_lAttributes = 0;
    std::string m_strSrcTableName;
    std::string m_strConnect;
    std::string m_strValidationRule;
    std::string m_strValidationText;
    long m_lRecordCount = -1; // filled only with AFX_DAO_ALL_INFO
};

struct CDaoIndexFieldInfo
{
    std::string m_strName;
    bool m_bDescending = false;
};

struct CDaoIndexInfo
{
    std::string m_strName;
    std::vector<CDaoIndexFieldInfo> m_pFieldInfos;
    short m_nFields = 0;
    bool m_bPrimary = false;
    bool m_bUnique = false;
    bool m_bClustered = false;
    bool m_bIgnoreNulls = false;
    bool m_bRequired = false;
    bool m_bForeign = false;
};

// The definition of one table: its fields and indexes. A definition made with
// Create collects fields and indexes until Append writes the table; an opened
// one changes the table at once.
class CDaoTableDef
{
public:
    explicit CDaoTableDef(CDaoDatabase* database);
    ~CDaoTableDef();
    CDaoTableDef(const CDaoTableDef&) = delete;
    CDaoTableDef& operator=(const CDaoTableDef&) = delete;

    void Open(const std::string& name);
    void Create(const std::string& name, long attributes = 0, const std::string& srcTable = "",
                const std::string& connect = "");
    void Append();
    void Close();
    bool IsOpen() const { return m_bOpen; }

    std::string GetName() const { return m_strName; }
    long GetRecordCount();

    short GetFieldCount();
    void GetFieldInfo(int index, CDaoFieldInfo& info, unsigned long options = AFX_DAO_PRIMARY_INFO);
    void GetFieldInfo(const std::string& name, CDaoFieldInfo& info,
                      unsigned long options = AFX_DAO_PRIMARY_INFO);
    void CreateField(const std::string& name, short type, long size, long attributes = 0);
    void CreateField(CDaoFieldInfo& info);
    void DeleteField(const std::string& name);
    void DeleteField(int index);
    // Gives an existing field a new description (name, type, size and the
    // other properties) where it stands, keeping every row and its key: the
    // values are converted to the new type, and a value that does not fit it
    // refuses the whole change. A field of an index keeps its type.
    void AlterField(const std::string& name, CDaoFieldInfo& info);
    // Puts a field at a place in the table's order (0 first; beyond the end
    // means last) and numbers every field's ordinal position by that order.
    // Only the definition changes: rows and keys stay as they are.
    void MoveField(const std::string& name, int position);

    short GetIndexCount();
    void GetIndexInfo(int index, CDaoIndexInfo& info, unsigned long options = AFX_DAO_PRIMARY_INFO);
    void GetIndexInfo(const std::string& name, CDaoIndexInfo& info,
                      unsigned long options = AFX_DAO_PRIMARY_INFO);
    void CreateIndex(CDaoIndexInfo& info);
    void DeleteIndex(const std::string& name);

    CDaoDatabase* m_pDatabase = nullptr;

private:
    void RequireOpen() const;
    // A checked copy of a field description, as this table's field.
    CDaoFieldInfo FieldOfThisTable(const CDaoFieldInfo& info) const;

    // The table's description as this object last read it. The field and
    // index readers use it again while the file has not changed since
    // (nothing written through this connection, no commit of another seen),
    // so that walking a table's fields reads the catalogue once.
    const dao::TableMeta& ReadMeta();
    void KeepMeta(dao::TableMeta meta);

    std::shared_ptr<const dao::TableMeta> m_readMeta;
    long long m_readChanges = -1;
    unsigned m_readVersion = 0;
    std::string m_strName;
    bool m_bOpen = false;
    bool m_bNew = false; // created, not yet appended
    std::vector<CDaoFieldInfo> m_pendingFields;
    std::vector<CDaoIndexInfo> m_pendingIndexes;
};

#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <string>

// Field types, numbered as the engine's files number them.
enum DaoFieldType : short
{
    dbBoolean = 1,
    dbByte = 2,
    dbInteger = 3,
    dbLong = 4,
    dbCurrency = 5,
    dbSingle = 6,
    dbDouble = 7,
    dbDate = 8,
    dbBinary = 9,
    dbText = 10,
    dbLongBinary = 11,
    dbMemo = 12,
};

// Field attributes (bit flags).
enum DaoFieldAttribute : long
{
    dbFixedField = 0x1,
    dbVariableField = 0x2,
    dbAutoIncrField = 0x10,
    dbUpdatableField = 0x20,
    dbSystemField = 0x2000,
    dbHyperlinkField = 0x8000,
    dbDescending = 0x1,
};

// How much GetFieldInfo fills in; the layer always fills everything.
enum DaoInfoOption : unsigned long
{
    AFX_DAO_PRIMARY_INFO = 0x1,
    AFX_DAO_SECONDARY_INFO = 0x2,
    AFX_DAO_ALL_INFO = 0x4,
};

// Language of sort order: general (1033).
constexpr long dbSortGeneral = 1033;

struct CDaoFieldInfo
{
    std::string m_strName;
    short m_nType = dbText;
    long m_lSize = 0;
    long m_lAttributes = 0;
    short m_nOrdinalPosition = 0;
    bool m_bRequired = false;
    bool m_bAllowZeroLength = false;
    long m_lCollatingOrder = dbSortGeneral;
    std::string m_strForeignName;
    std::string m_strSourceField;
    std::string m_strSourceTable;
    std::string m_strValidationRule;
    std::string m_strValidationText;
    std::string m_strDefaultValue;
};

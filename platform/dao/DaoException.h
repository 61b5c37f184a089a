#pragma once
#ifdef PARLOWEN_CORE
#error "platform/dao is not for core code: core logic takes its data as plain values"
#endif

#include <memory>
#include <stdexcept>
#include <string>

// Error numbers follow the engine the program was written against, so that a
// caller testing m_lErrorCode sees the familiar values.
enum DaoErrorCode : long
{
    daoErrNone = 0,
    daoErrNoCurrentRecord = 3021,
    daoErrUpdateWithoutEdit = 3020,
    daoErrDuplicateKey = 3022,
    daoErrFileNotFound = 3024,
    daoErrNotValidPassword = 3031,
    daoErrFileInUse = 3045,
    daoErrReadOnly = 3051,
    daoErrSyntax = 3075,
    daoErrTableNotFound = 3078,
    daoErrFieldTooSmall = 3163,
    daoErrRecordDeleted = 3167,
    daoErrNoTransaction = 3034,
    daoErrCanceled = 3059,
    daoErrDataChanged = 3197,
    daoErrDatabaseExists = 3204,
    daoErrLocked = 3218,
    daoErrItemNotFound = 3265,
    daoErrNotUpdatable = 3027,
    daoErrCantAppend = 3191,
    daoErrNumericOverflow = 3349,
    daoErrRequired = 3314,
    daoErrZeroLength = 3315,
    daoErrValidationRule = 3317,
    daoErrBadValidationRule = 3320,
    daoErrUnrecognizedFormat = 3343,
    daoErrTypeConversion = 3421,
    daoErrPasswordShared = 3621,
    daoErrEngine = 3000,
};

// Describes one error as the engine reports it.
struct CDaoErrorInfo
{
    long m_lErrorCode = 0;
    std::string m_strSource;
    std::string m_strDescription;
};

// Thrown by every member of the layer that fails. The description is written
// for the user: the program shows it as it stands. The SQL statement an error
// arose in is kept apart from it, for whoever wants the particulars.
class CDaoException : public std::runtime_error
{
public:
    CDaoException(long errorCode, const std::string& description, const std::string& source = "DAO.Database");
    // An error that arose in running the statement given.
    static CDaoException InStatement(long errorCode, const std::string& description, std::string statement);

    // The framework's own error class; 0 means the error came from the engine.
    int m_nAfxDaoError = 0;
    // The underlying status code (the engine error number here).
    long m_scode = 0;
    std::shared_ptr<CDaoErrorInfo> m_pErrorInfo;

    const std::string& Description() const { return m_pErrorInfo->m_strDescription; }
    long ErrorCode() const { return m_pErrorInfo->m_lErrorCode; }
    // Empty where the error came from no statement.
    const std::string& Statement() const { return statement; }

private:
    std::string statement;
};

/*
 * Builds the layer's exceptions: the constructor fills a shared error record with code, source and
 * description, and InStatement also keeps the failing SQL apart from the user's message.
 */
#include "platform/dao/DaoException.h"

CDaoException::CDaoException(long errorCode, const std::string& description, const std::string& source)
    : std::runtime_error(description), m_scode(errorCode), m_pErrorInfo(std::make_shared<CDaoErrorInfo>())
{
    // The code is stored both in m_scode and here, so ErrorCode() and m_scode agree.
    m_pErrorInfo->m_lErrorCode = errorCode;
    m_pErrorInfo->m_strSource = source;
    m_pErrorInfo->m_strDescription = description;
}

CDaoException CDaoException::InStatement(long errorCode, const std::string& description,
                                         std::string statement)
{
    CDaoException e(errorCode, description);
    e.statement = std::move(statement);
    return e;
}

#pragma once
// The one conversion each way between the UTF-8 std::string of the core and
// database layers and the QString of the windows.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <QString>

#include <string>

inline QString ToQ(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string FromQ(const QString& text)
{
    return text.toStdString();
}

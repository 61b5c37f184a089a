#pragma once
// Points TMPDIR at a folder for the object's life, as a user's setting
// would, and puts back what was there.

#include <cstdlib>
#include <string>

class TempFolderSetting
{
public:
    explicit TempFolderSetting(const std::string& folder)
    {
        const char* old = std::getenv("TMPDIR");
        m_had = old != nullptr;
        if (old) m_old = old;
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TempFolderSetting()
    {
        if (m_had)
            ::setenv("TMPDIR", m_old.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
    }
    TempFolderSetting(const TempFolderSetting&) = delete;
    TempFolderSetting& operator=(const TempFolderSetting&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};

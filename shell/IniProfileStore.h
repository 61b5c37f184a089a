/*
 * Forwards every ProfileStore read, write and the BeginWrites/EndWrites pair unchanged to one
 * owned CProfileStore, so the settings model can work over an INI settings file. The class adds no
 * state or logic of its own, and File() hands out that same store for callers that need the file
 * object itself.
 */
#pragma once
// The settings model's store over the program's INI settings file.

#include "app/core/ProfileStore.h"
#include "platform/ui/ProfileStore.h"

#include <string>

class IniProfileStore : public ProfileStore
{
public:
    IniProfileStore() = default; // the program's settings file
    // The path goes straight to CProfileStore's constructor; the default constructor leaves the
    // choice of file to CProfileStore's own default.
    explicit IniProfileStore(const std::string& iniPath) : file(iniPath) {}

    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) override
    {
        return file.GetProfileInt(section, entry, defaultValue);
    }
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override
    {
        return file.WriteProfileInt(section, entry, value);
    }
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override
    {
        return file.GetProfileString(section, entry, defaultValue);
    }
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override
    {
        return file.WriteProfileString(section, entry, value);
    }

    // Writes made between these two calls are bracketed exactly as the file store brackets them,
    // and the bool from EndWrites is returned as the file store gives it.
    void BeginWrites() override { file.BeginWrites(); }
    bool EndWrites() override { return file.EndWrites(); }

    CProfileStore& File() { return file; }

private:
    CProfileStore file;
};

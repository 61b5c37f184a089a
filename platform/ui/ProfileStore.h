#pragma once
// The application's settings file: sections and values in an INI file
// (QSettings), at $XDG_CONFIG_HOME/<organization>/<application>.ini
// (~/.config when XDG_CONFIG_HOME is not set), named as the application
// names itself (QCoreApplication), or at a path the caller gives.
//
// Integers and texts are kept as text, so a value written as one reads back
// as the other. A list of numbers is comma-separated decimal text; QSettings
// reads an unquoted 1,2,3 written by hand as a list, which reads back here as
// "1,2,3" again. Values are written through at once, unless held between
// BeginWrites and EndWrites.

#ifdef PARLOWEN_CORE
#error "platform/ui is not for the Qt-free core"
#endif

#include <memory>
#include <string>

class QSettings;

class CProfileStore
{
public:
    CProfileStore(); // the application's settings file
    explicit CProfileStore(const std::string& iniPath);
    ~CProfileStore();
    CProfileStore(const CProfileStore&) = delete;
    CProfileStore& operator=(const CProfileStore&) = delete;

    // The application's file, from its organization and application names.
    static std::string DefaultPath();
    const std::string& Path() const { return path; }

    // A missing value, or one that does not start with a number, gives the
    // default; "12 px" reads as 12.
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue = {});
    bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
    bool HasProfileValue(const std::string& section, const std::string& entry);
    // False when the file cannot be written (WriteProfile* report it too).
    bool Sync();
    // The writes between these reach the file together at the outermost
    // EndWrites, which says whether the file could be written: the file is
    // rewritten whole on every flush, so a save of many values flushes once.
    void BeginWrites();
    bool EndWrites();

private:
    std::string Key(const std::string& section, const std::string& entry) const;
    std::string path;
    std::unique_ptr<QSettings> settings;
    int heldWrites = 0;
};

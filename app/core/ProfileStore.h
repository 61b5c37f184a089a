#pragma once
// The settings model reads and writes through this interface, so that the
// rules of sections, names, defaults and lists are testable without Qt. The
// program's implementation sits over the INI profile of the platform layer.

#include <map>
#include <string>
#include <utility>

class ProfileStore
{
public:
    virtual ~ProfileStore() = default;

    // A missing value gives the default.
    virtual int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) = 0;
    virtual bool WriteProfileInt(const std::string& section, const std::string& entry, int value) = 0;
    virtual std::string GetProfileString(const std::string& section, const std::string& entry,
                                         const std::string& defaultValue) = 0;
    virtual bool WriteProfileString(const std::string& section, const std::string& entry,
                                    const std::string& value) = 0;

    // A store may hold the writes of one save and keep them at the outermost
    // EndWrites (a settings file is rewritten whole each time it is kept).
    virtual void BeginWrites() {}
    virtual bool EndWrites() { return true; }
};

// Holds a store's writes for its lifetime.
class ProfileWrites
{
public:
    explicit ProfileWrites(ProfileStore& store) : store(store) { store.BeginWrites(); }
    ~ProfileWrites() { store.EndWrites(); }
    ProfileWrites(const ProfileWrites&) = delete;
    ProfileWrites& operator=(const ProfileWrites&) = delete;

private:
    ProfileStore& store;
};

// Holds the values as the text a settings file would, so integers written
// here read back through GetProfileString too.
class MemoryProfileStore : public ProfileStore
{
public:
    int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) override;
    bool WriteProfileInt(const std::string& section, const std::string& entry, int value) override;
    std::string GetProfileString(const std::string& section, const std::string& entry,
                                 const std::string& defaultValue) override;
    bool WriteProfileString(const std::string& section, const std::string& entry,
                            const std::string& value) override;

    bool Has(const std::string& section, const std::string& entry) const;
    void Remove(const std::string& section, const std::string& entry);
    std::size_t Count() const { return values.size(); }
    // Number of writes made, so a test can tell "nothing written" apart.
    int WriteCount() const { return writes; }

private:
    std::map<std::pair<std::string, std::string>, std::string> values;
    int writes = 0;
};

// The integer a profile text holds: leading blanks, an optional sign and
// digits. False when the text holds no number.
bool ParseProfileInt(const std::string& text, int& value);

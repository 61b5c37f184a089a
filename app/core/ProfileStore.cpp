/*
 * Parses profile integers strictly and keeps an in-memory profile store as text keyed by section
 * and entry, counting writes for tests. Integer reads parse the stored text and fall back to the
 * default when the value is absent or unparsable. Integer writes go through the string write.
 */
#include "app/core/ProfileStore.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

bool ParseProfileInt(const std::string& text, int& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // Cleared so that any ERANGE seen afterwards comes from this strtol alone.
    errno = 0;
    long parsed = std::strtol(begin, &end, 10);
    // Text with no digits, or a value beyond int's range, fails and leaves value untouched;
    // trailing text such as "12abc" still gives 12.
    if (end == begin || errno == ERANGE || parsed < INT_MIN || parsed > INT_MAX) return false;
    value = static_cast<int>(parsed);
    return true;
}

int MemoryProfileStore::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue)
{
    auto it = values.find({section, entry});
    int value = defaultValue;
    if (it == values.end() || !ParseProfileInt(it->second, value)) return defaultValue;
    return value;
}

bool MemoryProfileStore::WriteProfileInt(const std::string& section, const std::string& entry, int value)
{
    return WriteProfileString(section, entry, std::to_string(value));
}

std::string MemoryProfileStore::GetProfileString(const std::string& section, const std::string& entry,
                                                 const std::string& defaultValue)
{
    auto it = values.find({section, entry});
    return it == values.end() ? defaultValue : it->second;
}

bool MemoryProfileStore::WriteProfileString(const std::string& section, const std::string& entry,
                                            const std::string& value)
{
    values[{section, entry}] = value;
    // Counted even when the same value is written again.
    ++writes;
    return true;
}

bool MemoryProfileStore::Has(const std::string& section, const std::string& entry) const
{
    return values.count({section, entry}) != 0;
}

void MemoryProfileStore::Remove(const std::string& section, const std::string& entry)
{
    values.erase({section, entry});
}

/*
 * Keeps the Report menu's recent files in a vector, newest first, and reads and writes them as the
 * entries File1 to File10 of one settings section. Load and Add keep one entry per file, comparing
 * paths through the filesystem so that links to one file count once.
 */
#include "shell/core/RecentFileList.h"

#include <algorithm>
#include <filesystem>

namespace {
// One file under its name, through a link or by a hard link of its own.
bool SameFile(const std::string& a, const std::string& b)
{
    if (a == b) return true;
    std::error_code error;
    // A path that does not exist or cannot be compared sets the error and counts as a different
    // file unless the texts are equal.
    const bool same = std::filesystem::equivalent(a, b, error);
    return !error && same;
}

const char* Section = "Recent File List";
std::string Entry(int index)
{
    return "File" + std::to_string(index + 1);
}
} // namespace

void RecentFileList::Load(ProfileStore& store)
{
    files.clear();
    for (int i = 0; i < MaxFiles; ++i) {
        std::string path = store.GetProfileString(Section, Entry(i), "");
        if (!path.empty() &&
            std::none_of(files.begin(), files.end(), [&](const std::string& f) { return SameFile(f, path); }))
            files.push_back(path);
    }
}

void RecentFileList::Save(ProfileStore& store) const
{
    // Slots beyond Count are written empty, so a list that has shrunk leaves no stale entries
    // behind.
    for (int i = 0; i < MaxFiles; ++i)
        store.WriteProfileString(Section, Entry(i), i < Count() ? files[i] : std::string());
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    files.erase(
        std::remove_if(files.begin(), files.end(), [&](const std::string& f) { return SameFile(f, path); }),
        files.end());
    files.insert(files.begin(), path);
    if (Count() > MaxFiles) files.resize(MaxFiles);
}

void RecentFileList::Remove(int index)
{
    if (index >= 0 && index < Count()) files.erase(files.begin() + index);
}

std::string RecentFileList::MenuText(int index) const
{
    std::string text = "&" + std::to_string(index + 1) + " ";
    // The tenth entry's access key is the 0 of "10".
    if (index == 9) text = "1&0 ";
    // The index is not checked, so it must be below Count.
    for (char c : files[index]) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

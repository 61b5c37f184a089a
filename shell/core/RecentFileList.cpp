#include "shell/core/RecentFileList.h"

#include <algorithm>

namespace {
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
        if (!path.empty() && std::find(files.begin(), files.end(), path) == files.end())
            files.push_back(path);
    }
}

void RecentFileList::Save(ProfileStore& store) const
{
    for (int i = 0; i < MaxFiles; ++i)
        store.WriteProfileString(Section, Entry(i), i < Count() ? files[i] : std::string());
}

void RecentFileList::Add(const std::string& path)
{
    if (path.empty()) return;
    files.erase(std::remove(files.begin(), files.end(), path), files.end());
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
    if (index == 9) text = "1&0 ";
    for (char c : files[index]) {
        text += c;
        if (c == '&') text += '&';
    }
    return text;
}

#pragma once
// The recent report files of the Report menu: newest first, at most ten,
// kept in the settings as "Recent File List" / File1 ... File10.

#include "app/core/ProfileStore.h"

#include <string>
#include <vector>

class RecentFileList
{
public:
    static constexpr int MaxFiles = 10;

    void Load(ProfileStore& store);
    void Save(ProfileStore& store) const;

    // Moves the path to the top; the oldest beyond ten drops off. One file
    // has one entry, under the name it was opened by last, whether it was
    // opened by its name, through a symbolic link or by a hard link.
    void Add(const std::string& path);
    void Remove(int index);

    int Count() const { return static_cast<int>(files.size()); }
    const std::string& Path(int index) const { return files[index]; }
    // "&1 /path/name.trf", with the path's own '&' doubled so it shows.
    std::string MenuText(int index) const;

private:
    std::vector<std::string> files;
};

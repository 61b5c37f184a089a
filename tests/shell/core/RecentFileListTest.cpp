#include "shell/core/RecentFileList.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(RecentFileList, KeepsTenNewestFirstAndComesBack)
{
    RecentFileList list;
    for (int i = 1; i <= 12; ++i)
        list.Add("/r/report" + std::to_string(i) + ".trf");
    list.Add("/r/report5.trf"); // opened again: moves to the top, no copy
    ASSERT_EQ(list.Count(), 10);
    EXPECT_EQ(list.Path(0), "/r/report5.trf");
    EXPECT_EQ(list.Path(1), "/r/report12.trf");
    EXPECT_EQ(list.Path(9), "/r/report3.trf");

    MemoryProfileStore store;
    list.Save(store);
    EXPECT_EQ(store.GetProfileString("Recent File List", "File1", ""), "/r/report5.trf");
    list.Remove(0);
    list.Save(store);
    EXPECT_EQ(store.GetProfileString("Recent File List", "File10", "x"), "") << "a removed entry is cleared";

    RecentFileList back;
    back.Load(store);
    ASSERT_EQ(back.Count(), 9);
    EXPECT_EQ(back.Path(0), "/r/report12.trf");
}

TEST(RecentFileList, MenuTextsNumberTheEntriesAndShowAmpersands)
{
    RecentFileList list;
    for (int i = 0; i < 10; ++i)
        list.Add(i == 0 ? "/r/Smith & Sons.trf" : "/r/f" + std::to_string(i) + ".trf");
    EXPECT_EQ(list.MenuText(0), "&1 /r/f9.trf");
    EXPECT_EQ(list.MenuText(9), "1&0 /r/Smith && Sons.trf");
}

// A file opened by its name, through a symbolic link and by a hard link is
// one entry, named as it was opened last; another file stays apart.
TEST(RecentFileList, OneFileUnderSeveralNamesIsOneEntry)
{
    namespace fs = std::filesystem;
    char made[] = "/tmp/recent-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    const fs::path dir(made);
    std::ofstream(dir / "Harbour.trf") << "report";
    std::ofstream(dir / "Bridge.trf") << "report";
    fs::create_symlink(dir / "Harbour.trf", dir / "link.trf");
    fs::create_hard_link(dir / "Harbour.trf", dir / "hard.trf");

    RecentFileList list;
    for (const char* name : {"Harbour.trf", "Bridge.trf", "link.trf", "hard.trf"})
        list.Add((dir / name).string());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Path(0), (dir / "hard.trf").string());
    EXPECT_EQ(list.Path(1), (dir / "Bridge.trf").string());

    // Settings written by hand, or by an older version, that name it twice.
    MemoryProfileStore store;
    store.WriteProfileString("Recent File List", "File1", (dir / "link.trf").string());
    store.WriteProfileString("Recent File List", "File2", (dir / "Harbour.trf").string());
    RecentFileList back;
    back.Load(store);
    EXPECT_EQ(back.Count(), 1);
    fs::remove_all(dir);
}

} // namespace

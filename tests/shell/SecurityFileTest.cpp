/*
 * Tests how the application loads and writes its database security file and that file's copy, each
 * in a new temporary folder. SetUp places the database path inside that folder and names both
 * files, and the tests check that the loader and the writer build the two paths from that folder.
 * A message box hook records every error shown. Each test then compares file bytes, permission
 * bits and SystemPassword, and counts the folder's regular files to show that no temporary is
 * left.
 */
#include "ShellTestDb.h"

#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"
#include "shell/core/SecurityRecord.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Reads the whole file as raw bytes. A missing or unreadable file leaves the stream failed, so the
// iterator range is empty and the result is an empty string.
std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

mode_t ModeOf(const std::string& path)
{
    // The empty braces zero the struct, so if stat fails the function returns mode 0 rather than
    // leftover stack bytes.
    struct stat st
    {
    };
    ::stat(path.c_str(), &st);
    // Masks away the file-type bits and keeps the permission and special bits, so a read-only
    // regular file gives 0444.
    return st.st_mode & 07777;
}

// Members are built in declaration order, so the temporary folder exists before SetUp takes paths
// from it. Each test gets a fresh folder, which is removed with the fixture.
struct SecurityFileTest : ::testing::Test
{
    QTemporaryDir dir;
    CTenderApp app;
    // Records each message box shown during a test, so tests can tell a silent success from a
    // reported error.
    CMessageBoxHook boxes;

    void SetUp() override
    {
        // Only the database path is given; the expected security paths are this folder plus the
        // two names below.
        app.DbPath = dir.filePath("prices.mdb").toStdString();
        app.SecurityFileName = "prices.sec";
        app.SecurityBackupName = "prices.pdb";
    }
    // The trailing slash lets file names be appended directly.
    std::string Folder() const { return dir.path().toStdString() + "/"; }
};

} // namespace

TEST_F(SecurityFileTest, AMissingFileIsMadeWithAnEmptyPasswordAndBothCopiesReadOnly)
{
    // A value left over from earlier, so the test can see that loading a file made anew replaces
    // it.
    app.SystemPassword = "left over";
    app.LoadSecurityFile();
    EXPECT_EQ(app.SystemPassword, "");
    EXPECT_EQ(boxes.Count(), 0);
    const std::string sec = Folder() + "prices.sec";
    const std::string pdb = Folder() + "prices.pdb";
    EXPECT_EQ(app.SecurityFilePath, sec);
    EXPECT_EQ(app.SecurityBackupPath, pdb);
    EXPECT_EQ(ReadBytes(sec).size(), SecurityRecordSize);
    EXPECT_EQ(ReadBytes(sec), ReadBytes(pdb));
    EXPECT_EQ(ModeOf(sec), 0444u);
    EXPECT_EQ(ModeOf(pdb), 0444u);
}

TEST_F(SecurityFileTest, ATwentyCharacterPasswordReadsBackAfterWritingOverTheReadOnlyFile)
{
    ASSERT_TRUE(app.WriteSecurityFile("", true));
    ASSERT_EQ(ModeOf(Folder() + "prices.sec"), 0444u);
    const std::string password = "Tw3nty-Characters-Pw";
    // Confirms the password really has the twenty characters the test is named for.
    ASSERT_EQ(password.size(), 20u);
    ASSERT_TRUE(app.WriteSecurityFile(password, false));
    EXPECT_EQ(app.SystemPassword, password);
    app.SystemPassword.clear();
    app.LoadSecurityFile();
    EXPECT_EQ(app.SystemPassword, password);
    EXPECT_EQ(ReadSecurityPassword(ReadBytes(Folder() + "prices.pdb")), password);
    EXPECT_EQ(ModeOf(Folder() + "prices.sec"), 0444u);
    // No temporary file is left behind.
    int files = 0;
    // Only prices.sec and prices.pdb may remain, so a leftover temporary file would make the count
    // three.
    for (const auto& entry : fs::directory_iterator(dir.path().toStdString()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

// A write stopped midway leaves its temporary file, which the next read
// removes; in a folder several users write, only the user's own.
TEST_F(SecurityFileTest, LeftoverTemporariesGoButOnlyTheUsersOwn)
{
    // Two leftovers named the way the read expects temporaries to be named; the suffixes only tell
    // them apart.
    const std::string mine = Folder() + ".security-aaaaaa", theirs = Folder() + ".security-bbbbbb";
    for (const std::string& path : {mine, theirs})
        std::ofstream(path) << "left";
    // Giving a file to another user id needs privilege. Where chown fails, the test is skipped
    // rather than run on two files the user owns.
    if (::chown(theirs.c_str(), ::geteuid() + 1, static_cast<gid_t>(-1)) != 0)
        GTEST_SKIP() << "no file of another user can be made here";
    app.LoadSecurityFile();
    EXPECT_FALSE(fs::exists(mine));
    EXPECT_TRUE(fs::exists(theirs)) << "another user's file was removed";
}

TEST_F(SecurityFileTest, AFileThatExistsButCannotBeReadKeepsThePassword)
{
    // A directory under the security file's name exists but cannot be read as a file, so loading
    // must report an error and not treat the file as missing.
    fs::create_directory(Folder() + "prices.sec"); // there, but no file to read
    app.SystemPassword = "kept";
    app.LoadSecurityFile();
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Error in accessing Database Security file !!");
    EXPECT_EQ(app.SystemPassword, "kept");
    EXPECT_TRUE(fs::is_directory(Folder() + "prices.sec")); // not replaced by an empty one
}

TEST_F(SecurityFileTest, AFailedWriteLeavesTheOldFile)
{
    ASSERT_TRUE(app.WriteSecurityFile("old", true));
    const std::string before = ReadBytes(Folder() + "prices.sec");
    // The test expects a password containing a semicolon to be refused: false is returned, one
    // error box is shown, and both the file's bytes and SystemPassword are unchanged.
    EXPECT_FALSE(app.WriteSecurityFile("semi;colon", false));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Error in accessing Database Security file !!");
    EXPECT_EQ(ReadBytes(Folder() + "prices.sec"), before);
    EXPECT_EQ(app.SystemPassword, "old");
}

TEST_F(SecurityFileTest, AFileThatCannotBeReplacedKeepsItsRecord)
{
    ASSERT_TRUE(app.WriteSecurityFile("old", true));
    const std::string sec = Folder() + "prices.sec";
    const std::string before = ReadBytes(sec);
    // Where SetImmutable cannot mark the file here, the test is skipped.
    if (!SetImmutable(sec, true)) GTEST_SKIP() << "no way to make the security file unreplaceable here";
    const bool written = app.WriteSecurityFile("new", false);
    // Undone straight after the write and before any ASSERT can end the test, so the temporary
    // folder can still be removed.
    SetImmutable(sec, false);
    EXPECT_FALSE(written);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text.toStdString(), "Error in accessing Database Security file !!");
    EXPECT_EQ(ReadBytes(sec), before);
    EXPECT_EQ(app.SystemPassword, "old");
    int files = 0; // no temporary file is left behind
    for (const auto& entry : fs::directory_iterator(dir.path().toStdString()))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2);
}

// The copy may be the only place the real password is left; a security file
// made anew with an empty password must not take it.
TEST_F(SecurityFileTest, AMissingFileIsMadeAnewWithoutTouchingAnExistingCopy)
{
    // Both the security file and its copy now hold "real one"; after that only the security file
    // is deleted.
    ASSERT_TRUE(app.WriteSecurityFile("real one", false));
    fs::remove(Folder() + "prices.sec");
    app.LoadSecurityFile();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(app.SystemPassword, "");
    EXPECT_EQ(ReadSecurityPassword(ReadBytes(Folder() + "prices.sec")), "");
    EXPECT_EQ(ReadSecurityPassword(ReadBytes(Folder() + "prices.pdb")), "real one");
}

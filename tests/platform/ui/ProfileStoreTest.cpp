/*
 * Tests CProfileStore, an INI-style settings file that is read and written by section and entry.
 * Values are kept as text, so integers and strings share entries and can be read back either way.
 * Each test uses its own file in a temporary folder, and reopening a file checks that the writes
 * reached the disk. Further cases cover defaults for missing or non-numeric values, hand-written
 * files, the default path under the user's config folder, and write failures.
 */
#include "platform/ui/ProfileStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class ProfileStoreTest : public testing::Test
{
protected:
    // Paths inside the fixture's temporary folder, which is removed when the fixture ends.
    std::string PathOf(const char* name) const { return (dir.path() + "/" + name).toStdString(); }
    void WriteFile(const std::string& path, const char* text)
    {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir dir;
};

TEST_F(ProfileStoreTest, IntsAndStringsRoundTripPerSection)
{
    const std::string path = PathOf("Parlowen System.ini");
    {
        CProfileStore store(path);
        EXPECT_TRUE(store.WriteProfileInt("Settings", "TaxTypeSel", 0));
        // The same entry name in another section is a separate value.
        EXPECT_TRUE(store.WriteProfileInt("WindowSizes", "TaxTypeSel", -17));
        EXPECT_TRUE(
            store.WriteProfileString("DataBasePathName", "SelectedDBPath", "/srv/tender/Sample db.mdb"));
        EXPECT_TRUE(store.WriteProfileString("sampledbWidthSel", "SupplWidthSel", "80,120,0,64"));
        // Non-ASCII letters, semicolons and quotes must survive the round trip unchanged.
        EXPECT_TRUE(store.WriteProfileString("Settings", "CompanyName", "Müller & Söhne; \"Bau\""));
    }
    CProfileStore again(path);
    EXPECT_EQ(again.GetProfileInt("Settings", "TaxTypeSel", 1), 0);
    EXPECT_EQ(again.GetProfileInt("WindowSizes", "TaxTypeSel", 1), -17);
    EXPECT_EQ(again.GetProfileString("DataBasePathName", "SelectedDBPath", ""), "/srv/tender/Sample db.mdb");
    EXPECT_EQ(again.GetProfileString("sampledbWidthSel", "SupplWidthSel", ""), "80,120,0,64");
    EXPECT_EQ(again.GetProfileString("Settings", "CompanyName", ""), "Müller & Söhne; \"Bau\"");
    // Integers are text underneath, and text holding a number reads as one.
    EXPECT_EQ(again.GetProfileString("WindowSizes", "TaxTypeSel", ""), "-17");
    again.WriteProfileString("Settings", "PageSel", "3");
    EXPECT_EQ(again.GetProfileInt("Settings", "PageSel", 1), 3);
}

TEST_F(ProfileStoreTest, MissingOrNonNumericValuesGiveTheDefault)
{
    CProfileStore store(PathOf("p.ini"));
    store.WriteProfileString("Settings", "Height", "tall");
    EXPECT_EQ(store.GetProfileInt("Settings", "Height", 12), 12);
    // The settings model's own store reads numbers the same way.
    store.WriteProfileString("Settings", "Width", " 40 px");
    // A number at the start, after leading spaces, is read and the rest ignored: " 40 px" gives
    // 40.
    EXPECT_EQ(store.GetProfileInt("Settings", "Width", 12), 40);
    store.WriteProfileString("Settings", "Huge", "99999999999");
    // A value beyond the int range gives the default rather than a wrapped number.
    EXPECT_EQ(store.GetProfileInt("Settings", "Huge", 12), 12);
    EXPECT_EQ(store.GetProfileInt("Settings", "Missing", 5), 5);
    EXPECT_EQ(store.GetProfileString("Font", "FaceName", "System"), "System");
    EXPECT_TRUE(store.HasProfileValue("Settings", "Height"));
    EXPECT_FALSE(store.HasProfileValue("Settings", "Missing"));
    EXPECT_FALSE(store.HasProfileValue("Font", "Height")); // same entry, other section
}

TEST_F(ProfileStoreTest, HandWrittenListsReadBackAsCommaSeparatedText)
{
    const std::string path = PathOf("hand.ini");
    // Quotes around a value are removed, and spaces around = and the commas are trimmed, so each
    // list reads back as plain comma-separated text.
    WriteFile(path, "[sampledbWidthSel]\n"
                    "SupplWidthSel=1,2,3\n"
                    "ClientWidthSel=\"4,5,6\"\n"
                    "MatWidthSel = 7, 8 ,9\n"
                    "[Settings]\n"
                    "MirrorState=1\n");
    CProfileStore store(path);
    EXPECT_EQ(store.GetProfileString("sampledbWidthSel", "SupplWidthSel", ""), "1,2,3");
    EXPECT_EQ(store.GetProfileString("sampledbWidthSel", "ClientWidthSel", ""), "4,5,6");
    EXPECT_EQ(store.GetProfileString("sampledbWidthSel", "MatWidthSel", ""), "7,8,9");
    EXPECT_EQ(store.GetProfileInt("Settings", "MirrorState", 0), 1);
}

TEST_F(ProfileStoreTest, TheApplicationsFileLivesUnderTheUsersConfigFolderByItsNames)
{
    // The variable and both names are saved here and restored at the end, so later tests see the
    // environment as it was.
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("Some Maker"));
    QCoreApplication::setApplicationName(QStringLiteral("Some Tool"));
    // Expected layout: the config folder, then the organization name as a folder, then the
    // application name with .ini.
    const std::string expected = PathOf("Some Maker/Some Tool.ini");
    EXPECT_EQ(CProfileStore::DefaultPath(), expected);
    {
        CProfileStore store;
        EXPECT_EQ(store.Path(), expected);
        store.WriteProfileInt("Settings", "ReportShowCmd", 3);
    }
    // Writing created the file and the organization folder it sits in.
    EXPECT_TRUE(QFile::exists(QString::fromStdString(expected)));
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

TEST_F(ProfileStoreTest, AnUnwritableFileIsReported)
{
    // A folder where the file should be: not even root can write it.
    const std::string path = PathOf("blocked.ini");
    // mkpath makes a folder at the file's path, so the store cannot write a file there and each
    // write returns false.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
    CProfileStore store(path);
    EXPECT_FALSE(store.WriteProfileInt("Settings", "PageSel", 2));
    EXPECT_FALSE(store.WriteProfileString("Settings", "Header", "File: &f"));
}

} // namespace

/*
 * Runs the database steps of start-up against the built sample database alone, outside a running
 * program. The user's copy goes into a temporary folder, so the shipped file's size can be
 * compared before and after. No prompt may appear and access control stays off. The eleven table
 * roles must come out in fixed order.
 */
#include "platform/dao/Dao.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageBox.h"
#include "shell/TenderApp.h"
#include "support/TestDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// The database steps of start-up on the shipped sample: chosen without a
// question, copied to the user's folder, compacted, opened, passwords and
// rights read, every role mapped.
TEST(SampleStart, TheSampleIsChosenCompactedOpenedAndMapped)
{
    ASSERT_NE(std::getenv("PARLOWEN_BINARY_DIR"), nullptr);
    const std::string shipped = BuiltDatabasePath();
    // The test is skipped rather than failed when the build produced no sample.
    if (!fs::exists(shipped)) GTEST_SKIP() << "the sample database is not built";
    QTemporaryDir dir;
    const std::string mine = dir.filePath("Parlowen/Tenderdb/Sampledb.mdb").toStdString();
    CMessageBoxHook boxes;
    CModalDialogHook dialogs;
    CTenderApp app;
    // DbPath starts at another value, so the next checks show that ChooseDatabase replaced it with
    // the user's copy.
    app.DbPath = "abcx";
    app.SamplePathOverride = {mine, shipped};
    const auto shippedSize = fs::file_size(shipped);

    ASSERT_TRUE(app.ChooseDatabase(true, true));
    EXPECT_EQ(app.DbPath, mine);
    EXPECT_EQ(app.TitleSuffix, " - sampledb.mdb");
    app.CompactDatabase();
    ASSERT_TRUE(app.Database->IsOpen());
    EXPECT_TRUE(app.LoadPasswords(nullptr));
    app.LoadUserAccessRights();
    EXPECT_TRUE(app.LoadTableMap(nullptr));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(dialogs.Count(), 0);
    EXPECT_EQ(app.AccessControlOn, 0);
    EXPECT_TRUE(app.AppPassword.empty());
    EXPECT_TRUE(app.CheckAccess("", 'R'));
    const char* names[] = {"Supplier",       "Client",        "Materials", "Components",
                           "LabourSkill",    "PlantList",     "Projects",  "MaterialBillList",
                           "LabourBillList", "PlantBillList", "Sundries"};
    // Slots 0 to 10 must hold these names in this order.
    for (int slot = 0; slot < 11; ++slot)
        EXPECT_EQ(app.Tables[slot].Name, names[slot]) << slot;
    EXPECT_EQ(fs::file_size(shipped), shippedSize); // the shipped copy is left alone
    app.ShutDownDatabase();
    EXPECT_FALSE(app.Database);
}

/*
 * Checks settings kept through IniProfileStore in an INI file: values written by hand load through
 * LoadAppSettings and LoadColumnWidths, values saved read back the same through a new store, a
 * ProfileWrites scope holds its writes until it ends, and the default path follows XDG_CONFIG_HOME
 * and the names SetApplicationNames sets.
 */
#include "shell/IniProfileStore.h"
#include "app/core/Settings.h"
#include "shell/TenderApp.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(IniProfileStore, ListsWrittenByHandReadAsTheirNumbers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as a user might write it, with a space after each comma in one list; only three of
    // the sixteen dependency flags are given.
    file.write("[DependencyTblColSel]\nMatSupplDependncySel=0,0,1\n"
               "[pricesWidthSel]\nPartsTableColWidths=5, 6, 7\n"
               "[ValueAddedTax]\nVATSelected=15\n"
               "[Settings]\nFrameWndPos=0,1,-1,-1,-1,-1,10,20,810,620\n");
    file.close();

    IniProfileStore store(path.toStdString());
    AppSettings s;
    WindowPlacement p;
    ASSERT_TRUE(LoadAppSettings(store, s, p));
    const DependencyFlags mat = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(s.DependencySelections[0], mat) << "the rest keep their value, zero at start-up";
    EXPECT_DOUBLE_EQ(s.VatPercent, 15.0);
    EXPECT_EQ(p.Right, 810);
    ColumnWidths w;
    LoadColumnWidths(store, " - prices.mdb", w);
    EXPECT_EQ(w.Grid[3][0], 5);
    EXPECT_EQ(w.Grid[3][2], 7);

    // What the program writes reads back the same through a new store.
    s.DbPath = "/home/ann/Tender/Prices.mdb";
    SaveAppSettings(store, s, p);
    SaveColumnWidths(store, " - prices.mdb", w);
    IniProfileStore again(path.toStdString());
    AppSettings back;
    WindowPlacement backPlacement;
    ASSERT_TRUE(LoadAppSettings(again, back, backPlacement));
    EXPECT_EQ(back.DbPath, s.DbPath);
    EXPECT_EQ(back.DependencySelections, s.DependencySelections);
    // Read from "15", the rate is written back as text with two decimals.
    EXPECT_EQ(again.GetProfileString("ValueAddedTax", "VATSelected", ""), "15.00");
    EXPECT_EQ(backPlacement, p);
    ColumnWidths wb;
    LoadColumnWidths(again, " - prices.mdb", wb);
    EXPECT_EQ(wb.Grid, w.Grid);
    EXPECT_EQ(wb.Print, w.Print);
}

TEST(IniProfileStore, ASaveOfManyValuesReachesTheFileOnceWhole)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("settings.ini").toStdString();
    IniProfileStore store(path);
    ColumnWidths w;
    w.Grid[0][0] = 77;
    w.Print[10][16] = 9;
    {
        // Every write inside this scope is held by the store and reaches the file only once, when
        // the scope ends.
        ProfileWrites outer(store);
        SaveColumnWidths(store, " - prices.mdb", w);
        SaveFormSizes(store, FormSizes{});
        // Another store in this process would share the held values; the file itself must not have them.
        QFile file(QString::fromStdString(path));
        // A file that cannot be opened yet also counts as not holding the widths.
        EXPECT_FALSE(file.open(QIODevice::ReadOnly) && file.readAll().contains("SupplTableColWidths"))
            << "held until the outermost save ends";
        EXPECT_EQ(store.GetProfileString("pricesWidthSel", "SupplTableColWidths", ""),
                  "77,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0")
            << "the store itself reads what it holds";
    }
    IniProfileStore onDisk(path);
    ColumnWidths back;
    LoadColumnWidths(onDisk, " - prices.mdb", back);
    EXPECT_EQ(back.Grid, w.Grid);
    EXPECT_EQ(back.Print, w.Print);
    // A default of -1 tells a written zero from an absent entry, so this shows that FormSizes{}
    // was saved whole.
    EXPECT_EQ(onDisk.GetProfileInt("WindowSizes", "BillFormWdth", -1), 0);

    // Outside a save every value is kept at once.
    store.WriteProfileInt("TaxType", "TaxTypeSel", 0);
    // A fresh store reads only the file, and its default of 1 would show through if the zero had
    // not been written.
    EXPECT_EQ(IniProfileStore(path).GetProfileInt("TaxType", "TaxTypeSel", 1), 0);
}

TEST(IniProfileStore, TheProgramsSettingsFileIsFoundByTheNamesItRunsUnder)
{
    QTemporaryDir dir;
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string keep = saved ? saved : "";
    const QString organization = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    // The application names are saved first and put back at the end, along with XDG_CONFIG_HOME,
    // so that later tests in this process see them unchanged.
    setenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit().constData(), 1);
    SetApplicationNames();
    // The path is the config folder, then a folder for the organization, then the application's
    // name with ".ini".
    EXPECT_EQ(CProfileStore::DefaultPath(), dir.filePath("Parlowen/Parlowen System.ini").toStdString());
    QCoreApplication::setOrganizationName(organization);
    QCoreApplication::setApplicationName(application);
    if (saved)
        setenv("XDG_CONFIG_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

} // namespace

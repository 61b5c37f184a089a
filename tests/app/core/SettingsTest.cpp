/*
 * Tests the settings layer against MemoryProfileStore, an in-memory store of section and entry
 * texts. LoadAppSettings fills defaults and returns whether a full window placement was stored.
 * The Save functions write named text entries. Column widths are kept per database, in sections
 * named from the database file's base name. Window placement is adjusted for the closing show
 * command and for the display scale. Each test starts from a fresh store and either loads, saves
 * and inspects the entries, or saves and loads back.
 */
#include "app/core/Settings.h"

#include <gtest/gtest.h>

namespace {

// The suffix as passed in; DatabaseSectionBase makes the name lowercase and cuts it at the first
// dot, which gives "prices".
const std::string Base = " - prices.mdb";

TEST(Settings, FirstRunGivesTheDefaults)
{
    MemoryProfileStore store;
    AppSettings s;
    WindowPlacement placement;
    // A fresh store has no FrameWndPos entry, so loading returns false while every default is
    // still filled in.
    EXPECT_FALSE(LoadAppSettings(store, s, placement));
    EXPECT_EQ(s.TaxTypeSel, 1);
    EXPECT_DOUBLE_EQ(s.VatPercent, 14.0);
    EXPECT_EQ(s.DbPath, "abcx");

    // Slots 7, 8, 9 and 12 default to zero width and height, and every slot's row offset defaults
    // to 0.
    struct Case
    {
        int slot;
        int width, height;
    } sizes[] = {
        {0, 792, 435}, {1, 792, 435}, {2, 755, 451},  {3, 775, 451},  {4, 495, 351},
        {5, 495, 351}, {6, 785, 476}, {10, 720, 425}, {11, 750, 480}, {7, 0, 0},
        {8, 0, 0},     {9, 0, 0},     {12, 0, 0},
    };
    for (const auto& c : sizes) {
        EXPECT_EQ(s.Forms[c.slot].Width, c.width) << c.slot;
        EXPECT_EQ(s.Forms[c.slot].Height, c.height) << c.slot;
        EXPECT_EQ(s.Forms[c.slot].RowOffset, 0) << c.slot;
    }

    // Selections are 16-entry flag lists; three of them are checked against their defaults here.
    const DependencyFlags proj = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0};
    const DependencyFlags sundries = {1, 1, 0, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    const DependencyFlags client = {1, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(s.DependencySelections[2], client);
    EXPECT_EQ(s.DependencySelections[6], proj);
    EXPECT_EQ(s.DependencySelections[7], sundries);

    ColumnWidths w;
    LoadColumnWidths(store, Base, w);
    // Grid widths hold 16 entries per slot and print widths hold 17; grid slot 0 defaults to all
    // zeros.
    const std::array<int, 16> projGrid = {80, 60, 100, 120, 70, 170, 90, 80, 70, 70, 80, 120, 70, 0, 0, 0};
    EXPECT_EQ(w.Grid[6], projGrid);
    EXPECT_EQ(w.Grid[0], (std::array<int, 16>{}));
    const std::array<int, 17> sundriesPrint = {4, 11, 11, 25, 12, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7};
    const std::array<int, 17> clientPrint = {4, 11, 20, 35, 15, 15, 15, 20, 20, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(w.Print[10], sundriesPrint);
    EXPECT_EQ(w.Print[1], clientPrint);
    // WriteCount shows that loading only reads, so the defaults are not written back into the
    // store.
    EXPECT_EQ(store.WriteCount(), 0) << "reading writes nothing";
}

TEST(Settings, SavedValuesHaveTheStoredNamesAndFormats)
{
    MemoryProfileStore store;
    AppSettings s;
    WindowPlacement placement;
    LoadAppSettings(store, s, placement);
    ColumnWidths w;
    LoadColumnWidths(store, Base, w);
    // A maximised close stores flags 2 and show command 3, which appear as the first two numbers
    // of FrameWndPos below.
    placement = PlacementForClosing(ShowCommand::ShowMaximized, true, 10, 20, 810, 620);
    SaveAppSettings(store, s, placement);
    SaveFormSizes(store, s.Forms);
    SaveColumnWidths(store, Base, w);

    // Numbers are written as text. The VAT gets two decimals, lists are joined by commas with no
    // spaces, and the placement holds flags, show command, four -1 values for the unset positions,
    // then left, top, right and bottom.
    struct Case
    {
        const char* section;
        const char* entry;
        const char* text;
    } cases[] = {
        {"TaxType", "TaxTypeSel", "1"},
        {"ValueAddedTax", "VATSelected", "14.00"},
        {"DataBasePathName", "SelectedDBPath", "abcx"},
        {"WindowSizes", "SupplFormWdth", "792"},
        {"WindowSizes", "SupplFormHght", "435"},
        {"WindowSizes", "SupplFormRow", "0"},
        {"WindowSizes", "SundriesFormWdth", "720"},
        {"WindowSizes", "BillFormHght", "480"},
        {"DependencyTblColSel", "MatDependncySel", "1,1,1,1,0,0,0,0,0,1,0,0,0,0,0,0"},
        {"DependencyTblColSel", "SkillDependncySel", "1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"Settings", "FrameWndPos", "2,3,-1,-1,-1,-1,10,20,810,620"},
        {"pricesWidthSel", "ProjTableColWidths", "80,60,100,120,70,170,90,80,70,70,80,120,70,0,0,0"},
        {"pricesWidthSel", "PlntBillTableColWidths", "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"},
        {"pricesPrnWidthSel", "MatPrtColWidthSel", "4,11,11,20,25,10,11,7,7,7,7,11,10,7,7,7,7"},
        {"pricesPrnWidthSel", "LabBillPrtColWidthSel", "4,11,11,25,11,11,7,7,7,7,7,7,7,7,7,7,7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(store.GetProfileString(c.section, c.entry, "<missing>"), c.text) << c.entry;
    // 4 application-wide values and 8 selections, 27 sizes, 22 width lists.
    EXPECT_EQ(store.Count(), 4u + 8u + 27u + 22u);
}

// Each kind of setting is changed from its default, saved, and read back into fresh objects; the
// placement must come back equal as a whole.
TEST(Settings, ChangedValuesComeBack)
{
    MemoryProfileStore store;
    AppSettings s;
    s.TaxTypeSel = 0;
    s.VatPercent = 15.5;
    s.DbPath = "/home/ann/Tender/Prices.mdb";
    // A negative row offset must survive the round trip.
    s.Forms[BillOfQtyFormSlot] = {900, 600, -2};
    s.DependencySelections[4] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};
    WindowPlacement placement = PlacementForClosing(ShowCommand::ShowNormal, false, 5, 6, 700, 500);
    SaveAppSettings(store, s, placement);
    SaveFormSizes(store, s.Forms);
    ColumnWidths w;
    w.Grid[3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Sets the 17th and last print entry of slot 8, so the full list length is proven to be
    // written and read.
    w.Print[8][16] = 42;
    SaveColumnWidths(store, Base, w);

    AppSettings back;
    WindowPlacement backPlacement;
    ASSERT_TRUE(LoadAppSettings(store, back, backPlacement));
    EXPECT_EQ(back.TaxTypeSel, 0);
    EXPECT_DOUBLE_EQ(back.VatPercent, 15.5);
    EXPECT_EQ(back.DbPath, s.DbPath);
    EXPECT_EQ(back.Forms[BillOfQtyFormSlot].Width, 900);
    EXPECT_EQ(back.Forms[BillOfQtyFormSlot].RowOffset, -2);
    EXPECT_EQ(back.DependencySelections[4], s.DependencySelections[4]);
    EXPECT_EQ(backPlacement, placement);
    ColumnWidths wb;
    LoadColumnWidths(store, Base, wb);
    EXPECT_EQ(wb.Grid, w.Grid);
    EXPECT_EQ(wb.Print, w.Print);
}

TEST(Settings, PerDatabaseSectionsAreNamedAfterTheFileBaseName)
{
    struct Case
    {
        const char* suffix;
        const char* base;
    } cases[] = {
        {" - prices.mdb", "prices"},       {" - Prices.MDB", "prices"},     {" - my.prices.mdb", "my"},
        {" - my-prices.mdb", "my-prices"}, {" - sampledb.mdb", "sampledb"}, {"", ""},
    };
    // The file name is compared without regard to case and cut at its first dot; an empty suffix
    // gives an empty base.
    for (const auto& c : cases)
        EXPECT_EQ(DatabaseSectionBase(c.suffix), c.base) << c.suffix;

    // Two databases of one name in different folders share their widths.
    MemoryProfileStore store;
    // Widths saved under " - prices.mdb" come back through the same suffix. " - my.prices.mdb"
    // maps to base "my", which has no stored entries, so loading it replaces the earlier 123 with
    // slot 0's default of zero.
    ColumnWidths w;
    w.Grid[0][0] = 123;
    SaveColumnWidths(store, " - prices.mdb", w);
    ColumnWidths other;
    LoadColumnWidths(store, " - prices.mdb", other);
    EXPECT_EQ(other.Grid[0][0], 123);
    LoadColumnWidths(store, " - my.prices.mdb", other);
    EXPECT_EQ(other.Grid[0][0], 0) << "my.prices.mdb reads the sections of my";
}

TEST(Settings, AShortListSetsOnlyItsFirstEntries)
{
    MemoryProfileStore store;
    // Only five of the sixteen grid entries are stored; the other eleven keep whatever w held
    // before loading, here 9.
    store.WriteProfileString("pricesWidthSel", "PartsTableColWidths", "31,32,33,34,35");
    ColumnWidths w;
    w.Grid[3].fill(9);
    LoadColumnWidths(store, Base, w);
    const std::array<int, 16> expected = {31, 32, 33, 34, 35, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(w.Grid[3], expected);
}

// The stored text is read as a number, with a leading space accepted, and saving writes it back
// with exactly two decimals.
TEST(Settings, ValueAddedTaxIsReadAsANumberAndWrittenWithTwoDecimals)
{
    struct Case
    {
        const char* stored;
        double value;
        const char* written;
    } cases[] = {
        {"15", 15.0, "15.00"},
        {"14.0", 14.0, "14.00"},
        {"12.5", 12.5, "12.50"},
        {" 7.25", 7.25, "7.25"},
    };
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.WriteProfileString("ValueAddedTax", "VATSelected", c.stored);
        AppSettings s;
        WindowPlacement p;
        LoadAppSettings(store, s, p);
        EXPECT_DOUBLE_EQ(s.VatPercent, c.value) << c.stored;
        SaveAppSettings(store, s, p);
        EXPECT_EQ(store.GetProfileString("ValueAddedTax", "VATSelected", ""), c.written) << c.stored;
    }
}

// ReadNumberList returns how many numbers it read. It stops at the first item that is not a
// number, at a separator other than a comma, or at the count asked. Spaces around numbers are
// accepted, and entries past the stop are left as they were.
TEST(Settings, NumberListsReadWhatTheyHold)
{
    struct Case
    {
        const char* text;
        std::size_t read;
        std::array<int, 4> values;
    } cases[] = {
        {"1,2,3,4", 4, {1, 2, 3, 4}},
        {"1, 2 ,3", 3, {1, 2, 3, 0}},     // written by hand
        {"1,2,3,4,5,6", 4, {1, 2, 3, 4}}, // up to the count asked
        {"", 0, {0, 0, 0, 0}},
        {"7,x,9", 1, {7, 0, 0, 0}},
        {"-5,6", 2, {-5, 6, 0, 0}},
        {"1;2", 1, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        std::array<int, 4> values{};
        EXPECT_EQ(ReadNumberList(c.text, values.data(), values.size()), c.read) << c.text;
        EXPECT_EQ(values, c.values) << c.text;
    }
    // FormatNumberList joins the numbers with commas, with no spaces, keeping signs and zeros.
    const int list[] = {4, 0, -1};
    EXPECT_EQ(FormatNumberList(list, 3), "4,0,-1");
}

// Loading returns true only when FrameWndPos holds all ten numbers. Left is the seventh number and
// Bottom the tenth.
TEST(WindowPlacementSettings, AStoredPlacementNeedsTenNumbers)
{
    struct Case
    {
        const char* text;
        bool ok;
    } cases[] = {
        {"0,1,-1,-1,-1,-1,10,20,810,620", true},
        {"0,1,-1,-1,-1,-1,10,20,810", false},
        {"", false},
        {"garbage", false},
    };
    for (const auto& c : cases) {
        MemoryProfileStore store;
        store.WriteProfileString("Settings", "FrameWndPos", c.text);
        AppSettings s;
        WindowPlacement p;
        EXPECT_EQ(LoadAppSettings(store, s, p), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(p.Left, 10);
            EXPECT_EQ(p.Bottom, 620);
        }
    }
}

// The placement is kept with the scale of its pixels and read back in the
// pixels of the reading run's scale; settings without one are taken as they are.
TEST(WindowPlacementSettings, APlacementKeptAtOneScaleComesBackAtAnother)
{
    // PlacementScale is written as FrameWndScale beside the placement and read back into
    // PlacementScale.
    MemoryProfileStore store;
    AppSettings s;
    s.PlacementScale = 200;
    SaveAppSettings(store, s, PlacementForClosing(ShowCommand::ShowNormal, false, 2, 3, 512, 374));
    EXPECT_EQ(store.GetProfileString("Settings", "FrameWndScale", ""), "200");
    AppSettings back;
    WindowPlacement kept;
    ASSERT_TRUE(LoadAppSettings(store, back, kept));
    EXPECT_EQ(back.PlacementScale, 200);

    // PlacementAtScale multiplies the rectangle by keptScale/scale: from 200 to 150, 512 × 200/150
    // ≈ 682.7 comes back as 683. A kept scale of 0 leaves the numbers as stored.
    struct Case
    {
        int keptScale, scale;
        int left, top, right, bottom;
    } cases[] = {
        {200, 100, 4, 6, 1024, 748}, // the window as large on the screen at scale 1
        {200, 200, 2, 3, 512, 374},
        {200, 150, 3, 4, 683, 499},
        {0, 100, 2, 3, 512, 374}, // older settings: this run's pixels
    };
    for (const auto& c : cases) {
        const WindowPlacement p = PlacementAtScale(kept, c.keptScale, c.scale);
        EXPECT_EQ((std::array<int, 4>{p.Left, p.Top, p.Right, p.Bottom}),
                  (std::array<int, 4>{c.left, c.top, c.right, c.bottom}))
            << c.keptScale << " to " << c.scale;
        // The -1 markers for unset positions are not scaled, and the show command is left
        // unchanged.
        EXPECT_EQ(p.MinX, -1) << "no position stays no position";
        EXPECT_EQ(p.ShowCmd, kept.ShowCmd);
    }

    // Settings saved with no FrameWndScale entry load with PlacementScale 0, so PlacementAtScale
    // applies no scaling to them.
    MemoryProfileStore older;
    older.WriteProfileString("Settings", "FrameWndPos", "0,1,-1,-1,-1,-1,10,20,810,620");
    AppSettings old;
    ASSERT_TRUE(LoadAppSettings(older, old, kept));
    EXPECT_EQ(old.PlacementScale, 0);
}

// PlacementForClosing stores a minimised close as ShowNormal, or as ShowMaximized with flags 2
// when the window had been maximised. InitialShowCommand then shows what was stored.
TEST(WindowPlacementSettings, AWindowClosedMinimisedComesBackNormalOrMaximised)
{
    using namespace ShowCommand;
    struct Case
    {
        unsigned closingCmd;
        bool maximized;
        unsigned flags;
        unsigned stored;
    } cases[] = {
        {ShowNormal, false, 0, ShowNormal},
        {ShowMaximized, true, 2, ShowMaximized},
        {ShowMinimized, false, 0, ShowNormal},
        {ShowMinimized, true, 2, ShowMaximized},
    };
    for (const auto& c : cases) {
        WindowPlacement p = PlacementForClosing(c.closingCmd, c.maximized, 1, 2, 3, 4);
        EXPECT_EQ(p.Flags, c.flags) << c.closingCmd << c.maximized;
        EXPECT_EQ(p.ShowCmd, c.stored) << c.closingCmd << c.maximized;
        EXPECT_EQ(InitialShowCommand(true, p, ShowNormal), c.stored);
    }
}

// The stored show command is used only when a placement was loaded and the start command is
// ShowNormal. Any other start command is kept as it is. A stored minimised command with the
// restore-to-maximised flag starts maximised, and a stored Hide starts normal.
TEST(WindowPlacementSettings, TheStartCommandWinsUnlessItIsThePlainShow)
{
    using namespace ShowCommand;
    WindowPlacement maximized;
    maximized.Flags = PlacementRestoreToMaximized;
    maximized.ShowCmd = ShowMaximized;
    WindowPlacement minimizedByOldRun;
    minimizedByOldRun.ShowCmd = ShowMinimized;
    minimizedByOldRun.Flags = PlacementRestoreToMaximized;
    WindowPlacement hiddenByHand;
    hiddenByHand.ShowCmd = Hide;
    struct Case
    {
        bool have;
        WindowPlacement p;
        unsigned start;
        unsigned shown;
    } cases[] = {
        {true, maximized, ShowNormal, ShowMaximized},
        {true, maximized, ShowMinimized, ShowMinimized}, // started minimised, it starts minimised
        {false, maximized, ShowNormal, ShowNormal},
        {true, minimizedByOldRun, ShowNormal, ShowMaximized},
        {true, hiddenByHand, ShowNormal, ShowNormal}, // a window nobody could reach
    };
    for (const auto& c : cases)
        EXPECT_EQ(InitialShowCommand(c.have, c.p, c.start), c.shown);
}

} // namespace

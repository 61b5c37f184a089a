/*
 * Holds the tables that name every kept setting and its default, and reads and writes those
 * settings through a ProfileStore. Number lists travel as comma-separated text through
 * ReadNumberList and FormatNumberList. Per-database column widths live in sections named by
 * DatabaseSectionBase from the database name in the window title. The save functions make their
 * writes while a ProfileWrites on the store is alive, and the loads read each value with its
 * default, so a missing value falls back entry by entry.
 */
#include "app/core/Settings.h"

#include "app/core/ValueHelpers.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Value names are Stem plus FormWdth, FormHght or FormRow, as in "MatFormWdth"; the slots are
// those of the application's form array, with Sundries at 10 and the Bill of Quantities at
// BillOfQtyFormSlot.
const std::array<FormSizeName, 9> FormSizeNames = {{
    {0, "Suppl", 792, 435},
    {1, "Client", 792, 435},
    {2, "Mat", 755, 451},
    {3, "Parts", 775, 451},
    {4, "Skill", 495, 351},
    {5, "Plant", 495, 351},
    {6, "Proj", 785, 476},
    {10, "Sundries", 720, 425},
    {BillOfQtyFormSlot, "Bill", 750, 480},
}};

// Each default is a list of DependencyFlagCount flags, read by ReadNumberList into the selection
// at the same index.
const std::array<DependencySelectionName, DependencySelectionCount> DependencySelectionNames = {{
    {"MatSupplDependncySel", "1,1,1,0,0,1,1,0,0,0,0,0,0,0,0,0"},
    {"PartsSupplDependncySel", "1,1,1,0,0,1,1,0,0,0,0,0,0,0,0,0"},
    {"ClientDependncySel", "1,1,1,0,0,1,0,1,0,0,0,0,0,0,0,0"},
    {"MatDependncySel", "1,1,1,1,0,0,0,0,0,1,0,0,0,0,0,0"},
    {"SkillDependncySel", "1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {"PlantDependncySel", "1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0"},
    {"ProjDependncySel", "1,1,1,1,1,1,0,0,0,0,1,1,0,0,0,0"},
    {"SundriesProjDependncySel", "1,1,0,0,1,1,0,1,1,0,0,0,0,0,0,0"},
}};

static constexpr const char* SixteenZeros = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";

// Print defaults hold PrintWidthCount numbers and grid defaults GridWidthCount; a stored list
// shorter than its array leaves the remaining entries as they were.
const std::array<ColumnWidthName, 11> ColumnWidthNames = {{
    {0, "Suppl", SixteenZeros, "4,11,20,35,15,15,15,20,7,7,7,7,7,7,7,7,7"},
    {1, "Client", SixteenZeros, "4,11,20,35,15,15,15,20,20,7,7,7,7,7,7,7,7"},
    {2, "Mat", SixteenZeros, "4,11,11,20,25,10,11,7,7,7,7,11,10,7,7,7,7"},
    {3, "Parts", SixteenZeros, "4,11,11,15,15,22,10,10,7,7,7,7,7,7,7,7,7"},
    {4, "Skill", SixteenZeros, "4,11,35,11,7,7,7,7,7,7,7,7,7,7,7,7,7"},
    {5, "Plant", SixteenZeros, "4,11,35,11,7,7,7,7,7,7,7,7,7,7,7,7,7"},
    {6, "Proj", "80,60,100,120,70,170,90,80,70,70,80,120,70,0,0,0",
     "4,9,9,20,23,10,23,11,8,11,11,13,23,6,7,7,7"},
    {7, "MatBill", SixteenZeros, "4,11,11,20,25,11,11,7,7,7,7,7,7,7,7,7,7"},
    {8, "LabBill", SixteenZeros, "4,11,11,25,11,11,7,7,7,7,7,7,7,7,7,7,7"},
    {9, "PlntBill", SixteenZeros, "4,11,11,25,11,11,7,7,7,7,7,7,7,7,7,7,7"},
    {10, "Sundries", SixteenZeros, "4,11,11,25,12,7,7,7,7,7,7,7,7,7,7,7,7"},
}};

// strtol skips the blanks before each number itself, and the blanks after it are skipped here
// before the comma. Example: "4, 11 ,x" with count 16 reads 4 and 11, returns 2 and leaves entries
// 2 to 15 untouched. A value outside int stops the read.
std::size_t ReadNumberList(const std::string& text, int* values, std::size_t count)
{
    const char* p = text.c_str();
    std::size_t read = 0;
    while (read < count) {
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(p, &end, 10);
        if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX) break;
        values[read++] = static_cast<int>(value);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p != ',') break;
        ++p;
    }
    return read;
}

std::string FormatNumberList(const int* values, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i) text += ',';
        text += std::to_string(values[i]);
    }
    return text;
}

// Example: " - Prices.mdb" loses " - " and leaves "Prices.mdb", which is cut to "Prices" and
// lowered to "prices"; a title with no dash keeps its start.
std::string DatabaseSectionBase(const std::string& titleSuffix)
{
    std::string base = titleSuffix;
    // The suffix reads " - name.mdb": drop through the dash and the blank after it.
    auto dash = base.find('-');
    // std::min keeps the erase within the string when the dash is the last character.
    if (dash != std::string::npos) base.erase(0, std::min(base.size(), dash + 2));
    auto dot = base.find('.');
    if (dot != std::string::npos) base.erase(dot);
    for (char& c : base)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return base;
}

// A decimal number as the C library reads it, whatever the user's locale.
static double VatValue(const std::string& text)
{
    // Example: " -2.5" gives -2.5 and "14,5" gives 14, because reading stops at the first
    // character that is neither a digit nor the single point; text with no digits gives 0.
    const char* p = text.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    double value = 0;
    while (std::isdigit(static_cast<unsigned char>(*p)))
        value = value * 10 + (*p++ - '0');
    if (*p == '.') {
        double scale = 0.1;
        for (++p; std::isdigit(static_cast<unsigned char>(*p)); ++p, scale /= 10)
            value += (*p - '0') * scale;
    }
    return negative ? -value : value;
}

static std::string WidthEntry(const char* stem)
{
    return std::string(stem) + "FormWdth";
}
static std::string HeightEntry(const char* stem)
{
    return std::string(stem) + "FormHght";
}
static std::string RowEntry(const char* stem)
{
    return std::string(stem) + "FormRow";
}

// Every value is read with its default, so a missing entry sets its field from the tables above
// and never leaves it unchanged. The exception is a stored dependency list shorter than
// DependencyFlagCount: it leaves the flags it lacks as they were.
bool LoadAppSettings(ProfileStore& store, AppSettings& settings, WindowPlacement& placement)
{
    using namespace SettingsName;
    settings.TaxTypeSel = store.GetProfileInt(TaxTypeSection, TaxTypeEntry, DefaultTaxTypeSel);
    settings.VatPercent = VatValue(store.GetProfileString(VatSection, VatEntry, DefaultVatText));
    settings.DbPath = store.GetProfileString(DbPathSection, DbPathEntry, DefaultDbPath);

    for (const auto& f : FormSizeNames) {
        FormSize& size = settings.Forms[f.Slot];
        size.Width = store.GetProfileInt(WindowSizesSection, WidthEntry(f.Stem), f.DefaultWidth);
        size.Height = store.GetProfileInt(WindowSizesSection, HeightEntry(f.Stem), f.DefaultHeight);
        size.RowOffset = store.GetProfileInt(WindowSizesSection, RowEntry(f.Stem), 0);
    }

    for (int i = 0; i < DependencySelectionCount; ++i) {
        const auto& d = DependencySelectionNames[i];
        ReadNumberList(store.GetProfileString(DependencySection, d.Entry, d.Default),
                       settings.DependencySelections[i].data(), DependencyFlagCount);
    }

    // A negative stored scale is taken as 0, the not-known value.
    settings.PlacementScale = std::max(0, store.GetProfileInt(SettingsSection, PlacementScaleEntry, 0));
    // Read last: the other fields are set whether or not a placement is found.
    return ParsePlacement(store.GetProfileString(SettingsSection, PlacementEntry, ""), placement);
}

void SaveAppSettings(ProfileStore& store, const AppSettings& settings, const WindowPlacement& placement)
{
    using namespace SettingsName;
    // The writes below run while this object is alive.
    ProfileWrites writes(store);
    store.WriteProfileInt(TaxTypeSection, TaxTypeEntry, settings.TaxTypeSel);
    // The rate is written through FormatAmount, so it keeps two decimals: 14 is stored as "14.00".
    store.WriteProfileString(VatSection, VatEntry, FormatAmount(settings.VatPercent));
    store.WriteProfileString(DbPathSection, DbPathEntry, settings.DbPath);
    for (int i = 0; i < DependencySelectionCount; ++i)
        store.WriteProfileString(
            DependencySection, DependencySelectionNames[i].Entry,
            FormatNumberList(settings.DependencySelections[i].data(), DependencyFlagCount));
    store.WriteProfileString(SettingsSection, PlacementEntry, FormatPlacement(placement));
    // A scale of 0 writes nothing, which leaves any FrameWndScale already stored in place.
    if (settings.PlacementScale > 0)
        store.WriteProfileInt(SettingsSection, PlacementScaleEntry, settings.PlacementScale);
}

// Writes the three entries of each slot named in FormSizeNames; the other slots of forms are not
// stored.
void SaveFormSizes(ProfileStore& store, const FormSizes& forms)
{
    using namespace SettingsName;
    ProfileWrites writes(store);
    for (const auto& f : FormSizeNames) {
        const FormSize& size = forms[f.Slot];
        store.WriteProfileInt(WindowSizesSection, WidthEntry(f.Stem), size.Width);
        store.WriteProfileInt(WindowSizesSection, HeightEntry(f.Stem), size.Height);
        store.WriteProfileInt(WindowSizesSection, RowEntry(f.Stem), size.RowOffset);
    }
}

static std::string GridEntry(const char* stem)
{
    return std::string(stem) + "TableColWidths";
}
static std::string PrintEntry(const char* stem)
{
    return std::string(stem) + "PrtColWidthSel";
}

// Example: with " - prices.mdb", the grid lists come from section "pricesWidthSel" under entries
// such as "SupplTableColWidths", and the print lists come from "pricesPrnWidthSel" under
// "SupplPrtColWidthSel".
void LoadColumnWidths(ProfileStore& store, const std::string& titleSuffix, ColumnWidths& widths)
{
    const std::string base = DatabaseSectionBase(titleSuffix);
    const std::string gridSection = base + SettingsName::GridWidthSuffix;
    const std::string printSection = base + SettingsName::PrintWidthSuffix;
    for (const auto& c : ColumnWidthNames)
        ReadNumberList(store.GetProfileString(gridSection, GridEntry(c.Stem), c.GridDefault),
                       widths.Grid[c.Slot].data(), GridWidthCount);
    for (const auto& c : ColumnWidthNames)
        ReadNumberList(store.GetProfileString(printSection, PrintEntry(c.Stem), c.PrintDefault),
                       widths.Print[c.Slot].data(), PrintWidthCount);
}

// Uses the same section and entry names as LoadColumnWidths, so a save followed by a load gives
// back every slot in ColumnWidthNames.
void SaveColumnWidths(ProfileStore& store, const std::string& titleSuffix, const ColumnWidths& widths)
{
    const std::string base = DatabaseSectionBase(titleSuffix);
    const std::string gridSection = base + SettingsName::GridWidthSuffix;
    const std::string printSection = base + SettingsName::PrintWidthSuffix;
    ProfileWrites writes(store);
    for (const auto& c : ColumnWidthNames)
        store.WriteProfileString(gridSection, GridEntry(c.Stem),
                                 FormatNumberList(widths.Grid[c.Slot].data(), GridWidthCount));
    for (const auto& c : ColumnWidthNames)
        store.WriteProfileString(printSection, PrintEntry(c.Stem),
                                 FormatNumberList(widths.Print[c.Slot].data(), PrintWidthCount));
}

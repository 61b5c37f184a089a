#pragma once
// The shell's settings: every section, value name, default and list format,
// read and written through a ProfileStore. The main frame copies between
// these records and the application object.

#include "app/core/ProfileStore.h"
#include "app/core/Roles.h"
#include "app/core/WindowPlacement.h"

#include <array>
#include <cstddef>
#include <string>

inline constexpr int DependencySelectionCount = 8;
inline constexpr int DependencyFlagCount = 16;
inline constexpr int GridWidthCount = 16;
inline constexpr int PrintWidthCount = 17; // the "Seq" column first

namespace SettingsName {
inline constexpr const char* TaxTypeSection = "TaxType";
inline constexpr const char* TaxTypeEntry = "TaxTypeSel";
inline constexpr const char* VatSection = "ValueAddedTax";
inline constexpr const char* VatEntry = "VATSelected";
inline constexpr const char* DbPathSection = "DataBasePathName";
inline constexpr const char* DbPathEntry = "SelectedDBPath";
inline constexpr const char* WindowSizesSection = "WindowSizes";
inline constexpr const char* DependencySection = "DependencyTblColSel";
inline constexpr const char* SettingsSection = "Settings";
inline constexpr const char* PlacementEntry = "FrameWndPos";
inline constexpr const char* PlacementScaleEntry = "FrameWndScale";
inline constexpr const char* GridWidthSuffix = "WidthSel";
inline constexpr const char* PrintWidthSuffix = "PrnWidthSel";
} // namespace SettingsName

inline constexpr int DefaultTaxTypeSel = 1;
inline constexpr const char* DefaultVatText = "14.0";
inline constexpr const char* DefaultDbPath = "abcx";

struct FormSize
{
    int Width = 0;
    int Height = 0;
    int RowOffset = 0;
};

// The forms whose window size is kept, by TableSlot; the value names are
// <Stem>FormWdth, <Stem>FormHght and <Stem>FormRow.
struct FormSizeName
{
    int Slot;
    const char* Stem;
    int DefaultWidth;
    int DefaultHeight;
};
extern const std::array<FormSizeName, 9> FormSizeNames;

// In the order of the application's DependencySelections.
struct DependencySelectionName
{
    const char* Entry;
    const char* Default;
};
extern const std::array<DependencySelectionName, DependencySelectionCount> DependencySelectionNames;

namespace DependencySelectionIndex {
// Entry of DependencySelectionNames and of the application's selections.
enum : int
{
    MaterialsSupplier = 0,
    PartsSupplier,
    Client,
    Materials,
    LabourSkill,
    Plant,
    Projects,
    SundriesProjects,
};
} // namespace DependencySelectionIndex

// Per-database widths, by TableSlot 0 to 10: <Stem>TableColWidths and
// <Stem>PrtColWidthSel.
struct ColumnWidthName
{
    int Slot;
    const char* Stem;
    const char* GridDefault;
    const char* PrintDefault;
};
extern const std::array<ColumnWidthName, 11> ColumnWidthNames;

using FormSizes = std::array<FormSize, TableSlotCount>;
using DependencyFlags = std::array<int, DependencyFlagCount>;

// The application-wide values, as the main window's first show reads them.
struct AppSettings
{
    int TaxTypeSel = 0;
    double VatPercent = 0;
    std::string DbPath;
    FormSizes Forms{};
    std::array<DependencyFlags, DependencySelectionCount> DependencySelections{};
    // The scale factor, in percent, of the pixels FrameWndPos is kept in; 0
    // where the settings do not say (those of older runs).
    int PlacementScale = 0;
};

struct ColumnWidths
{
    std::array<std::array<int, GridWidthCount>, TableSlotCount> Grid{};
    std::array<std::array<int, PrintWidthCount>, TableSlotCount> Print{};
};

// Reads up to count comma-separated integers into values; entries beyond
// what the text holds keep their value. Returns how many were read.
std::size_t ReadNumberList(const std::string& text, int* values, std::size_t count);
// Decimal integers joined by commas, no blanks, no trailing comma.
std::string FormatNumberList(const int* values, std::size_t count);

// The base of the per-database section names: the title suffix
// " - prices.mdb" without its lead-in, cut at the first '.', lower case.
std::string DatabaseSectionBase(const std::string& titleSuffix);

// Reads the application-wide sections (missing values give their defaults);
// true when FrameWndPos held a placement.
bool LoadAppSettings(ProfileStore& store, AppSettings& settings, WindowPlacement& placement);
// Writes "TaxType", "ValueAddedTax", "DataBasePathName", "DependencyTblColSel"
// and FrameWndPos, with FrameWndScale where the scale is known. The form sizes
// go with the column widths.
void SaveAppSettings(ProfileStore& store, const AppSettings& settings, const WindowPlacement& placement);

void SaveFormSizes(ProfileStore& store, const FormSizes& forms);

// The two sections of the database whose title suffix is given.
void LoadColumnWidths(ProfileStore& store, const std::string& titleSuffix, ColumnWidths& widths);
void SaveColumnWidths(ProfileStore& store, const std::string& titleSuffix, const ColumnWidths& widths);

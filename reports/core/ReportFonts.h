#pragma once
// The report fonts of the whole run (display, print, header and footer,
// mirror) and the mirror state, as the settings keep them.

#include <string>

class ProfileStore;

// A font as the system describes it; heights are device units, negative for
// the character height.
struct ReportFontSetting
{
    int Height = 0;
    int Width = 0;
    int Escapement = 0;
    int Orientation = 0;
    int Weight = 0;
    int Italic = 0;
    int Underline = 0;
    int StrikeOut = 0;
    int CharSet = 0;
    int OutPrecision = 0;
    int ClipPrecision = 0;
    int Quality = 0;
    int PitchAndFamily = 0;
    std::string FaceName;

    // A setting with no height or no face counts as not set.
    bool IsSet() const { return Height != 0 && !FaceName.empty(); }
    bool operator==(const ReportFontSetting&) const = default;
};

struct ReportFonts
{
    ReportFontSetting DisplayFont; // "Font"
    ReportFontSetting PrintFont;   // "PrintFont"
    ReportFontSetting HeaderFont;  // "HeaderFont"
    ReportFontSetting MirrorFont;  // "MirrorFont"
    // The values last read from or written to the settings.
    ReportFontSetting SavedDisplayFont;
    ReportFontSetting SavedPrintFont;
    ReportFontSetting SavedHeaderFont;
    ReportFontSetting SavedMirrorFont;
    int MirrorState = 0; // print text documents with the mirror font
    int SavedMirrorState = 0;
    // A text document was changed or a font chosen since the last initial update.
    int FontSettingsChanged = 0;
    // IsRtf of the view initialised last, or of the document being closed.
    int ClosingViewIsRtf = 0;
};

// The one record of the process.
ReportFonts& TheReportFonts();

void LoadFontSetting(ProfileStore& store, const std::string& section, ReportFontSetting& font);
void SaveFontSetting(ProfileStore& store, const std::string& section, const ReportFontSetting& font,
                     ReportFontSetting& savedCopy);
void LoadReportFonts(ProfileStore& store, ReportFonts& fonts = TheReportFonts());
void SaveReportFonts(ProfileStore& store, ReportFonts& fonts = TheReportFonts());

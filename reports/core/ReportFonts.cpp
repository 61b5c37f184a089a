/*
 * Reads and writes the report fonts and the mirror state through a ProfileStore, keeping beside
 * each live value a saved copy of what the settings last held. Loading fills each font and then
 * copies it into its saved copy. Saving compares each font with its saved copy, writes only the
 * entries that differ, then makes the saved copy equal the font.
 */
#include "reports/core/ReportFonts.h"

#include "app/core/ProfileStore.h"

ReportFonts& TheReportFonts()
{
    // A function-local static, made on the first call and shared by every later caller.
    static ReportFonts fonts;
    return fonts;
}

void LoadFontSetting(ProfileStore& store, const std::string& section, ReportFontSetting& font)
{
    font.Height = store.GetProfileInt(section, "Height", 0);
    const std::string face = store.GetProfileString(section, "FaceName", "System");
    // With no height or no face, the remaining entries are not read and the other fields keep
    // whatever they held before.
    if (font.Height == 0 || face.empty()) return;
    font.Weight = store.GetProfileInt(section, "Weight", 0);
    font.Italic = store.GetProfileInt(section, "Italic", 0);
    font.Underline = store.GetProfileInt(section, "Underline", 0);
    font.PitchAndFamily = store.GetProfileInt(section, "PitchAndFamily", 0);
    font.CharSet = store.GetProfileInt(section, "CharSet", 1);
    // The face name is cut to at most its first 31 characters.
    font.FaceName = face.substr(0, 31);
}

void SaveFontSetting(ProfileStore& store, const std::string& section, const ReportFontSetting& font,
                     ReportFontSetting& savedCopy)
{
    // An unset font writes nothing, but the saved copy below still takes its value.
    if (font.IsSet()) {
        struct Value
        {
            const char* entry;
            int now;
            int saved;
        } values[] = {
            {"Height", font.Height, savedCopy.Height},
            {"Weight", font.Weight, savedCopy.Weight},
            {"Italic", font.Italic, savedCopy.Italic},
            {"Underline", font.Underline, savedCopy.Underline},
            {"PitchAndFamily", font.PitchAndFamily, savedCopy.PitchAndFamily},
            {"CharSet", font.CharSet, savedCopy.CharSet},
        };
        // Each listed integer is written only when it differs from the saved copy; Width,
        // Escapement, StrikeOut and the other unlisted fields are never written.
        for (const Value& v : values)
            if (v.now != v.saved) store.WriteProfileInt(section, v.entry, v.now);
        if (font.FaceName != savedCopy.FaceName) store.WriteProfileString(section, "FaceName", font.FaceName);
    }
    // The font becomes the saved copy whether or not anything was written, so the next call
    // compares against this state.
    savedCopy = font;
}

void LoadReportFonts(ProfileStore& store, ReportFonts& fonts)
{
    fonts.MirrorState = store.GetProfileInt("Settings", "MirrorState", 0);
    fonts.SavedMirrorState = fonts.MirrorState;
    LoadFontSetting(store, "Font", fonts.DisplayFont);
    fonts.SavedDisplayFont = fonts.DisplayFont;
    LoadFontSetting(store, "PrintFont", fonts.PrintFont);
    fonts.SavedPrintFont = fonts.PrintFont;
    LoadFontSetting(store, "HeaderFont", fonts.HeaderFont);
    fonts.SavedHeaderFont = fonts.HeaderFont;
    LoadFontSetting(store, "MirrorFont", fonts.MirrorFont);
    fonts.SavedMirrorFont = fonts.MirrorFont;
}

void SaveReportFonts(ProfileStore& store, ReportFonts& fonts)
{
    // The display, print and mirror fonts and the mirror state are saved only when the settings
    // changed and the closing view is not rich text; the header font below is saved on every call.
    if (!fonts.ClosingViewIsRtf && fonts.FontSettingsChanged) {
        if (fonts.MirrorState != fonts.SavedMirrorState) {
            store.WriteProfileInt("Settings", "MirrorState", fonts.MirrorState);
            fonts.SavedMirrorState = fonts.MirrorState;
        }
        SaveFontSetting(store, "Font", fonts.DisplayFont, fonts.SavedDisplayFont);
        SaveFontSetting(store, "PrintFont", fonts.PrintFont, fonts.SavedPrintFont);
        SaveFontSetting(store, "MirrorFont", fonts.MirrorFont, fonts.SavedMirrorFont);
    }
    SaveFontSetting(store, "HeaderFont", fonts.HeaderFont, fonts.SavedHeaderFont);
}

/*
 * Checks that report fonts survive a round trip through a profile store: LoadReportFonts fills a
 * ReportFonts, and SaveReportFonts writes it back. An in-memory MemoryProfileStore counts its
 * writes, so the tests can show three things: an empty store gives unset fonts, an unchanged save
 * writes nothing, and closing a rich-text view saves only the header font.
 */
#include "reports/core/ReportFonts.h"

#include "app/core/ProfileStore.h"

#include <gtest/gtest.h>

namespace {

// Every font made here gets the same CharSet and PitchAndFamily, so the round-trip test can
// compare those fields as well without extra arguments.
ReportFontSetting Font(int height, const std::string& face, int weight = 400)
{
    ReportFontSetting f;
    f.Height = height;
    f.FaceName = face;
    f.Weight = weight;
    f.CharSet = 255;
    f.PitchAndFamily = 0x31;
    return f;
}

TEST(ReportFonts, WithNoSettingsNoFontIsSet)
{
    MemoryProfileStore store;
    ReportFonts fonts;
    LoadReportFonts(store, fonts);
    EXPECT_FALSE(fonts.DisplayFont.IsSet());
    EXPECT_FALSE(fonts.HeaderFont.IsSet());
    EXPECT_EQ(fonts.MirrorState, 0);
    // Loading alone must leave the store untouched.
    EXPECT_EQ(store.WriteCount(), 0);
}

TEST(ReportFonts, ChangedFontsOfATextDocumentAreSavedAndLoadedBack)
{
    MemoryProfileStore store;
    ReportFonts fonts;
    LoadReportFonts(store, fonts);
    fonts.DisplayFont = Font(-8, "Lucida Console");
    fonts.PrintFont = Font(-25, "Lucida Console");
    fonts.HeaderFont = Font(-34, "Arial", 700);
    fonts.MirrorFont = Font(-20, "Lucida Console");
    fonts.MirrorState = 1;
    fonts.FontSettingsChanged = 1;
    fonts.ClosingViewIsRtf = 0;
    SaveReportFonts(store, fonts);

    ReportFonts loaded;
    LoadReportFonts(store, loaded);
    EXPECT_EQ(loaded.MirrorState, 1);
    for (auto [got, want] :
         {std::pair{&loaded.DisplayFont, &fonts.DisplayFont}, std::pair{&loaded.PrintFont, &fonts.PrintFont},
          std::pair{&loaded.HeaderFont, &fonts.HeaderFont},
          std::pair{&loaded.MirrorFont, &fonts.MirrorFont}}) {
        EXPECT_EQ(got->Height, want->Height);
        EXPECT_EQ(got->FaceName, want->FaceName);
        EXPECT_EQ(got->Weight, want->Weight);
        EXPECT_EQ(got->CharSet, want->CharSet);
        EXPECT_EQ(got->PitchAndFamily, want->PitchAndFamily);
    }

    // Saving again writes nothing: only values that differ from the saved copy go out.
    const int writes = store.WriteCount();
    // The flag is raised again, as before the first save, so the unchanged write count comes from
    // the value comparison and not from a cleared flag.
    fonts.FontSettingsChanged = 1;
    SaveReportFonts(store, fonts);
    EXPECT_EQ(store.WriteCount(), writes);
}

TEST(ReportFonts, ClosingARichTextReportSavesOnlyTheHeaderFont)
{
    MemoryProfileStore store;
    ReportFonts fonts;
    fonts.DisplayFont = Font(-11, "Courier New");
    fonts.HeaderFont = Font(-34, "Arial", 700);
    fonts.FontSettingsChanged = 1;
    // For a closing rich-text view the test expects the HeaderFont section to be written, but
    // neither the Font section nor the MirrorState under Settings.
    fonts.ClosingViewIsRtf = 1;
    SaveReportFonts(store, fonts);
    EXPECT_TRUE(store.Has("HeaderFont", "FaceName"));
    EXPECT_FALSE(store.Has("Font", "Height"));
    EXPECT_FALSE(store.Has("Settings", "MirrorState"));
}

TEST(ReportFonts, AFaceIsCutTo31CharactersAndAZeroHeightLeavesTheRestUnread)
{
    MemoryProfileStore store;
    store.WriteProfileInt("Font", "Height", -9);
    store.WriteProfileString("Font", "FaceName", std::string(40, 'F'));
    // A stored height of 0 makes the loader skip the rest of PrintFont, so the stored Weight of
    // 700 is never read and the weight stays 0.
    store.WriteProfileInt("PrintFont", "Height", 0);
    store.WriteProfileInt("PrintFont", "Weight", 700);
    ReportFonts fonts;
    LoadReportFonts(store, fonts);
    EXPECT_EQ(fonts.DisplayFont.FaceName, std::string(31, 'F'));
    EXPECT_EQ(fonts.DisplayFont.CharSet, 1); // the default
    EXPECT_EQ(fonts.PrintFont.Weight, 0);
}

} // namespace

/*
 * Checks the page setup's profile handling and its header and footer templates. Also checks the
 * layout the page decoration derives from a printable area, line height and character width at a
 * given resolution and orientation.
 */
#include "reports/core/PageSetup.h"
#include "reports/core/PageDecoration.h"

#include <gtest/gtest.h>

namespace {

TEST(PageSetup, DefaultsGiveTheFileHeaderAndNoFooter)
{
    MemoryProfileStore profile;
    PageSetup setup;
    setup.LoadSettings(profile);
    std::string header, company, footer;
    const std::string path = "/home/u/Tender Report1.trf";
    // The file is passed by pointer, and a null pointer means there is no file name; the last case
    // below expects &f to stay as written then.
    setup.FormatHeader(header, company, &path, 1);
    setup.FormatFooter(footer, 1);
    EXPECT_EQ(header, "File: /home/u/Tender Report1.trf");
    EXPECT_EQ(company, "");
    EXPECT_EQ(footer, "");
}

TEST(PageSetup, CodesAreReplacedOnceAsPlainTextWithThePageOffset)
{
    PageSetup setup;
    setup.PageSel = 0;
    struct Case
    {
        const char* header;
        const char* footer;
        int offset, page;
        const char* file;
        const char* wantHeader;
        const char* wantFooter;
    } cases[] = {
        {"File: &f", "Page: &p", 0, 3, "r.trf", "File: r.trf", "Page: 3"},
        {"&p", "Page: &p", 10, 3, "r.trf", "Page 13", "Page: 13"},
        {"&p of &p", "&p/&p", 0, 1, "r.trf", "Page 1 of &p", "1/&p"},
        {"&P &F", "&P", 0, 2, "r.trf", "&P &F", "&P"},
        {"%s%n%d &f", "%d%s &p", 0, 1, "%n%s.trf", "%s%n%d %n%s.trf", "%d%s 1"},
        {"&f", "", 0, 1, nullptr, "&f", ""},
    };
    // In these cases only lowercase &f and &p are codes, and each template replaces its first &p
    // only. The page shown is the page plus PageOffset (3 + 10 = 13). A header made of &p alone
    // reads "Page 13", while a footer gets the bare number. Percent sequences in the template or
    // the file name come through as plain text.
    for (const auto& c : cases) {
        setup.HeaderText = c.header;
        setup.FooterText = c.footer;
        setup.PageOffset = c.offset;
        std::string header, company, footer;
        const std::string file = c.file ? c.file : "";
        setup.FormatHeader(header, company, c.file ? &file : nullptr, c.page);
        setup.FormatFooter(footer, c.page);
        EXPECT_EQ(header, c.wantHeader) << c.header;
        EXPECT_EQ(footer, c.wantFooter) << c.footer;
    }
}

TEST(PageSetup, SaveWritesOnlyChangedValues)
{
    MemoryProfileStore profile;
    PageSetup setup;
    setup.LoadSettings(profile);
    setup.SaveSettings(profile);
    // Loading from an empty profile and saving straight away must leave the store untouched.
    EXPECT_EQ(profile.WriteCount(), 0) << "nothing changed";

    setup.TogglePageNumber();
    setup.TogglePageNumber();
    setup.SaveSettings(profile);
    EXPECT_EQ(profile.WriteCount(), 1) << "two toggles write PageSel";
    EXPECT_EQ(profile.GetProfileInt("PageSetup", "PageSel", -5), 1);

    setup.HeaderText = "Tender &p";
    setup.CompanyLine = "Acme Builders";
    setup.SaveSettings(profile);
    EXPECT_EQ(profile.GetProfileString("PageSetup", "Header", ""), "Tender &p");
    EXPECT_EQ(profile.GetProfileString("PageSetup", "CompanyName", ""), "Acme Builders");
    // The footer was never changed, so it is not stored, and the reload below falls back to the
    // default "Page: &p".
    EXPECT_FALSE(profile.Has("PageSetup", "Footer"));

    PageSetup reloaded;
    // Set before loading to show that LoadSettings leaves PageOffset alone.
    reloaded.PageOffset = 7;
    reloaded.LoadSettings(profile);
    EXPECT_EQ(reloaded.HeaderText, "Tender &p");
    EXPECT_EQ(reloaded.FooterText, "Page: &p");
    EXPECT_EQ(reloaded.PageOffset, 7) << "the offset is not stored";
}

TEST(PageDecoration, MeasuresOfA360DpiPrinterScaleWithTheResolution)
{
    PageDecorationInput in;
    in.Left = 0;
    in.Top = 0;
    in.Right = 2880;
    in.Bottom = 4000;
    in.LineHeight = 40;
    in.CharWidth = 20;
    in.Header = "File: x";
    in.Company = "ACME";
    in.Footer = "Page: 1";
    const PageDecoration at360 = LayoutPageDecoration(in);
    // At 360 dots to the inch, the left margin of 180 is half an inch; at 1200 dpi below, the same
    // margin is 600.
    EXPECT_EQ(at360.L, 180);
    EXPECT_EQ(at360.X, 155);
    EXPECT_EQ(at360.R, 2880) << "the body ends at the printable edge";
    EXPECT_EQ(at360.Centre, 180 + 1350 - 40 - 40);
    // 140 is the seven characters of "Page: 1" at a CharWidth of 20.
    EXPECT_EQ(at360.FooterX, 2880 - 60 - 140);
    EXPECT_EQ(at360.CompanyY, 90);
    EXPECT_EQ(at360.HeaderY, 140);
    EXPECT_EQ(at360.HeaderRuleY, 190);
    EXPECT_EQ(at360.BodyTop, 240);
    // 15120 twips at 1440 to the inch is 10.5 inches, and 10.5 × 360 = 3780. At 1200 dpi the same
    // gives 12600, and the landscape 10260 twips give 8550.
    EXPECT_EQ(at360.BodyBottom, 3780) << "15120 twips";
    EXPECT_EQ(at360.FooterY, 3960);
    EXPECT_EQ(at360.FooterRuleY, 3950);

    // The same page at 1200 dpi: the body ends at the same place on paper.
    in.DpiX = in.DpiY = 1200;
    in.Right = 9600;
    in.Bottom = 13333;
    const PageDecoration at1200 = LayoutPageDecoration(in);
    EXPECT_EQ(at1200.L, 600);
    EXPECT_EQ(at1200.BodyBottom, 12600);

    in.Landscape = true;
    const PageDecoration landscape = LayoutPageDecoration(in);
    EXPECT_EQ(landscape.CompanyY, 50) << "one line higher";
    // Landscape puts the footer two line heights (2 × 40) above the bottom, where portrait puts it
    // one (4000 - 40 = 3960).
    EXPECT_EQ(landscape.FooterY, 13333 - 80);
    EXPECT_EQ(landscape.BodyBottom, 8550) << "10260 twips";
}

TEST(PageDecoration, EmptyTemplatesLeaveTheWholePageToTheBodyAndTextBodiesStopAboveTheFooter)
{
    PageDecorationInput in;
    in.Right = 2880;
    in.Bottom = 3000; // below 9 inches at 360 dpi
    in.LineHeight = 40;
    in.CharWidth = 20;
    const PageDecoration bare = LayoutPageDecoration(in);
    EXPECT_FALSE(bare.HeaderBlock);
    EXPECT_FALSE(bare.FooterBlock);
    EXPECT_EQ(bare.BodyTop, 0);
    EXPECT_EQ(bare.BodyLeft, 180);
    // 14040 twips are 9.75 inches, or 3510 dots at 360 dpi, so the body is clipped to the page
    // bottom of 3000.
    EXPECT_EQ(bare.BodyBottom, 3000) << "14040 twips would pass the page end";

    in.RichText = false;
    in.Footer = "Page: 2";
    const PageDecoration text = LayoutPageDecoration(in);
    EXPECT_EQ(text.X, text.L);
    // A plain-text body stops one line height (40) and another 20 above the page bottom, which
    // keeps it above the footer's rule.
    EXPECT_EQ(text.BodyBottom, 3000 - 40 - 20);
    EXPECT_LT(text.BodyBottom, text.FooterRuleY);
}

} // namespace

#include "reports/core/PageDecoration.h"

#include "reports/core/TextEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Device units of the measures given for a 360-dpi printer.
int Scaled(int units360, int dpi)
{
    return MulDiv(units360, dpi, 360);
}

int TwipsToDevice(int twips, int dpi)
{
    return MulDiv(twips, dpi, 1440);
}

int CharCount(const std::string& utf8)
{
    int n = 0;
    for (std::size_t pos = 0; pos < utf8.size(); ++n)
        NextUtf8(utf8, pos);
    return n;
}

} // namespace

int MulDiv(int a, int b, int c)
{
    if (c == 0) return -1;
    const std::int64_t p = std::int64_t(a) * b;
    std::int64_t q = p / c;
    const std::int64_t r = p % c;
    if (2 * std::llabs(r) >= std::llabs(c)) q += ((p < 0) != (c < 0)) ? -1 : 1;
    return int(q);
}

PageDecoration LayoutPageDecoration(const PageDecorationInput& in)
{
    PageDecoration d;
    const int cy = in.LineHeight;
    const int w = in.CharWidth;
    d.L = in.Left + Scaled(180, in.DpiX);
    // The content starts half an inch in, but ends at the printable edge:
    // shifting the right end too would run every full line off the paper.
    d.R = in.Right;
    d.X = in.RichText ? d.L - Scaled(25, in.DpiX) : d.L;
    d.Centre = d.L + MulDiv(d.R - d.L, 1, 2) - 2 * w - MulDiv(CharCount(in.Company), w, 2);
    d.FooterX = d.R - 3 * w - CharCount(in.Footer) * w;
    d.Gap = cy + cy / 4;

    int y = in.Top;
    if (!in.Header.empty() || !in.Company.empty()) {
        d.HeaderBlock = true;
        y = in.Top + (in.Landscape ? cy + cy / 4 : 2 * cy + cy / 4);
        if (!in.Company.empty()) {
            d.CompanyY = y;
            y += d.Gap;
        }
        if (!in.Header.empty()) {
            d.HeaderY = y;
            y += d.Gap;
        }
        d.HeaderRuleY = y;
        y += d.Gap;
    }

    const bool footerLine = !in.Footer.empty() || !in.Company.empty();
    d.BodyLeft = d.L;
    d.BodyTop = y;
    d.BodyRight = d.R;
    // Keeps the body clear of the footer line and its rule.
    const int clearOfFooter = footerLine ? in.Bottom - (cy + 2 * (cy / 4)) : in.Bottom;
    if (in.RichText) {
        int twips;
        if (in.Landscape)
            twips = 10260;
        else
            twips = in.Bottom >= 9 * in.DpiY ? 15120 : 14040;
        d.BodyBottom = std::min(TwipsToDevice(twips, in.DpiY), clearOfFooter);
    } else {
        d.BodyBottom = clearOfFooter;
    }

    if (footerLine) {
        d.FooterBlock = true;
        d.FooterY = in.Bottom - (in.Landscape ? 2 * cy : cy);
        d.FooterRuleY = d.FooterY - cy / 4;
    }
    return d;
}

#pragma once
// Where the header block, the footer line and the body go on a printed
// report page. The program's page measures were set for a 360-dpi printer;
// they are converted from the real resolution here, so that pages look the
// same on every printer (and the body is never cut at other resolutions).
// The body starts half an inch right of the printable area's left edge and
// ends at its right edge.

#include <string>

struct PageDecorationInput
{
    // The printable rectangle of the page, in device units.
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int DpiX = 360, DpiY = 360;
    // Height and widest character of the device's font at the start of the page.
    int LineHeight = 0, CharWidth = 0;
    bool Landscape = false;
    bool RichText = true;
    std::string Header, Company, Footer; // UTF-8, as formatted for this page
};

struct PageDecoration
{
    int L = 0, R = 0, X = 0;
    int Centre = 0;  // x of the company line
    int FooterX = 0; // x of the footer text
    int Gap = 0;
    bool HeaderBlock = false;
    int CompanyY = -1, HeaderY = -1; // -1: not drawn
    int HeaderRuleY = -1;
    int BodyLeft = 0, BodyTop = 0, BodyRight = 0, BodyBottom = 0;
    bool FooterBlock = false;
    int FooterY = -1; // company line and footer text of the footer line
    int FooterRuleY = -1;
};

PageDecoration LayoutPageDecoration(const PageDecorationInput& in);

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

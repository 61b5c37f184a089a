/*
 * Reads the header and footer templates, the company line and the footer switch from the profile,
 * and keeps a copy of each as loaded so that saving writes only what changed. For each page,
 * FormatHeader and FormatFooter fill in the templates. Both replace "&p" with the page number plus
 * PageOffset, and the header also puts the file name in for "&f".
 */
#include "reports/core/PageSetup.h"

using namespace PageSetupName;

void PageSetup::LoadSettings(ProfileStore& profile)
{
    HeaderText = profile.GetProfileString(Section, Header, DefaultHeader);
    FooterText = profile.GetProfileString(Section, Footer, DefaultFooter);
    CompanyLine = profile.GetProfileString(Section, CompanyName, "");
    PageSel = profile.GetProfileInt(Section, PageSetupName::PageSel, DefaultPageSel);
    // These copies are the baseline SaveSettings compares against.
    SavedHeaderText = HeaderText;
    SavedFooterText = FooterText;
    SavedCompanyLine = CompanyLine;
    SavedPageSel = PageSel;
}

void PageSetup::SaveSettings(ProfileStore& profile) const
{
    if (HeaderText != SavedHeaderText) profile.WriteProfileString(Section, Header, HeaderText);
    if (FooterText != SavedFooterText) profile.WriteProfileString(Section, Footer, FooterText);
    if (CompanyLine != SavedCompanyLine) profile.WriteProfileString(Section, CompanyName, CompanyLine);
    if (PageSel != SavedPageSel) profile.WriteProfileInt(Section, PageSetupName::PageSel, PageSel);
}

void PageSetup::TogglePageNumber()
{
    SavedPageSel = PageSel;
    PageSel = PageSel == 0 ? 1 : 0;
}

std::string PageSetup::ReplaceFirst(const std::string& text, const std::string& code,
                                    const std::string& replacement)
{
    const auto at = text.find(code);
    // A template without the code comes back unchanged.
    if (at == std::string::npos) return text;
    return text.substr(0, at) + replacement + text.substr(at + code.size());
}

void PageSetup::FormatHeader(std::string& header, std::string& company, const std::string* file,
                             int page) const
{
    company = CompanyLine;
    // For example, page 3 with PageOffset 10 turns "&p" into "Page 13".
    std::string text = ReplaceFirst(HeaderText, "&p", "Page " + std::to_string(page + PageOffset));
    if (file) text = ReplaceFirst(text, "&f", *file);
    header = text;
}

void PageSetup::FormatFooter(std::string& footer, int page) const
{
    if (PageSel != 0) {
        footer.clear();
        return;
    }
    // The footer gets the bare number: "Page: &p" with page 3 and offset 0 gives "Page: 3".
    footer = ReplaceFirst(FooterText, "&p", std::to_string(page + PageOffset));
}

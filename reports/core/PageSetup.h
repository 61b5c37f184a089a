#pragma once
// What is printed around every report page: a company or title line, the
// header and footer templates, the footer switch and a page-number offset,
// kept in the "PageSetup" section of the settings.

#include "app/core/ProfileStore.h"

#include <string>

namespace PageSetupName {
inline constexpr const char* Section = "PageSetup";
inline constexpr const char* Header = "Header";
inline constexpr const char* Footer = "Footer";
inline constexpr const char* CompanyName = "CompanyName";
inline constexpr const char* PageSel = "PageSel";
inline constexpr const char* DefaultHeader = "File: &f";
inline constexpr const char* DefaultFooter = "Page: &p";
inline constexpr int DefaultPageSel = 1;
} // namespace PageSetupName

inline constexpr int MinPageOffset = 0;
inline constexpr int MaxPageOffset = 100;

class PageSetup
{
public:
    std::string CompanyLine;
    std::string HeaderText;
    int PageSel = -1;   // 0: the footer is printed; any other value: no footer
    int PageOffset = 0; // added to every printed page number; kept for the run only
    std::string FooterText;

    void LoadSettings(ProfileStore& profile);
    // Writes only the values that differ from those last loaded; the
    // comparison copies stay as loaded.
    void SaveSettings(ProfileStore& profile) const;
    // The footer switch: each call turns it over, and makes the next save
    // write "PageSel".
    void TogglePageNumber();

    // The templates' codes are replaced as plain text, never used as a
    // format: "&p" and, in the header, "&f", each at its first occurrence,
    // case-sensitive. file == nullptr leaves "&f" as it stands.
    void FormatHeader(std::string& header, std::string& company, const std::string* file, int page) const;
    void FormatFooter(std::string& footer, int page) const;
    static std::string ReplaceFirst(const std::string& text, const std::string& code,
                                    const std::string& replacement);

private:
    std::string SavedFooterText;
    std::string SavedHeaderText;
    std::string SavedCompanyLine;
    int SavedPageSel = -1;
};

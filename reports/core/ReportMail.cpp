/*
 * Builds the pieces of a report mail: the note text, the attachment title, a percent-encoded
 * mailto recipient and the mail command's argument list. ReportMailArguments checks the address
 * first and returns nothing when it is refused, so arguments are built only for accepted
 * addresses.
 */
#include "reports/core/ReportMail.h"

#include <cctype>

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == '@';
}

// What every mail command takes as part of a file name: the mail client's
// own argument lists join and split attachments at other characters (',',
// quotes) and decode escapes ('%'), which could name other files.
bool IsSafeInName(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_';
}

std::string LastTwo(const std::string& field)
{
    // A field of two characters or fewer is kept whole: "4" stays "4", while "2001" gives "01".
    return field.size() <= 2 ? field : field.substr(field.size() - 2);
}

} // namespace

std::string ReportMailNote(const std::string& name, const std::string& contact)
{
    std::string note;
    if (!name.empty()) note += "File report attachment for  : " + name + ".\n\n";
    if (!contact.empty()) note += "Attention : " + contact + ".\n\n";
    return note;
}

std::string ReportAttachmentTitle(const std::string& pathName, const std::string& date,
                                  const std::string& time)
{
    const auto slash = pathName.rfind('/');
    // The stem needs more than four characters after the last '/', because the last four are cut
    // off. A path with no '/' falls back to the dated name.
    if (slash != std::string::npos && pathName.size() - slash - 1 > 4) {
        std::string stem = pathName.substr(slash + 1, pathName.size() - slash - 1 - 4);
        bool named = false;
        for (char& c : stem) {
            const auto u = static_cast<unsigned char>(c);
            if (!IsSafeInName(u)) c = '_';
            // A name counts only if an ASCII letter or digit was in the original text, so a stem
            // that ends up as only '_', '.' or '-' falls back to the dated name.
            named = named || (u < 0x80 && std::isalnum(u));
        }
        if (named) return stem + ".rtf";
    }
    // Each date field by its last two digits, in the order the user reads
    // dates: a year-first date gives digits too, never a '/'.
    std::string name = "pa";
    std::size_t start = 0;
    // For example, date "20/04/2001" and time "14:35" give "pa200401" here and then
    // "pa2004011435.rtf".
    for (int field = 0; field < 3; ++field) {
        const std::size_t end = date.find('/', start);
        name += LastTwo(date.substr(start, end == std::string::npos ? std::string::npos : end - start));
        // A date with fewer than three '/'-separated fields stops after its last field.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    if (time.size() >= 2) name += time.substr(0, 2) + time.substr(time.size() - 2);
    return name + ".rtf";
}

bool IsAcceptableMailAddress(const std::string& address)
{
    for (unsigned char c : address) {
        // The check goes byte by byte, so UTF-8 bytes above 0x7f pass here and are percent-encoded
        // later.
        if (c <= ' ' || c == 0x7f) return false;
        if (c == '?' || c == '&' || c == '%' || c == ',' || c == ';') return false;
    }
    return true;
}

std::string MailtoAddress(const std::string& address)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string url = "mailto:";
    for (unsigned char c : address) {
        if (IsUnreserved(c)) {
            url += char(c);
        } else {
            url += '%';
            // Each other byte becomes '%' and two uppercase hex digits, so '+' becomes "%2B".
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

std::optional<std::vector<std::string>>
ReportMailArguments(const std::string& note, const std::string& attachment, const std::string& address)
{
    if (!IsAcceptableMailAddress(address)) return std::nullopt;
    std::vector<std::string> args{"--utf8", "--subject", ReportMailSubject};
    if (!note.empty()) {
        args.push_back("--body");
        args.push_back(note);
    }
    args.push_back("--attach");
    args.push_back(attachment);
    // The recipient is always the last argument and is added only when the address is not empty.
    if (!address.empty()) args.push_back(MailtoAddress(address));
    return args;
}

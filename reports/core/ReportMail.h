#pragma once
// What a report sent by e-mail carries: the note, the attachment's title,
// the recipient address as a mailto address, and the arguments of the
// system's mail command. An address that could turn the mailto address into
// more than a recipient (a query attaching local files, a second address)
// is refused before anything runs.

#include <optional>
#include <string>
#include <vector>

inline constexpr const char* ReportMailSubject = "Tender Report Document";

// "File report attachment for  : <name>.\n\n" and "Attention : <contact>.\n\n",
// each only when its text is not empty.
std::string ReportMailNote(const std::string& name, const std::string& contact);

// The title a report is attached under: a saved report's file name with its
// last four characters replaced by ".rtf"; a report without a file gets
// "pa" + the two-digit date fields in the user's order + hour and minute.
// Made only of letters, digits, '-', '.' and '_': every other character of
// the file name becomes '_', and a name with no letter or digit left is
// taken as no name.
// date: the date text in the user's order with '/' between the fields;
// time: "hh:mm".
std::string ReportAttachmentTitle(const std::string& pathName, const std::string& date,
                                  const std::string& time);

// Whitespace, control characters, '?', '&', '%', ',' and ';' are refused;
// an empty address (the mail client asks) passes.
bool IsAcceptableMailAddress(const std::string& address);

// "mailto:" and the address percent-encoded (all but letters, digits and
// "-._~@").
std::string MailtoAddress(const std::string& address);

// The mail command's arguments: --utf8, the subject, the note (when there is
// one), the attachment, and the recipient (when there is one). None when the
// address is refused.
std::optional<std::vector<std::string>>
ReportMailArguments(const std::string& note, const std::string& attachment, const std::string& address);

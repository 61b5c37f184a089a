/*
 * Turns a typed name into a bare .mdb file name or refuses it. Blanks are trimmed and one trailing
 * ".mdb" is removed. The length, the first character and every character are then checked, and the
 * name "template", in any case, is refused on its own.
 */
#include "shell/core/NewDatabaseName.h"

#include <algorithm>

namespace {

bool Allowed(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-';
}

std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return text;
}

} // namespace

NewDatabaseName CheckNewDatabaseName(const std::string& typed)
{
    NewDatabaseName result;
    const auto first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return result;
    std::string name = typed.substr(first, typed.find_last_not_of(' ') - first + 1);
    // For example, "  Job 7.MDB " gives "Job 7" and then "Job 7.mdb". A bare ".mdb" is not over 4
    // characters, so it keeps its dot and fails the character check.
    if (name.size() > 4 && Lower(name.substr(name.size() - 4)) == ".mdb") name.resize(name.size() - 4);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    if (name.empty() || name.size() > MaxNewDatabaseName || name.front() == '-' ||
        !std::all_of(name.begin(), name.end(), Allowed))
        return result;
    if (Lower(name) == "template") {
        result.check = NewNameCheck::Template;
        return result;
    }
    result.check = NewNameCheck::Accepted;
    result.fileName = name + ".mdb";
    return result;
}

/*
 * Pairs each Projects column with a client-list column, and builds the list of dependent tables
 * that name a project. BuildProjectClientLinks keeps the first client column that matches; one
 * tableRuleUsed flag lets the table-name rule pair at most one Projects column per call.
 */
#include "forms/tender/core/ProjectsLinks.h"

#include <cctype>

namespace {

bool KeyLike(const std::string& name)
{
    // The test runs on an upper-case copy, so "Id" and "ref" count too, as does any name that
    // merely contains the letters, such as "PAID".
    std::string upper;
    for (char ch : name)
        upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return upper.find("ID") != std::string::npos || upper.find("REF") != std::string::npos;
}

} // namespace

std::vector<int> BuildProjectClientLinks(const std::vector<LinkColumn>& projects,
                                         const std::vector<LinkColumn>& clients, const std::string& clientTable)
{
    std::vector<int> out(projects.size(), -1);
    bool tableRuleUsed = false;
    for (std::size_t p = 0; p < projects.size(); ++p) {
        // Only positions 0 and 1 use containment and the table-name rule; later columns need equal
        // names.
        const bool leading = p < 2;
        const std::string& r = projects[p].name;
        for (std::size_t k = 0; k < clients.size(); ++k) {
            const std::string& c = clients[k].name;
            bool links = leading ? MatchByContainment(r, c) : r == c;
            // Here the Projects column is tried against the client table's
            // name, and only a client column that is no key can take it.
            if (!links && leading && !tableRuleUsed && !KeyLike(c) && RelatesToTable(r, clientTable)) {
                tableRuleUsed = true;
                links = true;
            }
            if (links) {
                // The break makes the first matching client column win.
                out[p] = int(k);
                break;
            }
        }
    }
    return out;
}

std::string LinkedTablesList(const bool (&linked)[ProjectDependent::Count])
{
    // The names follow the ProjectDependent order and each ends in a newline, giving one line per
    // linked table; when none is linked the result is empty.
    static const char* const names[ProjectDependent::Count] = {"Materials Bill List\n", "Labour Bill List\n",
                                                               "Plant Bill List\n", "Sundries table\n"};
    std::string list;
    for (int t = 0; t < ProjectDependent::Count; ++t)
        if (linked[t]) list += names[t];
    return list;
}

#include "forms/framework/core/HyperlinkAddress.h"

#include <cctype>

namespace {

bool StartsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

} // namespace

std::optional<std::string> HyperlinkAddress(const std::string& cellText)
{
    // The "NULL" test is made before lower-casing, so only the upper-case word counts as an empty
    // cell.
    if (cellText.empty() || cellText == "NULL") return std::nullopt;
    std::string text;
    for (char ch : cellText)
        text += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    const auto hash = text.find('#');
    if (hash != std::string::npos) {
        text = text.substr(hash + 1);
        const auto second = text.find('#');
        if (second != std::string::npos) text.erase(second);
    }
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    // The search from the end cannot fail here, because the search from the start has already
    // found a character that is not a space.
    text = text.substr(first, text.find_last_not_of(' ') - first + 1);
    for (unsigned char ch : text) {
        // A blank inside the trimmed text refuses the whole address, as does a control character.
        if (ch <= 0x20 || ch == 0x7f) return std::nullopt;
    }
    // "mailto:" on its own, seven characters long, gives no address.
    if (StartsWith(text, "mailto:")) return text.size() > 7 ? std::optional<std::string>(text) : std::nullopt;
    if (text.find("://") == std::string::npos) {
        // A bare domain opens with "www." in front; one that has it keeps it.
        if (!StartsWith(text, "www.")) text = "www." + text;
        text = "http://" + text;
    }
    if ((StartsWith(text, "http://") && text.size() > 7) || (StartsWith(text, "https://") && text.size() > 8))
        return text;
    return std::nullopt;
}

#include "reports/core/PlainText.h"

#include "reports/core/TextEncoding.h"

std::string DecodePlainText(std::string_view bytes)
{
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    const std::string text = IsValidUtf8(bytes) ? std::string(bytes) : Windows1252ToUtf8(bytes);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string EncodePlainText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // Readers drop one byte-order mark at the start: a text that begins with
    // U+FEFF of its own gets one in front of it, and keeps its own.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") out += "\xEF\xBB\xBF";
    for (char c : text) {
        if (c == '\n')
            out += "\r\n";
        else
            out += c;
    }
    return out;
}

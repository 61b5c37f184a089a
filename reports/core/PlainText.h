#pragma once
// Plain-text report files: read as UTF-8 when the bytes are valid UTF-8,
// else as Windows-1252 (files of the older program); written as UTF-8 with
// CR LF line ends.

#include <string>
#include <string_view>

// The file's text in UTF-8 with '\n' line ends (CR LF, lone CR and LF all
// end a line); a leading UTF-8 byte-order mark is dropped.
std::string DecodePlainText(std::string_view bytes);

// '\n'-separated UTF-8 text to the bytes of a report file.
std::string EncodePlainText(std::string_view text);

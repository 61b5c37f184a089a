#include "shell/core/SecurityRecord.h"

#include <algorithm>

namespace {

const std::string PlainSentence =
    "Warning: If this file is tampered with then access to the database will be prohibited;";
const std::string Lead =
    "It is illegal to tamper with this security file, since this could cause irrecoverable data loss !!";
const std::string Trail = "So be warned;";

// Both shifts and the point at which the second takes over only have to agree
// between writer and reader; files written with other values cannot be read.
constexpr unsigned char FirstKey = 0x2B;
constexpr unsigned char SecondKey = 0x5D;
constexpr std::size_t KeyChange = 41; // within the scrambled text

unsigned char KeyAt(std::size_t indexInScrambled)
{
    return indexInScrambled < KeyChange ? FirstKey : SecondKey;
}

} // namespace

bool IsStorableSecurityPassword(const std::string& password)
{
    // The reader also ends the password at the first "So be warned".
    return password.size() <= MaxSecurityPasswordLength && password.find(';') == std::string::npos &&
           password.find('!') == std::string::npos && password.find("So be warned") == std::string::npos;
}

std::optional<std::string> BuildSecurityRecord(const std::string& password)
{
    if (!IsStorableSecurityPassword(password)) return std::nullopt;
    const std::string secret = Lead + password + Trail;
    std::string record = PlainSentence;
    for (std::size_t i = 0; i < secret.size(); ++i)
        record += static_cast<char>(static_cast<unsigned char>(secret[i]) - KeyAt(i));
    record.resize(SecurityRecordSize, '\0');
    return record;
}

std::string ReadSecurityPassword(const std::string& bytes)
{
    const std::size_t size = std::min(bytes.size(), SecurityRecordSize);
    std::string text;
    std::size_t i = 0;
    // The plain part runs up to and including the first ';'.
    for (; i < size; ++i) {
        text += bytes[i];
        if (bytes[i] == ';') {
            ++i;
            break;
        }
    }
    for (std::size_t k = 0; i < size; ++i, ++k) {
        const char c = static_cast<char>(static_cast<unsigned char>(bytes[i]) + KeyAt(k));
        if (c == ';') break;
        text += c;
    }
    const auto bang = text.rfind('!');
    const std::size_t start = bang == std::string::npos ? 0 : bang + 1;
    const auto warned = text.find("So be warned");
    if (warned == std::string::npos || warned < start) return std::string();
    return text.substr(start, warned - start);
}

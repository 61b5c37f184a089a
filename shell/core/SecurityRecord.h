#pragma once
// The 300-byte record of a database's security file (base name + ".sec") and
// of its copy (".pdb"). The password in it is shifted byte by byte so that a
// text editor does not show it; this is obfuscation, not protection: anyone
// with read access to the file can recover the password.

#include <cstddef>
#include <optional>
#include <string>

inline constexpr std::size_t SecurityRecordSize = 300;
// The reader stops at the first ';', takes the text after the last '!' and
// before the first "So be warned", and the scrambled text must fit behind
// the plain sentence.
inline constexpr std::size_t MaxSecurityPasswordLength = 103;

bool IsStorableSecurityPassword(const std::string& password);

// The record for a password, exactly SecurityRecordSize bytes; none when the
// password could not be read back (too long, or holding ';', '!' or the
// closing words).
std::optional<std::string> BuildSecurityRecord(const std::string& password);

// The password from the bytes of a record (up to 300 are read); empty when
// the record is damaged or foreign.
std::string ReadSecurityPassword(const std::string& bytes);

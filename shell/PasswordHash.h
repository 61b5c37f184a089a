#pragma once
// Passwords kept in the database's PASSWORD table are salted hashes (Argon2id);
// a plain value an older copy of the program left there is still compared as
// it stands.

#include <string>

// The Text size a PASSWORD column needs to hold a hash (they are about 100
// characters long).
inline constexpr long PasswordHashFieldSize = 128;

// The hash to store for a password; empty when hashing failed (out of memory).
std::string HashPassword(const std::string& password);
bool IsPasswordHash(const std::string& stored);
bool StoredPasswordMatches(const std::string& stored, const std::string& typed);

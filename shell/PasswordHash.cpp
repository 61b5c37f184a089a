/*
 * Hashes passwords into libsodium's Argon2 string format and checks typed passwords against stored
 * values. A stored value without the Argon2 prefix is compared as plain text.
 */
#include "shell/PasswordHash.h"

#include <sodium.h>

namespace {

bool SodiumReady()
{
    // sodium_init runs once, on first use, and its result is kept for the run.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

std::string HashPassword(const std::string& password)
{
    // Failure at either step returns an empty string.
    if (!SodiumReady()) return std::string();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::string();
    return hash;
}

bool IsPasswordHash(const std::string& stored)
{
    return stored.rfind("$argon2", 0) == 0;
}

bool StoredPasswordMatches(const std::string& stored, const std::string& typed)
{
    if (!IsPasswordHash(stored)) return stored == typed;
    if (!SodiumReady()) return false;
    return crypto_pwhash_str_verify(stored.c_str(), typed.data(), typed.size()) == 0;
}

#pragma once
// Secrets the server makes and checks: random identifiers and tokens, the hashes tokens are stored
// under, argon2id password hashes and the short codes a teacher reads out. All through libsodium.
#include <optional>
#include <string>
#include <string_view>

namespace server {

/// Initialises libsodium; call once before any other function here. False when it cannot start.
bool InitCrypto();

/// `bytes` random bytes as lowercase hex (a 128-bit id is RandomHex(16), a token RandomHex(32)).
std::string RandomHex(std::size_t bytes);

/// The hash a token is stored and looked up under (BLAKE2b-256, hex). Tokens carry 256 random bits,
/// so a fast hash loses nothing; the database never holds a usable token.
std::string HashToken(std::string_view token);

/// A code of `length` characters from an alphabet without look-alikes (no 0/O, 1/I/L), to read aloud
/// or type on a tablet.
std::string RandomCode(std::size_t length);

/// An argon2id hash string with its salt and costs; none when memory for it cannot be had.
std::optional<std::string> HashPassword(std::string_view password);
/// True when `password` matches the hash string made by HashPassword.
bool VerifyPassword(std::string_view password, const std::string& hash);

/// Compares two strings in time that does not depend on where they differ.
bool SameSecret(std::string_view a, std::string_view b);

}  // namespace server

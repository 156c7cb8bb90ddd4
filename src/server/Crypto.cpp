/*
 * Thin wrappers over libsodium that return binary results as hex text and report failure through
 * the return value, keeping no state of their own.
 */
#include "server/Crypto.hpp"

#include <sodium.h>

#include <vector>

namespace server {

namespace {
std::string ToHex(const unsigned char* data, std::size_t size) {
    // sodium_bin2hex also writes a terminating zero, so the buffer gets one extra character,
    // dropped afterwards.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}
}  // namespace

bool InitCrypto() {
    // sodium_init returns 1 when already initialised, which counts as success.
    return sodium_init() >= 0;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    return ToHex(buf.data(), buf.size());
}

std::string HashToken(std::string_view token) {
    unsigned char out[crypto_generichash_BYTES];
    // No key or salt is used: equal tokens give equal hashes, which lookup by hash depends on.
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return ToHex(out, sizeof out);
}

std::string RandomCode(std::size_t length) {
    static constexpr char kAlphabet[] = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";
    std::string code;
    code.reserve(length);
    // The array holds 31 characters plus a terminating zero, hence the minus one.
    // randombytes_uniform avoids the bias a plain remainder would give.
    for (std::size_t i = 0; i < length; ++i) code += kAlphabet[randombytes_uniform(sizeof kAlphabet - 1)];
    return code;
}

std::optional<std::string> HashPassword(std::string_view password) {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        return std::nullopt;
    }
    return std::string(out);
}

bool VerifyPassword(std::string_view password, const std::string& hash) {
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool SameSecret(std::string_view a, std::string_view b) {
    // sodium_memcmp takes a single length, so unequal sizes must be ruled out first.
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server

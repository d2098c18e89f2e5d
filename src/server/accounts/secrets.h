#pragma once

// The server's secrets: random tokens, the hashes they are kept as, and password hashes. A token leaves the server
// once, in the reply that makes it, and is stored only as its SHA-256; a password is stored only as its argon2id hash.

#include <string>
#include <string_view>

namespace velkor::server {

/// 256 random bits as 64 lower-case hexadecimal digits.
std::string NewToken();

/// `bits` random bits (a multiple of 8) as hexadecimal digits, upper-case: profile and entity ids.
std::string NewId(int bits);

/// A uniformly drawn number in [0, bound).
unsigned RandomBelow(unsigned bound);

/// SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

/// MD5 of the bytes as 32 lower-case hexadecimal digits.
std::string Md5Hex(std::string_view bytes);

/// An argon2id hash of the password in the self-describing text form, salt and costs included.
std::string HashPassword(std::string_view password);

/// Whether the password matches a hash made by `HashPassword`. An unreadable hash matches nothing.
bool PasswordMatches(std::string_view password, const std::string& hash);

}  // namespace velkor::server

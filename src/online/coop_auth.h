#pragma once
// The private-room password check. The password never travels: the host keeps a digest salted
// with the room code, and a guest proves it knows the password by hashing that digest with the
// host's nonce. None of these values is ever logged or shown.

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The channel the four password-check messages travel on, each to its target only.
inline constexpr int AUTH_CHANNEL = 8;
inline constexpr size_t AUTH_PACKET_MAX_BYTES = 512;
inline constexpr int AUTH_PACKETS_PER_FRAME = 16;

// Lowercase hex SHA-256 of the bytes.
std::string sha256_hex(std::string_view bytes);
// The room's digest: SHA-256 of room_code + ":" + password.
std::string hash_private_password(std::string_view room_code, std::string_view password);
// The proof of knowing the digest for a nonce: SHA-256 of digest + ":" + nonce.
std::string private_password_proof(std::string_view digest, std::string_view nonce);
// Constant-time comparison of two texts of equal length (false for different lengths).
bool same_secret(std::string_view a, std::string_view b);

}  // namespace qv

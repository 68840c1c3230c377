/*
 * Hashes the room password and its proof through one SHA-256 helper, whose empty result on failure
 * is one that the final comparison refuses.
 */
#include "online/coop_auth.h"

#include <openssl/evp.h>

#include <array>

namespace qv {

std::string sha256_hex(std::string_view bytes) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, bytes.data(), bytes.size()) == 1 &&
            EVP_DigestFinal_ex(ctx, digest.data(), &length) == 1;
  // Runs on failure as well; freeing a null context does nothing.
  EVP_MD_CTX_free(ctx);
  if (!ok) return {};
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    out.push_back(HEX[digest[i] >> 4]);
    out.push_back(HEX[digest[i] & 0x0f]);
  }
  return out;
}

std::string hash_private_password(std::string_view room_code, std::string_view password) {
  std::string text(room_code);
  text += ':';
  text += password;
  return sha256_hex(text);
}

std::string private_password_proof(std::string_view digest, std::string_view nonce) {
  std::string text(digest);
  text += ':';
  text += nonce;
  return sha256_hex(text);
}

bool same_secret(std::string_view a, std::string_view b) {
  // Two empty texts do not match, so a failed hash cannot equal another failed hash.
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  // Differences are gathered over the whole length, with no early exit at the first mismatch.
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

}  // namespace qv

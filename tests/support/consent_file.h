#pragma once
// A valid acceptance of the privacy policy in a data folder, for tests that start the real program
// and want it past the store build's consent dialog.

#include <filesystem>

#include "profile/privacy_consent.h"

namespace qv::test {

// Writes this build's acceptance into `data_dir` (created when missing); false when it could not.
inline bool write_valid_consent(const std::filesystem::path& data_dir) {
  std::error_code ec;
  std::filesystem::create_directories(data_dir, ec);
  return PrivacyConsent::save_consent((data_dir / PrivacyConsent::FILE_NAME).string());
}

}  // namespace qv::test

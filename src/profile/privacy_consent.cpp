/*
 * Checks whether a stored acceptance fits this build, writes a new one and opens the policy page.
 * Writer and reader share the same three keys and both take version and address from the build, so
 * a change to either makes an earlier acceptance stop counting.
 */
#include "profile/privacy_consent.h"

#include "core/config_file.h"
#include "core/log.h"
#include "core/paths.h"
#include "platform/system.h"
#include "profile/profile_store.h"

#ifndef QV_POLICY_URL
#define QV_POLICY_URL ""
#endif

namespace qv {

namespace {

// One opener shared by set_opener and open_policy; until one is set it is empty, and open_policy
// falls back to open_url.
PrivacyConsent::Opener& current_opener() {
  static PrivacyConsent::Opener opener;
  return opener;
}

}  // namespace

void PrivacyConsent::set_opener(Opener opener) {
  current_opener() = std::move(opener);
}

std::string PrivacyConsent::save_path() {
  const std::string dir = user_data_dir();
  return dir.empty() ? std::string() : dir + "/" + std::string(FILE_NAME);
}

bool PrivacyConsent::has_consent(const std::string& path) {
  if (path.empty()) return false;
  ConfigFile cfg;
  if (!cfg.load(path)) return false;
  const Value accepted = cfg.get_value("privacy", "accepted");
  const Value version = cfg.get_value("privacy", "version");
  const Value url = cfg.get_value("privacy", "url");
  // Each type is tested before its get, which would throw on a value of another type, so a
  // hand-edited file simply reads as no consent.
  return accepted.is_boolean() && accepted.get<bool>() && version.is_string() &&
         version.get<std::string>() == POLICY_VERSION && url.is_string() &&
         url.get<std::string>() == policy_url();
}

bool PrivacyConsent::save_consent(const std::string& path) {
  Value doc = Value::object();
  doc["privacy"] = Value{{"accepted", true}, {"version", std::string(POLICY_VERSION)}, {"url", policy_url()}};
  return write_store(path, std::move(doc));
}

std::string PrivacyConsent::policy_url() {
  return QV_POLICY_URL;
}

bool PrivacyConsent::open_policy() {
  const std::string url = policy_url();
  if (url.empty()) {
    log_warning("No privacy-policy address in this build");
    return false;
  }
  const Opener& opener = current_opener();
  return opener ? opener(url) : open_url(url);
}

}  // namespace qv

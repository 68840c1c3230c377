#include "profile/privacy_consent.h"

#include "core/log.h"
#include "platform/system.h"

#ifndef QV_POLICY_URL
#define QV_POLICY_URL ""
#endif

namespace qv {

namespace {

PrivacyConsent::Opener& current_opener() {
  static PrivacyConsent::Opener opener;
  return opener;
}

}  // namespace

void PrivacyConsent::set_opener(Opener opener) {
  current_opener() = std::move(opener);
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

#pragma once
// The build's project settings the online services read: the platform app id ("steam/app_id") and
// the game version ("application/config/version"). Tests inject their own.

#include <cstdint>
#include <string>

#ifndef QV_STEAM_APP_ID
#define QV_STEAM_APP_ID 0
#endif

namespace qv {

struct ProjectSettings {
  int64_t steam_app_id = QV_STEAM_APP_ID;
  std::string version = QV_VERSION;
};

}  // namespace qv

#pragma once
// The build switches. Each Game copies the build defaults, so tests can turn the hidden co-op and
// online paths on without another build.

namespace qv {

struct Distribution {
  static constexpr bool BUILD_PELMAR = true;
  static constexpr bool BUILD_STEAM_ENABLED = false;
  static constexpr bool BUILD_MULTIPLAYER_ENABLED = false;
  static constexpr bool BUILD_MOBILE_PLATFORM = false;

  bool PELMAR = BUILD_PELMAR;                            // the privacy-consent gate at start-up
  bool STEAM_ENABLED = BUILD_STEAM_ENABLED;              // Steam start-up, pump and uploads
  bool MULTIPLAYER_ENABLED = BUILD_MULTIPLAYER_ENABLED;  // the co-op service and its signals
  bool MOBILE_PLATFORM = BUILD_MOBILE_PLATFORM;          // a phone build: always fullscreen
};

}  // namespace qv

#pragma once
// One member of the co-op lobby, as the lobby service rebuilds it from the platform on every
// member refresh. The shell, the run and the combat screens read it through the co-op slots.

#include <cstdint>
#include <string>

namespace qv {

struct LobbyMember {
  int64_t steam_id = 0;
  std::string name;  // the persona name; the id in decimal when empty
  bool is_owner = false;
  bool is_local = false;
  bool ready = false;
  std::string game_version;
  std::string character = "witch";
  int64_t floor = 0;
  int64_t hp = 0;
  int64_t max_hp = 0;
  int64_t block = 0;
  std::string screen;
  bool turn_ready = false;
  bool defeated = false;

  bool operator==(const LobbyMember&) const = default;
};

}  // namespace qv

#pragma once
// Services that record every report and answer permanent-talent and name queries from tables a test
// fills in.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/services.h"

namespace qv::test {

class RecordingServices : public Services {
 public:
  std::vector<std::pair<int64_t, int64_t>> healing;  // (healed, block) per record_healing
  std::vector<int64_t> hp_lost;
  std::vector<Value> resource_states;
  std::map<std::string, int64_t, std::less<>> talent_values;
  std::map<std::string, int64_t, std::less<>> talent_ranks;
  std::map<int64_t, std::string> sender_names;

  void record_healing(int64_t healed, int64_t block) override { healing.emplace_back(healed, block); }
  void record_hp_lost(int64_t amount) override { hp_lost.push_back(amount); }
  void record_resource_state(const Value& resources) override { resource_states.push_back(resources); }

  int64_t meta_talent_value(const Game&, std::string_view id) const override {
    auto it = talent_values.find(id);
    return it == talent_values.end() ? 0 : it->second;
  }
  int64_t meta_talent_rank(const Game& g, std::string_view id) const override {
    auto it = talent_ranks.find(id);
    return it == talent_ranks.end() ? Services::meta_talent_rank(g, id) : it->second;
  }
  std::string multiplayer_chat_sender_name(const Game& g, int64_t id) const override {
    auto it = sender_names.find(id);
    return it == sender_names.end() ? Services::multiplayer_chat_sender_name(g, id) : it->second;
  }
};

}  // namespace qv::test

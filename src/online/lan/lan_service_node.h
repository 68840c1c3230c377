#pragma once
// Services the local-network connection every frame, paused or not, beside the game's root: the
// broker never times the player out during a pause. Callbacks wait for the Steam service's pump.

#include "online/lan/steam_api_lan.h"
#include "online/steam_service.h"
#include "platform/node.h"
#include "platform/ref.h"

namespace qv {

class LanServiceNode : public Node {
 public:
  // `api` belongs to `owner`; the node stops servicing once the owner is gone.
  LanServiceNode(Ref<SteamService> owner, LanSteamApi* api) : owner_(owner), api_(api) {
    set_process_mode(ProcessMode::always);
    set_process(true);
  }
  void process(double) override {
    if (owner_.get() && api_) api_->service();
  }

 private:
  Ref<SteamService> owner_;
  LanSteamApi* api_;
};

}  // namespace qv

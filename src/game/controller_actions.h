#pragma once
// The eleven logical joypad actions, keyed by the number of their default button in the standard
// game-controller layout. The input routing's default binding, the bindings overlay and the binding
// rules all read this one table.

#include <cstdint>
#include <string_view>

namespace qv {

struct ControllerAction {
  int64_t button;         // the default button, which is also the action's number
  std::string_view text;  // what the bindings overlay shows (a source text)
};

inline constexpr ControllerAction CONTROLLER_ACTIONS[] = {
    {0, "确认 / 使用卡牌"},   {1, "返回 / 取消"},        {2, "查看牌堆"},  {3, "结束回合"},  {6, "暂停"},
    {9, "上一项 / 上张手牌"}, {10, "下一项 / 下张手牌"}, {11, "向上选择"}, {12, "向下选择"}, {13, "向左选择"},
    {14, "向右选择"},
};
inline constexpr int64_t CONTROLLER_ACTION_COUNT = sizeof(CONTROLLER_ACTIONS) / sizeof(CONTROLLER_ACTIONS[0]);

// Physical button numbers a binding may use.
inline constexpr int64_t CONTROLLER_BUTTON_MIN = 0;
inline constexpr int64_t CONTROLLER_BUTTON_MAX = 127;

constexpr bool is_controller_action(int64_t action) {
  for (const ControllerAction& a : CONTROLLER_ACTIONS)
    if (a.button == action) return true;
  return false;
}

}  // namespace qv

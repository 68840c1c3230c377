// System calls without a display: alerts log, the OS is named, the locale comes from SDL or the game.
#include <gtest/gtest.h>

#include <SDL.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include "platform/system.h"
#include "platform/text.h"

namespace qv::test {
namespace {

TEST(SystemCalls, HeadlessAlertLogsAndReportsFalse) {
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  auto old = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("capture", sink));
  EXPECT_FALSE(show_alert("存档无法写入", "澄霁书阁"));
  spdlog::set_default_logger(old);
  ASSERT_FALSE(sink->last_formatted().empty());
  EXPECT_NE(sink->last_formatted().back().find("存档无法写入"), std::string::npos);
  EXPECT_FALSE(open_url(""));
}

TEST(SystemCalls, OsNameAndLocale) {
  EXPECT_EQ(os_name(), "Linux");
  // From the environment SDL reads (LANG here), until the game sets one; "en" when it names none.
  const char* old = std::getenv("LANG");
  const std::string saved = old ? old : "";
  setenv("LANG", "ja_JP.UTF-8", 1);
  EXPECT_EQ(platform_locale(), "ja_JP");
  unsetenv("LANG");
  if (!std::getenv("LANGUAGE")) {
    EXPECT_EQ(platform_locale(), "en");
  }
  if (old) setenv("LANG", saved.c_str(), 1);

  const std::string before = text_locale();
  set_platform_locale("ja");
  EXPECT_EQ(platform_locale(), "ja");
  EXPECT_EQ(text_locale(), "ja");  // the font follows
  set_platform_locale("zh_CN");
  EXPECT_EQ(platform_locale(), "zh_CN");
  set_platform_locale(before);
}

}  // namespace
}  // namespace qv::test

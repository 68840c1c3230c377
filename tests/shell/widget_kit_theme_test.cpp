// The kit's named font family: asked of the text layer, in use where installed, the platform's
// default where not, and never in place of the Japanese forms.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/text.h"
#include "shell/widget_kit.h"

namespace qv {
namespace {

bool lays_out_with(const std::string& family) {
  const TextLayout layout("澄霁书阁", TextParams{});
  const auto used = layout.font_families();
  return std::find(used.begin(), used.end(), family) != used.end();
}

TEST(WidgetKitTheme, TheKitFamilyIsAskedForAndFallsBackToTheDefault) {
  ASSERT_TRUE(apply_kit_font_family());
  EXPECT_EQ(font_family(), KIT_FONT_FAMILY);
  EXPECT_TRUE(lays_out_with(std::string(KIT_FONT_FAMILY)));

  EXPECT_FALSE(set_theme_font_family("No Such Family Anywhere"));
  EXPECT_EQ(font_family(), "Noto Serif CJK SC");
  EXPECT_TRUE(lays_out_with("Noto Serif CJK SC"));

  ASSERT_TRUE(set_theme_font_family("noto sans cjk sc"));  // fontconfig's own spelling is kept
  EXPECT_EQ(font_family(), "Noto Sans CJK SC");
  EXPECT_TRUE(lays_out_with("Noto Sans CJK SC"));
  set_text_locale("ja_JP");
  EXPECT_EQ(font_family(), "Noto Serif CJK JP");
  set_text_locale("zh_CN");
  EXPECT_EQ(font_family(), "Noto Sans CJK SC");

  set_theme_font_family(KIT_FONT_FAMILY);
  EXPECT_EQ(font_family(), KIT_FONT_FAMILY);
}

}  // namespace
}  // namespace qv

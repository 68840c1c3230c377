#pragma once
// The front end's page pictures: a frame, a glyph check of every text on show, then the PNG under
// render_out/front_end/.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "front_end/front_end_fixture.h"
#include "platform/controls/rich_text_label.h"
#include "platform/image.h"
#include "platform/text.h"
#include "support/image_compare.h"

namespace qv::test {

inline constexpr Vec2i kFrontEndPage{1280, 720};

inline std::string front_end_out(const std::string& name) {
  std::filesystem::create_directories(render_out_dir() + "/front_end");
  return "front_end/" + name;
}

// Every text on show renders with known glyphs.
inline void expect_known_glyphs(FrontEndGame& f, const std::string& what) {
  f.find([&](Control* c) {
    std::string text;
    if (auto* l = c->as<Label>()) text = l->get_text();
    if (auto* b = c->as<Button>()) text = b->get_text();
    if (auto* r = c->as<RichTextLabel>()) text = r->get_parsed_text();
    if (!text.empty()) {
      EXPECT_EQ(count_unknown_glyphs(text), 0) << what << ": " << text;
    }
    return false;
  });
}

inline Image shot(FrontEndGame& f, const std::string& name) {
  f.driver.step();
  expect_known_glyphs(f, name);
  return render_png(f.root(), kFrontEndPage, front_end_out(name));
}

}  // namespace qv::test

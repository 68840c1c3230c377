#pragma once
// A Game whose five save files live in a fresh folder of its own, with the profile's services and
// slots installed, and helpers to write and read those files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/config_file.h"
#include "core/files.h"
#include "game/game.h"
#include "profile/profile_services.h"
#include "profile/profile_store.h"

namespace qv::test {

inline std::filesystem::path fresh_test_dir(std::string_view tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(tag) + "_" + info->test_suite_name() + "_" + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir =
      std::filesystem::temp_directory_path() / ("qv_profile_" + name + "_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

inline std::string read_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void write_text(const std::string& path, std::string_view text) {
  std::ofstream(path, std::ios::binary) << text;
}

// The names in the folder that are temporary files of an interrupted or attempted write.
inline std::vector<std::string> temp_files(const std::filesystem::path& dir) {
  std::vector<std::string> out;
  for (const std::string& name : list_dir(dir.string()))
    if (name.find(".tmp.") != std::string::npos) out.push_back(name);
  return out;
}

struct ProfileGame {
  explicit ProfileGame(const std::filesystem::path& dir) : services(game) {
    game.services = &services;
    install_profile(game);
    point_at(dir);
  }
  void point_at(const std::filesystem::path& dir) {
    game.save_paths.run = (dir / "quorvale_run.cfg").string();
    game.save_paths.settings = (dir / "quorvale_settings.cfg").string();
    game.save_paths.collection = (dir / "quorvale_collection.cfg").string();
    game.save_paths.progression = (dir / "quorvale_progression.cfg").string();
    game.save_paths.meta_progression = (dir / "quorvale_meta_progression.cfg").string();
  }
  ProfileGame(const ProfileGame&) = delete;
  ProfileGame& operator=(const ProfileGame&) = delete;

  Game game;
  ProfileServices services;
};

struct ProfileTest : ::testing::Test {
  std::filesystem::path dir;
  std::unique_ptr<ProfileGame> pg;
  Game* g = nullptr;

  void SetUp() override {
    reset_store_notes_for_testing();
    dir = fresh_test_dir("t");
    pg = std::make_unique<ProfileGame>(dir);
    g = &pg->game;
  }
  void TearDown() override {
    set_write_fault_for_testing(WriteFault::none);
    pg.reset();
    std::filesystem::remove_all(dir);
  }
  std::string path(std::string_view name) const { return (dir / std::string(name)).string(); }
  // Writes a profile or save file through the store, as a file of that shape would stand on disk.
  void write_doc(const std::string& file, const Value& doc) const {
    ConfigFile cfg;
    for (auto s = doc.begin(); s != doc.end(); ++s)
      for (auto k = s.value().begin(); k != s.value().end(); ++k)
        ASSERT_TRUE(cfg.set_value(s.key(), k.key(), k.value()));
    ASSERT_TRUE(cfg.save(file));
  }
  Value read_doc(const std::string& file) const {
    ConfigFile cfg;
    EXPECT_TRUE(cfg.load(file)) << file;
    return cfg.data();
  }
};

}  // namespace qv::test

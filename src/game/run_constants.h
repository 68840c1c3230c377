#pragma once
// Run-setup and save-file constants that the shell, the profile and the front end all read. They sit
// here, below every screen library, so there is one declaration of each.

#include <array>
#include <cstdint>
#include <string_view>

namespace qv {

inline constexpr int64_t MIN_DIFFICULTY = 0;
inline constexpr int64_t MAX_DIFFICULTY = 15;
inline constexpr int64_t STARTING_BUFF_REFRESH_LIMIT = 2;
inline constexpr int64_t STARTING_BUFF_CANDIDATE_COUNT = 3;

// The display order of the characters on character select and in the co-op lobby.
inline constexpr std::array<std::string_view, 11> CHARACTER_ORDER = {
    "witch",      "priest",      "ninja",       "merchant",   "swordsman", "musketeer",
    "clockmaker", "chessmaster", "tomb_raider", "astrologer", "musician"};

inline constexpr std::string_view SETTINGS_SAVE_FILE = "quorvale_settings.cfg";
inline constexpr std::string_view RUN_SAVE_FILE = "quorvale_run.cfg";
inline constexpr std::string_view COLLECTION_SAVE_FILE = "quorvale_collection.cfg";
inline constexpr std::string_view PROGRESSION_SAVE_FILE = "quorvale_progression.cfg";
inline constexpr std::string_view META_PROGRESSION_SAVE_FILE = "quorvale_meta_progression.cfg";
inline constexpr std::string_view ACHIEVEMENTS_SAVE_FILE = "quorvale_achievements.cfg";

}  // namespace qv

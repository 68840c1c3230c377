#pragma once
// The three profile files that outlive every run: the collection, the progression (difficulty and
// character unlocks) and the permanent talents. Each is read once at start-up and written whole
// after every change. A loader that finds no usable file keeps the defaults and answers false.

#include <string>

namespace qv {

struct Game;

inline constexpr int64_t COLLECTION_FILE_VERSION = 2;
inline constexpr int64_t PROGRESSION_FILE_VERSION = 1;

// Empties the collection, then reads the collection file (or `path`).
bool load_card_collection(Game& g, const std::string& path = "");
bool save_card_collection(Game& g, const std::string& path = "");
// Defaults first, then the file; the unlock rules are re-evaluated without writing.
bool load_difficulty_progression(Game& g);
bool save_difficulty_progression(Game& g);
// Ink drops and ranks; a file of schema 1 refunds its retired talents and is written again at once
// (the answer is then that write's success).
bool load_meta_progression(Game& g);
bool save_meta_progression(Game& g);

}  // namespace qv

#pragma once
// A catalogue table: rows in the order they were added, plus a hash index by id.
// Built once, then read-only. Adding a row whose id is already present replaces that row in place.

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qv {

template <class Row>
class Table {
 public:
  // Adds or replaces the row with this id; returns the stored row.
  Row& put(std::string id, Row row) {
    auto it = index_.find(id);
    if (it != index_.end()) {
      rows_[it->second].second = std::move(row);
      return rows_[it->second].second;
    }
    index_.emplace(id, rows_.size());
    rows_.emplace_back(std::move(id), std::move(row));
    return rows_.back().second;
  }

  // The row with this id, or nullptr.
  const Row* find(std::string_view id) const {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? nullptr : &rows_[it->second].second;
  }
  Row* find_mut(std::string_view id) {
    auto it = index_.find(std::string(id));
    return it == index_.end() ? nullptr : &rows_[it->second].second;
  }
  bool contains(std::string_view id) const { return find(id) != nullptr; }

  size_t size() const { return rows_.size(); }
  bool empty() const { return rows_.empty(); }
  // Rows as (id, row) pairs in insertion order.
  const std::vector<std::pair<std::string, Row>>& rows() const { return rows_; }
  auto begin() const { return rows_.begin(); }
  auto end() const { return rows_.end(); }
  // Ids in insertion order.
  std::vector<std::string> ids() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const auto& [id, row] : rows_) out.push_back(id);
    return out;
  }

 private:
  std::vector<std::pair<std::string, Row>> rows_;
  std::unordered_map<std::string, size_t> index_;
};

}  // namespace qv

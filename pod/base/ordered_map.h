#pragma once

#include <cstddef>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace nightdial {

/// A map that keeps its keys in the order they were first inserted.
///
/// Turtle documents, access lists and key files are written and read in
/// document order, so the maps that hold them must remember that order.
/// nlohmann::ordered_map would do the same with a linear search per lookup;
/// key files hold one entry per file of the user, so lookups here go
/// through a hash index instead.
template <class Key, class Value>
class OrderedMap {
 public:
  using value_type = std::pair<Key, Value>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<value_type> items) {
    for (const auto& item : items) insertOrAssign(item.first, item.second);
  }

  /// The value under `key`, inserted default-constructed at the end when
  /// missing.
  Value& operator[](const Key& key) {
    if (auto it = _index.find(key); it != _index.end()) return _items[it->second].second;
    _index.emplace(key, _items.size());
    _items.emplace_back(key, Value{});
    return _items.back().second;
  }

  /// Replaces the value of an existing key in place, or appends the pair.
  void insertOrAssign(const Key& key, Value value) { (*this)[key] = std::move(value); }

  /// The value under `key`; throws std::out_of_range when it is missing.
  const Value& at(const Key& key) const {
    if (const Value* v = find(key)) return *v;
    throw std::out_of_range("OrderedMap: no such key");
  }
  Value& at(const Key& key) {
    if (Value* v = find(key)) return *v;
    throw std::out_of_range("OrderedMap: no such key");
  }

  /// A pointer to the value under `key`, or nullptr.
  const Value* find(const Key& key) const {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_items[it->second].second;
  }
  Value* find(const Key& key) {
    auto it = _index.find(key);
    return it == _index.end() ? nullptr : &_items[it->second].second;
  }

  bool contains(const Key& key) const { return _index.count(key) != 0; }
  std::size_t size() const { return _items.size(); }
  bool empty() const { return _items.empty(); }

  iterator begin() { return _items.begin(); }
  iterator end() { return _items.end(); }
  const_iterator begin() const { return _items.begin(); }
  const_iterator end() const { return _items.end(); }

  /// Equal when both hold the same pairs in the same order.
  friend bool operator==(const OrderedMap& a, const OrderedMap& b) { return a._items == b._items; }

 private:
  std::vector<value_type> _items;
  std::unordered_map<Key, std::size_t> _index;
};

}  // namespace nightdial

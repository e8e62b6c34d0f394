#pragma once
// A dictionary that walks its entries in the order they were added: the
// configuration tables and threshold draws depend on that order.
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V>
class InsertionOrderedMap {
  public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;

    InsertionOrderedMap() = default;
    // Entries in the order given; a repeated key throws like Add.
    InsertionOrderedMap(std::initializer_list<value_type> entries) {
        for (const value_type& entry : entries) Add(entry.first, entry.second);
    }

    // Throws std::invalid_argument when the key is already present.
    void Add(const K& key, V value) {
        if (positions_.contains(key))
            throw std::invalid_argument("InsertionOrderedMap: key already present");
        positions_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    bool contains(const K& key) const { return positions_.contains(key); }
    // Throws std::out_of_range when the key is absent.
    V& at(const K& key) { return entries_[positions_.at(key)].second; }
    const V& at(const K& key) const { return entries_[positions_.at(key)].second; }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() { return entries_.begin(); }
    auto end() { return entries_.end(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t> positions_;
};

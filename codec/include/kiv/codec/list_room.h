#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

// The room of a list of per-line records that a key splices: the engine's lines and entries, the
// window's answer and its highlight sources. Grown by doubling, a line added to a full list of
// 100,000 records would leave room for 100,000 more held for as long as the sheet is open; such a
// list grows by a small share instead, and gives back what a shrink left beyond it.

namespace kiv::wire {

// The spare room a list of `size` records keeps: a small share of it, so that growing costs each
// record a few moves at most, as the splice itself does.
inline size_t list_spare_room(size_t size) {
  constexpr size_t kShare = 32;
  constexpr size_t kLeast = 16;
  return size / kShare + kLeast;
}

// Room in `list` (a vector, or a text whose reserve asks no more) for `size` records; any spare
// room it gets is the small share.
template <class List>
void reserve_list_room(List& list, size_t size) {
  if (size > static_cast<size_t>(list.capacity())) list.reserve(size + list_spare_room(size));
}

// A string's reserve doubles its room at the least: the text is copied into one of the room asked.
inline void reserve_list_room(std::string& text, size_t size) {
  if (size <= text.capacity()) return;
  std::string grown;
  grown.reserve(size + list_spare_room(size));
  grown.append(text);
  text.swap(grown);
}

// Gives back the room `list` holds beyond twice its small share (after records were taken away).
template <class T>
void trim_list_room(std::vector<T>& list) {
  const size_t size = list.size();
  if (list.capacity() - size <= 2 * list_spare_room(size)) return;
  std::vector<T> fitted;
  fitted.reserve(size + list_spare_room(size));
  fitted.insert(fitted.end(), std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
  list.swap(fitted);
}

// Makes `count` default records at `at` with the room kept small.
template <class T>
void insert_list_records(std::vector<T>& list, size_t at, size_t count) {
  reserve_list_room(list, list.size() + count);
  if constexpr (std::is_copy_constructible_v<T>) {
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), count, T{});
  } else {
    const size_t size = list.size();
    list.resize(size + count);
    std::rotate(list.begin() + static_cast<std::ptrdiff_t>(at),
                list.begin() + static_cast<std::ptrdiff_t>(size), list.end());
  }
}

// Takes the records [from, to) away with the room kept small.
template <class T>
void erase_list_records(std::vector<T>& list, size_t from, size_t to) {
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(from),
             list.begin() + static_cast<std::ptrdiff_t>(to));
  trim_list_room(list);
}

}  // namespace kiv::wire

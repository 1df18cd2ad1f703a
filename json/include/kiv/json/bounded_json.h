#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

// JSON read from a file, a download or pasted text, no deeper than kMaxJsonDepth levels of arrays
// and objects. The parser itself keeps its own stack, but copying, comparing and writing a value
// recurse once per level, so a deeply nested text is refused before its value is built: a value
// that was read can be walked, copied and released anywhere.
namespace kiv {

inline constexpr std::size_t kMaxJsonDepth = 64;

// What a bounded read gives: the value, or why there is none.
template <class Json>
struct BoundedJson {
  std::optional<Json> value;
  std::string problem;    // when there is no value
  bool too_deep = false;  // the text nests past kMaxJsonDepth (the rest of it may be well-formed)
};

namespace bounded_json_detail {

// Thrown by the parser callback to stop at the first problem instead of reading on.
struct Refused {
  std::string reason;
  bool too_deep = false;
};

inline std::string too_deep_text() {
  return "JSON is nested more than " + std::to_string(kMaxJsonDepth) + " levels deep";
}

}  // namespace bounded_json_detail

// Passes over every parse event.
struct NoWatch {
  template <class... Args>
  void operator()(Args&&...) const {}
};

// Parses [begin, end) as one JSON text. With refuse_repeated_keys, an object that gives a key twice
// is refused too. also sees every event the parser's callback sees (the depth, the event, the
// value). Never throws for what the text holds.
template <class Json, class Iterator, class Watch = NoWatch>
BoundedJson<Json> parse_bounded_json(Iterator begin, Iterator end, bool refuse_repeated_keys = false,
                                     Watch also = {}) {
  using bounded_json_detail::Refused;
  std::vector<std::set<std::string>> open_objects;
  auto watch = [&open_objects, refuse_repeated_keys, &also](int depth, typename Json::parse_event_t event,
                                                            Json& parsed) {
    also(depth, event, parsed);
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        if (static_cast<std::size_t>(depth) >= kMaxJsonDepth)
          throw Refused{bounded_json_detail::too_deep_text(), true};
        if (refuse_repeated_keys && event == Json::parse_event_t::object_start) open_objects.emplace_back();
        break;
      case Json::parse_event_t::object_end:
        if (refuse_repeated_keys && !open_objects.empty()) open_objects.pop_back();
        break;
      case Json::parse_event_t::key:
        if (refuse_repeated_keys && !open_objects.empty() &&
            !open_objects.back().insert(parsed.template get<std::string>()).second)
          throw Refused{"the key \"" + parsed.template get<std::string>() + "\" is given twice"};
        break;
      default: break;
    }
    return true;
  };
  BoundedJson<Json> read;
  try {
    read.value = Json::parse(begin, end, watch);
  } catch (const Refused& refused) {
    read.problem = refused.reason;
    read.too_deep = refused.too_deep;
  } catch (const typename Json::exception& error) {
    read.problem = error.what();
  } catch (const std::bad_alloc&) {
    read.problem = "the JSON text does not fit in memory";
  }
  return read;
}

template <class Json, class Text, class Watch = NoWatch>
BoundedJson<Json> parse_bounded_json(const Text& text, bool refuse_repeated_keys = false, Watch also = {}) {
  return parse_bounded_json<Json>(text.begin(), text.end(), refuse_repeated_keys, std::move(also));
}

}  // namespace kiv

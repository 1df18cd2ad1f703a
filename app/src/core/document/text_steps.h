#pragma once

#include <QString>
#include <cstdint>
#include <deque>
#include <optional>

#include "kiv/app/core/document/wire_splice.h"
#include "kiv/app/core/util/common_ends.h"

namespace kiv {

// The recent changes of a text, each as the piece of the text before it that it replaced, so that
// an earlier text is told by the text now and the pieces since (EarlierText) instead of being
// kept whole: a text of megabytes held for the engine would keep the editor from writing the next
// key into the room of the text before it.
class TextSteps {
 public:
  // The text went from `before` to `after`, the text of `revision` (the one after the newest step
  // kept), sharing `known` with it. Nothing known (a text written whole): their ends are compared.
  void record(uint64_t revision, const QString& before, const QString& after, KnownEnds known);
  // The text of `revision` told by `now`, the text of `newest`; none when a step since is no longer
  // kept.
  std::optional<EarlierText> textOf(uint64_t revision, uint64_t newest, const QString& now) const;
  // No text of a revision before `revision` is asked for any more.
  void dropBefore(uint64_t revision);

 private:
  struct Step {
    uint64_t revision = 0;
    KnownEnds known;
    QString replaced;  // of the text before the step, between the ends it shares with the one after
  };
  // Bounds the work of telling a text far back; steps are dropped as answers come anyway.
  static constexpr size_t kMostSteps = 4096;
  std::deque<Step> m_steps;
};

}  // namespace kiv

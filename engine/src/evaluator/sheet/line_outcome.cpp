#include "kiv/engine/evaluator/sheet/line_outcome.h"

#include <algorithm>
#include <atomic>
#include <span>

#include "kiv/engine/core/units/currency_rates.h"
#include "kiv/engine/evaluator/sheet/statement.h"
#include "kiv/engine/model/cancel_mark.h"
#include "kiv/engine/model/outside_reads.h"

namespace kiv {
namespace {

// The thread's log for lines of a context that keeps none; one line at a time uses it.
thread_local LineReads t_outcome_log;
thread_local bool t_outcome_log_busy = false;

// Past this many names a log sorts its list, and the order that ties names to the line's
// identifiers is lost.
constexpr size_t kOutcomeMostReads = 60;

uint64_t rates_generation_now() {
  static ExchangeRateStore* const store = exchange_rate_store().get();
  return store->generation.load(std::memory_order_acquire);
}

// Kinds whose value is the whole of what the line shows: no control, plot, stream or attachment.
bool kept_kind(const Value& value) {
  switch (value.kind()) {
    case ValueKind::Number:
    case ValueKind::BigInteger:
    case ValueKind::BigRational:
    case ValueKind::Quantity:
    case ValueKind::Percentage:
    case ValueKind::Bool:
    case ValueKind::Date:
    case ValueKind::DateTime:
    case ValueKind::ZonedTime:
    case ValueKind::BasedInteger:
    case ValueKind::Scientific:
    case ValueKind::Complex:
    case ValueKind::Fraction:
    case ValueKind::Symbolic: return true;
    default: return false;
  }
}

// A log nothing but names has been noted on since it was cleared.
bool fresh_log_but_names(const LineReads& log) {
  return log.variables_written.empty() && log.functions_written.empty() && !log.lines_from && !log.position &&
         !log.budget_spent;
}

// The state between lines that only a multi-line definition, a dice line or a fixed zone leaves.
bool plain_context(const Evaluator& ev) {
  return !ev.piecewise_name && !ev.piecewise_matched && ev.line_rolls.empty() && !ev.coin_state && !ev.zone &&
         !ev.prior;
}

std::shared_ptr<const EngineConfig> shared_settings(const EngineConfig& settings) {
  // Lines evaluated under one set of settings share one copy of it.
  thread_local std::shared_ptr<const EngineConfig> t_last;
  if (!t_last || !(*t_last == settings)) t_last = std::make_shared<const EngineConfig>(settings);
  return t_last;
}

}  // namespace

LineOutcomeWatch::LineOutcomeWatch(Evaluator& ev) : ev_(ev) {
  // Only the log is settled here, before the signature notes the line's names on it; the rest is
  // looked at once the line's statement comes from the cache.
  if (ev.reads) {
    log_ = ev.reads;
  } else if (!t_outcome_log_busy) {
    t_outcome_log.clear();
    t_outcome_log_busy = true;
    own_log_ = true;
    log_ = &t_outcome_log;
    ev.reads = log_;
  }
}

LineOutcomeWatch::~LineOutcomeWatch() {
  if (!own_log_) return;
  ev_.reads = nullptr;
  t_outcome_log_busy = false;
}

void LineOutcomeWatch::signature_done(std::string_view signature) {
  if (!log_) return;
  const size_t bar = signature.rfind('|');
  signature_pattern_ = bar == std::string_view::npos ? std::string_view() : signature.substr(bar + 1);
  signature_reads_ = log_->names.size();
  // Each identifier of the signature was looked up once, in order.
  if (bar == std::string_view::npos || signature_reads_ != signature_pattern_.size() ||
      signature_reads_ > kOutcomeMostReads)
    log_ = nullptr;
}

void LineOutcomeWatch::before_statement() {
  if (!log_) return;
  // Nothing but the signature's names may be on the log yet (signature_done counted those).
  if (!plain_context(ev_) || !fresh_log_but_names(*log_)) {
    log_ = nullptr;
    return;
  }
  steps_before_ = ev_.steps_left;
  outside_before_ = outside_reads();
  rates_before_ = rates_generation_now();
}

bool LineOutcomeWatch::stands(const LineOutcome& outcome) const {
  if (!log_) return false;
  if (outcome.units != ev_.units || outcome.element_wise_exact_bits != ev_.element_wise_exact_bits)
    return false;
  if (outcome.reads_functions && !ev_.functions.empty()) return false;
  if (ev_.steps_left < outcome.steps_needed) return false;
  if (outcome.rates_generation != rates_before_) return false;
  if (outcome.settings == ev_.outcome_settings) return true;
  if (!(*outcome.settings == ev_.settings)) return false;
  ev_.outcome_settings = outcome.settings;
  return true;
}

LineRecord LineOutcomeWatch::record_from(const LineOutcome& outcome, std::string_view raw,
                                         uint64_t line_index, LineSpans spans, bool is_subtotal,
                                         bool is_grand_total) {
  ev_.steps_left -= outcome.steps_used;
  if (ev_.reads && !own_log_) {
    // The sheet's memo reads the line's log as the evaluation would have left it.
    for (uint64_t key : outcome.reads) ev_.reads->add_name(key);
    if (outcome.steps_needed > 0)
      ev_.reads->fewest_steps = std::min(ev_.reads->fewest_steps, steps_before_ - outcome.steps_needed + 1);
  }
  // The fields in the order evaluate_statement fills them.
  LineRecord record = base_record(raw, line_index, std::move(spans), is_subtotal, is_grand_total);
  record.numeric_value = outcome.numeric_value;
  record.detail = outcome.detail;
  record.result = outcome.result;
  record.value = outcome.value;
  return record;
}

std::shared_ptr<const LineOutcome> LineOutcomeWatch::outcome_of(const LineRecord& record,
                                                                const Expr& statement) const {
  if (!log_ || record.is_error || !record.value || record.roll || record.coin || record.stream ||
      record.piecewise || !kept_kind(*record.value))
    return nullptr;
  if (statement.is<Expr::PiecewiseArm>() || statement.is<Expr::Assign>()) return nullptr;
  if (outside_reads() != outside_before_ || rates_generation_now() != rates_before_ ||
      evaluation_cancelled() || !plain_context(ev_))
    return nullptr;
  const LineReads& log = *log_;
  if (!log.variables_written.empty() || !log.functions_written.empty() || log.lines_from || log.position ||
      log.budget_spent || log.names.size() > kOutcomeMostReads || log.names.size() < signature_reads_)
    return nullptr;

  auto outcome = std::make_shared<LineOutcome>();
  // A name read while evaluating must be one of the line's identifiers: a variable that was not
  // bound (the signature says so, and a line whose signature says so again finds it unbound
  // again), or a function while none was defined.
  const auto identifiers = std::span<const uint64_t>(log.names).first(signature_reads_);
  for (size_t i = signature_reads_; i < log.names.size(); ++i) {
    const uint64_t key = log.names[i];
    if (key & kLineReadBit) return nullptr;
    const auto as_variable = std::find(identifiers.begin(), identifiers.end(), key);
    if (as_variable != identifiers.end()) {
      if (signature_pattern_[static_cast<size_t>(as_variable - identifiers.begin())] != '0') return nullptr;
    } else {
      const uint64_t variable_key = key ^ static_cast<uint64_t>(ReadKind::Function);
      if (std::find(identifiers.begin(), identifiers.end(), variable_key) == identifiers.end())
        return nullptr;
      if (!ev_.functions.empty()) return nullptr;
      outcome->reads_functions = true;
    }
    outcome->reads.push_back(key);
  }

  outcome->settings = shared_settings(ev_.settings);
  outcome->units = ev_.units;
  outcome->element_wise_exact_bits = ev_.element_wise_exact_bits;
  outcome->rates_generation = rates_before_;
  outcome->steps_used = steps_before_ - ev_.steps_left;
  if (log.fewest_steps <= steps_before_) outcome->steps_needed = steps_before_ - log.fewest_steps + 1;
  outcome->result = record.result;
  outcome->detail = record.detail;
  outcome->numeric_value = record.numeric_value;
  outcome->value = *record.value;
  return outcome;
}

}  // namespace kiv

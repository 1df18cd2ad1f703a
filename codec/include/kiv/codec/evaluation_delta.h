#pragma once

#include <optional>

#include "kiv/codec/records.h"

// Answers of sheet evaluations made against the answer a caller already holds: the caller keeps
// the whole answer and brings it up to date with each delta.

namespace kiv::wire {

// The answer `delta` brings `base` to: `base` is the answer of version `delta.base_version` (any
// answer when the delta is a full one). None when the delta does not fit the base: it names lines
// the base does not have, or leaves a line of the answer without a record. The lines of `base`
// are moved, not copied, into the answer.
std::optional<DocumentEvaluationResultDto> apply_evaluation_delta(DocumentEvaluationResultDto base,
                                                                  DocumentEvaluationDeltaDto delta);

// The same in place: brings `held` up to the answer of `delta` and answers true, touching only the
// lines the delta names and, when it inserts or removes lines, the places of the lines below.
// False, with `held` left as it was, when the delta does not fit it.
bool apply_evaluation_delta_in_place(DocumentEvaluationResultDto& held, DocumentEvaluationDeltaDto&& delta);

// A whole answer in the form of a delta that applies to any base: every line, the variables.
DocumentEvaluationDeltaDto full_evaluation_delta(DocumentEvaluationResultDto answer, uint64_t version);

}  // namespace kiv::wire

#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "kiv/codec/records.h"

// The records the engine answers with, as the application holds them: the codec's own records, so
// that the application reads exactly the layout the engine writes. Numbers keep their wire types
// (u64 fields stay unsigned 64-bit, never negative); only the conversions the views need are added.

namespace kiv {

using wire::ActivityCommand;
using wire::ActivityCountDto;
using wire::ActivityKind;
using wire::ActivitySnapshotDto;
using wire::AnswerLines;
using wire::ChoiceDataDto;
using wire::CoinFlipDataDto;
using wire::ColorDataDto;
using wire::DiceRollDataDto;
using wire::DocumentEvaluationDeltaDto;
using wire::DocumentEvaluationResultDto;
using wire::DocumentMetricsDto;
using wire::FxStatusDto;
using wire::HighlightSpanDto;
using wire::LineResultDto;
using wire::PiecewiseStatusDto;
using wire::Plot3dDataDto;
using wire::PlotDataDto;
using wire::PlotSeriesDto;
using wire::RatingDataDto;
using wire::RollHistoryDto;
using wire::RollRecordDto;
using wire::SliderDataDto;
using wire::StepperDataDto;
using wire::StreamSummaryDto;
using wire::ToggleDataDto;
using wire::UnitInfoDto;
using wire::VariableDto;

// The records hold UTF-8 that the codec has already checked.
inline QString qtText(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QStringList qtTexts(const std::vector<std::string>& texts);

// A text as the records and call arguments hold it: UTF-8.
inline std::string wireText(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// "ActivityKind." and the value's name, e.g. "ActivityKind.eightBall".
QString activityKindText(ActivityKind kind);
// "ActivityCommand." and the value's name, e.g. "ActivityCommand.refresh".
QString activityCommandText(ActivityCommand command);

}  // namespace kiv

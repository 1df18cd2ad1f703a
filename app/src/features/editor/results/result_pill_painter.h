#pragma once

#include <QPoint>
#include <QPointF>
#include <functional>
#include <optional>

#include "kiv/app/features/editor/results/result_pill_layout.h"

class QPainter;
class QWidget;

namespace kiv {

// Draws a laid-out pill; the column calls it for the rows it shows.
void paintResultPill(QPainter& painter, const ResultPillLayout& layout, qreal devicePixelRatio = 1.0);

// The part of the pill under a point in row coordinates: its icons first, then its box.
PillHit hitTestResultPill(const ResultPillLayout& layout, const QPointF& point);
// The tooltip at a point: an icon's own, else the pill's; empty outside the pill.
QString resultPillTooltipAt(const ResultPillLayout& layout, const QPointF& point);

enum class PillPress { primary, secondary, doubleClick };

// Saves a defined function to the library, given its head ("f(x)") and body; failures are its own.
// It answers what the engine says of a saved function it cannot read, nothing when it reads.
using FunctionSaver = std::function<std::optional<QString>(const QString& head, const QString& body)>;
// Hands head + " = " + body to the function library; a text that is no definition, or a store that
// cannot write, saves nothing and reports nothing. A saved function the engine cannot read is
// answered with the engine's words.
std::optional<QString> saveFunctionToLibrary(const QString& head, const QString& body);

// What a press on the pill does, carried out with context as the window for menus and toasts:
// a primary click copies (the result, as the copy setting says, or a piecewise branch); a
// secondary click opens the result's context menu at globalPos; a double click on a matrix result
// and a click on its grid icon open the matrix inspector; a click on a function badge saves the
// definition through saveFunction and confirms with a toast (and with an error toast when the engine
// cannot read what was saved). True when the press did something.
bool pressResultPill(QWidget* context, const ResultPillLayout& layout, const SplitRow& row,
                     const QPointF& point, PillPress press, const QPoint& globalPos,
                     const FunctionSaver& saveFunction = {});

}  // namespace kiv

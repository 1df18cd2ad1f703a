#pragma once

#include <QString>

namespace kiv {

// The chart's number texts, all fixed-point with ties away from zero (fixedDecimals).

// A compact number for the footer ranges: "1.5M", "25k", "2.5k", "120", "3.1", "0.0".
QString formatAxisNumber(double value);
// A y range for the footer, "[low, high]": both ends compact (formatAxisNumber) when their
// rounding is small against the range, else fixed-point with the decimals that show the range's
// width to two digits, so that the two ends always read apart: [-0.017, 0.04] gives
// "[-0.017, 0.040]".
QString formatRangeEnds(double low, double high);
// A y label whose decimals follow the span of the axis: "0" for (near) zero, "M" and "k" forms
// for large values, else 3, 2, 1 or 0 decimals for a range below 0.05, 0.5, 10 or larger.
QString formatRangeNumber(double value, double range);
// An x label at u on an axis xRange wide.
QString formatXAxisLabel(double u, double xRange);

// What a plot viewer's title names: the record's label, unless that label holds the names the
// engine makes up for unnamed expressions ("f(x)", "s2"), in which case the plotted expressions as
// the line writes them, without the range: "plot x^2 from -5 to 5" gives "x^2".
QString plottedSubject(const QString& label, const QString& line);

}  // namespace kiv

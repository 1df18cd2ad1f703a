// A name bound above a line changes how the line reads only where the line uses that name: a unit
// after a number, a percentage, a currency, a date, a constant or a word of prose reads the same
// whatever is bound, in whichever letter case. Each line of the table is evaluated alone and below
// each binding, in exact and in Decimal mode.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/core/units/units.h"
#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "sheet_support.h"

namespace kiv {
namespace {

using test::run_sheet;
using test::SheetOptions;
using test::shown;

// The names people bind in sheets that are also unit words, the article, or words of prose; names
// that are a constant or a unit symbol in another letter case (I, E, PI, N, V, K); unit symbols
// the table lacks, in lower case (n, v, j, hz, kw, mol, ma, mah); and constants in their own
// spelling (e, pi, i), which only the lines that write them read; and the words of the aggregates and
// of the previous value in every case, which only the lines that write them as names read.
constexpr std::array<std::string_view, 41> kBindings = {
    "m = 70",      "s = 3",         "h = 8",     "g = 9.81", "l = 2",     "x = 4",     "a = 5",
    "tax = 8",     "discount = 10", "I = 2 - i", "E = 5",    "PI = 4",    "TAU = 3",   "N = 7",
    "V = 230",     "K = 3",         "W = 6",     "H = 9",    "n = 4",     "v = 12",    "j = 2",
    "hz = 2",      "kw = 2",        "mol = 2",   "ma = 2",   "mah = 2",   "e = 5",     "pi = 3",
    "i = 3",       "max = 4",       "Sum = 5",   "AVG = 2",  "Total = 3", "count = 6", "Median = 7",
    "average = 8", "prev = 9",      "MIN = 2",   "Last = 3", "min = 4",   "MAX = 5",
};

// Lines with units, percentages, currencies, dates and prose, from the tables of the evaluator's
// tests and the grammar's examples.
constexpr const char* kLines[] = {
    // A word after a postfix form, and a run of superscripts.
    "2² sin(30)",
    "(2)² sin(30)",
    "π² cos(0)",
    "3! sin(30)",
    "[1, 2] cos(0)",
    "5 min sin(30)",
    "5 m/s² sin(30)",
    "2³² + 1",
    "2² km",
    "(2)²kg + 1 kg",
    "3! cm",
    "2² apples",
    "6.022 × 10²³",
    "sum(1, 2) max(3, 4)",
    "2 max(3, 4)",
    "(2) sum(1, 2) + 1",
    "2² min(3, 4)",
    "5 km max(1, 2)",
    "50% avg(2, 4)",
    "[1, 2] median(1, 3)",
    "5 x in m",
    "2 rate to cm",
    "5 apples in m",
    "5 max",
    "5 apples total",
    "diff(x^2 + 3x)",
    "integral(x^2 dx, 0, 1)",
    "integral(3x dx, 0, 1)",
    "diff(3sin(x))",
    "diff(4t^2, t)",
    "integral(3x, 0, 1)",
    "root(2x - 1, 0, 1)",
    "factor(x^2 + 5x + 6)",
    "expand(2y(y + 1))",
    "simplify(3x + 2x)",
    "solve(x^2 - 5x + 6 = 0)",
    "solve(2y = 4, y)",
    "2x = 4",
    "3x = 2x + 5",
    "2x + 1 = 5",
    "2x = = 4",
    "2 = = 2",
    "2 == 2",
    "y = 2x + 1",
    "5 apples",
    "5 apples + 3 apples",
    "$12 per person",
    "3 km",
    "2x + 1",
    "2.5 + 1",
    "2pi",
    "sin(pi/6)",
    "expand((a + b)^2)",
    "expand((A + b)^2)",
    "diff(a*x^2, x)",
    "factor(2*pi*x)",
    "simplify(sin(pi/6))",
    "simplify(cos(2pi/3))",
    "simplify(tan(pi/4))",
    "simplify(pi/2 + pi/2)",
    "simplify(2*e*x)",
    "simplify(2*π*x)",
    "diff(e^x)",
    "diff(pi*x^2)",
    "expand((x + e)^2)",
    "factor(x^2 - pi^2)",
    "integral(pi*x, 0, 1)",
    "factor(2*x^2*y + 2*y, x)",
    "factor(6*y + 4*z, x)",
    "factor(2*x^2 + 4*x*y + 2*y^2, x)",
    "diff(1/(2x))",
    "diff(sqrt(x))",
    "1 when nope > 0 otherwise 2",
    "1 when 1 / 0 otherwise 2",
    "nope when true otherwise 2",
    "123456789012345678901234567890 in hex",
    "3 + 4i in polar",
    "1 in rad",
    "1e300 TB in bit",
    "10 € in $",
    "10 €",
    "5 € + 3 €",
    "10 € + 5 $",
    "2 £ in €",
    "1,000 ₹ in $",
    "3 ₿ in $",
    "C$10",
    "R$10",
    "A$5",
    "C$10 in USD",
    "₿2 in $",
    "EUR 10",
    "EUR 10 in USD",
    "USD 5 + 5 USD",
    "10 C$ in A$",
    "10 USD in EUR",
    "10 USD to €",
    "$10 in €",
    "10 EUR in £",
    "100 btc to usd",
    "10 in $",
    "10 EUR in$",
    "10 USD in C$",
    "$10",
    "try 5",
    "eur 10",
    "€ apples",
    "days between 2024-01-01 and 2024-03-01",
    "days between 2024-03-01 and 2024-01-01",
    "between 2024-01-01 and 2024-03-01",
    "from 2024-01-01 to 2024-03-01",
    "days between 2026-01-01 and 2026-03-01",
    "hours between 2024-01-01 and 2024-01-03",
    "h between 2024-03-01 and 2024-01-01",
    "weeks between 2024-01-01 and 2024-01-11",
    "WK between 2024-01-01 and 2024-01-15",
    "from 2024-01-01 to 2024-03-01 in weeks",
    "months between 2024-01-01 and 2025-01-01",
    "years between 2023-01-01 and 2024-01-01",
    "Hours between 2024-01-01 and 2024-01-02",
    "fortnights between 2024-01-01 and 2024-01-29",
    "days between 0e0 and 1970-01-11",
    "days between 0 and 2024-01-01",
    "days between 2024-01-01 and 5 km",
    "days between 1e15 and 2024-01-01",
    "days between 0 and 1e15",
    "days between nothing and 1e15",
    "2024-03-15 in Tokyo",
    "2024-03-15 in New York",
    "2024-03-15 to Mumbai",
    "from 2024-01-01 to 2024-01-02 in s",
    "from 2024-01-01 to 2024-01-03 in days",
    "from 2024-01-01 to 2024-01-03 in parsecs",
    "2026-01-15 in New York",
    "2026-07-15 in New York",
    "2026-01-15 in London",
    "2026-07-15 in London",
    "2026-01-15 in Sydney",
    "2026-07-15 in Sydney",
    "2026-07-15 in Tokyo",
    "3pm in Tokyo",
    "23:30 in Berlin",
    "10:15 cdt in edt",
    "00:30 delhi to utc",
    "5 in Tokyo",
    "5 km in Tokyo",
    "2024-01-01 to timestamp",
    "1970-01-01 in timestamp",
    "1969-12-31 to timestamp",
    "5 to timestamp",
    "10:30 to timestamp",
    "1704067200 to date",
    "0 to date",
    "-1 to date",
    "86399.9 to date",
    "-0.5 to date",
    "1.7e9 to date",
    "2024-02-29 to date",
    "1e15 to date",
    "-1e300 to date",
    "99999999999999999999 to date",
    "5 km to date",
    "50% to date",
    "3pm to date",
    "2026-03-14 10:30",
    "2026-03-14 3pm",
    "2026-03-14 23:59:59 in utc",
    "2026-03-14 10:30 in Tokyo",
    "2026-03-14 10:30 in timestamp",
    "2026-03-14 12:00 - 2026-03-14 10:30",
    "2020-07-10 07:50 CET in utc",
    "2020-07-10 07:50 CET to Tokyo",
    "2020-07-10 07:50 CET",
    "2026-07-10 12:00 london in utc",
    "2026-01-10 12:00 london in utc",
    "2026-03-14 New York in utc",
    "2026-03-14 ist in utc",
    "2026-03-14",
    "2026-03-14 + 3 days",
    "2026-03-14 meeting",
    "5 10:00",
    "5 3pm",
    "5 2024-03-15",
    "5 2d6 + 1",
    "5 apples at 10:00",
    "10:00 5",
    "10:00",
    "10:00 in Tokyo",
    "3pm tokyo",
    "2024-03-15 10:00",
    "2024-03-15 + 10:00",
    "2024-01-01 to 2024-01-31",
    "5 // at 10:00",
    "2020-07-10 07:50 CET to UTC+8",
    "٣ + 1",
    "١٢٣ + ٤",
    "٣.٥ * 2",
    "۱/۳",
    "४२ km in m",
    "１０ %",
    "1,234 + ٣",
    "٢٠٢٦-٠٣-١٤",
    "۱۲:۳۰",
    "٢٠٢٦-٠٣-١٤ ١٠:٣٠",
    "\"a\" = \"a\"",
    "2^0.5 * 2^0.5 = 2",
    "2 * x + 1 = 5",
    "x^2 = 4",
    "x^2 + 1 = 0",
    "x^3 = 8",
    "x + 1 = x",
    "x^2 - 5x + 6 = 0",
    "4 = 2x",
    "2 x + 1 = 5",
    "\"a\" = \"b\"",
    "1 / 0 = 5",
    "x + y = 1",
    "2^x = 8",
    "y",
    "Total_Cost",
    "PI",
    "E",
    "pi/e",
    "5 km/h",
    "price/qty",
    "\"hello\"",
    "50 for 3rd place",
    "5 apples 2nd",
    "5 km/h for the 3rd lap",
    "1200 rent, due the 1st",
    "7 paid the 11th, 12th and 13th",
    "3 for the 112th",
    "rent due on the 1st",
    "rent due on the first",
    "3rd place 50",
    "third place 50",
    "21st",
    "12 for the 1st 3 months",
    "1th * 2",
    "1.5th^2",
    "5 th",
    "1 km/h",
    "3x + 1",
    "5km + 2m",
    "e^(i * pi)",
    "(1 + i)^8",
    "e^1",
    "pi * 2",
    "tau / 2",
    "2 pi",
    "sqrt(-4) + j",
    "5 N",
    "10 N / 5 Pa",
    "9 V + 3 V",
    "3 J / 1 s",
    "10 Hz * 2",
    "1 m^3/min",
    "6 km^2/min",
    "3 m^3/min in L/s",
    "5 m^3/m/m",
    "5 km^2/h/h",
    "2 m^2/in",
    "4 m^2/min(2, 3)",
    "x = 2 m^3/h",
    "h/s",
    "miles/hours",
    "kg/l",
    "5 kg/l",
    "5 km/h",
    "5 s²",
    "2 kg²",
    "2 g²",
    "3 h³ + 1 h³",
    "x²",
    "m c²",
    "9.81 m/s²",
    "atan2(1 m, 100 cm)",
    "4.8 kW * 4.5 h",
    "1000 W * 2 h",
    "3 mol * 2",
    "3 mA * 2",
    "2000 mAh * 3",
    "w = 5 k",
    "(5 H) * 2",
    "2 s * 3",
    "2d6 > 0",
    "2024-01-01",
    "¬1",
    "5 ≠ 4",
    "5 ± 1",
    "2⁵",
    "x⁵",
    "⁵",
    "①",
    "① + 1",
    "1.234,567",
    "1.01+2,02",
    "- 0 . 0 01",
    "1,23",
    "5 apples, 3 pears",
    "1,234,567.89",
    "１０＋４",
    "（１０＋４）＊２",
    "１０／４",
    "10 – 4",
    "10 ∗ 4",
    "10 ∕ 4",
    "5 × 6",
    "1½ + 1",
    "½ + 1",
    "2 ½ cups",
    "⅓ * 3",
    "1¾",
    "-1½",
    "3 ⅛ in",
    "2024-03-15T10:00",
    "2024-03-15T10:00:30Z",
    "2024-03-15T10:00+02:00",
    "2024-03-15T10:00-0500 in utc",
    "2024-03-15T10:00 + 1 h",
    "2024-03-15T25:00",
    "2z = 8",
    "2n + 1 = 9",
    "3y = 9",
    "2Z = 8",
    "2s = 4",
    "3t^2 = 12",
    "2a = 6",
    "3a + 1 = 10",
    "2A = 6",
    "2a",
    "2pi = 6",
    "2h = 2h",
    "1 = 1",
    "2z + 3w = 8",
    "integrate(6x^2, 1, 5)",
    "taylor(e^(2x), x, 0, 3)",
    "outer(2, inner(3q))",
    "sqrt(6q)",
    "3q * 2",
    "derivative(3x^2, x)",
    "5k",
    "1000W * 2h",
    "10 days in W",
    "5 apples/m",
    "5 km/apples",
    "10pcs * 3",
    "10pcs^2",
    "3x2 faster",
    "3x faster than 2x",
    "41 is 17% on what",
    "12 V * 2 A in W",
    "5 is enough for (2)",
    "5 is what we pay in €",
    "5 is about 3 more",
    "3 a day",
    "2h",
    "2 kg * 3 XYZ/kg",
    "350 000$ * 20%",
    "10h 31min + 8h 30min",
    "5\\2",
    "2 3",
    "(1 + 2))",
    "4 5 + 1   ",
    "5 apples 3 pears",
    "3 apples for $5",
    "5 km m",
    "x = 4 4",
    "1 2 // two numbers",
    "5 ⋅ 6",
    "5·6",
    "1000+(10+2)%",
    "(20+30)%",
    "(20+30) percent",
    "(10 + 2)% of 50",
    "200 - (5 * 2)%",
    "sqrt(100)%",
    "(5 km)%",
    "(10 + 20)km",
    "(10 + 20) km in m",
    "(1 + 2) in",
    "(1 + 2) in cm",
    "sqrt(16) m",
    "1 apples/m",
    "9.81 meters/sekunde^2",
    "128PiB / 30Mbit/s",
    "5 apples^2",
    "3x * 2",
    "10 m/s in km/h",
    "3 ft/s",
    "128PiB / 32PiB",
    "200kg flour + 300 kg sugar",
    "$12 per kg",
    "Lunch: 12 per day * 20 days",
    "3 each",
    "3 apples last week",
    "5 is enough",
    "5 + 3 // eight",
    "5 + 3.",
    "5 pommes + 3 pommes",
    "5 Äpfel pro Person",
    "20 euros cada uno",
    "5 mal 3 Kisten",
    "5 más 3 manzanas",
    "5 яблок",
    "15% off 80",
    "5% on 200",
    "20% of 150",
    "100 + 10% -5",
    "100 + 10%-5",
    "100 + 10% +5",
    "200 * 10% -5",
    "100 - 20% -3",
    "7 % -2",
    "7 %-2",
    "50% -10%",
    "5 m^2/s",
    "5 m^2/s^2",
    "3 m^3/h",
    "5 m^2/s in cm^2/s",
    "5 km^2/h * 2 h",
    "5 m^-1/s",
    "2 m^2/kg/s",
    "10:00 Cairo",
    "2027-06-15 10:00 Lisbon",
    "3:45 pm Lisbon in London",
    "5 km in m",
    "1 US$ in EUR",
    "1 USD in EUR",
    "5 US$",
    "10 EUR in US$",
    "$5",
    "5 C$ in CAD",
    "2024-01-01 la fiesta",
    "2024-01-01 LA fiesta",
    "2024-01-01 new york party",
    "2024-01-01 meeting",
    "2024-01-01 la",
    "2024-01-01 tokyo in UTC",
    "2024-01-01 CET to UTC+8",
    "2026-03-14 10:30 tokyo in UTC",
    "2024-01-01 to 2024-01-05",
    "00:30 ist",
    "00:30 IST in utc",
    "10:00 ist in utc",
    "10:00 in ist",
    "10:00 to IST",
    "2024-03-15 in ist",
    "what ist 2 + 2",
    "10:00 in Atlantis",
    "2024-01-01 in Atlantis",
    "10:00 pst in Asia/Tokyo",
    "10:00 in km",
    "5 in atlantis",
    "10:00 utc+8",
    "10:00 UTC+5:30 in utc",
    "10:00 in GMT-5",
    "10:00 utc-3 in tokyo",
    "2026-03-14 10:30 UTC-05:00 in utc",
    "10:00 in utc + 8",
    "10:00 utc in new york",
    "23:30 in Tokyo",
    "9:30",
    "2026-03-14 10:30 UTC+8 + 1 h",
    "2024-03-15 + 3 days",
    "hours between 2024-03-15 10:00 and 2024-03-15 18:30",
    "hours between 2026-03-14 10:00 Tokyo and 2026-03-14 10:00 London",
    "hours between 2024-03-15 and 2024-03-16",
    "2026-03-14 10:30 Tokyo == 2026-03-14 01:30",
    "2026-03-14 10:30 Tokyo < 2026-03-14 10:30",
    "2024-01-01 < 2024-02-01",
    "2024-01-01 >= 2024-02-01",
    "2024-01-01 + 2024-02-01",
    "15%",
    "15 percent",
    "15 % 4",
    "15 % (4)",
    "2.50",
    "1e3",
    "0xff",
    "3i",
    "2.5 j",
    "5 km",
    "20 of 150",
    "20% of 80 km",
    "12.5% of 100000000000000000000",
    "1% of 101",
    "30 as % of 120",
    "0.25 as %",
    "500 m as % of 2 km",
    "1 kg as % of 1 m",
    "30 as % of 0",
    "from 80 to 100 in %",
    "from 100 to 80 in %",
    "from -50 to -25 in %",
    "from 1 km to 500 m in %",
    "50 to 75 in %",
    "20% of 50 + 1",
    "10 % 3",
    "10 mod 3",
    "3 divided by 4",
    "30 is 25% of what",
    "30 is what % of 120",
    "5 in in cm",
    "5 in",
    "5 in + 1",
    "5 min",
    "5 in cm",
    "2(3)",
    "2 (3)",
    "(1+1)(2)",
    "2 pi",
    "2 tau",
    "3 e",
    "100 fahrenheit to fahrenheit",
    "37 celsius to fahrenheit",
    "0 celsius to fahrenheit",
    "212 fahrenheit to celsius",
    "1 foot to inch",
    "100 EUR to USD",
    "5 lbs in kg",
    "2 pints in ml",
    "10 MB in KB",
    "3 mo in days",
    "1 sq ft in cm²",
    "60 mph in km/h",
    "9.81 m/s²",
    "2 m/s²",
    "100 mi/h * 2 h",
    "2.7 g/cm³",
    "50 km/l",
    "1 km/m",
    "20 €/h * 8 h",
    "3 m²/s",
    "1 m/s/s",
    "10 kg/m³",
    "9.81 meters/second^2",
    "2 h 30 min",
    "90 min in h",
    "2h + 30min",
    "3 h * 60",
    "5 g + 2 kg",
    "2 l + 500 ml",
    "10 s * 3",
    "8 h * 5 days",
    "1 day in h",
    "1000 g in kg",
    "3 m + 20 cm",
    "1.5 h in min",
    "5 m * 3 m",
    "10 m / 2 s",
    "42 kg * 9.81 m/s²",
    "5 L in gal",
    "1 gal in l",
    "price of 5 kg",
    "10% of 200 m",
    "20% off 50 €",
    "$100 + 20%",
    "€50 - 10%",
    "100 + 15%",
    "200 - 25%",
    "50% of 80 h",
    "3 cups in ml",
    "1/2 cup",
    "3/4 cup in ml",
    "2 tbsp + 1 tsp",
    "½ of 10",
    "¾ of 200",
    "0.5 of 10",
    "1½ of 10",
    "pi m",
    "2 pi m",
    "e m",
    "85 EUR per hour * 40 h",
    "12 per day * 20 days",
    "5 kg per m",
    "3x faster",
    "10pcs",
    "20ish",
    "1080p video",
    "3 litres d'eau",
    "7 it's fine",
    "1200 2nd floor",
    "1000 W * 2 h",
    "4.8 kW * 4.5 h",
    "10 N / 5 Pa",
    "5 W",
    "12 V * 2 A",
    "(5 H) * 2",
    "sqrt(4 H)",
    "5 M",
    "5 k",
    "5 H",
    "5 Y",
    "2 sin(30)",
    "3 sqrt(16)",
    "10 log(100)",
    "2 abs(-3)",
    "2024-01-15 + 3 days",
    "2024-03-01 - 2024-01-01",
    "3 weeks in days",
    "2 years in months",
    "10:30 + 2 h",
    "5 km + 2 m",
    "3 h in s",
    "4 s * 5",
    "2 g * 3",
    "7 l / 2",
    "100 m in ft",
    "1 mi in m",
    "2 h in min",
    "6 m / 3",
    "50 h at 20 €",
};

std::string_view bound_name(std::string_view binding) {
  return binding.substr(0, binding.find(' '));
}

// The words a name bound in another letter case never stands for: the constants and the imaginary
// unit in their own spelling, and units as written (of the table in any case, or symbols it lacks).
bool never_another_spelling(const std::string& word) {
  constexpr std::array<std::string_view, 7> kConstants = {"i", "j", "e", "pi", "π", "tau", "τ"};
  return std::find(kConstants.begin(), kConstants.end(), word) != kConstants.end() ||
         find_unit(engine_unit_registry(), word) || is_unit_symbol_outside_table(word);
}

// Whether a word of the line reads the bound name: its spelling, or another case of it that is no
// constant and no unit ("2n + 1 = 9" solves for N; i is no I, N no n, k no K).
bool reads_name(const std::string& word, std::string_view name) {
  if (word == name) return true;
  return unicode_lower(word) == unicode_lower(name) && !never_another_spelling(word);
}

// Whether the line, read alone, holds the name as a word rather than as a unit, or solves for it
// ("2s = 4"): there the binding may change the line.
bool uses_name(const LineRecord& alone, std::string_view name) {
  const std::string result = shown(alone);
  if (const size_t equals = result.find(" = "); equals != std::string::npos) {
    if (reads_name(result.substr(0, equals), name)) return true;
  }
  const std::u32string text = decode_utf8(alone.raw);  // spans count code points
  for (const TokenSpan& span : alone.spans) {
    if (span.tag == TokenKind::Tag::Unit) continue;
    if (span.end <= span.start || span.end > text.size()) continue;
    // Each part of a slash word is a word of its own ("pi/e").
    const std::string word = encode_utf8(text.substr(span.start, span.end - span.start));
    for (size_t from = 0; from <= word.size();) {
      const size_t slash = std::min(word.find('/', from), word.size());
      if (reads_name(word.substr(from, slash - from), name)) return true;
      from = slash + 1;
    }
  }
  return false;
}

// Every line whose result changes below a binding of a name it does not use, or above a binding of
// any name, with both results.
std::vector<std::string> changed_lines(const SheetOptions& options) {
  std::vector<std::string> changed;
  for (const char* line : kLines) {
    const DocumentEvaluation alone = run_sheet(line, options);
    const LineRecord& record = alone.lines.back();
    for (std::string_view binding : kBindings) {
      const DocumentEvaluation followed = run_sheet(std::string(line) + "\n" + std::string(binding), options);
      if (const std::string before = shown(followed.lines.front()); before != shown(record)) {
        changed.push_back(std::string(line) + " ⟵ " + std::string(binding) + ": " + shown(record) + " → " +
                          before);
      }
      if (uses_name(record, bound_name(binding))) continue;
      const DocumentEvaluation below = run_sheet(std::string(binding) + "\n" + line, options);
      const std::string after = shown(below.lines.back());
      if (after != shown(record)) {
        changed.push_back(std::string(binding) + " ⟶ " + line + ": " + shown(record) + " → " + after);
      }
    }
  }
  return changed;
}

// Plots, ranged and unranged, of a curve, a parametric curve, a polar curve and surfaces: the
// letters a plot varies are its axes, so no binding above, of its own letters in either case or of
// any other name it does not write, changes what it draws.
constexpr const char* kPlotLines[] = {
    "plot x^2",
    "plot x^2 from 0 to 2",
    "plot cos(t), sin(t)",
    "plot cos(t), sin(t) from 0 to 3",
    "plot 1 + cos(theta) from 0 to 6.28",
    "plot3d x*y",
    "plot3d x*y from 0 to 1, 0 to 1",
    "plot3d cos(u)*sin(v), sin(u)*sin(v), cos(v)",
};

constexpr std::array<std::string_view, 12> kAxisBindings = {
    "x = 5", "X = 5", "t = 1", "T = 2", "theta = 1", "Theta = 2",
    "y = 3", "Y = 3", "u = 1", "U = 2", "v = 1",     "V = 2",
};

bool same_samples(const std::vector<double>& a, const std::vector<double>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](double p, double q) { return p == q || (std::isnan(p) && std::isnan(q)); });
}

// Whether two lines draw the same plot, sample by sample (a gap is a NaN in both).
bool draws_alike(const LineRecord& a, const LineRecord& b) {
  if (!a.value || !b.value) return false;
  if (const auto* p = a.value->get_if<Value::Plot>()) {
    const auto* q = b.value->get_if<Value::Plot>();
    return q && same_samples(p->xs, q->xs) && same_samples(p->ys, q->ys) &&
           std::equal(p->series.begin(), p->series.end(), q->series.begin(), q->series.end(),
                      [](const auto& m, const auto& n) { return same_samples(m.values, n.values); });
  }
  if (const auto* p = a.value->get_if<Value::Plot3d>()) {
    const auto* q = b.value->get_if<Value::Plot3d>();
    return q && same_samples(p->xs, q->xs) && same_samples(p->ys, q->ys) && same_samples(p->zs, q->zs);
  }
  return false;
}

// Every plot whose drawing changes below a binding.
std::vector<std::string> changed_plots(const SheetOptions& options) {
  std::vector<std::string> changed;
  for (const char* line : kPlotLines) {
    const DocumentEvaluation alone = run_sheet(line, options);
    for (const auto& bindings :
         {std::span<const std::string_view>(kBindings), std::span<const std::string_view>(kAxisBindings)}) {
      for (std::string_view binding : bindings) {
        const DocumentEvaluation below = run_sheet(std::string(binding) + "\n" + line, options);
        if (!draws_alike(alone.lines.back(), below.lines.back())) {
          changed.push_back(std::string(binding) + " ⟶ " + line + ": " + shown(below.lines.back()));
        }
      }
    }
  }
  return changed;
}

// A call or a bound name after a value (an aggregate's word too) multiplies it whatever else is
// bound, above or below, and a binding below never reaches the line above it.
const std::vector<test::SheetRow>& call_and_name_rows() {
  static const std::vector<test::SheetRow> rows = {
      {{"Min = 5", "max(3, 4) min(1, 2)"}, {"5", "4"}},
      {{"MIN = 8", "(1 + 2) min(1, 2)"}, {"8", "3"}},
      {{"MIN = 8", "sqrt(4) min(1, 2)"}, {"8", "2"}},
      {{"2 max(3, 4)", "max = 6"}, {"8", "6"}},
      {{"max = 6", "2 max(3, 4)"}, {"6", "8"}},
      {{"x = 3", "x² sum(1, 2)"}, {"3", "27"}},
      {{"m = [4, 5]", "m[1] avg(2, 4)"}, {"[4, 5]", "12"}},
      {{"r = {price: 5}", "r.price max(1, 2)"}, {"{ price: 5 }", "10"}},
      {{"x = 3", "5 x in m"}, {"3", "15 m"}},
      {{"X = 3", "5 x in m"}, {"3", "15 m"}},
      {{"5 x in m", "x = 3"}, {"error: Unknown unit: 'x'", "3"}},
      {{"apples = 2", "5 apples in m"}, {"2", "10 m"}},
      {{"5 apples in m"}, {"error: Unknown unit: 'apples'"}},
      // After an aggregate of the lines above, as after the previous value, a bound name multiplies.
      {{"x = 3", "5", "sum x"}, {"3", "5", "24"}},
      {{"x = 3", "5", "max x"}, {"3", "5", "15"}},
      {{"x = 3", "5", "min x"}, {"3", "5", "9"}},
      {{"X = 3", "5", "total x + 1"}, {"3", "5", "25"}},
      {{"Sum = 2", "x = 3", "sum x"}, {"2", "3", "6"}},
      {{"10", "20", "total cost"}, {"10", "20", "30"}},
  };
  return rows;
}

TEST(BoundNamesChangeNoReading, ACallOrANameAfterAValueMultipliesInBothModes) {
  test::expect_sheets(call_and_name_rows());
  test::expect_sheets(call_and_name_rows(), test::decimal_mode());
}

TEST(BoundNamesChangeNoReading, InExactMode) {
  EXPECT_EQ(changed_lines(SheetOptions{}), std::vector<std::string>{});
  EXPECT_EQ(changed_plots(SheetOptions{}), std::vector<std::string>{});
}

TEST(BoundNamesChangeNoReading, InDecimalMode) {
  SheetOptions options;
  options.settings.exact_mode = false;
  EXPECT_EQ(changed_lines(options), std::vector<std::string>{});
  EXPECT_EQ(changed_plots(options), std::vector<std::string>{});
}

}  // namespace
}  // namespace kiv

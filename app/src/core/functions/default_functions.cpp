/*
 * Supplies the functions a user has from the start, in the same SavedFunction form as any other
 * saved function. A constant table holds each one as plain literals, with its formula as text that
 * is not evaluated here. Each call to all() turns the table into a new list, in table order,
 * giving every entry an id made from its name and the same fixed date. Adding a function takes
 * only a new table row.
 */
#include "kiv/app/core/functions/default_functions.h"

namespace kiv {
namespace {

// One table row, filled by position, so the order of these fields is the order of the literals in
// each row.
struct BuiltIn {
  // Also the end of the id: "roi" becomes "builtin_roi". Two rows of one name would share an id.
  const char* name;
  // A view of an array, not a container that owns it: the names live as long as the table because
  // the rows are initialized in place. It is empty for constants such as g_force.
  std::initializer_list<const char*> parameters;
  // The formula, which refers to the parameters by the names above, so renaming one means changing
  // both. Rates differ between rows: compound takes a fraction, so compound(1000, 0.05, 2) is
  // 1102.5, while discount takes a percentage, so discount(80, 25) is 60.
  const char* body;
  const char* category;
  const char* description;
};

}  // namespace

// Made once, on first use, and then shared. It is midnight in local time, so the instant it stands
// for depends on the time zone of the machine.
const QDateTime& DefaultFunctions::epoch() {
  static const QDateTime time(QDate(2026, 1, 1), QTime(0, 0), Qt::LocalTime);
  return time;
}

QList<SavedFunction> DefaultFunctions::all() {
  // Static, so the rows are built once and the parameter arrays they view stay alive between
  // calls.
  static const BuiltIn table[] = {
      {"roi",
       {"gain", "cost"},
       "(gain - cost) / cost * 100",
       "Finance",
       "Return on Investment percentage from gain and total cost"},
      {"compound",
       {"p", "r", "y"},
       "p * (1 + r)^y",
       "Finance",
       "Compound interest future value given principal, annual rate, and years"},
      {"cagr",
       {"begin", "end", "years"},
       "(end / begin) ^ (1 / years) - 1 in %",
       "Finance",
       "Compound Annual Growth Rate in percent, e.g. cagr(100, 200, 5)"},
      {"margin",
       {"rev", "cost"},
       "(rev - cost) / rev in %",
       "Finance",
       "Profit margin percentage from revenue and cost"},
      {"discount",
       {"price", "pct"},
       "price * (1 - pct / 100)",
       "Finance",
       "Final price after a percentage discount"},
      {"tip", {"bill", "pct"}, "bill * (pct / 100)", "Finance", "Tip amount from a bill and tip percentage"},
      {"vat", {"x"}, "x * 0.20", "Finance", "Value Added Tax (20%) on an amount"},
      {"g_force", {}, "9.80665", "Constants", "Standard gravitational acceleration on Earth (m/s^2)"},
      {"markup",
       {"cost", "price"},
       "(price - cost) / cost * 100",
       "Finance",
       "Markup percentage on cost given sale price"},
      {"simple_interest",
       {"p", "r", "t"},
       "p * r * t",
       "Finance",
       "Simple interest earned on principal p, annual rate r, and time t"},
      {"circle_area", {"r"}, "pi * r^2", "Geometry", "Area of a circle given radius r"},
      {"circle_circ", {"r"}, "2 * pi * r", "Geometry", "Circumference of a circle given radius r"},
      {"sphere_vol", {"r"}, "(4 / 3) * pi * r^3", "Geometry", "Volume of a sphere given radius r"},
      {"cylinder_vol",
       {"r", "h"},
       "pi * r^2 * h",
       "Geometry",
       "Volume of a cylinder given radius r and height h"},
      {"hypot",
       {"a", "b"},
       "sqrt(a^2 + b^2)",
       "Geometry",
       "Hypotenuse of a right-angled triangle given sides a and b"},
      {"rect_area", {"w", "h"}, "w * h", "Geometry", "Area of a rectangle given width and height"},
      {"kinetic_energy",
       {"m", "v"},
       "0.5 * m * v^2",
       "Physics",
       "Kinetic energy in Joules given mass m (kg) and velocity v (m/s)"},
      {"potential_energy",
       {"m", "g", "h"},
       "m * g * h",
       "Physics",
       "Gravitational potential energy given mass m, gravity g, and height h"},
      {"ohm_v", {"i", "r"}, "i * r", "Physics", "Ohm's Law: Voltage (V) from Current (I) and Resistance (R)"},
      {"ohm_p", {"v", "i"}, "v * i", "Physics", "Electric Power in Watts from Voltage (V) and Current (I)"},
      {"force", {"m", "a"}, "m * a", "Physics", "Newton's second law: Force = mass * acceleration"},
      {"velocity",
       {"d", "t"},
       "d / t",
       "Physics",
       "Average speed or velocity from distance d and elapsed time t"},
      {"c_to_f", {"c"}, "c * 9 / 5 + 32", "Conversions", "Convert temperature Celsius to Fahrenheit"},
      {"f_to_c", {"f"}, "(f - 32) * 5 / 9", "Conversions", "Convert temperature Fahrenheit to Celsius"},
      {"bmi",
       {"kg", "cm"},
       "kg / ((cm / 100) ^ 2)",
       "Health",
       "Body Mass Index (BMI) from weight in kg and height in cm"},
      {"km_to_miles", {"km"}, "km * 0.621371", "Conversions", "Convert kilometers to statute miles"},
      {"miles_to_km", {"mi"}, "mi * 1.60934", "Conversions", "Convert statute miles to kilometers"},
      {"pct_change",
       {"old_val", "new_val"},
       "(new_val - old_val) / old_val * 100",
       "Math",
       "Percentage change between original and new value"},
      {"lerp",
       {"a", "b", "t"},
       "a + (b - a) * t",
       "Math",
       "Linear interpolation between a and b by factor t (0.0 to 1.0)"},
      {"avg2", {"a", "b"}, "(a + b) / 2", "Math", "Arithmetic mean of two numbers"},
      {"avg3", {"a", "b", "c"}, "(a + b + c) / 3", "Math", "Arithmetic mean of three numbers"},
      {"pi_const", {}, "pi", "Constants", "Mathematical constant Pi (ratio of circumference to diameter)"},
      {"e_const", {}, "e", "Constants", "Euler's number e (base of the natural logarithm)"},
      {"phi_const", {}, "(1 + sqrt(5)) / 2", "Constants", "Golden ratio constant Phi"},
      {"c_const", {}, "299792458", "Constants", "Speed of light in vacuum in meters per second (m/s)"},
  };
  // Built anew for each call, so a caller may change its list without touching the table or
  // another caller's list.
  QList<SavedFunction> functions;
  for (const BuiltIn& entry : table) {
    // Starts empty for each row; a constant adds nothing to it and is saved with no parameters.
    QStringList parameters;
    for (const char* parameter : entry.parameters) parameters << QString::fromUtf8(parameter);
    const QString name = QString::fromUtf8(entry.name);
    // Filled by position as well, but description comes before category here, the reverse of the
    // table row. Both are strings, so swapping them would still compile. The two dates are the
    // same fixed one, which keeps the entries alike from one call to the next.
    functions.append(SavedFunction{QStringLiteral("builtin_") + name, name, parameters,
                                   QString::fromUtf8(entry.body), QString::fromUtf8(entry.description),
                                   QString::fromUtf8(entry.category), true, epoch(), epoch()});
  }
  return functions;
}

}  // namespace kiv

#pragma once

// The sheets whose cost per line must not grow with their length, for the benchmarks and the
// scaling guard: a realistic sheet of ten kinds of line in turn, a sheet of assignments to a few
// names, and a long chain of divisions.

#include <cstddef>
#include <string>

namespace kiv::bench {

// Headings, assignments, percentages, quantities, brackets, roots, comments, powers, totals and
// plain arithmetic in turn, the figures varied from line to line.
inline std::string realistic_sheet(size_t lines) {
  std::string text;
  text.reserve(lines * 20);
  for (size_t i = 0; i < lines; ++i) {
    const std::string block = std::to_string(i / 10);
    const std::string a = std::to_string(100 + (i * 7) % 800);
    const std::string b = std::to_string(2 + (i * 3) % 40);
    const std::string c = std::to_string(3 + i % 17);
    switch (i % 10) {
      case 0: text += "# Section " + block; break;
      case 1: text += "v" + block + " = " + a + ".45 * " + c; break;
      case 2: text += "v" + block + " + " + c + "%"; break;
      case 3: text += a + " m + " + b + " cm"; break;
      case 4: text += "(" + a + " + " + b + ") / " + c; break;
      case 5: text += "sqrt(" + a + ") * " + c; break;
      case 6: text += "// note " + block; break;
      case 7: text += b + "^" + std::to_string(1 + i % 9); break;
      case 8: text += "total = sum"; break;
      default: text += a + ".45 - " + c + " / " + b; break;
    }
    text += '\n';
  }
  return text;
}

// A sheet of float lines: exponentials, logarithms, sines and decimals, with names bound to them.
inline std::string float_sheet(size_t lines) {
  std::string text;
  text.reserve(lines * 24);
  for (size_t i = 0; i < lines; ++i) {
    const std::string a = std::to_string(2 + (i * 7) % 90);
    const std::string d = std::to_string(i % 100);
    switch (i % 6) {
      case 0: text += "f" + std::to_string(i % 97) + " = exp(" + a + ".3)"; break;
      case 1: text += "ln(" + a + ") * 1." + d; break;
      case 2: text += "sin(" + a + ") + 0." + d; break;
      case 3: text += "f" + std::to_string((i - 3) % 97) + " / " + a + ".25"; break;
      case 4: text += a + ".5 * 3." + d + " - 1.25"; break;
      default: text += "exp(-" + a + ") + ln(1." + d + ")"; break;
    }
    text += '\n';
  }
  return text;
}

// "x0 = 0 * 3 + 0/4", "x1 = 1 * 3 + 1/4", …, the names cycling over 97.
inline std::string assignment_sheet(size_t lines) {
  std::string text;
  text.reserve(lines * 20);
  for (size_t i = 0; i < lines; ++i) {
    text += "x" + std::to_string(i % 97) + " = " + std::to_string(i % 1000) + " * 3 + " +
            std::to_string(i % 13) + "/4\n";
  }
  return text;
}

// "rate = 3" on the first line, then "y1 = vat(1) + tip(1, 15) + scaled(1)", …, the names cycling
// over 97: every line calls three saved functions, one of which reads the sheet's rate.
inline std::string saved_call_sheet(size_t lines) {
  std::string text = "rate = 3\n";
  text.reserve(lines * 40);
  for (size_t i = 1; i < lines; ++i) {
    const std::string n = std::to_string(i % 1000);
    text += "y" + std::to_string(i % 97) + " = vat(" + n + ") + tip(" + n + ", 15) + scaled(" + n + ")\n";
  }
  return text;
}

// A sheet of `lines` lines, line `i` being `line_of(i)`.
template <class LineOf>
std::string sheet_of_lines(size_t lines, LineOf line_of) {
  std::string text;
  text.reserve(lines * 16);
  for (size_t i = 0; i < lines; ++i) text += line_of(i) + '\n';
  return text;
}

// Some figure, varied from line to line.
inline std::string figure_of_line(size_t i, const char* op) {
  return std::to_string(100 + (i * 7) % 800) + op + std::to_string(2 + i % 9);
}

// Blocks of nine figures, each block closed by a line that reads the block ("sum", "total", "avg"
// in turn) and followed by a blank line or a heading: a figure's line reaches its block alone.
inline std::string block_sum_sheet(size_t lines) {
  return sheet_of_lines(lines, [](size_t i) -> std::string {
    static const char* const closers[] = {"sum", "total", "avg"};
    const size_t block = i / 11;
    if (i % 11 == 9) return closers[block % 3];
    if (i % 11 == 10) return block % 2 == 0 ? "" : "# part " + std::to_string(block);
    return figure_of_line(i, " * ");
  });
}

// Figures with every fourth line doubling the one above ("prev * 2") and every seventh reading a
// line just above it ("line<k> + 1"): each line reaches at most a few lines above it.
inline std::string prev_and_line_sheet(size_t lines) {
  return sheet_of_lines(lines, [](size_t i) -> std::string {
    if (i % 4 == 3) return "prev * 2";
    if (i % 7 == 6) return "line" + std::to_string(i - 1) + " + 1";
    return figure_of_line(i, " / ");
  });
}

// "x1 = 1 * 3", "x2 = 2 * 3", …: a name of its own on every line, none written again.
inline std::string distinct_names_sheet(size_t lines) {
  return sheet_of_lines(lines, [](size_t i) {
    const std::string n = std::to_string(i + 1);
    return "x" + n + " = " + n + " * 3";
  });
}

// "simplify(1 / v0 / v1 / … )" of `terms` names.
inline std::string division_chain(size_t terms) {
  std::string line = "simplify(1";
  for (size_t i = 0; i < terms; ++i) line += " / v" + std::to_string(i);
  return line + ")";
}

// "solve(x^2 + sqrt(pi + 1) + … = 0, x)" of `terms` roots: a polynomial whose constant holds π in
// every term, solved at more and more bits.
inline std::string constant_chain(size_t terms) {
  std::string line = "solve(x^2";
  for (size_t i = 1; i <= terms; ++i) line += " + sqrt(pi + " + std::to_string(i) + ")";
  return line + " = 0, x)";
}

}  // namespace kiv::bench

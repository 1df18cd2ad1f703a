#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiv/engine/lexer/code_points.h"
#include "kiv/engine/model/unicode.h"
#include "kiv/engine/parser/expression_parser.h"
#include "kiv/engine/parser/filler_words.h"
#include "kiv/engine/parser/postfix_parser.h"
#include "kiv/engine/parser/statement_forms.h"
#include "kiv/engine/parser/statement_parser.h"
#include "kiv/engine/parser/token_ops.h"

namespace kiv {

namespace {

// Names of the built-in surfaces: plotting one makes the plot three-dimensional.
constexpr std::array<std::string_view, 6> kSurfaceNames = {"cone",   "torus",   "sphere",
                                                           "mobius", "heart3d", "cylinder"};

// One comma-separated part of a plot: what to sample, and the definition written with it.
struct PlotItem {
  Parsed expression;
  std::optional<Parsed> definition;
};

struct Range {
  size_t from = 0, to = 0;
};

// Splits [from, to) at commas outside parentheses; empty groups are dropped.
std::vector<Range> split_plot_groups(const Parser& p, size_t from, size_t to) {
  std::vector<Range> groups;
  size_t depth = 0;
  size_t start = from;
  for (size_t i = from; i < to; ++i) {
    const Token& token = p.at(i);
    if (is_punct(token, U'(')) ++depth;
    if (is_punct(token, U')') && depth > 0) --depth;
    if (is_punct(token, U',') && depth == 0) {
      if (i > start) groups.push_back({start, i});
      start = i + 1;
    }
  }
  if (to > start) groups.push_back({start, to});
  return groups;
}

// A definition plots its body (or assigned value) and is kept beside it. Whether a call of two
// arguments is a surface ("plot f(x, y)") or a curve ("plot max(x, 1)") depends on what answers the
// call, which the plot decides when it is evaluated.
PlotItem plot_item_of(Parsed statement, bool& three_d) {
  if (const auto* def = statement.expr().get_if<Expr::FunctionDef>()) {
    if (def->params.size() == 2) three_d = true;
    Parsed body{*def->body, statement.depth - 1};
    return PlotItem{std::move(body), std::move(statement)};
  }
  if (const auto* assign = statement.expr().get_if<Expr::Assign>()) {
    Parsed value{*assign->value, statement.depth - 1};
    return PlotItem{std::move(value), std::move(statement)};
  }
  return PlotItem{std::move(statement), std::nullopt};
}

// Bounds are fixed numbers computed while parsing; a bound that cannot be evaluated is absent.
std::optional<double> evaluate_bound(const Parser& p, const Parsed& bound) {
  if (!p.plot_bounds) return std::nullopt;
  // What the evaluation makes and keeps is no part of the line's tree: it is made outside the
  // line's arena.
  const NodeArena::Use no_arena(nullptr);
  return p.plot_bounds(bound.expr());
}

Result<std::optional<double>> parse_bound(Parser& p) {
  KIV_TRY(Parsed bound, parse_operand(p));
  return evaluate_bound(p, bound);
}

struct PlotBounds {
  std::optional<double> x_from, x_to, y_from, y_to;
  bool y_written = false;
};

Result<PlotBounds> parse_plot_bounds(Parser& p) {
  PlotBounds bounds;
  if (!match_keyword(p, KeywordCode::From)) return bounds;
  KIV_TRY(bounds.x_from, parse_bound(p));
  if (match_keyword(p, KeywordCode::To)) {
    KIV_TRY(bounds.x_to, parse_bound(p));
  }
  if (!match_punct(p, U',')) return bounds;
  match_keyword(p, KeywordCode::From);
  KIV_TRY(bounds.y_from, parse_bound(p));
  bounds.y_written = true;
  if (match_keyword(p, KeywordCode::To)) {
    KIV_TRY(bounds.y_to, parse_bound(p));
  }
  return bounds;
}

bool names_surface(const Expr& main) {
  const std::string* name = nullptr;
  if (const auto* identifier = main.get_if<Expr::Identifier>()) name = &identifier->name;
  if (const auto* call = main.get_if<Expr::Call>()) name = &call->name;
  if (!name) return false;
  std::string lower = unicode_lower(*name);
  for (std::string_view surface : kSurfaceNames) {
    if (lower == surface) return true;
  }
  return false;
}

// Inside a plot item a name written right after a number is the plot's variable and multiplies it
// ("plot y = 2x"). Names with slashes stay the sheet's to split.
bool multiplies_in_plot_item(std::string_view name) {
  return name.find('/') == std::string_view::npos;
}

// The letter of a plot a token writes: a word of one letter that is no constant (i and j included)
// and no call, also a unit letter with its own power ("m²" writes m, raised as "m^2" is). Empty for
// every other token.
std::string_view plot_letter(const Parser& p, size_t index) {
  const Token& token = p.at(index);
  if (!token.kind.is<TokenKind::Identifier>() && !token.kind.is<TokenKind::Unit>()) return {};
  const std::string_view base = powered_unit_name(token);
  const std::string_view letter = base.empty() ? std::string_view(token.text) : base;
  if (code_point_count(letter) != 1 || is_builtin_constant(letter) || is_punct(p.at(index + 1), U'('))
    return {};
  return letter;
}

// A unit letter where a line reads the unit: written apart after a number ("2 m"), or after a name,
// a bracket or a postfix form that it scales ("2x m", "x m", "(x + 1) m", "x² m"). Glued to a number
// it is a letter of algebra, as x is in "2x" ("plot x + 2y").
bool stands_as_unit(const Parser& p, size_t from, size_t index) {
  const Token& letter = p.at(index);
  if (!letter.kind.is<TokenKind::Unit>() || index == from) return false;
  const Token& before = p.at(index - 1);
  const bool number = before.kind.is<TokenKind::Number>() || before.kind.is<TokenKind::BigNumber>();
  if (number) return before.end != letter.start;
  return (is_punct(before, U')') || closes_postfix_form(before) || !plot_letter(p, index - 1).empty()) &&
         unit_word_scales(letter);
}

bool holds(const std::vector<std::string>& list, const std::string& text) {
  return std::find(list.begin(), list.end(), text) != list.end();
}

// The letters of a plot's items: those written as names, those written only where a line reads the
// unit, and the unit letters the sheet binds in that spelling. With `bindings` off, as with nothing
// bound; the letters in `axes` count as unbound.
struct PlotLetters {
  std::vector<std::string> named, units, bound;
};

PlotLetters plot_letters(const Parser& p, size_t from, size_t to, bool bindings,
                         const std::vector<std::string>& axes) {
  PlotLetters letters;
  for (size_t i = from; i < to; ++i) {
    const std::string letter(plot_letter(p, i));
    if (letter.empty()) continue;
    // The word rule reads a unit letter as a binding of its own spelling only.
    if (bindings && p.at(i).kind.is<TokenKind::Unit>() && !holds(axes, letter) && p.known_name &&
        p.known_name(letter)) {
      if (!holds(letters.bound, letter)) letters.bound.push_back(letter);
      continue;
    }
    std::vector<std::string>& list = stands_as_unit(p, from, i) ? letters.units : letters.named;
    if (!holds(list, letter)) list.push_back(letter);
  }
  std::erase_if(letters.units, [&](const std::string& unit) { return holds(letters.named, unit); });
  return letters;
}

// The letter a plot with a range varies whatever the sheet binds: x, or the one letter it would take
// with nothing bound. None for a surface or a plot without a range.
std::optional<std::string> ranged_axis_letter(const Parser& p, size_t from, size_t to, bool three_d,
                                              bool ranged) {
  if (three_d || !ranged) return std::nullopt;
  PlotLetters unbound = plot_letters(p, from, to, false, {});
  std::vector<std::string>& varied = unbound.named;
  if (varied.empty()) varied = std::move(unbound.units);
  if (holds(varied, "x")) return "x";
  if (varied.size() == 1) return varied.front();
  return std::nullopt;
}

// The letters a plot varies whatever the sheet binds, by its form: x, and y for a surface (u and v
// for a parametric one of three items), t for a parametric curve, theta for a polar one.
std::vector<std::string> axis_letters(bool three_d, size_t items) {
  if (three_d) return items == 3 ? std::vector<std::string>{"u", "v"} : std::vector<std::string>{"x", "y"};
  std::vector<std::string> axes{"x"};
  if (items == 2) axes.emplace_back("t");
  if (items <= 2) axes.insert(axes.end(), {"\u03b8", "theta"});
  return axes;
}

// The unit letters that are no axes of the plot and read as a line reads them: one the sheet binds
// in that spelling, which is a value in the plot ("m = 2" then "plot 9.81m + x" is 9.81 metres, as
// the line "9.81m" is), unless it is a letter the plot varies (axis_letters: "y = 2" then "plot3d x +
// 2y" is a surface in y) or the letter a ranged plot varies ("m = 2" then "plot 9.81m from 0 to 2" is
// the line 9.81·m); and one written only where a line reads the unit, when the plot's other
// letters are as many as its axes ("plot 2x m" is a curve in x of metres). Where the plot has no
// other letter for an axis, an unbound unit letter is that axis ("plot 2 m", "plot3d x + 2y").
std::vector<std::string> plot_units_of(const Parser& p, size_t from, size_t to, bool three_d, bool ranged,
                                       size_t items) {
  std::vector<std::string> axes = axis_letters(three_d, items);
  if (std::optional<std::string> varied = ranged_axis_letter(p, from, to, three_d, ranged))
    axes.push_back(std::move(*varied));
  PlotLetters letters = plot_letters(p, from, to, true, axes);
  if (letters.named.size() < (three_d ? 2u : 1u)) letters.units.clear();
  letters.units.insert(letters.units.end(), letters.bound.begin(), letters.bound.end());
  return letters.units;
}

// The variables a plot adds to the reading of its items: every letter but a constant (i and j too),
// as the plot samples every name it holds, and but a unit letter that stays a unit (plot_units_of).
// Such a letter is the plot's variable even where it spells a unit ("plot 2y", "plot 9.81m", "plot3d
// x y"); longer unit words stay units ("plot 5 km * x").
KnownNameTest plot_variables(std::vector<std::string> units) {
  return [units = std::move(units)](std::string_view name) {
    if (code_point_count(name) != 1 || is_builtin_constant(name)) return false;
    return std::find(units.begin(), units.end(), name) == units.end();
  };
}

Result<std::vector<PlotItem>> parse_plot_items(Parser& p, size_t from, size_t to, bool& three_d,
                                               bool ranged) {
  std::vector<PlotItem> items;
  const std::vector<Range> groups = split_plot_groups(p, from, to);
  const std::vector<std::string> units = plot_units_of(p, from, to, three_d, ranged, groups.size());
  for (Range group : groups) {
    KIV_TRY(Parsed statement,
            parse_sub_statement(
                p, group.from, group.to, multiplies_in_plot_item, plot_variables(units),
                p.known_name ? p.known_name : KnownNameTest([](std::string_view) { return false; })));
    items.push_back(plot_item_of(std::move(statement), three_d));
  }
  return items;
}

ParseResult build_plot(std::vector<PlotItem> items, const PlotBounds& bounds, bool three_d) {
  PlotItem& first = items.front();
  uint32_t depth = std::max(first.expression.depth, first.definition ? first.definition->depth : 0);
  std::vector<Box<Expr>> further;
  for (size_t i = 1; i < items.size(); ++i) {
    Parsed& extra = items[i].definition ? *items[i].definition : items[i].expression;
    depth = std::max(depth, extra.depth);
    further.push_back(boxed(extra));
  }
  Box<Expr> definition = first.definition ? boxed(*first.definition) : Box<Expr>();
  if (names_surface(first.expression.expr()) || (bounds.y_written && bounds.y_from)) three_d = true;
  if (!three_d) {
    Expr::Plot plot{boxed(first.expression), std::move(further), std::nullopt,
                    bounds.x_from,           bounds.x_to,        std::move(definition)};
    return Parsed{std::move(plot), depth + 1};
  }
  Expr::Plot3d plot{boxed(first.expression),
                    std::move(further),
                    std::nullopt,
                    std::nullopt,
                    bounds.x_from,
                    bounds.x_to,
                    bounds.y_from ? bounds.y_from : bounds.x_from,
                    bounds.y_to ? bounds.y_to : bounds.x_to,
                    std::move(definition)};
  return Parsed{std::move(plot), depth + 1};
}

}  // namespace

// The tokens of the 3-D word after "plot": a word "3d", or the number 3 with a "d" written right
// after it, which the tokenizer reads as three days. 0 when the word is not there.
size_t three_d_word_tokens(const Parser& p) {
  const Token& first = p.peek(1);
  if (const auto* word = first.kind.get_if<TokenKind::Identifier>()) {
    return word->name == "3d" || word->name == "3D" ? 1 : 0;
  }
  const auto* number = first.kind.get_if<TokenKind::Number>();
  if (!number || first.text != "3") return 0;
  const Token& letter = p.peek(2);
  const bool is_d = letter.text == "d" || letter.text == "D";
  return is_d && letter.start == first.end ? 2 : 0;
}

ParseResult parse_plot_statement(Parser& p) {
  bool three_d = is_keyword(p.current(), KeywordCode::Plot3d);
  size_t word_tokens = 0;
  if (!three_d) {
    word_tokens = three_d_word_tokens(p);
    three_d = word_tokens > 0;
  }
  p.consume();
  for (size_t i = 0; i < word_tokens; ++i) p.consume();
  size_t items_from = p.pos;
  while (!p.at_end() && !is_keyword(p.current(), KeywordCode::From)) p.consume();
  if (p.pos == items_from) return EvalError::syntax("Expected expression to plot");
  const bool ranged = is_keyword(p.current(), KeywordCode::From);
  KIV_TRY(std::vector<PlotItem> items, parse_plot_items(p, items_from, p.pos, three_d, ranged));
  if (items.empty()) return EvalError::syntax("Expected expression to plot");
  KIV_TRY(PlotBounds bounds, parse_plot_bounds(p));
  return build_plot(std::move(items), bounds, three_d);
}

}  // namespace kiv

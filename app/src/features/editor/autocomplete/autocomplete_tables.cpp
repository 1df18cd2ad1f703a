// The built-in function and keyword suggestions, one row each.
#include "kiv/app/features/editor/autocomplete/autocomplete_service.h"

namespace kiv {
namespace {

// A function's name has no column of its own: builtInFunctions cuts it out of the label, so the
// label has to be written as a call. The description is for display and plays no part in matching
// or ranking.
struct Row {
  const char* label;
  const char* description;
};

// Row order does not decide the order of suggestions, since filterCandidates sorts by its own key
// and ends with the label. It would matter for two rows whose names are equal without regard to
// case: candidatesAround keeps the first and drops the second. Square brackets in a label are
// display text, so "round(x, [decimals])" still inserts "round()".
constexpr Row kBuiltInRows[] = {
    {"sqrt(x)", "Square root of x"},
    {"cbrt(x)", "Cube root of x"},
    {"abs(x)", "Absolute value of x"},
    {"round(x, [decimals])", "Round to nearest integer or decimal places"},
    {"floor(x)", "Largest integer not above x"},
    {"ceil(x)", "Smallest integer not below x"},
    {"trunc(x)", "x without its fractional part"},
    {"sin(x)", "Sine of x"},
    {"cos(x)", "Cosine of x"},
    {"tan(x)", "Tangent of x"},
    {"asin(x)", "Inverse sine of x"},
    {"acos(x)", "Inverse cosine of x"},
    {"atan(x)", "Inverse tangent of x"},
    {"ln(x)", "Natural logarithm (base e)"},
    {"log(x)", "Common logarithm (base 10)"},
    {"log2(x)", "Base-2 logarithm"},
    {"exp(x)", "e raised to the power x"},
    {"min(a, b)", "Smaller of a and b"},
    {"max(a, b)", "Larger of a and b"},
    {"random([min], [max])", "Random float in [0, 1), or integer in [min, max]"},
    {"randint(min, max)", "Random integer in [min, max] inclusive"},
    {"det(M)", "Determinant of matrix M"},
    {"inv(M)", "Inverse of matrix M"},
    {"transpose(M)", "Transpose of matrix M"},
    {"trace(M)", "Sum of the diagonal of M"},
    {"rank(M)", "Rank of matrix M"},
    {"identity(n)", "n by n identity matrix"},
    {"zeros(r, c)", "r by c matrix of zeros"},
    {"ones(r, c)", "r by c matrix of ones"},
    {"diag(x)", "Diagonal matrix or diagonal of a matrix"},
    {"norm(v)", "Length of vector v"},
    {"dot(u, v)", "Dot product of u and v"},
    {"cross(u, v)", "Cross product of u and v"},
    {"solve(A, b)", "Solve the linear system A x = b"},
    {"rref(M)", "Reduced row echelon form of M"},
    {"rows(M)", "Number of rows of M"},
    {"cols(M)", "Number of columns of M"},
    {"dim(M)", "Dimensions of M"},
    {"row(M, i)", "Extract i-th row (1-based) from matrix M"},
    {"col(M, j)", "Extract j-th column (1-based) from matrix M"},
    {"flatten(M)", "All entries of M as one row"},
    {"reshape(M, r, c)", "M rearranged into r rows and c columns"},
    {"eigenvalues(M)", "Eigenvalues of matrix M"},
    {"xor(a, b)", "Bitwise exclusive or"},
    {"and(a, b)", "Bitwise and"},
    {"or(a, b)", "Bitwise or"},
    {"not(a)", "Bitwise not"},
    {"nand(a, b)", "Bitwise not-and"},
    {"nor(a, b)", "Bitwise not-or"},
    {"xnor(a, b)", "Bitwise exclusive not-or"},
    {"shl(val, bits)", "Shift left by bits"},
    {"shr(val, bits)", "Logical shift right by bits"},
    {"sar(val, bits)", "Arithmetic shift right by bits"},
    {"rol(val, bits)", "Rotate left by bits"},
    {"ror(val, bits)", "Rotate right by bits"},
    {"popcount(x)", "Number of set bits"},
    {"clz(x, [width])", "Count of leading zero bits"},
    {"ctz(x, [width])", "Count of trailing zero bits"},
    {"set_bit(val, bit_index)", "Set one bit"},
    {"clear_bit(val, bit_index)", "Clear one bit"},
    {"toggle_bit(val, bit_index)", "Flip one bit"},
    {"test_bit(val, bit_index)", "Whether one bit is set"},
    {"mask(bits)", "A mask of the lowest bits"},
    {"reverse_bits(val, [width])", "Bits in reverse order"},
    {"bswap(val, [width])", "Bytes in reverse order"},
    {"parity(val, [width])", "Parity of the set bits"},
    {"bin(x)", "Convert integer to binary notation (0b...)"},
    {"hex(x)", "Convert integer to hexadecimal notation (0x...)"},
    {"oct(x)", "Convert integer to octal notation (0o...)"},
    {"dec(x)", "Convert integer to decimal notation"},
    {"uint(x)", "Read as an unsigned integer"},
    {"from_hex(s)", "Integer from hexadecimal text"},
    {"from_bin(s)", "Integer from binary text"},
    {"from_oct(s)", "Integer from octal text"},
    {"sinh(x)", "Hyperbolic sine of x"},
    {"cosh(x)", "Hyperbolic cosine of x"},
    {"tanh(x)", "Hyperbolic tangent of x"},
    {"atan2(y, x)", "Angle of the point (x, y)"},
    {"log10(x)", "Base-10 logarithm"},
    {"root(expr, a, b)", "Solve expr = 0 between a and b"},
    {"gcd(a, b)", "Greatest common divisor"},
    {"lcm(a, b)", "Least common multiple"},
    {"fact(n)", "Factorial of n"},
    {"ncr(n, k)", "Combinations of k from n"},
    {"npr(n, k)", "Permutations of k from n"},
    {"frac(x)", "x as a fraction"},
    {"simplify(expr)", "Simplify an expression"},
    {"expand(expr)", "Expand an expression"},
    {"factor(expr, x)", "Factor an expression in x"},
    {"derivative(expr, x)", "Derivative of expr with respect to x"},
    {"integral(expr, a, b)", "Definite integral from a to b"},
    {"complex(re, im)", "Complex number re + im·i"},
    {"conj(z)", "Complex conjugate of z"},
    {"slider(min, max, [value], [step])", "Draggable number control"},
    {"stepper(min, max, [value], [step])", "+ / − number control"},
    {"toggle(true, [label])", "On/off switch"},
    {"choice([options], selected)", "Dropdown of options"},
    {"rating(max, value)", "Star rating control"},
};

// The insert text stands apart from the label because it may end in a space, ready for an operand.
// It is also what filterCandidates matches and measures, while the label is what candidatesAround
// builds the key from. Choosing plot puts in "plot " and leaves the caret 5 places after the start
// of the word.
struct KeywordRow {
  const char* label;
  const char* insert;
  const char* description;
};

// Some names, such as xor and random, are also in the function table. Both forms are offered
// because their keys start with "kw_" and "fn_": the keyword xor inserts "xor " for use between
// two values, the function inserts "xor()". The keyword random has the same comparison text as the
// function, so it is ranked in the function bucket.
constexpr KeywordRow kKeywordRows[] = {
    {"pi", "pi", "π = 3.14159…"},
    {"tau", "tau", "τ = 2π"},
    {"plot", "plot ", "Draw an expression, e.g. plot sin(x)"},
    {"plot3d", "plot3d ", "3D surface, e.g. plot3d sin(x)*cos(y)"},
    {"of", "of ", "Percentage of a value: 20% of 150"},
    {"off", "off ", "Discount: 20% off 80"},
    {"total", "total", "Sum of the block above"},
    {"xor", "xor ", "Bitwise XOR operator"},
    {"nand", "nand ", "Bitwise NAND operator"},
    {"nor", "nor ", "Bitwise NOR operator"},
    {"xnor", "xnor ", "Bitwise XNOR operator"},
    {"shl", "shl ", "Bitwise shift left operator"},
    {"shr", "shr ", "Bitwise shift right operator"},
    {"sar", "sar ", "Arithmetic shift right operator"},
    {"rol", "rol ", "Bitwise rotate left operator"},
    {"ror", "ror ", "Bitwise rotate right operator"},
    {"rand", "rand", "Random number between 0 and 1, or between bounds"},
    {"random", "random", "Random number between 0 and 1, or between bounds"},
    {"sum", "sum", "Sum of previous block lines"},
    {"avg", "avg", "Average of previous block lines"},
    {"median", "median", "Median of previous block lines"},
    {"count", "count", "Count of numeric lines in block"},
    {"prev", "prev", "Reference previous line calculation"},
    {"last", "last", "Reference previous line calculation"},
    {"ans", "ans", "Reference previous line calculation"},
    {"in", "in", "Convert quantity into target unit"},
    {"to", "to", "Convert quantity to target unit"},
    {"as", "as", "Format result as number base or unit"},
    {"today", "today", "Today's calendar date"},
    {"now", "now", "Current timestamp and time of day"},
    {"tomorrow", "tomorrow", "Tomorrow's calendar date"},
    {"yesterday", "yesterday", "Yesterday's calendar date"},
};

}  // namespace

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid and callers share one list. C++ guarantees that the initialisation of a local static
// runs once, even if several threads arrive together.
const QList<AutocompleteItem>& AutocompleteService::builtInFunctions() {
  static const QList<AutocompleteItem> items = [] {
    QList<AutocompleteItem> list;
    for (const Row& row : kBuiltInRows) {
      // The labels and descriptions are read as UTF-8 because some descriptions hold characters
      // outside ASCII, such as the minus sign of stepper.
      const QString label = QString::fromUtf8(row.label);
      // The name is what stands before the first round bracket: in "log2(x)" that is at index 4,
      // which gives "log2". For a label without a bracket indexOf returns -1 and left(-1) returns
      // the whole string, so the full label would become the name.
      const QString name = label.left(label.indexOf(QLatin1Char('(')));
      // The shape matches what functionItem makes for library and sheet functions, down to the
      // "()" and the final -1, so later steps treat the three sources alike.
      list.append({label, name + QStringLiteral("()"), QString::fromUtf8(row.description),
                   AutocompleteType::function, -1});
    }
    return list;
  }();
  return items;
}

// Built once and shared in the same way as the built-in functions. Unlike those, nothing is
// derived here: the three columns are taken as they stand, so a trailing space in the table
// reaches the editor.
const QList<AutocompleteItem>& AutocompleteService::keywords() {
  static const QList<AutocompleteItem> items = [] {
    QList<AutocompleteItem> list;
    for (const KeywordRow& row : kKeywordRows) {
      // The keyword type makes resolveInsertion put the text in unchanged with the caret behind
      // it, without looking for a bracket after the word.
      list.append({QString::fromUtf8(row.label), QString::fromUtf8(row.insert),
                   QString::fromUtf8(row.description), AutocompleteType::keyword, 0});
    }
    return list;
  }();
  return items;
}

}  // namespace kiv

// xBase expressions (tag keys, filters, queries, relations): parsed once against a table
// into a compiled form, then evaluated on the table's current record as often as needed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/xbase/expr_source.h"

namespace xbase {

// Result types, as the type letters the engine reports.
enum class ExprType : char {
  Character = 'C',  // bytes as the table stores them
  Wide = 'W',       // UTF-16LE bytes (from 'W' fields)
  Numeric = 'N',
  Date = 'D',
  Logical = 'L',
};

// Why a parse failed.
enum class ExprError {
  None = 0,
  Syntax = -1,           // unexpected character, missing operand, ")" or ","
  UnknownField = -2,     // no field of that name (or no table of that alias)
  UnknownFunction = -3,  // a name followed by "(" that is not a function we know
  ArgumentCount = -4,    // a function called with too few or too many arguments
  TypeMismatch = -5,     // an operator or function applied to values of the wrong type
  TooComplex = -6,       // nested too deeply, or a character result too long
  Unterminated = -7,     // a quoted literal without its closing quote
  Empty = -8,            // nothing to parse
};

// The value of an evaluation.
struct ExprValue {
  ExprType type = ExprType::Logical;
  std::string text;     // Character and Wide: the bytes (Wide: two per character)
  double number = 0;    // Numeric: the number; Date: the Julian day number, 0 for a blank date
  bool logical = false;  // Logical
};

class ExprNode;
struct ExprParseResult;
ExprParseResult parseExpression(ExprSource& source, std::string_view text);

// A compiled expression. It reads its source (and the related tables it named) on every
// evaluation, so those must outlive it. Evaluation writes into slots of the expression:
// one thread at a time.
class Expression {
 public:
  ~Expression();
  Expression(const Expression&) = delete;
  Expression& operator=(const Expression&) = delete;

  // The type of every value this expression yields.
  ExprType type() const;

  // Length in bytes of the fixed-length form of the result, as xBase computes it:
  // Character/Wide: the declared length (a field's width, STR's width, the sum for "+"), the
  // value itself may be shorter (TRIM); a memo field counts 0, having no fixed length;
  // Numeric and Date: 8 (their index key length); Logical: 1.
  int length() const;

  // Evaluates on the current record of the source (and its related tables). The returned
  // value stays valid until the next evaluate() on this expression.
  const ExprValue& evaluate();

  // Evaluates and gives the truth of a logical expression; false for any other type.
  bool isTrue();

  // Evaluates and writes the index key of the value to `key` (length() bytes):
  // Character: padded with blanks or cut to the length; Wide: the same with UTF-16 blanks;
  // Numeric and Date: the 8-byte ordered form of the number (cdxNumericKey);
  // Logical: "T" or "F".
  void evaluateKey(std::string& key);

  // The text as given to parseExpression().
  const std::string& source() const { return source_; }

 private:
  friend ExprParseResult parseExpression(ExprSource&, std::string_view);
  Expression(std::string source, std::unique_ptr<ExprNode> root);

  std::string source_;              // the text as given
  std::unique_ptr<ExprNode> root_;  // the compiled tree; never null
};

// Outcome of a parse: an expression, or an error with its position and message.
struct ExprParseResult {
  std::unique_ptr<Expression> expression;  // null on error
  ExprError error = ExprError::None;
  int position = 0;     // byte offset in the text where the error was found
  std::string message;  // what went wrong, with the offending name when there is one
};

// Parses `text` against `source` (fields, aliases). Never throws for bad input.
ExprParseResult parseExpression(ExprSource& source, std::string_view text);

// Calendar date of a Julian day number (2451545 is 1 January 2000), the inverse of
// cdxJulianDay.
void calendarDate(long julian, int& year, int& month, int& day);

}  // namespace xbase

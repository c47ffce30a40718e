// The compiled form of an xBase expression: a typed tree whose nodes each keep their own
// result slot, so that evaluating a key for every record of a table allocates nothing once
// the slots have grown to their size.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/xbase/expr_parser.h"

namespace xbase {

enum class ExprOp : std::uint8_t {
  Constant,  // value_ holds the literal
  Field,     // source_ / field_ / info_
  Memo,
  Deleted,
  RecNo,
  Today,
  Widen,  // Character to Wide
  Negate,
  Add,
  Subtract,
  Multiply,
  Divide,
  Concat,      // a + b on texts
  ConcatTrim,  // a - b on texts: a's trailing blanks go to the end
  DateAdd,     // date + number (the date is child 0)
  DateSubtract,
  DateDiff,
  Equal,       // texts: only as far as the right side goes (SET EXACT OFF)
  ExactEqual,  // ==
  NotEqual,
  Less,
  LessEqual,
  Greater,
  GreaterEqual,
  Contains,  // a $ b
  And,
  Or,
  Not,
  Upper,
  Lower,
  Str,
  Dtos,
  Dtoc,
  Ctod,
  Left,
  Right,
  Substr,
  Rtrim,
  Ltrim,
  Alltrim,
  Iif,
  Val,
  Space,
  Padl,
  Padr,
};

class ExprNode {
 public:
  ExprNode(ExprOp op, ExprType type) : op_(op) { value_.type = type; }
  ExprNode(const ExprNode&) = delete;
  ExprNode& operator=(const ExprNode&) = delete;

  // Evaluates the subtree; the result is this node's slot, valid until its next evaluation.
  const ExprValue& eval();

  ExprOp op() const { return op_; }
  ExprType type() const { return value_.type; }
  bool isConstant() const;

  ExprOp op_;
  ExprValue value_;                                 // result slot (the literal for Constant)
  int length_ = 0;                                  // declared length in bytes of a text result
  int depth_ = 1;                                   // height of the subtree
  std::vector<std::unique_ptr<ExprNode>> args_;     // operands in order
  ExprSource* source_ = nullptr;                    // Field/Memo/Deleted/RecNo: the table read
  int field_ = -1;                                  // Field/Memo: the field index in source_
  ExprFieldInfo info_;                              // Field: its definition
  int width_ = 0, decimals_ = 0;                    // Str: fixed format; Left/Right/Space/Pad*: count
};

}  // namespace xbase

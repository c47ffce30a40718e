// The expr4* C functions: expressions parsed against a table and evaluated on its
// current record.
#include <memory>
#include <string>

#include "dbfcore.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/expr_parser.h"
#include "platform/xbase/field_value.h"
#include "platform/xbase/xbase_context.h"

namespace {

// What an EXPR4 handle points to.
struct ParsedExpr {
  // Its nodes keep plain pointers to the table they were parsed against, so the table must outlive
  // the handle.
  std::unique_ptr<xbase::Expression> expression;
  std::string text;  // expr4str's and expr4vary's result, kept until the next evaluation
};

ParsedExpr* px(EXPR4* e) { return reinterpret_cast<ParsedExpr*>(e); }

// The value as text: texts as stored, numbers as their shortest decimal form, dates as
// "YYYYMMDD", logicals as "T" or "F".
const std::string& evaluateText(ParsedExpr& p) {
  const xbase::ExprValue& v = p.expression->evaluate();
  switch (v.type) {
    case xbase::ExprType::Character:
    case xbase::ExprType::Wide: p.text = v.text; break;
    case xbase::ExprType::Numeric: {
      // Tried without decimals first; only a value with a fraction, such as 2.5, which differs
      // from its truncation 2, is formatted again with six. The leading blanks of the 40-wide
      // field are then cut off.
      std::string t = xbase::formatNumber(v.number, 40, 0);
      if (v.number != static_cast<double>(static_cast<long long>(v.number))) t = xbase::formatNumber(v.number, 40, 6);
      p.text = t.substr(t.find_first_not_of(' '));
      break;
    }
    case xbase::ExprType::Date: {
      // Day number 0 is the blank date and keeps the eight-character width.
      if (v.number == 0) {
        p.text.assign(8, ' ');
      } else {
        int y, m, d;
        xbase::calendarDate(static_cast<long>(v.number), y, m, d);
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d%02d%02d", y % 10000, m, d);
        p.text = buf;
      }
      break;
    }
    case xbase::ExprType::Logical: p.text.assign(1, v.logical ? 'T' : 'F'); break;
  }
  return p.text;
}

}  // namespace

// Returns a handle the caller must release with expr4freeCB, or null. A parse error is also
// reported through the table's context, together with the expression text. Exceptions are stopped
// here, as in the other functions that evaluate, so that none reaches a C caller.
QN_EXPORT EXPR4* expr4parseLow(DATA4* d, const char* text, void*) {
  if (!d || !text) return nullptr;
  try {
    auto& table = *reinterpret_cast<xbase::Table*>(d);
    xbase::ExprParseResult r = xbase::parseExpression(table, text);
    if (!r.expression) {
      std::string message = "Expression \"";
      message.append(text).append("\": ").append(r.message);
      table.context().error(e4expr, message);
      return nullptr;
    }
    auto* p = new ParsedExpr{std::move(r.expression), {}};
    return reinterpret_cast<EXPR4*>(p);
  } catch (...) {
    return nullptr;
  }
}

// Returns the length in bytes, which the caller needs for Wide texts because they contain zero
// bytes. The pointer belongs to the handle and lasts until the next expr4vary or expr4str on it. A
// null result asks for the length alone.
QN_EXPORT int expr4vary(EXPR4* e, char** result) {
  if (!e) return e4parm;
  try {
    const std::string& t = evaluateText(*px(e));
    if (result) *result = const_cast<char*>(t.c_str());
    return static_cast<int>(t.size());
  } catch (...) {
    return e4memory;
  }
}

QN_EXPORT const char* expr4str(EXPR4* e) {
  if (!e) return nullptr;
  try {
    return evaluateText(*px(e)).c_str();
  } catch (...) {
    return nullptr;
  }
}

// An expression that is not logical counts as false, not as an error.
QN_EXPORT int expr4true(EXPR4* e) {
  if (!e) return e4parm;
  try {
    return px(e)->expression->isTrue() ? 1 : 0;
  } catch (...) {
    return e4memory;
  }
}

QN_EXPORT signed char expr4typeCB(EXPR4* e) {
  return e ? static_cast<signed char>(px(e)->expression->type()) : 0;
}

// The declared length, known from parsing, so no record is read.
QN_EXPORT int expr4len(EXPR4* e) { return e ? px(e)->expression->length() : e4parm; }

// Dates come back as their day number; texts, logicals and failures all give 0.
QN_EXPORT double expr4double(EXPR4* e) {
  if (!e) return 0;
  try {
    const xbase::ExprValue& v = px(e)->expression->evaluate();
    return v.type == xbase::ExprType::Numeric || v.type == xbase::ExprType::Date ? v.number : 0;
  } catch (...) {
    return 0;
  }
}

// Also ends the life of any text pointer obtained from the handle. A null handle is accepted.
QN_EXPORT void expr4freeCB(EXPR4* e) { delete px(e); }

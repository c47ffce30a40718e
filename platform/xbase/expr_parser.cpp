// Reads xBase expression text into the typed tree of expr_node.h: tokens, precedence
// (.OR. < .AND. < .NOT. < comparisons < + - < * / < unary sign), field and alias binding,
// type checking and the declared lengths that index keys rely on.
#include "platform/xbase/expr_parser.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/xbase/cdx_key.h"
#include "platform/xbase/expr_node.h"

namespace xbase {

namespace {

// Deepest nesting of parentheses and unary operators the parser follows, and deepest tree
// it builds (long "+" chains grow the tree, not the parser's stack).
constexpr int kMaxNesting = 100;
// Evaluating, testing for constants and destroying a tree each recurse once per level, so this
// bounds their stack use as well.
constexpr int kMaxDepth = 400;
// Longest declared text result (two of the widest character fields).
constexpr int kMaxLength = 131070;

// Thrown from any depth of the tokenizer or parser and turned into an ExprParseResult in
// parseExpression, so the parsing methods need no error returns.
struct ParseFailure {
  ExprError error;
  int position;
  std::string message;
};

enum class Tok { End, Ident, Number, String, DotWord, Symbol };

struct Token {
  Tok kind = Tok::End;
  std::string text;  // Ident, DotWord: upper-cased word; String: the inside; Symbol: itself
  std::string raw;   // Ident: as written
  double number = 0;  // Number: its value
  int pos = 0;        // byte offset in the text
};

bool isIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool isIdentChar(char c) { return isIdentStart(c) || (c >= '0' && c <= '9'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string upperAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

[[noreturn]] void fail(ExprError error, int pos, std::string message) {
  throw ParseFailure{error, pos, std::move(message)};
}

// Splits the whole text before parsing starts. The list always ends with one End token, positioned
// at the end of the text, so it is never empty and the parser can look ahead without testing for
// the end.
std::vector<Token> tokenize(std::string_view s) {
  std::vector<Token> out;
  const int n = static_cast<int>(s.size());
  int i = 0;
  while (true) {
    while (i < n && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
    Token t;
    t.pos = i;
    if (i >= n) {
      out.push_back(t);
      return out;
    }
    const char c = s[i];
    if (isIdentStart(c)) {
      int j = i;
      while (j < n && isIdentChar(s[j])) ++j;
      t.kind = Tok::Ident;
      t.raw = std::string(s.substr(i, j - i));
      t.text = upperAscii(t.raw);
      i = j;
    } else if (isDigit(c) || (c == '.' && i + 1 < n && isDigit(s[i + 1]))) {
      int j = i;
      while (j < n && isDigit(s[j])) ++j;
      // A dot followed by a letter starts a dot-word: "1.AND." is 1 .AND.; "1." is 1.
      if (j < n && s[j] == '.' && !(j + 1 < n && isIdentStart(s[j + 1]))) {
        ++j;
        while (j < n && isDigit(s[j])) ++j;
      }
      t.kind = Tok::Number;
      // The span holds only digits and at most one dot, so there is no sign and no exponent: "-3"
      // arrives as a symbol and a number, and "1e5" as 1 followed by a name.
      std::from_chars(s.data() + i, s.data() + j, t.number);
      t.text = std::string(s.substr(i, j - i));
      i = j;
    } else if (c == '"' || c == '\'' || c == '[') {
      // There are no escapes: a literal runs to the first matching closer. A quote can appear
      // inside when another delimiter is used, as in [it's].
      const char close = c == '[' ? ']' : c;
      const auto end = s.find(close, i + 1);
      if (end == std::string_view::npos) fail(ExprError::Unterminated, i, "unterminated literal");
      t.kind = Tok::String;
      t.text = std::string(s.substr(i + 1, end - i - 1));
      i = static_cast<int>(end) + 1;
    } else if (c == '.') {
      int j = i + 1;
      while (j < n && isIdentStart(s[j])) ++j;
      if (j >= n || s[j] != '.' || j == i + 1) fail(ExprError::Syntax, i, "unexpected \".\"");
      t.kind = Tok::DotWord;
      t.text = upperAscii(s.substr(i + 1, j - i - 1));
      // Checked here so that a misspelt operator is reported at its own position, not as a
      // confusing error further on.
      if (t.text != "T" && t.text != "F" && t.text != "Y" && t.text != "N" && t.text != "AND" &&
          t.text != "OR" && t.text != "NOT")
        fail(ExprError::Syntax, i, "unknown word ." + t.text + ".");
      i = j + 1;
    } else {
      // The first match wins, so the two-character symbols must stay ahead of their one-character
      // prefixes. Otherwise "<=" would be read as "<" followed by "=".
      static const char* const kSymbols[] = {"->", "==", "<>", "!=", "<=", ">=", "+", "-", "*",
                                             "/",  "(",  ")",  ",",  "=",  "<",  ">", "#", "$",
                                             "!"};
      const char* match = nullptr;
      for (const char* sym : kSymbols) {
        const auto len = std::strlen(sym);
        if (s.substr(i, len) == sym) {
          match = sym;
          break;
        }
      }
      if (!match) fail(ExprError::Syntax, i, std::string("unexpected character \"") + c + "\"");
      t.kind = Tok::Symbol;
      t.text = match;
      i += static_cast<int>(t.text.size());
    }
    out.push_back(std::move(t));
  }
}

bool isText(ExprType t) { return t == ExprType::Character || t == ExprType::Wide; }

const char* typeName(ExprType t) {
  switch (t) {
    case ExprType::Character: return "character";
    // Messages do not tell the two text types apart.
    case ExprType::Wide: return "character";
    case ExprType::Numeric: return "numeric";
    case ExprType::Date: return "date";
    case ExprType::Logical: return "logical";
  }
  return "?";
}

using NodePtr = std::unique_ptr<ExprNode>;

// Declared length of a text of `type` holding `chars` characters.
int charBytes(ExprType type, int chars) { return type == ExprType::Wide ? 2 * chars : chars; }

// A recursive descent parser with one method per precedence level, each calling the next tighter
// one. Types are checked as nodes are built, so a finished tree needs no type checks when it is
// evaluated. Any failure throws, and the partial trees are freed by their owning pointers.
class Parser {
 public:
  Parser(ExprSource& source, std::string_view text) : source_(source), tokens_(tokenize(text)) {}

  NodePtr parseAll() {
    if (peek().kind == Tok::End) fail(ExprError::Empty, 0, "empty expression");
    NodePtr root = parseOr();
    // parseOr stops at the first token it cannot use, so "a b" or a stray ")" is caught only here.
    if (peek().kind != Tok::End) fail(ExprError::Syntax, peek().pos, "unexpected \"" + peekText() + "\"");
    return root;
  }

 private:
  const Token& peek(int ahead = 0) const {
    // Looking past the end gives the End token again.
    const auto at = std::min(pos_ + ahead, tokens_.size() - 1);
    return tokens_[at];
  }
  std::string peekText() const {
    const Token& t = peek();
    return t.kind == Tok::DotWord ? "." + t.text + "." : t.kind == Tok::String ? "\"" + t.text + "\"" : t.text;
  }
  // Does not move beyond the End token. The returned reference stays valid after the step, because
  // the token list is not changed once it has been built.
  const Token& next() {
    const Token& t = tokens_[pos_];
    if (pos_ + 1 < tokens_.size()) ++pos_;
    return t;
  }
  bool isSymbol(const char* s, int ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == Tok::Symbol && t.text == s;
  }
  bool isWord(const char* w) const {
    // Both ".AND." and a bare AND are accepted, in any letter case. This is asked only after a
    // complete operand, where a name could not stand anyway.
    const Token& t = peek();
    return (t.kind == Tok::DotWord || t.kind == Tok::Ident) && t.text == w;
  }
  void expectSymbol(const char* s) {
    if (!isSymbol(s))
      fail(ExprError::Syntax, peek().pos,
           std::string("expected \"") + s + "\" but found \"" + peekText() + "\"");
    next();
  }

  // Counts one level for as long as the guard lives. If the limit is hit, the constructor throws
  // and the destructor does not run, so the count stays raised; the parse is abandoned at that
  // point.
  struct NestGuard {
    explicit NestGuard(Parser& p) : p_(p) {
      if (++p_.nesting_ > kMaxNesting) fail(ExprError::TooComplex, p_.peek().pos, "expression nested too deeply");
    }
    ~NestGuard() { --p_.nesting_; }
    Parser& p_;
  };

  // Every operator and function node passes through here, which keeps depth_ right: one more than
  // the deepest operand, or 1 without operands. Text results get their declared length separately,
  // from the caller.
  static NodePtr make(ExprOp op, ExprType type, std::vector<NodePtr> args, int pos) {
    auto node = std::make_unique<ExprNode>(op, type);
    int depth = 0;
    for (const auto& a : args) depth = std::max(depth, a->depth_);
    node->depth_ = depth + 1;
    if (node->depth_ > kMaxDepth) fail(ExprError::TooComplex, pos, "expression too complex");
    node->args_ = std::move(args);
    return node;
  }
  // Built by hand because an initializer list can only copy its elements, and node pointers can
  // only be moved.
  static std::vector<NodePtr> list(NodePtr a) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    return v;
  }
  static std::vector<NodePtr> list(NodePtr a, NodePtr b) {
    std::vector<NodePtr> v;
    v.push_back(std::move(a));
    v.push_back(std::move(b));
    return v;
  }
  // A negative length becomes 0. The sum is passed as a long, so two lengths near the limit are
  // added without overflow before the test.
  static void setLength(ExprNode& node, long length, int pos) {
    if (length > kMaxLength) fail(ExprError::TooComplex, pos, "character result too long");
    node.length_ = static_cast<int>(std::max(0L, length));
  }

  // A Character operand next to a Wide one becomes Wide.
  static NodePtr widen(NodePtr n, int pos) {
    if (n->type() != ExprType::Character) return n;
    const int len = n->length_;
    NodePtr w = make(ExprOp::Widen, ExprType::Wide, list(std::move(n)), pos);
    // Each byte of the operand becomes at most one UTF-16 unit, so twice its length is always
    // enough.
    setLength(*w, 2L * len, pos);
    return w;
  }
  // Two Character operands are left as they are. Otherwise both sides end up Wide, which the
  // evaluator relies on because it compares and joins raw bytes.
  static void unifyTexts(NodePtr& a, NodePtr& b, int pos) {
    if (a->type() == ExprType::Wide || b->type() == ExprType::Wide) {
      a = widen(std::move(a), pos);
      b = widen(std::move(b), pos);
    }
  }

  [[noreturn]] static void mismatch(int pos, const char* what, const ExprNode& a, const ExprNode* b = nullptr) {
    std::string msg = std::string("type mismatch: ") + what + " on " + typeName(a.type());
    if (b) msg += std::string(" and ") + typeName(b->type());
    fail(ExprError::TypeMismatch, pos, msg);
  }

  // The entry point for the whole text, for parentheses and for function arguments, which is why
  // nesting is counted here. The loop builds to the left: "a OR b OR c" becomes (a OR b) OR c.
  NodePtr parseOr() {
    NestGuard guard(*this);
    NodePtr left = parseAnd();
    while (isWord("OR")) {
      const int pos = next().pos;
      NodePtr right = parseAnd();
      left = logical(ExprOp::Or, std::move(left), std::move(right), pos);
    }
    return left;
  }

  NodePtr parseAnd() {
    NodePtr left = parseNot();
    while (isWord("AND")) {
      const int pos = next().pos;
      NodePtr right = parseNot();
      left = logical(ExprOp::And, std::move(left), std::move(right), pos);
    }
    return left;
  }

  NodePtr logical(ExprOp op, NodePtr a, NodePtr b, int pos) {
    if (a->type() != ExprType::Logical || b->type() != ExprType::Logical)
      mismatch(pos, op == ExprOp::And ? ".AND." : ".OR.", *a, b.get());
    return make(op, ExprType::Logical, list(std::move(a), std::move(b)), pos);
  }

  // "NOT" without dots is the operator only where an operand follows it; otherwise it is
  // a name (a field may be called NOT).
  bool atNot() const {
    const Token& t = peek();
    if (t.kind == Tok::DotWord) return t.text == "NOT";
    if (t.kind == Tok::Symbol) return t.text == "!";
    if (t.kind != Tok::Ident || t.text != "NOT") return false;
    // One token of lookahead decides: in "NOT DELETED()" a name follows, so it is the operator,
    // while in "NOT = 5" a symbol follows and NOT is taken as a field.
    const Token& after = peek(1);
    return after.kind == Tok::Ident || after.kind == Tok::Number || after.kind == Tok::String ||
           (after.kind == Tok::DotWord && after.text != "AND" && after.text != "OR") ||
           (after.kind == Tok::Symbol && (after.text == "(" || after.text == "!"));
  }

  // Calls itself for the operand, so NOT NOT x works and NOT covers a whole comparison: "NOT a =
  // b" is NOT (a = b).
  NodePtr parseNot() {
    if (atNot()) {
      NestGuard guard(*this);
      const int pos = next().pos;
      NodePtr operand = parseNot();
      if (operand->type() != ExprType::Logical) mismatch(pos, ".NOT.", *operand);
      return make(ExprOp::Not, ExprType::Logical, list(std::move(operand)), pos);
    }
    return parseRelation();
  }

  // Comparisons also chain to the left. "a = b = c" compares the logical result of a = b with c,
  // so c must then be logical.
  NodePtr parseRelation() {
    NodePtr left = parseSum();
    while (true) {
      const Token& t = peek();
      if (t.kind != Tok::Symbol) return left;
      ExprOp op;
      if (t.text == "=") op = ExprOp::Equal;
      else if (t.text == "==") op = ExprOp::ExactEqual;
      else if (t.text == "<>" || t.text == "#" || t.text == "!=") op = ExprOp::NotEqual;
      else if (t.text == "<") op = ExprOp::Less;
      else if (t.text == "<=") op = ExprOp::LessEqual;
      else if (t.text == ">") op = ExprOp::Greater;
      else if (t.text == ">=") op = ExprOp::GreaterEqual;
      else if (t.text == "$") op = ExprOp::Contains;
      else return left;
      const std::string opText = t.text;
      const int pos = next().pos;
      NodePtr right = parseSum();
      if (isText(left->type()) && isText(right->type())) {
        unifyTexts(left, right, pos);
      } else if (op == ExprOp::Contains || left->type() != right->type()) {
        mismatch(pos, opText.c_str(), *left, right.get());
      }
      left = make(op, ExprType::Logical, list(std::move(left), std::move(right)), pos);
    }
  }

  NodePtr parseSum() {
    NodePtr left = parseProduct();
    while (isSymbol("+") || isSymbol("-")) {
      const bool plus = peek().text == "+";
      const int pos = next().pos;
      NodePtr right = parseProduct();
      left = plus ? addition(std::move(left), std::move(right), pos)
                  : subtraction(std::move(left), std::move(right), pos);
    }
    return left;
  }

  NodePtr addition(NodePtr a, NodePtr b, int pos) {
    const ExprType ta = a->type(), tb = b->type();
    if (ta == ExprType::Numeric && tb == ExprType::Numeric)
      return make(ExprOp::Add, ExprType::Numeric, list(std::move(a), std::move(b)), pos);
    if (isText(ta) && isText(tb)) {
      unifyTexts(a, b, pos);
      const long len = static_cast<long>(a->length_) + b->length_;
      // Read before the operands are moved away, since a is null once the node has been built.
      const ExprType t = a->type();
      NodePtr n = make(ExprOp::Concat, t, list(std::move(a), std::move(b)), pos);
      setLength(*n, len, pos);
      return n;
    }
    if (ta == ExprType::Date && tb == ExprType::Numeric)
      return make(ExprOp::DateAdd, ExprType::Date, list(std::move(a), std::move(b)), pos);
    // The operands are swapped so that the date is child 0, the order DateAdd expects.
    if (ta == ExprType::Numeric && tb == ExprType::Date)
      return make(ExprOp::DateAdd, ExprType::Date, list(std::move(b), std::move(a)), pos);
    mismatch(pos, "+", *a, b.get());
  }

  NodePtr subtraction(NodePtr a, NodePtr b, int pos) {
    const ExprType ta = a->type(), tb = b->type();
    if (ta == ExprType::Numeric && tb == ExprType::Numeric)
      return make(ExprOp::Subtract, ExprType::Numeric, list(std::move(a), std::move(b)), pos);
    if (isText(ta) && isText(tb)) {
      unifyTexts(a, b, pos);
      // The blanks only move to the end, so the result is as long as with "+".
      const long len = static_cast<long>(a->length_) + b->length_;
      const ExprType t = a->type();
      NodePtr n = make(ExprOp::ConcatTrim, t, list(std::move(a), std::move(b)), pos);
      setLength(*n, len, pos);
      return n;
    }
    if (ta == ExprType::Date && tb == ExprType::Numeric)
      return make(ExprOp::DateSubtract, ExprType::Date, list(std::move(a), std::move(b)), pos);
    if (ta == ExprType::Date && tb == ExprType::Date)
      return make(ExprOp::DateDiff, ExprType::Numeric, list(std::move(a), std::move(b)), pos);
    mismatch(pos, "-", *a, b.get());
  }

  NodePtr parseProduct() {
    NodePtr left = parseUnary();
    while (isSymbol("*") || isSymbol("/")) {
      const bool times = peek().text == "*";
      const int pos = next().pos;
      NodePtr right = parseUnary();
      if (left->type() != ExprType::Numeric || right->type() != ExprType::Numeric)
        mismatch(pos, times ? "*" : "/", *left, right.get());
      left = make(times ? ExprOp::Multiply : ExprOp::Divide, ExprType::Numeric,
                  list(std::move(left), std::move(right)), pos);
    }
    return left;
  }

  // Binds tighter than "*", so "-2 * 3" is (-2) * 3, and "5 - -3" parses as a subtraction of a
  // negated 3. A unary plus checks the type but adds no node.
  NodePtr parseUnary() {
    if (isSymbol("-") || isSymbol("+")) {
      NestGuard guard(*this);
      const bool minus = peek().text == "-";
      const int pos = next().pos;
      NodePtr operand = parseUnary();
      if (operand->type() != ExprType::Numeric) mismatch(pos, minus ? "-" : "+", *operand);
      if (!minus) return operand;
      return make(ExprOp::Negate, ExprType::Numeric, list(std::move(operand)), pos);
    }
    return parsePrimary();
  }

  static NodePtr constant(ExprType type) { return std::make_unique<ExprNode>(ExprOp::Constant, type); }

  NodePtr parsePrimary() {
    const Token& t = peek();
    switch (t.kind) {
      case Tok::Number: {
        NodePtr n = constant(ExprType::Numeric);
        n->value_.number = t.number;
        next();
        return n;
      }
      case Tok::String: {
        NodePtr n = constant(ExprType::Character);
        n->value_.text = t.text;
        setLength(*n, static_cast<long>(t.text.size()), t.pos);
        next();
        return n;
      }
      case Tok::DotWord: {
        if (t.text == "T" || t.text == "F" || t.text == "Y" || t.text == "N") {
          NodePtr n = constant(ExprType::Logical);
          n->value_.logical = t.text == "T" || t.text == "Y";
          next();
          return n;
        }
        fail(ExprError::Syntax, t.pos, "unexpected ." + t.text + ".");
      }
      case Tok::Symbol:
        if (t.text == "(") {
          next();
          // Parentheses restart at the loosest level and leave no node of their own; the grouping
          // survives only in the shape of the tree.
          NodePtr inner = parseOr();
          expectSymbol(")");
          return inner;
        }
        fail(ExprError::Syntax, t.pos, "unexpected \"" + t.text + "\"");
      case Tok::End:
        fail(ExprError::Syntax, t.pos, "expression ends too early");
      case Tok::Ident:
        break;
    }
    const Token name = next();
    // What follows the name decides its meaning: "(" makes it a function, "->" an alias, anything
    // else a field. A field may therefore share its name with a function.
    if (isSymbol("(")) {
      next();
      std::vector<NodePtr> args;
      if (!isSymbol(")")) {
        while (true) {
          // Once the list is not empty, an argument must follow every comma, so "F(a,)" fails
          // inside parseOr.
          args.push_back(parseOr());
          if (isSymbol(",")) {
            next();
            continue;
          }
          break;
        }
      }
      expectSymbol(")");
      return call(name, std::move(args));
    }
    if (isSymbol("->")) {
      next();
      if (peek().kind != Tok::Ident) fail(ExprError::Syntax, peek().pos, "field name expected after \"->\"");
      const Token fieldName = next();
      ExprSource* related = relatedSource(name);
      return field(*related, fieldName);
    }
    return field(source_, name);
  }

  // The table's own alias is matched first, without regard to letter case, so an expression may
  // qualify its own fields. The returned source is borrowed, and the nodes built on it keep that
  // pointer.
  ExprSource* relatedSource(const Token& alias) {
    if (upperAscii(source_.alias()) == alias.text) return &source_;
    ExprSource* related = source_.relatedSource(alias.raw);
    if (!related) fail(ExprError::UnknownField, alias.pos, "unknown alias " + alias.raw);
    return related;
  }

  // The types accepted here must match those readField decodes, since a type it does not handle
  // would leave the slot unchanged.
  NodePtr field(ExprSource& src, const Token& name) {
    const int index = src.fieldIndex(name.raw);
    if (index < 0) fail(ExprError::UnknownField, name.pos, "unknown field " + name.raw);
    const ExprFieldInfo info = src.fieldInfo(index);
    ExprType type;
    ExprOp op = ExprOp::Field;
    long length = 0;
    switch (info.type) {
      case 'C':
        type = ExprType::Character;
        length = info.width;
        break;
      case 'W':
        type = ExprType::Wide;
        // The width of a 'W' field is already in bytes, so it is not doubled.
        length = info.width;
        break;
      case 'N': case 'F': case 'I': case 'B': case 'Y':
        type = ExprType::Numeric;
        break;
      case 'D': case 'T':
        type = ExprType::Date;
        break;
      case 'L':
        type = ExprType::Logical;
        break;
      case 'M':
        type = ExprType::Character;
        op = ExprOp::Memo;  // variable length: declared 0, keys ignore it
        break;
      default:
        fail(ExprError::TypeMismatch, name.pos,
             "field " + name.raw + " of type " + std::string(1, info.type) + " cannot be used in an expression");
    }
    NodePtr n = std::make_unique<ExprNode>(op, type);
    n->source_ = &src;
    n->field_ = index;
    n->info_ = info;
    setLength(*n, length, name.pos);
    return n;
  }

  // A number the parser needs to know now (a width, a count): the argument must be a
  // numeric constant expression.
  static long constantInt(ExprNode& n, const Token& fn, const char* what) {
    if (n.type() != ExprType::Numeric || !n.isConstant())
      fail(ExprError::TypeMismatch, fn.pos, fn.raw + ": the " + what + " must be a numeric constant");
    // Evaluating while parsing works because isConstant has ruled out nodes that read a record.
    // The range test is written so that NaN fails it, and it comes before the cast. Fractions are
    // cut off: 3.7 gives 3.
    const double v = n.eval().number;
    if (!(v >= -1e6 && v <= 1e6)) fail(ExprError::TooComplex, fn.pos, fn.raw + ": " + what + " out of range");
    return static_cast<long>(v);
  }

  // Checks the arguments and builds the node for one function. Names are compared in upper case,
  // while messages use the spelling in the text. In each branch, need must come before the type
  // checks, because these index into args.
  NodePtr call(const Token& fn, std::vector<NodePtr> args) {
    const std::string& f = fn.text;
    const int pos = fn.pos;
    const auto argc = static_cast<int>(args.size());
    auto need = [&](int lo, int hi) {
      if (argc < lo || argc > hi) fail(ExprError::ArgumentCount, pos, "wrong number of arguments to " + fn.raw);
    };
    auto want = [&](int i, bool ok) {
      if (!ok) mismatch(pos, fn.raw.c_str(), *args[i]);
    };
    auto text = [&](int i) { want(i, isText(args[i]->type())); };
    auto number = [&](int i) { want(i, args[i]->type() == ExprType::Numeric); };
    auto date = [&](int i) { want(i, args[i]->type() == ExprType::Date); };
    // These functions read the current record of the table the expression was parsed against, even
    // next to fields of a related table.
    auto sourceNode = [&](ExprOp op, ExprType type) {
      NodePtr n = make(op, type, {}, pos);
      n->source_ = &source_;
      return n;
    };

    if (f == "DELETED") {
      need(0, 0);
      return sourceNode(ExprOp::Deleted, ExprType::Logical);
    }
    if (f == "RECNO") {
      need(0, 0);
      return sourceNode(ExprOp::RecNo, ExprType::Numeric);
    }
    if (f == "DATE") {
      need(0, 0);
      return make(ExprOp::Today, ExprType::Date, {}, pos);
    }
    if (f == "UPPER" || f == "LOWER" || f == "TRIM" || f == "RTRIM" || f == "LTRIM" || f == "ALLTRIM") {
      need(1, 1);
      text(0);
      const ExprOp op = f == "UPPER" ? ExprOp::Upper
                        : f == "LOWER" ? ExprOp::Lower
                        : f == "LTRIM" ? ExprOp::Ltrim
                        : f == "ALLTRIM" ? ExprOp::Alltrim
                                         : ExprOp::Rtrim;
      const int len = args[0]->length_;
      const ExprType t = args[0]->type();
      NodePtr n = make(op, t, std::move(args), pos);
      // Trimming can shorten the value, but the declared length stays that of the argument, so
      // index keys keep one width. It needs no limit check because the argument has already passed
      // one.
      n->length_ = len;
      return n;
    }
    if (f == "STR") {
      need(1, 3);
      number(0);
      int width = 10, decimals = 0;
      if (argc >= 2) width = static_cast<int>(constantInt(*args[1], fn, "length"));
      if (argc >= 3) decimals = static_cast<int>(constantInt(*args[2], fn, "decimals"));
      if (width < 1 || width > 255) fail(ExprError::TypeMismatch, pos, "STR: length out of range");
      // Leaves room for a digit and the point: STR(x, 5, 10) is cut to 3 decimals, and a width of
      // 1 or 2 allows none.
      decimals = std::max(0, std::min(decimals, width > 1 ? width - 2 : 0));
      // The width and decimals now live in the node, so their constant operands are dropped.
      args.resize(1);
      NodePtr n = make(ExprOp::Str, ExprType::Character, std::move(args), pos);
      n->width_ = width;
      n->decimals_ = decimals;
      n->length_ = width;
      return n;
    }
    if (f == "DTOS" || f == "DTOC") {
      need(1, 1);
      date(0);
      NodePtr n = make(f == "DTOS" ? ExprOp::Dtos : ExprOp::Dtoc, ExprType::Character, std::move(args), pos);
      n->length_ = 8;
      return n;
    }
    if (f == "CTOD") {
      need(1, 1);
      // Wide text is refused, since parseCtod reads single bytes and would stop at the zero bytes.
      want(0, args[0]->type() == ExprType::Character);
      return make(ExprOp::Ctod, ExprType::Date, std::move(args), pos);
    }
    if (f == "VAL") {
      need(1, 1);
      text(0);
      return make(ExprOp::Val, ExprType::Numeric, std::move(args), pos);
    }
    if (f == "LEFT" || f == "RIGHT") {
      need(2, 2);
      text(0);
      number(1);
      const ExprType t = args[0]->type();
      int len = args[0]->length_;
      // With a constant count the declared length shrinks: LEFT of a 20-byte Character field with
      // 3 declares 3 bytes, and of a Wide field 6. A count that varies by record keeps the full
      // length as the upper bound.
      if (args[1]->isConstant()) {
        const long count = constantInt(*args[1], fn, "length");
        len = std::min(len, charBytes(t, static_cast<int>(std::clamp(count, 0L, 100000L))));
      }
      NodePtr n = make(f == "LEFT" ? ExprOp::Left : ExprOp::Right, t, std::move(args), pos);
      n->length_ = len;
      return n;
    }
    if (f == "SUBSTR") {
      need(2, 3);
      text(0);
      number(1);
      if (argc == 3) number(2);
      const ExprType t = args[0]->type();
      long len = args[0]->length_;
      if (args[1]->isConstant()) {
        const long start = constantInt(*args[1], fn, "start");
        // For a 10-byte Character field, SUBSTR(x, 4, 5) leaves 10 - 3 = 7 bytes after the start
        // and then takes 5. SUBSTR(x, 8, 5) can yield only 3.
        len = std::max(0L, len - charBytes(t, static_cast<int>(std::clamp(start - 1, 0L, 100000L))));
      }
      if (argc == 3 && args[2]->isConstant()) {
        const long count = constantInt(*args[2], fn, "length");
        len = std::min<long>(len, charBytes(t, static_cast<int>(std::clamp(count, 0L, 100000L))));
      }
      NodePtr n = make(ExprOp::Substr, t, std::move(args), pos);
      n->length_ = static_cast<int>(len);
      return n;
    }
    if (f == "SPACE") {
      need(1, 1);
      const long count = constantInt(*args[0], fn, "length");
      NodePtr n = make(ExprOp::Space, ExprType::Character, {}, pos);
      setLength(*n, count, pos);
      // Taken from the checked length, so a negative count gives no blanks here either.
      n->width_ = n->length_;
      return n;
    }
    if (f == "PADL" || f == "PADR") {
      need(2, 3);
      text(0);
      const long count = std::max(0L, constantInt(*args[1], fn, "length"));
      if (argc == 3) text(2);
      const ExprType t = args[0]->type();
      // The fill is not widened to match, because the evaluator copies its first character as raw
      // bytes of the result's type.
      if (argc == 3 && t != args[2]->type()) mismatch(pos, fn.raw.c_str(), *args[0], args[2].get());
      // The width operand stays in the list, so a third entry tells the evaluator that a fill was
      // given.
      NodePtr n = make(f == "PADL" ? ExprOp::Padl : ExprOp::Padr, t, std::move(args), pos);
      setLength(*n, charBytes(t, static_cast<int>(std::min(count, 100000L))), pos);
      n->width_ = static_cast<int>(count);
      return n;
    }
    if (f == "IIF") {
      need(3, 3);
      want(0, args[0]->type() == ExprType::Logical);
      if (isText(args[1]->type()) && isText(args[2]->type())) {
        // Needed because the evaluator returns the chosen branch's own value, which must have the
        // type declared for the whole node.
        unifyTexts(args[1], args[2], pos);
      } else if (args[1]->type() != args[2]->type()) {
        mismatch(pos, "IIF", *args[1], args[2].get());
      }
      // The longer branch sets the length, so that either one fits a key.
      const int len = std::max(args[1]->length_, args[2]->length_);
      const ExprType t = args[1]->type();
      NodePtr n = make(ExprOp::Iif, t, std::move(args), pos);
      n->length_ = len;
      return n;
    }
    fail(ExprError::UnknownFunction, pos, "unknown function " + fn.raw + "()");
  }

  ExprSource& source_;
  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  int nesting_ = 0;
};

}  // namespace

Expression::Expression(std::string source, std::unique_ptr<ExprNode> root)
    : source_(std::move(source)), root_(std::move(root)) {}

// Defined here, where ExprNode is a complete type, as deleting the tree requires.
Expression::~Expression() = default;

ExprType Expression::type() const { return root_->type(); }

// Size of the result in bytes, the same for every record. Texts use the length declared while
// parsing, which is 0 for a memo field.
int Expression::length() const {
  switch (root_->type()) {
    case ExprType::Character:
    case ExprType::Wide: return root_->length_;
    case ExprType::Numeric:
    case ExprType::Date: return 8;
    case ExprType::Logical: return 1;
  }
  return 0;
}

const ExprValue& Expression::evaluate() { return root_->eval(); }

bool Expression::isTrue() {
  const ExprValue& v = root_->eval();
  return v.type == ExprType::Logical && v.logical;
}

// Builds an index key of fixed width from the current record, reusing the caller's string.
void Expression::evaluateKey(std::string& key) {
  const ExprValue& v = root_->eval();
  const auto len = static_cast<std::size_t>(length());
  switch (v.type) {
    case ExprType::Character:
      // Longer texts are cut and shorter ones filled with blanks: with a length of 5, "abc"
      // becomes "abc  ". A declared length of 0 gives an empty key.
      key.assign(v.text, 0, std::min(len, v.text.size()));
      key.resize(len, ' ');
      break;
    case ExprType::Wide:
      // Clearing the lowest bit keeps whole characters only. The fill below adds blanks in pairs
      // of bytes, and the resize after it supplies the last byte when the length is odd.
      key.assign(v.text, 0, std::min(len, v.text.size()) & ~std::size_t{1});
      while (key.size() + 2 <= len) key.append(" \0", 2);
      key.resize(len, '\0');
      break;
    case ExprType::Numeric:
    case ExprType::Date:
      key = cdxNumericKey(v.number);
      break;
    case ExprType::Logical:
      key.assign(1, v.logical ? 'T' : 'F');
      break;
  }
}

// On success the expression is set; on a syntax or type error it stays null and the error, byte
// position and message are filled in. Other exceptions, such as running out of memory, pass
// through to the caller. The source must outlive the expression.
ExprParseResult parseExpression(ExprSource& source, std::string_view text) {
  ExprParseResult result;
  try {
    // Tokenizing happens in the constructor and can already fail, so it has to be inside the try
    // block.
    Parser parser(source, text);
    NodePtr root = parser.parseAll();
    result.expression.reset(new Expression(std::string(text), std::move(root)));
  } catch (const ParseFailure& failure) {
    result.error = failure.error;
    result.position = failure.position;
    result.message = failure.message;
  }
  return result;
}

}  // namespace xbase

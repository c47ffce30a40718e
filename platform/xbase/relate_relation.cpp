// Relations: the tree of master and slave tables, the walk that joins them into composite
// rows, the query filter and the sort over those rows, and moving among them.
#include "platform/xbase/relate_relation.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "platform/xbase/dbf_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_context.h"

namespace xbase {

namespace {

bool sameAlias(std::string_view a, std::string_view b) {
  while (!b.empty() && b.back() == ' ') b.remove_suffix(1);
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The kind of key a value makes: text, an ordered number (numbers and dates share the
// 8-byte form), or a logical.
int keyKind(ExprType t) {
  switch (t) {
    case ExprType::Character:
    case ExprType::Wide: return 0;
    case ExprType::Numeric:
    case ExprType::Date: return 1;
    case ExprType::Logical: return 2;
  }
  return 3;
}

// Selects a tag on a table for the length of a scope, then gives back the selection the
// caller had.
class TagScope {
 public:
  TagScope(Table& table, Tag* tag) : table_(table), saved_(table.selectedTag()) { table.selectTag(tag); }
  ~TagScope() { table_.selectTag(saved_); }
  TagScope(const TagScope&) = delete;
  TagScope& operator=(const TagScope&) = delete;

 private:
  Table& table_;
  Tag* saved_;
};

}  // namespace

// ---------------------------------------------------------------------------- nodes

RelateNode::RelateNode(Relation& relation, RelateNode* parent, Table& table)
    : relation_(relation), parent_(parent), table_(table) {}

RelateNode::~RelateNode() = default;

std::string RelateNode::alias() const { return table_.alias(); }
int RelateNode::fieldIndex(std::string_view name) const { return table_.fieldIndex(name); }
ExprFieldInfo RelateNode::fieldInfo(int index) const { return table_.fieldInfo(index); }
const char* RelateNode::fieldData(int index) const { return table_.fieldData(index); }
bool RelateNode::recordDeleted() const { return table_.recordDeleted(); }
long RelateNode::recordNumber() const { return table_.recordNumber(); }
std::string RelateNode::memoText(int index) const { return table_.memoText(index); }

ExprSource* RelateNode::relatedSource(std::string_view alias) {
  for (RelateNode* node : relation_.order_)
    if (sameAlias(node->alias(), alias)) return node;
  return nullptr;
}

// ---------------------------------------------------------------------------- tree

Relation::Relation(Table& master) : root_(std::make_unique<RelateNode>(*this, nullptr, master)) {
  order_.push_back(root_.get());
}

Relation::~Relation() {
  // Expressions read the nodes: they go first.
  query_.reset();
  sort_.reset();
}

Table& Relation::master() { return root_->table(); }

int Relation::error(int code, const std::string& text) { return master().context().error(code, text); }

void Relation::collectNodes(RelateNode& node, std::vector<RelateNode*>& out) {
  out.push_back(&node);
  for (auto& s : node.slaves_) collectNodes(*s, out);
}

std::vector<Table*> Relation::tables() {
  std::vector<Table*> out;
  for (RelateNode* n : order_) out.push_back(&n->table());
  return out;
}

void Relation::invalidate() {
  query_.reset();
  sort_.reset();
  built_ = false;
  rows_.clear();
  rowCount_ = 0;
  pos_ = -1;
}

RelateNode* Relation::createSlave(RelateNode& parent, Table& slave, const char* masterExpr, Tag* slaveTag) {
  if (!masterExpr) {
    error(e4parm, "relate4createSlave: no master expression");
    return nullptr;
  }
  for (RelateNode* n : order_) {
    if (&n->table() == &slave) {
      error(e4parm, "relate4createSlave: table " + slave.alias() + " is already part of the relation");
      return nullptr;
    }
  }
  if (slaveTag && &slaveTag->table() != &slave) {
    error(e4parm, "relate4createSlave: tag " + slaveTag->name() + " belongs to another table");
    return nullptr;
  }
  ExprParseResult parsed = parseExpression(parent, masterExpr);
  if (!parsed.expression) {
    error(e4expr, std::string("Relation expression \"") + masterExpr + "\": " + parsed.message);
    return nullptr;
  }
  const ExprType type = parsed.expression->type();
  if (slaveTag ? keyKind(type) != keyKind(slaveTag->keyType()) : type != ExprType::Numeric) {
    error(e4expr, std::string("Relation expression \"") + masterExpr + "\": its type does not match " +
                      (slaveTag ? "the key of tag " + slaveTag->name() : std::string("a record number")));
    return nullptr;
  }
  invalidate();
  auto node = std::make_unique<RelateNode>(*this, &parent, slave);
  node->masterExpr_ = std::move(parsed.expression);
  node->slaveTag_ = slaveTag;
  RelateNode* raw = node.get();
  parent.slaves_.push_back(std::move(node));
  order_.clear();
  collectNodes(*root_, order_);
  return raw;
}

void Relation::removeSlave(RelateNode& node, std::vector<Table*>* tables) {
  RelateNode* parent = node.parent();
  if (!parent) return;
  invalidate();
  if (tables) {
    std::vector<RelateNode*> gone;
    collectNodes(node, gone);
    for (RelateNode* n : gone) tables->push_back(&n->table());
  }
  auto& list = parent->slaves_;
  list.erase(std::remove_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &node; }),
             list.end());
  order_.clear();
  collectNodes(*root_, order_);
}

int Relation::setType(RelateNode& node, int type) {
  if (type != relate4exact && type != relate4scan && type != relate4approx)
    return error(e4parm, "relate4type: unknown relation type " + std::to_string(type));
  const int old = node.type_;
  if (old != type) invalidate();
  node.type_ = type;
  return old;
}

// ---------------------------------------------------------------------------- query, sort

namespace {

// Parses `text` against the master node for a check. An alias of a slave not made yet is
// accepted here (the walk parses again and reports it then); anything else is an error.
bool acceptable(const ExprParseResult& r) {
  return r.expression || (r.error == ExprError::UnknownField && r.message.rfind("unknown alias", 0) == 0);
}

}  // namespace

int Relation::setQuery(const char* text) {
  std::string t = text ? text : "";
  if (t.find_first_not_of(' ') != std::string::npos) {
    const ExprParseResult r = parseExpression(*root_, t);
    if (!acceptable(r)) return error(e4expr, "Query \"" + t + "\": " + r.message);
    if (r.expression && r.expression->type() != ExprType::Logical)
      return error(e4expr, "Query \"" + t + "\": not a logical expression");
  } else {
    t.clear();
  }
  invalidate();
  queryText_ = std::move(t);
  return 0;
}

int Relation::setSort(const char* text) {
  std::string t = text ? text : "";
  if (t.find_first_not_of(' ') != std::string::npos) {
    const ExprParseResult r = parseExpression(*root_, t);
    if (!acceptable(r)) return error(e4expr, "Sort \"" + t + "\": " + r.message);
  } else {
    t.clear();
  }
  invalidate();
  sortText_ = std::move(t);
  return 0;
}

int Relation::compile() {
  if (!queryText_.empty() && !query_) {
    ExprParseResult r = parseExpression(*root_, queryText_);
    if (!r.expression) return error(e4expr, "Query \"" + queryText_ + "\": " + r.message);
    if (r.expression->type() != ExprType::Logical)
      return error(e4expr, "Query \"" + queryText_ + "\": not a logical expression");
    query_ = std::move(r.expression);
  }
  if (!sortText_.empty() && !sort_) {
    ExprParseResult r = parseExpression(*root_, sortText_);
    if (!r.expression) return error(e4expr, "Sort \"" + sortText_ + "\": " + r.message);
    sort_ = std::move(r.expression);
  }
  return 0;
}

// ---------------------------------------------------------------------------- walk

int Relation::positionSlave(RelateNode& node, long recNo) {
  Table& t = node.table();
  if (recNo <= 0) {
    const int rc = t.goEof();
    return rc == r4eof ? 0 : rc;
  }
  return t.go(recNo);
}

int Relation::matches(RelateNode& node, std::vector<long>& out) {
  out.clear();
  RelateNode* parent = node.parent();
  Table& slave = node.table();
  // A parent without a record (end of file) has no slave records either.
  if (parent->table().eof() || parent->table().recNo() < 1) return 0;
  const ExprValue& value = node.masterExpr_->evaluate();
  if (!node.slaveTag_) {
    const long recNo = static_cast<long>(value.number);
    if (recNo >= 1 && recNo <= slave.recCount()) out.push_back(recNo);
    return 0;
  }
  Tag& tag = *node.slaveTag_;
  std::string key = tag.keyFromValue(value);
  if (key.size() > static_cast<size_t>(tag.keyLength())) key.resize(static_cast<size_t>(tag.keyLength()));
  TagScope scope(slave, &tag);
  int rc = slave.seek(key);
  if (rc == r4after && node.type_ == relate4approx) {
    out.push_back(slave.recNo());
    return 0;
  }
  if (rc != 0) return rc == r4after || rc == r4eof ? 0 : rc;
  out.push_back(slave.recNo());
  if (node.type_ != relate4scan) return 0;
  std::string current;
  while (true) {
    rc = slave.skip(1);
    if (rc == r4eof || slave.eof()) return 0;
    if (rc != 0) return rc;
    if (!slave.tagKey(&tag, &current) || current.compare(0, key.size(), key) != 0) return 0;
    out.push_back(slave.recNo());
  }
}

int Relation::joinFrom(size_t nodeIndex, std::vector<long>& recNos) {
  if (nodeIndex == order_.size()) {
    if (query_ && !query_->isTrue()) return 0;
    rows_.insert(rows_.end(), recNos.begin(), recNos.end());
    ++rowCount_;
    return 0;
  }
  RelateNode& node = *order_[nodeIndex];
  std::vector<long> found;
  if (const int rc = matches(node, found)) return rc;
  if (found.empty()) found.push_back(0);
  for (long recNo : found) {
    if (const int rc = positionSlave(node, recNo)) return rc;
    recNos[nodeIndex] = recNo;
    if (const int rc = joinFrom(nodeIndex + 1, recNos)) return rc;
  }
  return 0;
}

int Relation::walk() {
  if (built_ && retain_) return 0;
  invalidate();
  if (const int rc = compile()) return rc;
  Table& m = master();
  std::vector<long> recNos(order_.size(), 0);
  int rc = m.top();
  while (rc == 0 && !m.eof()) {
    recNos[0] = m.recNo();
    if (const int jrc = joinFrom(1, recNos)) return jrc;
    // The join moved the master's slaves only; the master stays on its record.
    rc = m.skip(1);
  }
  if (rc != 0 && rc != r4eof) return rc;
  if (sort_) {
    const size_t width = order_.size();
    std::vector<std::string> keys(rowCount_);
    for (size_t row = 0; row < rowCount_; ++row) {
      if (const int prc = positionRow(row)) return prc;
      sort_->evaluateKey(keys[row]);
      // UTF-16LE units compare as numbers only high byte first.
      if (sort_->type() == ExprType::Wide)
        for (size_t i = 0; i + 1 < keys[row].size(); i += 2) std::swap(keys[row][i], keys[row][i + 1]);
    }
    std::vector<size_t> perm(rowCount_);
    std::iota(perm.begin(), perm.end(), size_t{0});
    std::stable_sort(perm.begin(), perm.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<long> sorted;
    sorted.reserve(rows_.size());
    for (size_t row : perm)
      sorted.insert(sorted.end(), rows_.begin() + static_cast<long>(row * width),
                    rows_.begin() + static_cast<long>((row + 1) * width));
    rows_.swap(sorted);
  }
  built_ = true;
  return 0;
}

int Relation::positionRow(size_t row) {
  const size_t width = order_.size();
  const long* recNos = rows_.data() + row * width;
  if (const int rc = master().go(recNos[0])) return rc;
  for (size_t i = 1; i < width; ++i)
    if (const int rc = positionSlave(*order_[i], recNos[i])) return rc;
  return 0;
}

int Relation::positionEof() {
  for (RelateNode* n : order_) {
    const int rc = n->table().goEof();
    if (rc != r4eof && rc != 0) return rc;
  }
  return r4eof;
}

// ---------------------------------------------------------------------------- moves

int Relation::top() {
  if (const int rc = walk()) {
    pos_ = -1;
    return rc;
  }
  if (rowCount_ == 0) {
    pos_ = 0;
    return positionEof();
  }
  pos_ = 0;
  return positionRow(0);
}

int Relation::bottom() {
  if (const int rc = walk()) {
    pos_ = -1;
    return rc;
  }
  if (rowCount_ == 0) {
    pos_ = 0;
    return positionEof();
  }
  pos_ = static_cast<long>(rowCount_) - 1;
  return positionRow(rowCount_ - 1);
}

int Relation::skip(long count) {
  if (!built_ || pos_ < 0) return error(e4info, "relate4skip: the relation has no position (relate4top first)");
  if (count < 0 && !skipEnabled_)
    return error(e4info, "relate4skip: skipping backwards needs relate4skipEnable");
  const long rows = static_cast<long>(rowCount_);
  const long target = pos_ + count;
  if (target >= rows) {
    pos_ = rows;
    return positionEof();
  }
  if (target < 0) {
    if (rows == 0) {
      pos_ = 0;
      positionEof();
      return r4bof;
    }
    pos_ = 0;
    const int rc = positionRow(0);
    return rc ? rc : r4bof;
  }
  pos_ = target;
  return positionRow(static_cast<size_t>(target));
}

bool Relation::eof() const { return !built_ || pos_ < 0 || pos_ >= static_cast<long>(rowCount_); }

int Relation::doAll() {
  std::vector<long> found;
  for (size_t i = 1; i < order_.size(); ++i) {
    RelateNode& node = *order_[i];
    if (const int rc = matches(node, found)) return rc;
    if (const int rc = positionSlave(node, found.empty() ? 0 : found.front())) return rc;
  }
  return 0;
}

}  // namespace xbase

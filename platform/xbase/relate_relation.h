// Relations (RELATE4): a master table, slave tables joined to it through a master
// expression and a slave tag, a query filter and a sort order over the composite rows.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbfcore.h"
#include "platform/xbase/expr_parser.h"
#include "platform/xbase/expr_source.h"

namespace xbase {

class Relation;
class Table;
class Tag;

// One table of a relation tree: the master (the root) or a slave. The expressions of the
// relation read the tables through these nodes, which also answer "ALIAS->FIELD" with
// any table of the tree.
class RelateNode : public ExprSource {
 public:
  RelateNode(Relation& relation, RelateNode* parent, Table& table);
  ~RelateNode() override;
  RelateNode(const RelateNode&) = delete;
  RelateNode& operator=(const RelateNode&) = delete;

  Relation& relation() { return relation_; }
  RelateNode* parent() { return parent_; }
  Table& table() { return table_; }
  const std::vector<std::unique_ptr<RelateNode>>& slaves() const { return slaves_; }

  // ExprSource, forwarded to the table; relatedSource looks through the whole tree.
  std::string alias() const override;
  int fieldIndex(std::string_view name) const override;
  ExprFieldInfo fieldInfo(int index) const override;
  const char* fieldData(int index) const override;
  bool recordDeleted() const override;
  long recordNumber() const override;
  std::string memoText(int index) const override;
  ExprSource* relatedSource(std::string_view alias) override;

 private:
  friend class Relation;

  Relation& relation_;
  RelateNode* parent_;            // null for the master
  Table& table_;
  std::vector<std::unique_ptr<RelateNode>> slaves_;  // in creation order
  // Slave side: how the parent's current record finds this table's records.
  std::unique_ptr<Expression> masterExpr_;  // parsed against the parent node
  Tag* slaveTag_ = nullptr;       // null: the master expression is a record number
  int type_ = relate4exact;
};

// The relation itself. It owns its tree of nodes, never the tables (relate4free with
// closeFiles closes them). Every table of the tree must stay open while the relation is
// used; a table may appear once in a tree.
//
// Top and bottom walk the master (its selected tag, else record order), join the slaves
// for each master record, keep the composite rows the query accepts and sort them by the
// sort expression (stable: ties keep the walk's order). Skip moves over those rows and
// positions every table of the tree on the row's records; a slave without a matching
// record stands at end of file with a blank record.
class Relation {
 public:
  explicit Relation(Table& master);
  ~Relation();
  Relation(const Relation&) = delete;
  Relation& operator=(const Relation&) = delete;

  RelateNode& root() { return *root_; }
  Table& master();

  // Adds a slave of `parent` (a node of this tree): `masterExpr` is evaluated on the
  // parent's record and sought in `slaveTag` of `slave` (null: taken as the slave's record
  // number). Null, with the error reported, on a bad expression or argument.
  RelateNode* createSlave(RelateNode& parent, Table& slave, const char* masterExpr, Tag* slaveTag);
  // Removes a slave node and its subtree; the tables of the subtree, when `tables` is given,
  // are appended to it.
  void removeSlave(RelateNode& node, std::vector<Table*>* tables);
  // Every table of the tree, master first, parents before their slaves.
  std::vector<Table*> tables();

  // relate4exact, relate4scan or relate4approx: the previous type, or e4parm.
  int setType(RelateNode& node, int type);
  // Empty text: no filter / natural order. A text that does not parse: e4expr, reported,
  // and the previous setting stays.
  int setQuery(const char* text);
  int setSort(const char* text);
  void enableSkip(bool enable) { skipEnabled_ = enable; }
  // Keep the rows of the last walk for the following top/bottom calls (until the query,
  // the sort or the tree changes) instead of walking the tables again.
  void setRetain(bool retain) { retain_ = retain; }

  // r4success on a row; r4eof when there is none (tables at end of file); errors as
  // negative codes.
  int top();
  int bottom();
  // Moves `count` rows (backwards only with skipping enabled): r4success, r4eof past the
  // last row (tables at end of file), r4bof before the first (on the first row).
  int skip(long count);
  bool eof() const;
  // Positions every slave for the master's current record (first match of scan slaves).
  int doAll();

 private:
  friend class RelateNode;  // aliases are looked up in order_

  int error(int code, const std::string& text);
  void invalidate();                   // forget the rows and compiled query and sort
  int compile();                       // parses query and sort against the current tree
  int walk();                          // builds rows_
  int joinFrom(size_t nodeIndex, std::vector<long>& recNos);
  int matches(RelateNode& node, std::vector<long>& out);
  int positionSlave(RelateNode& node, long recNo);
  int positionRow(size_t row);
  int positionEof();
  void collectNodes(RelateNode& node, std::vector<RelateNode*>& out);

  std::unique_ptr<RelateNode> root_;
  std::vector<RelateNode*> order_;      // master first, parents before slaves
  std::string queryText_;               // empty: every row
  std::string sortText_;                // empty: walk order
  std::unique_ptr<Expression> query_;   // compiled from queryText_ when walked
  std::unique_ptr<Expression> sort_;
  bool skipEnabled_ = false;
  bool retain_ = false;
  bool built_ = false;                  // rows_ holds a walk
  std::vector<long> rows_;              // order_.size() record numbers a row; 0: no match
  size_t rowCount_ = 0;
  long pos_ = -1;                       // current row; rowCount_ at end; -1 before top
};

}  // namespace xbase

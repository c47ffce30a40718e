// The relate4* C functions: relations over a master table and its slaves. A RELATE4 handle
// is a node of a relation's tree; the master's node stands for the whole relation.
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "dbfcore.h"
#include "platform/xbase/dbf_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/relate_relation.h"
#include "platform/xbase/xbase_context.h"

using xbase::RelateNode;
using xbase::Relation;
using xbase::Table;

namespace {

// Nodes handed out and not freed yet: a freed or foreign handle is refused, not followed.
std::mutex liveMutex;
std::set<const void*> liveNodes;

void remember(RelateNode* node) {
  std::lock_guard<std::mutex> g(liveMutex);
  liveNodes.insert(node);
}

void forget(RelateNode& node) {
  std::lock_guard<std::mutex> g(liveMutex);
  std::vector<RelateNode*> pending{&node};
  while (!pending.empty()) {
    RelateNode* n = pending.back();
    pending.pop_back();
    liveNodes.erase(n);
    for (const auto& s : n->slaves()) pending.push_back(s.get());
  }
}

RelateNode* node(RELATE4* r) {
  if (!r) return nullptr;
  std::lock_guard<std::mutex> g(liveMutex);
  return liveNodes.count(r) ? reinterpret_cast<RelateNode*>(r) : nullptr;
}

RELATE4* handle(RelateNode* n) { return reinterpret_cast<RELATE4*>(n); }
Table* tbl(DATA4* d) { return reinterpret_cast<Table*>(d); }

// Runs `body` on the relation of a live handle; e4parm for an unknown one, e4memory when
// memory runs out; nothing crosses the export as an exception.
template <typename F>
int onRelation(RELATE4* r, F body) {
  RelateNode* n = node(r);
  if (!n) return e4parm;
  try {
    return body(*n, n->relation());
  } catch (const std::bad_alloc&) {
    return n->relation().master().context().error(e4memory, "Out of memory in a relation");
  } catch (...) {
    return e4memory;
  }
}

// Closes each table once, as d4close does: the first failure's code, else 0.
int closeTables(const std::vector<Table*>& tables) {
  std::set<Table*> done;
  int first = 0;
  for (Table* t : tables) {
    if (!done.insert(t).second) continue;
    const int rc = t->close();
    if (rc && !first) first = rc;
    delete t;
  }
  return first;
}

}  // namespace

QN_EXPORT RELATE4* relate4init(DATA4* master) {
  if (!master) return nullptr;
  try {
    auto* relation = new Relation(*tbl(master));
    remember(&relation->root());
    return handle(&relation->root());
  } catch (...) {
    return nullptr;
  }
}

QN_EXPORT RELATE4* relate4createSlave(RELATE4* master, DATA4* slave, const char* masterExpr, TAG4* slaveTag) {
  RelateNode* parent = node(master);
  if (!parent || !slave) return nullptr;
  try {
    RelateNode* created = parent->relation().createSlave(*parent, *tbl(slave), masterExpr,
                                                         reinterpret_cast<xbase::Tag*>(slaveTag));
    if (created) remember(created);
    return handle(created);
  } catch (...) {
    return nullptr;
  }
}

QN_EXPORT int relate4type(RELATE4* r, int type) {
  return onRelation(r, [&](RelateNode& n, Relation& rel) { return rel.setType(n, type); });
}

QN_EXPORT int relate4querySet(RELATE4* r, const char* query) {
  return onRelation(r, [&](RelateNode&, Relation& rel) { return rel.setQuery(query); });
}

QN_EXPORT int relate4sortSet(RELATE4* r, const char* sort) {
  return onRelation(r, [&](RelateNode&, Relation& rel) { return rel.setSort(sort); });
}

QN_EXPORT int relate4skipEnable(RELATE4* r, int enable) {
  return onRelation(r, [&](RelateNode&, Relation& rel) {
    rel.enableSkip(enable != 0);
    return 0;
  });
}

QN_EXPORT int relate4top(RELATE4* r) {
  return onRelation(r, [](RelateNode&, Relation& rel) { return rel.top(); });
}

QN_EXPORT int relate4bottom(RELATE4* r) {
  return onRelation(r, [](RelateNode&, Relation& rel) { return rel.bottom(); });
}

QN_EXPORT int relate4skip(RELATE4* r, long count) {
  return onRelation(r, [&](RelateNode&, Relation& rel) { return rel.skip(count); });
}

QN_EXPORT int relate4eof(RELATE4* r) {
  return onRelation(r, [](RelateNode&, Relation& rel) { return rel.eof() ? 1 : 0; });
}

QN_EXPORT int relate4doAll(RELATE4* r) {
  return onRelation(r, [](RelateNode&, Relation& rel) { return rel.doAll(); });
}

QN_EXPORT int relate4retain(RELATE4* r, int flag) {
  return onRelation(r, [&](RelateNode&, Relation& rel) {
    rel.setRetain(flag != 0);
    return 0;
  });
}

QN_EXPORT int relate4free(RELATE4* r, int closeFiles) {
  if (!r) return 0;
  RelateNode* n = node(r);
  if (!n) return e4parm;
  try {
    Relation& rel = n->relation();
    std::vector<Table*> tables;
    forget(*n);
    if (n == &rel.root()) {
      if (closeFiles) tables = rel.tables();
      delete &rel;
    } else {
      rel.removeSlave(*n, closeFiles ? &tables : nullptr);
    }
    return closeTables(tables);
  } catch (...) {
    return e4memory;
  }
}

// A selection set: entity ids of one database in the order they were selected, each once.
#pragma once

#include "platform/drawkit/dk_object.h"

#include <memory>
#include <vector>

namespace dk {

class DkSelectionSet {
 public:
  explicit DkSelectionSet(DkDatabase* db = nullptr) : db_(db) {}
  DkDatabase* database() const { return db_; }
  const std::vector<DkObjectId>& ids() const { return ids_; }
  size_t numEntities() const { return ids_.size(); }
  bool isEmpty() const { return ids_.empty(); }
  bool contains(const DkObjectId& id) const;
  // False when the id is in the set already.
  bool append(const DkObjectId& id);
  bool remove(const DkObjectId& id);
  void clear() { ids_.clear(); }
  // Same entities in the same order.
  bool sameAs(const DkSelectionSet& other) const { return ids_ == other.ids_; }

 private:
  DkDatabase* db_;               // the database the ids belong to
  std::vector<DkObjectId> ids_;  // in selection order
};

using DkSelectionSetPtr = std::shared_ptr<DkSelectionSet>;

}  // namespace dk

// What an xBase expression reads from a table: its fields by name, the raw bytes of the
// current record, the deleted flag, the record number, memo text and related tables.
#pragma once

#include <string>
#include <string_view>

namespace xbase {

// A field as the expression engine sees it.
struct ExprFieldInfo {
  char type = 0;      // DBF type letter: 'C','N','F','D','L','M','I','B','Y','T','W' (UTF-16LE)
  int width = 0;      // bytes the field takes in the record
  int decimals = 0;
};

// Implemented by the table (DBF) class. An expression binds fields by index when it is
// parsed and reads them on every evaluation, so the source (and every related source it
// handed out) must outlive the compiled expression, and its field layout must not change.
class ExprSource {
 public:
  virtual ~ExprSource() = default;

  // The table's alias, compared without regard to case in "ALIAS->FIELD".
  virtual std::string alias() const = 0;

  // Index of the field called `name` (ASCII case-insensitive), or -1 when there is none.
  virtual int fieldIndex(std::string_view name) const = 0;

  // Definition of field `index` (0 <= index < field count, as fieldIndex returned it).
  virtual ExprFieldInfo fieldInfo(int index) const = 0;

  // The `fieldInfo(index).width` raw bytes of the field in the current record buffer.
  // Valid until the record buffer changes; never null.
  virtual const char* fieldData(int index) const = 0;

  // The current record carries the deletion mark.
  virtual bool recordDeleted() const = 0;

  // Number of the current record (1-based; the end-of-file record count + 1 is allowed).
  virtual long recordNumber() const = 0;

  // Text of memo field `index` ('M') in the current record, as stored (no conversion).
  virtual std::string memoText(int index) const { return {}; }

  // Another table reachable from this one by its alias, for "ALIAS->FIELD"; nullptr when
  // none. A lookup of this table's own alias may return this.
  virtual ExprSource* relatedSource(std::string_view alias) { return nullptr; }
};

}  // namespace xbase

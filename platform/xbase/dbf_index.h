// The compound index file a table has open (INDEX4) and its tags (TAG4): each tag's key
// and filter expressions compiled against the table, kept current on every record change.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dbfcore.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_tag.h"
#include "platform/xbase/expr_parser.h"

namespace xbase {

class Table;
class Index;

// One tag of the table's index: the CDX tree plus the compiled key and FOR expressions.
class Tag {
 public:
  Tag(Index& index, std::unique_ptr<CdxTag> cdx, std::unique_ptr<Expression> key,
      std::unique_ptr<Expression> filter, int uniqueCode);
  Tag(const Tag&) = delete;
  Tag& operator=(const Tag&) = delete;

  Index& index() { return index_; }
  Table& table();
  CdxTag& cdx() { return *cdx_; }
  const std::string& name() const { return cdx_->name(); }  // upper case
  const std::string& expression() const { return cdx_->expression(); }
  const std::string& filter() const { return cdx_->filter(); }  // empty when none
  int keyLength() const { return cdx_->keyLength(); }
  ExprType keyType() const { return key_->type(); }
  // 0, or the unique code: r4uniqueContinue leaves duplicates out, any other refuses them.
  int uniqueCode() const { return uniqueCode_; }
  bool descending() const { return cdx_->descending(); }

  // The key of the table's record buffer (keyLength() bytes) and whether the FOR filter
  // keeps that record in the tag.
  void currentKey(std::string* key);
  bool currentIncluded();
  // The key bytes a value of an expression becomes in this tag, as a seek takes them:
  // text as it stands (a prefix), numbers and dates in their ordered 8-byte form,
  // logicals "T"/"F". A value of another kind than the tag's gives an empty string.
  std::string keyFromValue(const ExprValue& value) const;

 private:
  Index& index_;
  std::unique_ptr<CdxTag> cdx_;
  std::unique_ptr<Expression> key_;
  std::unique_ptr<Expression> filter_;  // null when none
  int uniqueCode_;
};

// An open compound index file of a table.
class Index {
 public:
  Index(Table& table, std::string path, std::unique_ptr<CdxFile> file);
  Index(const Index&) = delete;
  Index& operator=(const Index&) = delete;

  Table& table() { return table_; }
  const std::string& path() const { return path_; }
  CdxFile& file() { return *file_; }
  const std::vector<std::unique_ptr<Tag>>& tags() const { return tags_; }
  // Case-insensitive; null when the file has no such tag.
  Tag* tag(std::string_view name);

 private:
  friend class Table;
  Table& table_;
  std::string path_;
  std::unique_ptr<CdxFile> file_;
  std::vector<std::unique_ptr<Tag>> tags_;  // in directory order
};

}  // namespace xbase

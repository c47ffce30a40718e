// A small in-memory table for the expression tests and benchmark: fields, raw records and
// related tables, read through the engine's ExprSource interface.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/xbase/expr_source.h"

namespace xbase::testing {

class FakeTable : public ExprSource {
 public:
  struct Field {
    std::string name;
    ExprFieldInfo info;
    int offset = 0;
  };

  explicit FakeTable(std::string alias) : alias_(std::move(alias)) {}

  void addField(const std::string& name, char type, int width, int decimals = 0) {
    fields_.push_back({name, {type, width, decimals}, recordWidth_});
    recordWidth_ += width;
  }

  // Appends a blank record and makes it current.
  void appendBlank() {
    records_.emplace_back(static_cast<std::size_t>(recordWidth_), ' ');
    deleted_.push_back(false);
    memos_.emplace_back();
    current_ = records_.size() - 1;
  }

  // Stores raw bytes (cut or blank-padded to the width) in a field of the current record.
  void setRaw(const std::string& name, const std::string& bytes) {
    const Field& f = fields_.at(static_cast<std::size_t>(fieldIndex(name)));
    std::string value = bytes;
    value.resize(static_cast<std::size_t>(f.info.width), ' ');
    records_[current_].replace(static_cast<std::size_t>(f.offset), value.size(), value);
  }
  void setInt32(const std::string& name, std::int32_t v) {
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &v, 4);
    setRaw(name, bytes);
  }
  void setMemo(const std::string& text) { memos_[current_] = text; }
  void setDeleted(bool deleted) { deleted_[current_] = deleted; }
  void go(int recno) { current_ = static_cast<std::size_t>(recno - 1); }
  void addRelated(FakeTable& other) { related_[other.alias_] = &other; }

  std::string alias() const override { return alias_; }
  int fieldIndex(std::string_view name) const override {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      const std::string& n = fields_[i].name;
      if (n.size() != name.size()) continue;
      bool same = true;
      for (std::size_t k = 0; k < n.size() && same; ++k)
        same = std::toupper(static_cast<unsigned char>(n[k])) == std::toupper(static_cast<unsigned char>(name[k]));
      if (same) return static_cast<int>(i);
    }
    return -1;
  }
  ExprFieldInfo fieldInfo(int index) const override { return fields_.at(static_cast<std::size_t>(index)).info; }
  const char* fieldData(int index) const override {
    return records_[current_].data() + fields_.at(static_cast<std::size_t>(index)).offset;
  }
  bool recordDeleted() const override { return deleted_[current_]; }
  long recordNumber() const override { return static_cast<long>(current_) + 1; }
  std::string memoText(int index) const override { return memos_[current_]; }
  ExprSource* relatedSource(std::string_view alias) override {
    for (auto& [name, table] : related_)
      if (name.size() == alias.size() &&
          std::equal(name.begin(), name.end(), alias.begin(), [](char a, char b) {
            return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
          }))
        return table;
    return nullptr;
  }

 private:
  std::string alias_;
  std::vector<Field> fields_;
  int recordWidth_ = 0;
  std::vector<std::string> records_;
  std::vector<bool> deleted_;
  std::vector<std::string> memos_;
  std::size_t current_ = 0;
  std::map<std::string, FakeTable*> related_;
};

}  // namespace xbase::testing

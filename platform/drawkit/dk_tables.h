// Symbol tables and their records: layers, linetypes, text styles, registered
// applications, block records; other tables' records are kept as they came.
#pragma once

#include <QString>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "dk_entities.h"
#include "dk_object.h"

namespace dk {

class DkSymbolTableRecord;

// A table ("LAYER", "LTYPE", "STYLE", "APPID", "BLOCK_RECORD", "VPORT", ...): its records in
// order. Names compare without case.
class DkSymbolTable : public DkObject {
 public:
  explicit DkSymbolTable(const QString& name) : name_(name) {}
  QString dxfName() const override { return QStringLiteral("TABLE"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkSymbolTable>(*this); }
  QString tableName() const { return name_; }

  DkObjectId getAt(const QString& name) const;
  bool has(const QString& name) const { return !getAt(name).isNull(); }
  // Adds a record (the table open for write); kDuplicateKey when the name is taken.
  DkObjectId add(std::unique_ptr<DkSymbolTableRecord> record);
  const std::vector<DkHandle>& records() const { return records_; }
  std::vector<DkHandle> ownedHandles() const override { return records_; }
  // Record ids in order, erased ones left out.
  std::vector<DkObjectId> recordIds() const;
  // The index of its records' names (DkSymbolTableRecord::setName) and its loss (a record
  // restored by undo).
  void noteRename(DkHandle record, const QString& name) const;
  void forgetNameIndex() const;

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 private:
  friend class DkDatabase;
  friend class DkDxfReader;
  // Folded names to a record of each: every record's name is a key, so a name that is none
  // names no record. Records added are indexed at the next look-up, renames at once; a hit
  // is checked against the record itself (an erase or a record that lost the name costs one
  // scan). A copy of the table, and one whose records undo restored, index again.
  struct TNameIndex {
    TNameIndex() = default;
    TNameIndex(const TNameIndex&) {}
    TNameIndex& operator=(const TNameIndex&) {
      byName.clear();
      records = size_t(-1);
      return *this;
    }
    std::mutex lock;
    std::unordered_map<QString, DkHandle> byName;
    size_t records = size_t(-1);
  };
  QString name_;                   // the table's name
  std::vector<DkHandle> records_;  // its records in file order
  mutable TNameIndex index_;
};

class DkSymbolTableRecord : public DkObject {
 public:
  QString name() const { return name_; }
  void setName(const QString& name);  // a rename; kDuplicateKey when taken
  int flags() const { return flags_; }
  void setFlags(int f) { assertWriteEnabled(); flags_ = f; }
  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 protected:
  DkSymbolTableRecord() = default;
  DkSymbolTableRecord(const DkSymbolTableRecord&) = default;
  virtual void dxfOutRecord(DkDxfOut& out) const = 0;
  virtual bool dxfInRecord(const DkDxfGroup& g) = 0;
  friend class DkDxfReader;
  QString name_;
  int flags_ = 0;
};

class DkLayerTableRecord : public DkSymbolTableRecord {
 public:
  QString dxfName() const override { return QStringLiteral("LAYER"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkLayerTableRecord>(*this); }
  bool isOff() const { return color_ < 0; }
  void setIsOff(bool off);
  bool isFrozen() const { return flags_ & 1; }
  void setIsFrozen(bool f) { setFlags(f ? flags_ | 1 : flags_ & ~1); }
  bool isLocked() const { return flags_ & 4; }
  void setIsLocked(bool l) { setFlags(l ? flags_ | 4 : flags_ & ~4); }
  int colorIndex() const { return color_ < 0 ? -color_ : color_; }
  void setColorIndex(int c);
  int trueColor() const { return trueColor_; }
  void setTrueColor(int rgb) { assertWriteEnabled(); trueColor_ = rgb; }
  QString linetype() const { return linetype_; }
  void setLinetype(const QString& name) { assertWriteEnabled(); linetype_ = name; }
  int lineWeight() const { return lineWeight_; }
  void setLineWeight(int lw) { assertWriteEnabled(); lineWeight_ = lw; }
  bool isPlottable() const { return plot_; }
  void setIsPlottable(bool p) { assertWriteEnabled(); plot_ = p; }

 protected:
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;

 private:
  int color_ = 7;  // negative when off
  int trueColor_ = -1;
  QString linetype_ = QStringLiteral("Continuous");
  int lineWeight_ = -3;  // default
  bool plot_ = true;
  DkHandle plotStyle_ = 0;
};

class DkLinetypeTableRecord : public DkSymbolTableRecord {
 public:
  QString dxfName() const override { return QStringLiteral("LTYPE"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkLinetypeTableRecord>(*this); }
  QString description;
  // Dash lengths: positive drawn, negative gaps, zero dots. Shapes and texts of complex
  // linetypes are kept as they came.
  std::vector<double> dashes;
  // The pattern's length: as the file gave it, else the sum of the dash lengths.
  double patternLength() const;
  double givenLength = -1;  // group 40 as read; -1 when not given
  DkRawGroups complexParts;

 protected:
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;
};

class DkTextStyleTableRecord : public DkSymbolTableRecord {
 public:
  QString dxfName() const override { return QStringLiteral("STYLE"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkTextStyleTableRecord>(*this); }
  double height = 0, widthFactor = 1, oblique = 0, lastHeight = 2.5;
  int generation = 0;
  QString font = QStringLiteral("txt"), bigFont;

 protected:
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;
};

class DkRegAppTableRecord : public DkSymbolTableRecord {
 public:
  QString dxfName() const override { return QStringLiteral("APPID"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkRegAppTableRecord>(*this); }

 protected:
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;
};

// A block: its entities in drawing order, base point and the layout of a space block.
class DkBlockTableRecord : public DkSymbolTableRecord {
 public:
  QString dxfName() const override { return QStringLiteral("BLOCK_RECORD"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkBlockTableRecord>(*this); }
  bool isAnonymous() const { return flags_ & 1 || name_.startsWith(QLatin1Char('*')); }
  bool isLayout() const;  // model or a paper space
  bool hasAttributeDefinitions() const;
  // Appends an entity (this record open for write); answers its id.
  DkObjectId appendEntity(std::unique_ptr<DkEntity> entity);
  const std::vector<DkHandle>& entities() const { return entities_; }
  std::vector<DkObjectId> entityIds() const;  // erased ones left out
  std::vector<DkHandle*> referenceSlots() override { return {&layout}; }
  std::vector<DkHandle> ownedHandles() const override { return entities_; }

  DkPoint3 origin;
  QString description;
  DkHandle layout = 0;
  DkHandle blockEntity = 0, endBlockEntity = 0;  // handles of the BLOCK and ENDBLK records
  int units = 0, explodable = 1, scalable = 0;
  DkRawGroups blockExtra;  // BLOCK groups this kit does not use (xref path, description)

 protected:
  void detachChildren() override { entities_.clear(); blockEntity = endBlockEntity = 0; layout = 0; }
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;

 private:
  friend class DkDatabase;
  friend class DkDxfReader;
  std::vector<DkHandle> entities_;  // owned entities in drawing order
};

// Records of the tables this kit does not model (VPORT, VIEW, UCS, DIMSTYLE).
class DkRawTableRecord : public DkSymbolTableRecord {
 public:
  explicit DkRawTableRecord(const QString& type) : type_(type) {}
  QString dxfName() const override { return type_; }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkRawTableRecord>(*this); }
  DkRawGroups groups;  // after name and flags

 protected:
  void dxfOutRecord(DkDxfOut& out) const override;
  bool dxfInRecord(const DkDxfGroup& g) override;

 private:
  QString type_;
};

}  // namespace dk

// Non-graphical objects: dictionaries, xrecords, groups, layouts, and objects of other
// kinds kept as they came.
#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "dk_entities.h"
#include "dk_object.h"

namespace dk {

// Named entries of object handles; keys compare without case, order of addition kept.
class DkDictionary : public DkObject {
 public:
  QString dxfName() const override { return QStringLiteral("DICTIONARY"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkDictionary>(*this); }
  DkObjectId getAt(const QString& key) const;
  // Stores an object under a key (dictionary open for write), replacing and erasing an
  // entry of that key. The object is added to the database when it is not in one yet.
  DkObjectId setAt(const QString& key, std::unique_ptr<DkObject> object);
  DkObjectId setAt(const QString& key, DkObjectId existing);
  bool remove(const QString& key);
  const std::vector<std::pair<QString, DkHandle>>& entries() const { return entries_; }
  // A name "*A<n>" unique in this dictionary, for anonymous entries.
  QString uniqueAnonymousKey() const;
  std::vector<DkHandle*> referenceSlots() override;
  std::vector<DkHandle> ownedHandles() const override;
  bool hardOwner = false;
  int cloning = 1;

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 private:
  friend class DkDatabase;
  friend class DkDxfReader;
  std::vector<std::pair<QString, DkHandle>> entries_;  // key and object, in order
};

class DkXrecord : public DkObject {
 public:
  QString dxfName() const override { return QStringLiteral("XRECORD"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkXrecord>(*this); }
  const DkResBufChain& data() const { return data_; }
  void setData(const DkResBufChain& chain) { assertWriteEnabled(); data_ = chain; }
  int cloning = 1;

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 private:
  DkResBufChain data_;  // the values in order
  int readState_ = 0;   // reading: 0 before the marker, 1 cloning flag may follow, 2 data
};

class DkGroup : public DkObject {
 public:
  QString dxfName() const override { return QStringLiteral("GROUP"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkGroup>(*this); }
  void append(DkObjectId id) { assertWriteEnabled(); members.push_back(id.handle); }
  std::vector<DkHandle*> referenceSlots() override;
  QString description;
  bool anonymous = false, selectable = true;
  std::vector<DkHandle> members;

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;
};

// A layout with its plot settings; the settings this kit does not use are kept as read.
class DkLayout : public DkObject {
 public:
  QString dxfName() const override { return QStringLiteral("LAYOUT"); }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkLayout>(*this); }
  std::vector<DkHandle*> referenceSlots() override { return {&blockRecord, &lastViewport}; }
  QString name;
  int tabOrder = 0, layoutFlags = 1;
  DkHandle blockRecord = 0, lastViewport = 0;
  // Plot settings.
  QString plotDevice = QStringLiteral("none_device"), paperName = QStringLiteral("ISO_A3_(420.00_x_297.00_MM)");
  QString plotSettingsName;
  double paperWidth = 420, paperHeight = 297;
  // Unprintable margins of the paper, millimetres (written for settings made here).
  double marginLeft = 0, marginBottom = 0, marginRight = 0, marginTop = 0;
  int plotFlags = 688, plotUnits = 1, plotRotation = 0, plotType = 5;
  int stdScaleType = 0;  // 16: 1:1; 0: none given (not written)
  DkPoint3 limMin, limMax{420, 297, 0}, insertionBase, extMin, extMax;
  DkRawGroups plotExtra;  // plot-setting groups not named above, in order

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 private:
  int part_ = 0;  // reading: 0 plot settings, 1 layout
};

// An object of a kind this kit does not model, kept with all its groups as they came.
class DkRawObject : public DkObject {
 public:
  explicit DkRawObject(const QString& type) : type_(type) {}
  QString dxfName() const override { return type_; }
  std::unique_ptr<DkObject> clone() const override { return std::make_unique<DkRawObject>(*this); }
  bool writesCommonGroups() const override { return false; }
  DkRawGroups groups;  // every group after the handle

  void dxfOutFields(DkDxfOut& out) const override;
  bool dxfInField(const DkDxfGroup& g) override;

 private:
  QString type_;
};

}  // namespace dk

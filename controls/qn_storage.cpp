// Saving and loading model objects, and the ini storage.
#include "controls/qn_storage.h"

#include "common/text/text_routines.h"

#include <QMetaProperty>

#include <exception>

namespace qn {

namespace {

QString UpperName(const QMetaProperty& p) { return QString::fromLatin1(p.name()).toUpper(); }
QString ListItemKey(int index) { return QStringLiteral("ID_%1").arg(index); }

class TIniStorageKey : public TQnStorageKey {
 public:
  TIniStorageKey(TIniStorage& storage, QString tableName, QString section)
      : Storage(storage), TableName(std::move(tableName)), Section(std::move(section)) {}

  QString ReadString(const QString& fieldName, const QString& defaultValue) override {
    return Ini().ReadString(Section, fieldName, defaultValue);
  }
  int ReadInteger(const QString& fieldName, int defaultValue) override {
    bool ok = false;
    const int value = Ini().ReadString(Section, fieldName, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
  }
  double ReadFloat(const QString& fieldName, double defaultValue) override {
    return StrToFloatDot(Ini().ReadString(Section, fieldName, QString()).trimmed(), defaultValue);
  }
  void WriteString(const QString& fieldName, const QString& value) override {
    Ini().WriteString(Section, fieldName, value);
    Storage.SetModified();
  }
  void WriteInteger(const QString& fieldName, int value) override { WriteString(fieldName, QString::number(value)); }
  void WriteFloat(const QString& fieldName, double value) override { WriteString(fieldName, FloatToStrDot(value)); }

 private:
  TMemIniFile& Ini() { return *Storage.Ini(); }
  TIniStorage& Storage;
  QString TableName;  // what the section is named after
  QString Section;
};

}  // namespace

// --- objects ------------------------------------------------------------------------------

bool TQnObject::SaveTo(TQnStorage& storage) {
  const QString id = GetId();
  if (id.isEmpty()) return false;
  std::unique_ptr<TQnStorageKey> key = storage.OpenKey(metaObject(), id, false);
  if (!key) return false;
  key->WriteString(QStringLiteral("ID"), id);
  PropertyIterator(metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    const QString name = UpperName(p);
    const QVariant value = p.read(this);
    switch (PropKind(p)) {
      case TPropKind::Integer:
      case TPropKind::Int64:
        key->WriteInteger(name, value.toInt());
        break;
      case TPropKind::Enumeration:
        key->WriteInteger(name, value.toBool() ? 1 : 0);
        break;
      case TPropKind::Float:
        key->WriteFloat(name, value.toDouble());
        break;
      case TPropKind::String:
        key->WriteString(name, value.toString());
        break;
      case TPropKind::Object: {
        QObject* sub = value.value<QObject*>();
        if (auto* obj = qobject_cast<TQnObject*>(sub)) {
          key->WriteString(name, obj->GetId());
          if (!obj->IsReference()) obj->SaveTo(storage);
        } else if (auto* list = qobject_cast<TQnObjList*>(sub)) {
          key->WriteString(name, list->GetId());
          list->SaveTo(storage);
        }
        break;
      }
      case TPropKind::Unknown:
        RaiseUnknownKind(QString::fromLatin1(p.name()));
    }
  });
  return true;
}

bool TQnObject::LoadFrom(const QString& id, TQnStorage& storage) {
  SetStorageClass(storage.ClassType());
  if (id.isEmpty()) return false;
  std::unique_ptr<TQnStorageKey> key = storage.OpenKey(metaObject(), id, true);
  if (!key) return false;
  FId = id;
  PropertyIterator(metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    const QString name = UpperName(p);
    const QVariant current = p.read(this);
    switch (PropKind(p)) {
      case TPropKind::Integer:
      case TPropKind::Int64:
        p.write(this, key->ReadInteger(name, current.toInt()));
        break;
      case TPropKind::Enumeration:
        p.write(this, key->ReadInteger(name, current.toBool() ? 1 : 0) != 0);
        break;
      case TPropKind::Float:
        p.write(this, key->ReadFloat(name, current.toDouble()));
        break;
      case TPropKind::String:
        p.write(this, key->ReadString(name, current.toString()));
        break;
      case TPropKind::Object:
        if (auto* sub = qobject_cast<TQnObjectBase*>(current.value<QObject*>()))
          sub->LoadFrom(key->ReadString(name, QString()), storage);
        break;
      case TPropKind::Unknown:
        RaiseUnknownKind(QString::fromLatin1(p.name()));
    }
  });
  return true;
}

bool TQnObjList::SaveTo(TQnStorage& storage) {
  // A list made without a base class has no key to be kept under.
  if (!FBaseClass) return false;
  const QString id = GetId();
  std::unique_ptr<TQnStorageKey> key = storage.OpenListKey(FBaseClass, id, false);
  if (!key) return false;
  for (int i = 0; i < Count(); ++i) {
    key->WriteString(ListItemKey(i), FList[size_t(i)]->GetId());
    FList[size_t(i)]->SaveTo(storage);
  }
  key->WriteString(ListItemKey(Count()), QString());
  return true;
}

// A load only reads: the end mark is already there from the save, so writing it again
// would rewrite the whole file on every load.
bool TQnObjList::LoadFrom(const QString& id, TQnStorage& storage) {
  Clear();
  SetStorageClass(storage.ClassType());
  if (id.isEmpty() || !FBaseClass) return false;
  std::unique_ptr<TQnStorageKey> key = storage.OpenListKey(FBaseClass, id, true);
  if (!key) return false;
  FId = id;
  for (int i = 0;; ++i) {
    const QString itemId = key->ReadString(ListItemKey(i), QString());
    if (itemId.isEmpty()) break;
    Add()->LoadFrom(itemId, storage);
  }
  return true;
}

// --- the ini storage ---------------------------------------------------------------------

TIniStorage::TIniStorage(TQnStorageClass classType)
    : TQnStorage(classType), uncaughtAtCreation_(std::uncaught_exceptions()) {}

// A storage left by an exception (an unhandled property kind half-way through an object)
// keeps the file as it was rather than writing half an object.
TIniStorage::~TIniStorage() {
  if (ini_ && modified_ && std::uncaught_exceptions() == uncaughtAtCreation_) IniUpdateFile(*ini_);
}

bool TIniStorage::Connect() {
  if (fileName_.isEmpty()) return false;
  ini_ = CreateMemIni(fileName_);
  return true;
}

std::unique_ptr<TQnStorageKey> TIniStorage::MakeKey(const QString& table, const QString& id, bool onlyIfExists) {
  if (!ini_) return nullptr;
  const QString section = table + QLatin1Char('_') + id;
  if (onlyIfExists && !ini_->SectionExists(section)) return nullptr;
  return std::make_unique<TIniStorageKey>(*this, table, section);
}

std::unique_ptr<TQnStorageKey> TIniStorage::OpenKey(TQnObjectClass cls, const QString& id, bool onlyIfExists) {
  return MakeKey(ClearClassName(ClassNameOf(cls)), id, onlyIfExists);
}

std::unique_ptr<TQnStorageKey> TIniStorage::OpenListKey(TQnObjectClass cls, const QString& id, bool onlyIfExists) {
  return MakeKey(QStringLiteral("List_") + ClassNameOf(cls), id, onlyIfExists);
}

}  // namespace qn

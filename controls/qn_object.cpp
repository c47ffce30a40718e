// The object model on Qt's meta-object system.
#include "controls/qn_object.h"

#include "common/text/text_routines.h"
#include "controls/qn_obj_editors.h"
#include "controls/qn_storage.h"

#include <QMetaProperty>

#include <mutex>

namespace qn {

namespace {

// Descriptions by "<class name>.<property id>"; live until the process ends.
std::map<QString, std::unique_ptr<TPropertyData>>& Registry() {
  static std::map<QString, std::unique_ptr<TPropertyData>> registry;
  static std::once_flag declared;
  std::call_once(declared, [] {
    auto& slot = registry[QString::fromLatin1(TQnReference::staticMetaObject.className()) + QStringLiteral(".Name")];
    slot = std::make_unique<TPropertyData>();
    TPropertyData& name = *slot;
    name.Desc = QStringLiteral("Identificativo");
    name.Group = QStringLiteral("Generali");
    name.Len = 64;
  });
  return registry;
}

QString RegistryKey(TQnObjectClass cls, const QString& propId) {
  return QString::fromLatin1(cls->className()) + QLatin1Char('.') + propId;
}

bool Inherits(TQnObjectClass cls, TQnObjectClass ancestor) { return cls && cls->inherits(ancestor); }

bool IsSubObjectClass(TQnObjectClass cls) {
  return Inherits(cls, &TQnObject::staticMetaObject) || Inherits(cls, &TQnObjList::staticMetaObject);
}

// The property of that name, own class first then the ancestors, ignoring case.
int FindProperty(const QMetaObject* mo, const QString& name) {
  for (const QMetaObject* c = mo; c; c = c->superClass())
    for (int i = c->propertyOffset(); i < c->propertyCount(); ++i)
      if (QString::fromLatin1(c->property(i).name()).compare(name, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

// The id under which a property's description is kept: its last "QnId:<name>" class info.
QString PropertyId(TQnObjectClass cls, const QString& name) {
  QString id = name;
  const QByteArray tag = "QnId:" + name.toLatin1();
  for (int i = 0; i < cls->classInfoCount(); ++i)
    if (tag == cls->classInfo(i).name()) id = QString::fromUtf8(cls->classInfo(i).value());
  return id;
}

// Splits "Head[2].Rest": the head without brackets, the index (-1 without, 0 when not a
// number) and the rest (at most 255 characters).
void SplitPath(const QString& path, QString& head, int& index, QString& rest) {
  const qsizetype dot = path.indexOf(QLatin1Char('.'));
  head = path.left(dot);
  rest = path.mid(dot + 1, 255);
  index = -1;
  const qsizetype open = head.indexOf(QLatin1Char('['));
  const qsizetype close = open < 0 ? -1 : head.indexOf(QLatin1Char(']'), open + 1);
  if (close > open) {
    index = StrToIntTrim(head.mid(open + 1, close - open - 1), 0);
    head.remove(open, close - open + 1);
  }
}

}  // namespace

void RaiseUnknownKind(const QString& propertyName) {
  throw EQnError(QStringLiteral("TypeKind unknown: %1").arg(propertyName));
}

// --- class operations -------------------------------------------------------------------

TPropertyData& GetProp(TQnObjectClass cls, const QString& propId) {
  auto& registry = Registry();
  for (const QMetaObject* c = cls; c; c = c->superClass()) {
    const auto it = registry.find(RegistryKey(c, propId));
    if (it != registry.end()) return *it->second;
  }
  auto& slot = registry[RegistryKey(cls, propId)];
  slot = std::make_unique<TPropertyData>();
  return *slot;
}

TPropertyData& SetProp(TQnObjectClass cls, const QString& propId, const QString& desc, const QString& group, int len) {
  TPropertyData& data = GetProp(cls, propId);
  data.Desc = desc;
  data.Group = group;
  data.Len = len;
  return data;
}

void SetTitle(TQnObjectClass cls, const QString& title) { GetProp(cls, QStringLiteral("*")).Desc = title; }

QString GetTitle(TQnObjectClass cls) {
  if (!cls) return QString();  // a list made without a base class
  const QString title = GetProp(cls, QStringLiteral("*")).Desc;
  return title.isEmpty() ? ClassNameOf(cls) : title;
}

QString ClassNameOf(TQnObjectClass cls) {
  return cls ? QString::fromLatin1(cls->className()).section(QStringLiteral("::"), -1) : QString();
}

QString ClearClassName(const QString& className) {
  const QString name = className.section(QStringLiteral("::"), -1);
  return name.startsWith(QLatin1Char('T')) ? name.mid(1) : name;
}

bool IsReservedProperty(TQnObjectClass cls, const QString& name) {
  for (int i = 0; i < cls->classInfoCount(); ++i)
    if (qstrcmp(cls->classInfo(i).name(), "QnReserved") == 0 &&
        QString::fromLatin1(cls->classInfo(i).value()).split(QLatin1Char(',')).contains(name))
      return true;
  return false;
}

TPropKind PropKind(const QMetaProperty& prop) {
  const QMetaType type = prop.metaType();
  switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
      return TPropKind::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return TPropKind::Int64;
    case QMetaType::Bool:
      return TPropKind::Enumeration;
    case QMetaType::Double:
    case QMetaType::Float:
      return TPropKind::Float;
    case QMetaType::QString:
      return TPropKind::String;
    default:
      break;
  }
  if (type.flags().testFlag(QMetaType::PointerToQObject)) return TPropKind::Object;
  return TPropKind::Unknown;
}

void PropertyIterator(TQnObjectClass cls, const TPropertyIteratorProc& proc) {
  std::vector<const QMetaObject*> chain;
  // QObject's own properties (objectName) are not the model's.
  for (const QMetaObject* c = cls; c && c != &QObject::staticMetaObject; c = c->superClass())
    chain.insert(chain.begin(), c);
  for (const QMetaObject* c : chain) {
    for (int i = c->propertyCount() - 1; i >= c->propertyOffset(); --i) {
      const QMetaProperty prop = c->property(i);
      const QString name = QString::fromLatin1(prop.name());
      if (!prop.isReadable() || IsReservedProperty(cls, name)) continue;
      if (PropKind(prop) == TPropKind::Object) {
        if (!IsSubObjectClass(prop.metaType().metaObject()) || name == QLatin1String("OwnerList")) continue;
      } else if (!prop.isWritable()) {
        continue;
      }
      proc(prop, GetProp(cls, PropertyId(cls, name)));
    }
  }
}

std::unique_ptr<TQnObjectBase> NewObjectOf(TQnObjectClass cls) {
  QObject* made = cls ? cls->newInstance() : nullptr;
  auto* obj = qobject_cast<TQnObjectBase*>(made);
  if (!obj) {
    delete made;
    throw EQnError(QStringLiteral("Type error"));
  }
  return std::unique_ptr<TQnObjectBase>(obj);
}

// --- TQnObjectBase ---------------------------------------------------------------------

QString TQnObjectBase::GetId() {
  if (FId.isEmpty() && !FIsReference) FId = NewGuidHex();
  return FId;
}

std::unique_ptr<TQnObjectBase> TQnObjectBase::Clone() const {
  std::unique_ptr<TQnObjectBase> copy = NewObjectOf(metaObject());
  copy->Assign(const_cast<TQnObjectBase*>(this));
  return copy;
}

void TQnObjectBase::Assign(TQnObjectBase* obj) {
  if (FIsReference) FId = obj->GetId();
  SetStorageClass(obj->FStorageClass);
  FIsReference = obj->FIsReference;
  FData = obj->FData;
  const QMetaObject* own = metaObject();
  PropertyIterator(obj->metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    const QString name = QString::fromLatin1(p.name());
    const int index = FindProperty(own, name);
    if (index < 0) return;
    const QMetaProperty mine = own->property(index);
    if (mine.metaType() != p.metaType()) return;
    switch (PropKind(p)) {
      case TPropKind::Object: {
        auto* source = qobject_cast<TQnObjectBase*>(p.read(obj).value<QObject*>());
        auto* target = qobject_cast<TQnObjectBase*>(mine.read(this).value<QObject*>());
        if (source && target) target->Assign(source);
        break;
      }
      case TPropKind::Unknown:
        RaiseUnknownKind(name);
      default:
        mine.write(this, p.read(obj));
    }
  });
}

void TQnObjectBase::Validate() {
  if (OnValidate) OnValidate(this);
}

TValidation TQnObjectBase::GetValidation() {
  TValidation result;
  try {
    Validate();
    result.Valid = true;
  } catch (const EObjException& e) {
    result.ErrorMsg = e.message();
    result.PropertyName = e.PropertyName;
    result.WarningLevel = e.WarningLevel;
  }
  return result;
}

void TQnObjectBase::SetStorageClass(TQnStorageClass storageClass) {
  if (!storageClass || storageClass == FStorageClass) return;
  FStorageClass = storageClass;
  PropertyIterator(metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    if (PropKind(p) != TPropKind::Object) return;
    if (auto* sub = qobject_cast<TQnObjectBase*>(p.read(this).value<QObject*>())) sub->SetStorageClass(storageClass);
  });
}

bool TQnObjectBase::Save(TQnStorageClass storageClass) {
  if (!storageClass) return false;
  std::unique_ptr<TQnStorage> storage = storageClass->Make();
  return storage->Connect() && SaveTo(*storage);
}

bool TQnObjectBase::Load(const QString& id, TQnStorageClass storageClass) {
  SetStorageClass(storageClass);
  if (id.isEmpty() || !storageClass) return false;
  FId = id;
  std::unique_ptr<TQnStorage> storage = storageClass->Make();
  return storage->Connect() && LoadFrom(id, *storage);
}

namespace {
bool RunEditor(const TEditors& editors, TQnObjectBase* obj, quintptr parentWnd) {
  RegisterQnObjectEditors();
  const TQnObjEditorClass make = editors.FindEditor(obj->metaObject());
  if (!make) return false;
  std::unique_ptr<TQnObjEditor> editor = make();
  editor->Obj = obj;
  editor->ParentWnd = parentWnd;
  return editor->Show();
}
}  // namespace

bool TQnObjectBase::ShowEditor(quintptr parentWnd) { return RunEditor(ObjectEditors(), this, parentWnd); }
bool TQnObjectBase::ShowSelector(quintptr parentWnd) { return RunEditor(ObjectSelectors(), this, parentWnd); }

// --- TQnObject ---------------------------------------------------------------------------

QObject* TQnObject::GetPropObject(const QString& name) {
  const int index = FindProperty(metaObject(), name);
  if (index < 0) return nullptr;
  const QMetaProperty p = metaObject()->property(index);
  return PropKind(p) == TPropKind::Object ? p.read(this).value<QObject*>() : nullptr;
}

QVariant TQnObject::GetPropValue(const QString& name) {
  if (name.contains(QLatin1Char('.'))) {
    QString head, rest;
    int index = -1;
    SplitPath(name, head, index, rest);
    QObject* sub = GetPropObject(head);
    if (auto* list = qobject_cast<TQnObjList*>(sub)) return list->Items(index)->GetPropValue(rest);
    if (auto* obj = qobject_cast<TQnObject*>(sub)) return obj->GetPropValue(rest);
    return {};
  }
  const int index = FindProperty(metaObject(), name);
  return index < 0 ? QVariant() : metaObject()->property(index).read(this);
}

void TQnObject::SetPropValue(const QString& name, const QVariant& value) {
  const int index = FindProperty(metaObject(), name);
  if (index < 0) return;
  const QMetaProperty p = metaObject()->property(index);
  if (value.metaType() == p.metaType()) {
    p.write(this, value);
    return;
  }
  const QString text = value.typeId() == QMetaType::Bool ? QString::number(value.toBool() ? 1 : 0) : value.toString();
  switch (PropKind(p)) {
    case TPropKind::Integer:
    case TPropKind::Int64: {
      bool ok = false;
      const qlonglong v = text.trimmed().toLongLong(&ok);
      p.write(this, QVariant(ok ? v : 0LL));
      break;
    }
    case TPropKind::Enumeration: {
      bool ok = false;
      const qlonglong v = text.trimmed().toLongLong(&ok);
      p.write(this, QVariant(ok && v != 0));
      break;
    }
    case TPropKind::Float:
      p.write(this, QVariant(StrToFloatDot(text, 0)));
      break;
    case TPropKind::String:
      p.write(this, QVariant(text));
      break;
    default:
      break;
  }
}

QString TQnObject::GetPropString(const QString& name) {
  const QVariant v = GetPropValue(name);
  switch (v.typeId()) {
    case QMetaType::Bool:
      return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
      return FloatToStrDot(v.toDouble());
    default:
      return v.toString();
  }
}

// --- TQnReference ------------------------------------------------------------------------

TQnReference::TQnReference(QObject* parent) : TQnObject(parent) { FIsReference = true; }

// The class is only known once construction is over, so the default id is asked late.
QString TQnReference::ListId() const {
  return FListIdSet ? FListId : ClearClassName(ClassNameOf(metaObject()));
}

void TQnReference::Validate() {
  if (FName.isEmpty())
    throw EObjException(QStringLiteral("Descrizione vuota. Inserire un campo descrittivo."), QStringLiteral("Name"), 16);
  TQnObject::Validate();
}

// --- TQnObjList ---------------------------------------------------------------------------

TQnObject* TQnObjList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EArgumentOutOfRange(QStringLiteral("Indice di lista fuori dai limiti (%1)").arg(index));
  return FList[size_t(index)];
}

std::unique_ptr<TQnObject> TQnObjList::CreateObject() {
  std::unique_ptr<TQnObjectBase> made = NewObjectOf(FBaseClass);
  auto* obj = qobject_cast<TQnObject*>(made.get());
  if (!obj) throw EQnError(QStringLiteral("Type error"));
  made.release();
  std::unique_ptr<TQnObject> result(obj);
  result->SetStorageClass(FStorageClass);
  result->SetOwnerList(this);
  if (FOwnReferences) result->SetIsReference(false);
  return result;
}

TQnObject* TQnObjList::Add(std::unique_ptr<TQnObject> value) {
  FList.push_back(value.release());
  return FList.back();
}

void TQnObjList::Remove(TQnObject* value) {
  const auto it = std::find(FList.begin(), FList.end(), value);
  if (it == FList.end()) return;
  FList.erase(it);
  delete value;
}

void TQnObjList::Clear() {
  std::vector<TQnObject*> items;
  items.swap(FList);
  for (TQnObject* item : items) delete item;
}

TQnObject* TQnObjList::FindById(const QString& id) const {
  for (TQnObject* item : FList)
    if (item->GetId() == id) return item;
  return nullptr;
}

void TQnObjList::ValidateObject(TQnObjectBase* obj) {
  auto* ref = qobject_cast<TQnReference*>(obj);
  if (!ref) return;
  for (TQnObject* item : FList) {
    auto* other = qobject_cast<TQnReference*>(item);
    if (other && other != ref && other->Name() == ref->Name() && other->GetId() != ref->GetId()) {
      const QString desc = GetProp(metaObject(), QStringLiteral("Name")).Desc;
      throw EObjException(QStringLiteral("%1 \"%2\" già presente. Inserire un valore univoco.").arg(desc, ref->Name()),
                          QStringLiteral("Name"), 48);
    }
  }
}

void TQnObjList::Assign(TQnObjectBase* obj) {
  FData = obj->Data();
  auto* other = qobject_cast<TQnObjList*>(obj);
  if (!other) return;
  if (!FBaseClass) FBaseClass = other->FBaseClass;
  FOwnReferences = other->FOwnReferences;
  Clear();
  for (TQnObject* item : other->FList) {
    std::unique_ptr<TQnObjectBase> copy = item->Clone();
    auto* typed = static_cast<TQnObject*>(copy.release());
    typed->SetOwnerList(this);
    FList.push_back(typed);
  }
}

TQnObjEditorClass TEditors::FindEditor(TQnObjectClass cls) const {
  TQnObjEditorClass found = nullptr;
  for (const TQnObjEditorItem& item : List) {
    if (item.ObjClass == cls) return item.Editor;
    if (Inherits(cls, item.ObjClass)) found = item.Editor;
  }
  return found;
}

TEditors& ObjectEditors() {
  static TEditors editors;
  return editors;
}

TEditors& ObjectSelectors() {
  static TEditors selectors;
  return selectors;
}

}  // namespace qn

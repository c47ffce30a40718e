// The generated object editor, the list editor, the reference selector and the object-list
// form.
#include "controls/qn_obj_editors.h"

#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "controls/qn_storage.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include <mutex>

namespace qn {

namespace {
const QString kAllProducts = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\");

// The sub-object in an object property, or nullptr.
TQnObjectBase* SubObject(TQnObject* obj, const QMetaProperty& p) {
  return qobject_cast<TQnObjectBase*>(p.read(obj).value<QObject*>());
}

bool EditWithItsEditor(TQnObjectBase* obj, quintptr parentWnd) {
  return obj->IsReference() ? obj->ShowSelector(parentWnd) : obj->ShowEditor(parentWnd);
}
}  // namespace

void RegisterQnObjectEditors() {
  static std::once_flag registered;
  std::call_once(registered, [] {
    ObjectEditors().RegisterEditor([]() -> std::unique_ptr<TQnObjEditor> { return std::make_unique<TQnObjEditorBase>(); },
                                   &TQnObject::staticMetaObject);
    ObjectEditors().RegisterEditor(
        []() -> std::unique_ptr<TQnObjEditor> { return std::make_unique<TQnObjListEditorBase>(); },
        &TQnObjList::staticMetaObject);
    ObjectSelectors().RegisterEditor(
        []() -> std::unique_ptr<TQnObjEditor> { return std::make_unique<TQnRefSelectorBase>(); },
        &TQnReference::staticMetaObject);
  });
}

// --- the object editor --------------------------------------------------------------------

bool TQnObjEditorBase::Show() {
  TDodirData data;
  data.Caption = GetTitle(Obj->metaObject());
  data.OnChangeData = [this](TDodirData& d, const QString& f, TSMChangeDataStatus s, bool& c) { DataChanged(d, f, s, c); };
  data.OnValidateData = [this](TDodirData& d, bool& v) { ValidateData(d, v); };
  std::unique_ptr<TQnObjectBase> clone = Obj->Clone();
  editObj_.reset(static_cast<TQnObject*>(clone.release()));
  editObj_->OnValidate = Obj->OnValidate;
  data.RegKey = kAllProducts + QStringLiteral("ObjEditors\\") + ClassNameOf(editObj_->metaObject());
  FPropertyFuncs.clear();
  AddFields(data);
  PropertyIterator(editObj_->metaObject(), [&](const QMetaProperty& p, TPropertyData&) { PutValue(data, p); });
  LoadStates(data);
  PushOwnerWindow(ParentWnd);
  const bool ok = ShowDodirDataDialog(data);
  PopOwnerWindow();
  if (ok) Obj->Assign(editObj_.get());
  return ok;
}

void TQnObjEditorBase::AddFields(TDodirData& data) {
  PropertyIterator(editObj_->metaObject(), [&](const QMetaProperty& p, TPropertyData& d) {
    const QString name = QString::fromLatin1(p.name());
    // Consecutive properties of one group share it.
    if (!d.Group.isEmpty() && data.GroupDesc(data.CurGroup()) != d.Group) data.AddGroup(d.Group);
    TSMField* field = nullptr;
    switch (PropKind(p)) {
      case TPropKind::Integer:
      case TPropKind::Int64:
        field = data.AddField(name, smInt, d.Len, d.Desc, d.FormatString, 0)->SetRange(d.MinValue, d.MaxValue);
        if (!d.Items.empty()) {
          field->FixedItems = d.FixedItems;
          for (const TPropItem& item : d.Items) field->AddItem(item.Value.toInt(), item.Text);
        }
        break;
      case TPropKind::Enumeration:
        field = data.AddField(name, smBool, d.Len, d.Desc, QString(), 0);
        break;
      case TPropKind::Float:
        field = data.AddField(name, smFloat, d.Len, d.Desc, d.FormatString, 0)->SetRange(d.MinValue, d.MaxValue);
        break;
      case TPropKind::String:
        field = data.AddField(name, smString, d.Len, d.Desc, QString(), 0);
        break;
      case TPropKind::Object:
        if (SubObject(editObj_.get(), p)) {
          field = data.AddField(name, smString, d.Len, d.Desc, QString(), 0);
          field->ReadOnly = true;
          field->OnFieldClick = [this](TDodirData& dd, const QString& f, bool& c) { FieldClick(dd, f, c); };
        }
        break;
      case TPropKind::Unknown:
        RaiseUnknownKind(name);
    }
    if (field && d.CustomFunc) {
      FPropertyFuncs[name] = d.CustomFunc;
      field->ReadOnly = true;
      field->OnFieldClick = [this](TDodirData& dd, const QString& f, bool& c) { FieldClick(dd, f, c); };
    }
  });
}

void TQnObjEditorBase::PutValue(TDodirData& data, const QMetaProperty& p) {
  const QString name = QString::fromLatin1(p.name());
  const QVariant v = p.read(editObj_.get());
  switch (PropKind(p)) {
    case TPropKind::Integer:
    case TPropKind::Int64:
      data.SetValue(name, v.toInt());
      break;
    case TPropKind::Enumeration:
      data.SetValue(name, v.toBool());
      break;
    case TPropKind::Float:
      data.SetValue(name, v.toDouble());
      break;
    case TPropKind::String:
      data.SetValue(name, v.toString());
      break;
    case TPropKind::Object: {
      TQnObjectBase* sub = SubObject(editObj_.get(), p);
      if (auto* ref = qobject_cast<TQnReference*>(sub)) data.SetValue(name, ref->Name());
      else if (qobject_cast<TQnObjList*>(sub)) data.SetValue(name, QStringLiteral("[...]"));
      else if (sub) data.SetValue(name, GetTitle(sub->metaObject()));
      if (sub) data.SetTag(name, sub->GetId());
      break;
    }
    case TPropKind::Unknown:
      RaiseUnknownKind(name);
  }
}

void TQnObjEditorBase::LoadStates(TDodirData& data) {
  PropertyIterator(editObj_->metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    const QString name = QString::fromLatin1(p.name());
    if (TSMField* f = data.GetField(name)) {
      const TPropertyState& state = editObj_->GetPropState(name);
      f->SetVisible(state.Visible);
      f->Enabled = state.Enabled;
    }
  });
}

void TQnObjEditorBase::DataChanged(TDodirData& data, const QString& field, TSMChangeDataStatus status, bool& changed) {
  if (status == csOnInit) return;
  changed = true;
  PropertyIterator(editObj_->metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
    if (QLatin1String(p.name()) != field) return;
    switch (PropKind(p)) {
      case TPropKind::Integer:
      case TPropKind::Int64:
        p.write(editObj_.get(), data.GetInt(field));
        break;
      case TPropKind::Enumeration:
        p.write(editObj_.get(), data.GetBool(field));
        break;
      case TPropKind::Float:
        p.write(editObj_.get(), data.GetDouble(field));
        break;
      case TPropKind::String:
        p.write(editObj_.get(), data.GetStr(field));
        break;
      case TPropKind::Object:
        if (auto* ref = qobject_cast<TQnReference*>(SubObject(editObj_.get(), p)))
          ref->Load(data.GetTag(field), ref->StorageClass());
        break;
      case TPropKind::Unknown:
        RaiseUnknownKind(field);
    }
  });
  LoadStates(data);
}

void TQnObjEditorBase::FieldClick(TDodirData& data, const QString& field, bool& changed) {
  const auto func = FPropertyFuncs.find(field);
  if (func != FPropertyFuncs.end()) {
    if (func->second(editObj_.get())) {
      PropertyIterator(editObj_->metaObject(), [&](const QMetaProperty& p, TPropertyData&) {
        if (QLatin1String(p.name()) == field) PutValue(data, p);
      });
      changed = true;
    }
    return;
  }
  auto* sub = qobject_cast<TQnObjectBase*>(editObj_->GetPropObject(field));
  if (!sub || !EditWithItsEditor(sub, data.FormHWND)) return;
  // The id, since reloading the reference after the click looks the object up by it.
  data.SetTag(field, sub->GetId());
  if (auto* obj = qobject_cast<TQnObject*>(sub)) data.SetValue(field, obj->ToString());
  changed = true;
}

void TQnObjEditorBase::ValidateData(TDodirData& data, bool& valid) {
  const TValidation v = editObj_->GetValidation();
  valid = v.Valid;
  if (valid) return;
  win::MessageBox(data.FormHWND, v.ErrorMsg, GetTitle(editObj_->metaObject()), unsigned(v.WarningLevel));
  data.FocusOnField = v.PropertyName;
}

// --- list editor and reference selector -------------------------------------------------------

bool TQnObjListEditorBase::Show() {
  auto* list = static_cast<TQnObjList*>(Obj);
  std::unique_ptr<TFormQnObjList> form(NewForm<TFormQnObjList>());
  form->Init(list, QString(), false);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  if (ok) list->Save(list->StorageClass());
  return ok;
}

bool TQnRefSelectorBase::Show() {
  auto* ref = static_cast<TQnReference*>(Obj);
  TQnObjList list(ref->metaObject());
  list.SetOwnReferences(true);
  list.Load(ref->ListId(), ref->StorageClass());
  if (!ref->IsNull() && !list.FindById(ref->InternalId())) {
    std::unique_ptr<TQnObjectBase> copy = ref->Clone();
    copy->SetIsReference(false);
    auto* item = static_cast<TQnObject*>(copy.release());
    item->SetOwnerList(&list);
    list.Add(std::unique_ptr<TQnObject>(item));
  }
  std::unique_ptr<TFormQnObjList> form(NewForm<TFormQnObjList>());
  form->Init(&list, ref->InternalId(), true);
  const bool ok = qn::ExecModal(*form) == QDialog::Accepted;
  if (ok) {
    if (form->Modified()) list.Save(ref->StorageClass());
    if (TQnObject* item = form->ObjSelected()) {
      ref->Assign(item);
      ref->SetId(item->GetId());
      ref->SetIsReference(true);
    }
  }
  return ok;
}

// --- the object-list form -----------------------------------------------------------------

TFormQnObjList::TFormQnObjList() : TQnDlgForm(nullptr) {
  setObjectName(QStringLiteral("FormQnObjList"));
  resize(373, 413);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* toolBar = new QToolBar(this);
  toolBar->setObjectName(QStringLiteral("ToolBar"));
  const auto action = [&](const char* name, const QString& text, QStyle::StandardPixmap icon) {
    auto* a = toolBar->addAction(style()->standardIcon(icon), text);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  actionNew_ = action("ActionNew", QStringLiteral("Nuovo"), QStyle::SP_FileIcon);
  actionEdit_ = action("ActionEdit", QStringLiteral("Modifica"), QStyle::SP_FileDialogDetailedView);
  actionCopy_ = action("ActionCopy", QStringLiteral("Copia"), QStyle::SP_FileDialogNewFolder);
  actionDelete_ = action("ActionDelete", QStringLiteral("Elimina"), QStyle::SP_TrashIcon);
  layout->addWidget(toolBar);
  listBox_ = new QListWidget(this);
  listBox_->setObjectName(QStringLiteral("ListBox"));
  layout->addWidget(listBox_);
  panelOk_ = new QWidget(this);
  panelOk_->setObjectName(QStringLiteral("PanelOk"));
  panelOk_->setFixedHeight(37);
  auto* buttons = new QHBoxLayout(panelOk_);
  buttons->addStretch();
  buttonOk_ = new QPushButton(QStringLiteral("OK"), panelOk_);
  buttonOk_->setObjectName(QStringLiteral("ButtonOk"));
  buttonOk_->setDefault(true);
  buttonCancel_ = new QPushButton(QStringLiteral("Annulla"), panelOk_);
  buttonCancel_->setObjectName(QStringLiteral("ButtonCancel"));
  buttons->addWidget(buttonOk_);
  buttons->addWidget(buttonCancel_);
  layout->addWidget(panelOk_);
  connect(buttonOk_, &QPushButton::clicked, this, &QDialog::accept);
  connect(buttonCancel_, &QPushButton::clicked, this, &QDialog::reject);
  connect(actionNew_, &QAction::triggered, this, [this] { New(); });
  connect(actionEdit_, &QAction::triggered, this, [this] { Edit(); });
  connect(actionCopy_, &QAction::triggered, this, [this] { Copy(); });
  connect(actionDelete_, &QAction::triggered, this, [this] { Delete(); });
  connect(listBox_, &QListWidget::itemDoubleClicked, this, [this] { DoubleClicked(); });
  FRegSettings = kAllProducts + QStringLiteral("ListEditor");
  RestoreFormPlacement(FRegSettings, this, 0, 0, false, false);
}

TFormQnObjList::~TFormQnObjList() { SaveFormPlacement(FRegSettings, this); }

// Management mode shows OK as well: the list is saved only on OK, so without it every
// edit of that mode would be lost.
void TFormQnObjList::Init(TQnObjList* objList, const QString& selectedId, bool withSelection) {
  FObjList = objList;
  FWithSelection = withSelection;
  const QString title = GetTitle(objList->BaseClass());
  actionNew_->setEnabled(objList->BaseClass() != nullptr);
  setWindowTitle(withSelection ? QStringLiteral("Seleziona %1").arg(title) : QStringLiteral("Gestione %1").arg(title));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  listBox_->setUpdatesEnabled(false);
  listBox_->clear();
  int selected = -1;
  for (int i = 0; i < objList->Count(); ++i) {
    TQnObject* item = objList->Items(i);
    listBox_->addItem(item->ToString());
    if (!selectedId.isEmpty() && item->GetId() == selectedId) selected = i;
  }
  listBox_->setCurrentRow(selected);
  listBox_->setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
}

TQnObject* TFormQnObjList::ObjSelected() const {
  const int row = listBox_->currentRow();
  return FObjList && row >= 0 && row < FObjList->Count() && listBox_->currentItem()->isSelected() ? FObjList->Items(row)
                                                                                                  : nullptr;
}

std::unique_ptr<TQnObject> TFormQnObjList::NewListObject() {
  std::unique_ptr<TQnObject> obj = FObjList->CreateObject();
  obj->OnValidate = [list = FObjList](TQnObjectBase* o) { list->ValidateObject(o); };
  return obj;
}

bool TFormQnObjList::EditObject(TQnObject* obj) { return EditWithItsEditor(obj, HandleOfWidget(this)); }

void TFormQnObjList::AppendAndSelect(std::unique_ptr<TQnObject> obj) {
  obj->OnValidate = nullptr;
  TQnObject* added = FObjList->Add(std::move(obj));
  listBox_->addItem(added->ToString());
  listBox_->setCurrentRow(listBox_->count() - 1);
  FModified = true;
}

void TFormQnObjList::New() {
  // A list made without a base class has no kind of item to make.
  if (!FObjList || !FObjList->BaseClass()) return;
  std::unique_ptr<TQnObject> obj = NewListObject();
  if (EditObject(obj.get())) AppendAndSelect(std::move(obj));
}

void TFormQnObjList::Edit() {
  TQnObject* item = ObjSelected();
  if (!item) return;
  item->OnValidate = [list = FObjList](TQnObjectBase* o) { list->ValidateObject(o); };
  if (EditObject(item)) {
    listBox_->currentItem()->setText(item->ToString());
    FModified = true;
  }
  item->OnValidate = nullptr;
}

void TFormQnObjList::Copy() {
  TQnObject* item = ObjSelected();
  if (!item) return;
  std::unique_ptr<TQnObject> obj = NewListObject();
  obj->Assign(item);
  obj->SetNull();
  if (EditObject(obj.get())) AppendAndSelect(std::move(obj));
}

void TFormQnObjList::Delete() {
  TQnObject* item = ObjSelected();
  if (!item) return;
  if (AppMessageBox(QStringLiteral("Eliminare l'elemento \"%1\"?").arg(item->ToString()), win::MB_YESNO | win::MB_ICONQUESTION,
                    HandleOfWidget(this)) == win::IDNO)
    return;
  const int row = listBox_->currentRow();
  FObjList->Remove(item);
  delete listBox_->takeItem(row);
  FModified = true;
}

void TFormQnObjList::DoubleClicked() {
  if (FWithSelection) buttonOk_->click();
  else Edit();
}

}  // namespace qn

// The logic of the table setup dialog.
#include "components/tables/setup_tabella.h"

#include "common/forms/dialog_routines.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/text/number_text.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "platform/win/message_presenter.h"

#include <cmath>
#include <cstring>

namespace qn::partkit {

namespace {

int ShowWarning(const QString& text, unsigned buttons = win::MB_OK) {
  return AppMessageBox(ResourceText(text), buttons | win::MB_ICONWARNING);
}

int AskQuestion(const QString& text, unsigned buttons) {
  return AppMessageBox(text, buttons | win::MB_ICONQUESTION);
}

// A deep copy of a column chain (values included), in the same order.
TAttr* CopyAttrList(const TAttr* chain) {
  TAttr* head = nullptr;
  TAttr* last = nullptr;
  for (; chain; chain = chain->Next) {
    TAttr* node = NewAttr();
    if (!node) break;
    node->Index = chain->Index;
    node->Visible = chain->Visible;
    std::memcpy(node->Tag, chain->Tag, sizeof node->Tag);
    std::memcpy(node->Prompt, chain->Prompt, sizeof node->Prompt);
    std::memcpy(node->Parameter, chain->Parameter, sizeof node->Parameter);
    AttrSetValue(*node, AttrValue(*chain));
    (last ? last->Next : head) = node;
    last = node;
  }
  return head;
}

int TagNumber(const TAttr& attr) {
  bool ok = false;
  const int number = AttrTag(attr).toInt(&ok);
  return ok ? number : 0;
}

// The style's fixed height: the number before the first ';' ('.' or ',' decimals).
double StyleHeight(const TAttr& style) {
  QString text = AttrValue(style);
  text = text.left(text.indexOf(QLatin1Char(';')) < 0 ? text.size() : text.indexOf(QLatin1Char(';')));
  text.replace(QLatin1Char(','), QLatin1Char('.'));
  bool ok = false;
  const double height = text.trimmed().toDouble(&ok);
  return ok && std::isfinite(height) ? height : 0;
}

}  // namespace

QObject* TAttrWrapperList::Add() {
  items_.push_back(std::make_unique<QObject>());
  return items_.back().get();
}

TAttrWrapper::TAttrWrapper(TAttrWrapperList& list, const TAttr& attr) : object_(list.Add()) {
  QString title;
  double size = 0;
  SplitTitleWidth(AttrPrompt(attr), title, size);
  object_->setProperty("Title", title);
  object_->setProperty("CustomTitle", title);
  object_->setProperty("Index", TagNumber(attr));
  object_->setProperty("Size", size);
}

QString TAttrWrapper::Title() const { return object_->property("Title").toString(); }
QString TAttrWrapper::CustomTitle() const {
  const QString custom = object_->property("CustomTitle").toString();
  return custom.isEmpty() ? Title() : custom;
}
void TAttrWrapper::SetCustomTitle(const QString& title) { object_->setProperty("CustomTitle", title); }
int TAttrWrapper::Index() const { return object_->property("Index").toInt(); }
void TAttrWrapper::SetIndex(int index) { object_->setProperty("Index", index); }
double TAttrWrapper::Size() const { return object_->property("Size").toDouble(); }
void TAttrWrapper::SetSize(double size) { object_->setProperty("Size", size); }

void TAttrWrapper::Save(TAttr& attr) const {
  SetAttrText(attr.Tag, QString::number(Index()));
  SetAttrText(attr.Prompt, CustomTitle().trimmed() + QChar(TITLE_WIDTH_SEPARATOR) + FormatGeneral(Size(), QLatin1Char('.')));
}

TSetupTabella::TSetupTabella() = default;

TSetupTabella::~TSetupTabella() { TextListFree(origCols_); }

bool TSetupTabella::Setup(RTableOptions* options, bool light) {
  options_ = options;
  light_ = light;
  TextListFree(origCols_);
  origCols_ = CopyAttrList(options->Columns);
  if (!light) {
    regKey_ = TableRegKey(options->TableId);
    profiles_ = ReadTableProfiles(options->TableId);
    selected_ = 0;
    const QString profileId = TTableSettings(*options_, origCols_).LoadTableSettings();
    if (!profileId.isEmpty())
      for (size_t i = 0; i < profiles_.size(); ++i)
        if (profiles_[i]->ClsId == profileId) SelectProfile(static_cast<int>(i) + 1);
    if (options->Rendering) return false;
    RebuildWrappers();
  }
  FillPending();
  return true;
}

QStringList TSetupTabella::ProfileItems() const {
  QStringList items{ResourceText(options_->Auto ? QStringLiteral("<profilo memorizzato>") : QStringLiteral("<nessun profilo>"))};
  for (const auto& profile : profiles_) items << profile->Name;
  return items;
}

TTableProfile* TSetupTabella::Profile() const {
  return selected_ >= 1 && selected_ <= static_cast<int>(profiles_.size()) ? profiles_[selected_ - 1].get() : nullptr;
}

void TSetupTabella::SelectProfile(int item) {
  selected_ = item >= 0 && item <= static_cast<int>(profiles_.size()) ? item : 0;
  if (TTableProfile* profile = Profile()) TTableSettings(*options_, origCols_).LoadTableProfile(profile);
}

QString TSetupTabella::ProposedProfileName() const {
  if (const TTableProfile* profile = Profile()) return profile->Name;
  const QStringList items = ProfileItems();
  for (int n = 1;; ++n) {
    const QString name = ResourceText(QStringLiteral("Profilo %1")).arg(n);
    if (!items.contains(name)) return name;
  }
}

bool TSetupTabella::SaveProfile() {
  ApplyControls();
  QString name = ProposedProfileName();
  TTableProfile* target = nullptr;
  for (;;) {
    if (!InputQueryOwned(ResourceText(QStringLiteral("Salva profilo")),
                         ResourceText(QStringLiteral("Immettere il nome del profilo:")), name))
      return false;
    name = name.trimmed();
    if (name.isEmpty()) {
      if (ShowWarning(QStringLiteral("Nome di profilo non valido."), win::MB_OKCANCEL) == win::IDCANCEL) return false;
      continue;
    }
    const QStringList items = ProfileItems();
    int existing = -1;
    for (int i = 0; i < items.size(); ++i)
      if (items[i].compare(name, Qt::CaseInsensitive) == 0) {
        existing = i;
        break;
      }
    if (existing == 0) continue;
    if (existing > 0) {
      const int answer = AskQuestion(ResourceText(QStringLiteral("Nome di profilo esistente. Sovrascrivere?")),
                                     win::MB_YESNOCANCEL);
      if (answer == win::IDCANCEL) return false;
      if (answer == win::IDNO) continue;
      target = profiles_[static_cast<size_t>(existing - 1)].get();
      selected_ = existing;
    }
    break;
  }
  if (!target) {
    auto profile = std::make_unique<TTableProfile>();
    profile->ClsId = NewGuidHex();
    profiles_.push_back(std::move(profile));
    target = profiles_.back().get();
    selected_ = static_cast<int>(profiles_.size());
  }
  target->Name = name;
  TTableSettings(*options_, origCols_).SaveTableProfile(target);
  return true;
}

bool TSetupTabella::DeleteProfile() {
  TTableProfile* profile = Profile();
  if (!profile) return false;
  const QString question = ResourceText(QStringLiteral("Eliminare in modo definitivo il profilo \"%1\"?")).arg(profile->Name);
  if (AskQuestion(question, win::MB_YESNO) == win::IDNO) return false;
  TTableSettings(*options_, origCols_).DeleteTableProfile(profile);
  profiles_.erase(profiles_.begin() + (selected_ - 1));
  selected_ = 0;
  return true;
}

bool TSetupTabella::ResetColumns() {
  if (AskQuestion(ResourceText(QStringLiteral("Ripristinare ordine e descrizioni delle colonne?")), win::MB_YESNO) ==
      win::IDNO)
    return false;
  for (TAttr *column = options_->Columns, *first = origCols_; column && first; column = column->Next, first = first->Next) {
    std::memcpy(column->Tag, first->Tag, sizeof column->Tag);
    std::memcpy(column->Prompt, first->Prompt, sizeof column->Prompt);
  }
  RebuildWrappers();
  return true;
}

void TSetupTabella::RebuildWrappers() {
  wrappers_.clear();
  wrapList_.Clear();
  for (TAttr* column = options_->Columns; column; column = column->Next)
    wrappers_.push_back(std::make_unique<TAttrWrapper>(wrapList_, *column));
}

void TSetupTabella::SetRows(double value) { options_->RowPerColumn = std::max(1, static_cast<int>(std::lround(value))); }
void TSetupTabella::SetRowsAuto(bool value) { options_->RowsAuto = value ? 1 : 0; }
void TSetupTabella::SetNrColumns(int index) { options_->NrColumns = std::max(0, index); }
void TSetupTabella::SetAlignment(int index) { options_->Alignment = std::max(0, index); }
void TSetupTabella::SetCharCase(int index) { options_->lf_corpo = std::max(0, index); }
void TSetupTabella::SetSelection(int index) { options_->lf_view = std::max(0, index); }
void TSetupTabella::SetRowHeight(double value) { options_->lf_dist = value; }
void TSetupTabella::SetColOffset(double value) { options_->ColOffset = value; }
void TSetupTabella::SetMinWidth(double value) { options_->MinWidth = value; }
void TSetupTabella::SetEnableMinWidth(bool value) { options_->EnableMinWidth = value ? 1 : 0; }
void TSetupTabella::SetPosX(double value) { options_->PosX = value; }
void TSetupTabella::SetPosY(double value) { options_->PosY = value; }
void TSetupTabella::SetAutoPosChecked(bool checked) { options_->AutoPos = checked ? 0 : 1; }
void TSetupTabella::SetTitleChecks(bool title, bool centred) {
  options_->WithNewTitle = !title ? 0 : (centred ? 2 : 1);
}

QStringList TSetupTabella::StyleNames() const {
  QStringList names;
  for (TAttr* style = options_->TextStyles; style; style = style->Next) names << AttrTag(*style);
  return names;
}

int TSetupTabella::StyleIndexOfRecord() const {
  const QStringList names = StyleNames();
  const QString current = FieldText(options_->lf_stile);
  for (int i = 0; i < names.size(); ++i)
    if (names[i].compare(current, Qt::CaseInsensitive) == 0) return i;
  return names.isEmpty() ? -1 : 0;
}

double TSetupTabella::SelectStyle(int index) {
  TAttr* style = options_->TextStyles;
  for (int i = 0; style && i < index; ++i) style = style->Next;
  if (!style || index < 0) return 0;
  SetFieldText(options_->lf_stile, AttrTag(*style));
  const double height = StyleHeight(*style);
  return height > 0 ? height : 0;
}

void TSetupTabella::SetTextHeight(double value, bool heightEditable) {
  if (heightEditable) options_->lf_altez = value;
  options_->lf_dist = value * 2.5;
}

void TSetupTabella::FillPending() {
  Pending.tableColor = options_->TableColor;
  Pending.titleColor = options_->TitleColor;
  Pending.fontColor = options_->FontColor;
  Pending.title = FieldText(options_->TableTitle);
  Pending.titleChecked = options_->WithNewTitle != 0;
  Pending.filter = options_->FilterActive != 0;
  Pending.layer = FieldText(options_->SettingsLayer);
  Pending.onlyCVPort = options_->OnlyCVPort != 0;
}

bool TSetupTabella::ColumnCheck(const std::function<bool()>& saveChooser) {
  if (saveChooser) saveChooser();
  for (const auto& wrapper : wrappers_)
    if (wrapper->Index() > 0) return true;
  ShowWarning(QStringLiteral("Nessuna colonna selezionata."));
  return false;
}

bool TSetupTabella::AutoSetupCheck(bool selectionVisible, int selectionIndex) {
  if (!options_->OnlySetup) return true;
  if (!Profile()) {
    ShowWarning(QStringLiteral("Definire o selezionare un profilo di tracciatura."));
    return false;
  }
  if (options_->AutoPos == 0) {
    ShowWarning(QStringLiteral("Impostare una posizione di inserimento automatica."));
    return false;
  }
  if (selectionVisible && (selectionIndex == 1 || selectionIndex == 2)) {
    ShowWarning(QStringLiteral("Selezionare una modalit\u00e0 di selezione globale."));
    return false;
  }
  return true;
}

void TSetupTabella::ApplyControls() {
  options_->TableColor = Pending.tableColor;
  options_->TitleColor = Pending.titleColor;
  options_->FontColor = Pending.fontColor;
  if (Pending.titleChecked) SetFieldText(options_->TableTitle, Pending.title);
  options_->FilterActive = Pending.filter ? 1 : 0;
  QString layer = Pending.layer;
  while (!layer.isEmpty() && layer.back().isSpace()) layer.chop(1);
  SetFieldText(options_->SettingsLayer, layer);
  options_->OnlyCVPort = options_->CVPort > 1 && Pending.onlyCVPort ? 1 : 0;
  TAttr* column = options_->Columns;
  for (size_t i = 0; column && i < wrappers_.size(); ++i, column = column->Next) wrappers_[i]->Save(*column);
}

void TSetupTabella::Confirm(int exportTo) {
  TTableSettings(*options_, origCols_).SaveTableSettings(Profile());
  options_->ExportTo = exportTo;
}

bool TSetupTabella::ChooseCsvFile(win::HWND owner) {
  TQnDialogRequest request{};
  request.Owner = owner;
  CopyToBuffer(request.FileName, QN_DIALOG_TEXT, FieldText(options_->ExportFileName));
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT, QStringLiteral("Comma-separated values (*.csv)|*.csv"));
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("csv"));
  request.FilterIndex = 1;
  if (CommonSaveDialog(request) != 1) return false;  // without the module no file is chosen
  SetFieldText(options_->ExportFileName, BufferText(request.FileName, QN_DIALOG_TEXT));
  return true;
}

}  // namespace qn::partkit

// The editable property table, its storage in ini files, CSV files and the registry, and
// its property-grid dialog.
#include "controls/dodir_data.h"

#include "common/qn_error.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "controls/acad_palette.h"
#include "platform/win/code_page.h"

#include <QDate>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace qn {

namespace {

const QString kYes = QStringLiteral("S\u00ec");
const QString kNo = QStringLiteral("No");
constexpr QChar kGroupSeparator = QChar(0x00A6);

QString FormatNumber(const QString& format, double value) {
  return FormatFloat(format, value, FormatSettings().DecimalSeparator, FormatSettings().ThousandSeparator);
}

// The integer part of a double, saturated: values beyond 32 bits must not overflow.
std::int32_t Truncate(double value) {
  if (!std::isfinite(value)) return 0;
  if (value >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (value <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return std::int32_t(value);
}

int IntOfText(const QString& text) {
  return StrToIntTrim(text, 0);
}

// The short date of the module's settings (day, month and year in the pattern's order);
// 0 when the text is not a date.
double DateOfText(const QString& text) {
  const TFormatSettings& fs = FormatSettings();
  const QStringList parts = text.trimmed().split(fs.DateSeparator);
  QStringList order;
  for (const QString& p : fs.ShortDateFormat.split(QLatin1Char('/'))) order << p.left(1).toLower();
  if (parts.size() != 3 || order.size() != 3) return 0;
  int d = 0, m = 0, y = 0;
  for (int k = 0; k < 3; ++k) {
    bool ok = false;
    const int v = parts[k].trimmed().toInt(&ok);
    if (!ok) return 0;
    if (order[k] == QLatin1String("d")) d = v;
    else if (order[k] == QLatin1String("m")) m = v;
    else y = v;
  }
  if (y < 100) y += 2000;
  const QDate date(y, m, d);
  return date.isValid() ? double(QDate(1899, 12, 30).daysTo(date)) : 0;
}

// The lines of a text file: a byte-order mark selects UTF-8 or UTF-16, else Windows-1252.
bool ReadTextLines(const QString& fileName, QStringList& lines) {
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = file.readAll();
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) text = QString::fromUtf8(bytes.mid(3));
  else if (bytes.startsWith("\xFF\xFE")) text = QStringDecoder(QStringDecoder::Utf16LE).decode(bytes.mid(2));
  else if (bytes.startsWith("\xFE\xFF")) text = QStringDecoder(QStringDecoder::Utf16BE).decode(bytes.mid(2));
  else text = win::ansiToString(bytes);
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return true;
}

}  // namespace

// --- fields ---------------------------------------------------------------------------------

void TSMField::SetVisible(bool value) {
  if (value != visible_) owner_.ForceInit = true;
  visible_ = value;
}

void TSMField::SetHighlight(bool value) {
  if (value != highlight_) owner_.ForceInit = true;
  highlight_ = value;
}

void TSMField::SetRangeMin(double value, bool included) { min_ = {true, included, value}; }
void TSMField::SetRangeMax(double value, bool included) { max_ = {true, included, value}; }

TSMField* TSMField::SetRange(double minValue, double maxValue) {
  SetRangeMin(minValue, true);
  SetRangeMax(maxValue, true);
  return this;
}

void TSMField::AddItem(const QString& value, const QString& text) {
  TSMFieldItem item;
  switch (SMType) {
    case smString: item.s = value; break;
    case smInt: item.i = IntOfText(value); break;
    case smFloat: item.f = StrToFloatLocal(value); break;
    default: break;
  }
  PushItem(item, text);
}

void TSMField::AddItem(int value, const QString& text) {
  TSMFieldItem item;
  switch (SMType) {
    case smString: item.s = QString::number(value); break;
    case smInt: item.i = value; break;
    case smFloat: item.f = value; break;
    default: break;
  }
  PushItem(item, text);
}

void TSMField::AddItem(double value, const QString& text) {
  TSMFieldItem item;
  switch (SMType) {
    case smString: item.s = FormatNumber(FormatString, value); break;
    case smInt: item.i = Truncate(value); break;
    case smFloat: item.f = value; break;
    default: break;
  }
  PushItem(item, text);
}

void TSMField::PushItem(TSMFieldItem item, const QString& text) {
  item.Text = text.isEmpty() ? ItemText(item) : text;
  items_.push_back(item);
}

QString TSMField::ItemText(const TSMFieldItem& item) const {
  switch (SMType) {
    case smString: return item.s;
    case smInt: return FormatNumber(FormatString, item.i);
    case smFloat: return FormatNumber(FormatString, item.f);
    default: return QString();
  }
}

const TSMFieldItem* TSMField::ItemOfValue() const {
  for (const TSMFieldItem& item : items_) {
    switch (SMType) {
      case smString:
        if (item.s == owner_.GetStr(Name)) return &item;
        break;
      case smInt:
        if (item.i == owner_.GetInt(Name)) return &item;
        break;
      case smFloat:
        if (std::fabs(item.f - owner_.GetDouble(Name)) < 0.000001) return &item;
        break;
      default:
        return nullptr;
    }
  }
  return nullptr;
}

const TSMFieldItem* TSMField::ItemOfText(const QString& text) const {
  for (const TSMFieldItem& item : items_)
    if (item.Text == text) return &item;
  for (const TSMFieldItem& item : items_)
    if (ItemText(item) == text) return &item;
  return nullptr;
}

void TSMField::ControlStringLength(TDodirData& data, bool& changed) {
  if (SMType != smString || Len <= 0) return;
  const QString text = data.GetStr(Name);
  if (text.size() <= Len) return;
  data.SetValue(Name, text.left(Len));
  changed = true;
}

void TSMField::EvaluateNumericField(TDodirData& data, bool& changed) {
  if ((SMType != smInt && SMType != smFloat) || (!min_.Enabled && !max_.Enabled)) return;
  changed = false;
  const double value = data.GetDouble(Name);
  const double step = SMType == smInt ? 1 : 0.1;
  const auto store = [&](double v) {
    if (SMType == smInt) data.SetValue(Name, Truncate(v));
    else data.SetValue(Name, v);
    changed = true;
  };
  if (min_.Enabled && (min_.Included ? value < min_.Value : value <= min_.Value))
    store(min_.Included ? min_.Value : min_.Value + step);
  if (!changed && max_.Enabled && (max_.Included ? value > max_.Value : value >= max_.Value))
    store(max_.Included ? max_.Value : max_.Value - step);
}

// --- definitions ---------------------------------------------------------------------------

TDodirData::TDodirData() { Reset(); }
TDodirData::~TDodirData() { Reset(); }

void TDodirData::AddGroup(const QString& name) {
  groups_ << name;
  curGroup_ = int(groups_.size()) - 1;
}

TSMField* TDodirData::AddField(const QString& name, TSMType type, int len, const QString& desc,
                               const QString& formatString, int dec) {
  if (name.isEmpty() || FieldDefined(name)) return nullptr;
  if (!rows_.empty()) throw EQnError(QStringLiteral("Field added (%1) with non-empty data").arg(name));
  auto field = std::make_unique<TSMField>(*this);
  field->Index = int(fields_.size());
  field->Group = curGroup_;
  field->Name = name;
  field->Desc = desc.isEmpty() ? name : desc;
  field->SMType = type;
  field->Len = len;
  field->FormatString = formatString;
  field->Dec = dec;
  fields_.push_back(std::move(field));
  return fields_.back().get();
}

TSMField* TDodirData::GetField(const QString& name) const {
  for (const auto& f : fields_)
    if (SameTextIgnoringCase(f->Name, name)) return f.get();
  return nullptr;
}

TSMField* TDodirData::GetField(int index) const {
  return index >= 0 && index < FieldCount() ? fields_[std::size_t(index)].get() : nullptr;
}

QString TDodirData::GroupDesc(int index) const {
  return index >= 0 && index < groups_.size() ? groups_[index] : QString();
}

void TDodirData::SetCurGroup(int value) { curGroup_ = value >= 0 && value < groups_.size() ? value : -1; }

void TDodirData::SetHints(const QStringList& fields, const QString& hint, const QString& hintImage) {
  for (const QString& name : fields) {
    if (TSMField* f = GetField(name)) {
      f->Hint = hint;
      f->HintBmp = hintImage;
    }
  }
}

void TDodirData::SetStartDim(int width, int height) {
  StartWidth = width;
  StartHeight = height;
}

void TDodirData::Assign(const TDodirData& source, bool /*onlyDefs: rows are never copied*/) {
  Reset();
  QString lastGroup;
  for (const auto& f : source.fields_) {
    const QString group = source.GroupDesc(f->Group);
    if (group != lastGroup) AddGroup(group);
    lastGroup = group;
    TSMField* copy = AddField(f->Name, f->SMType, f->Len, f->Desc, f->FormatString, f->Dec);
    if (copy) copy->IsDwgBlock = f->IsDwgBlock;
  }
}

void TDodirData::Reset() {
  Clear();
  fields_.clear();
  groups_.clear();
  curRow_ = -1;
  curGroup_ = -1;
  editMode_ = false;
  editArray_.clear();
}

void TDodirData::Clear() { rows_.clear(); }

// --- rows ------------------------------------------------------------------------------------

int TDodirData::AddRow() {
  rows_.emplace_back(fields_.size());
  curRow_ = Count() - 1;
  return curRow_;
}

int TDodirData::CurRow() {
  if (curRow_ < 0) curRow_ = 0;
  return curRow_;
}

void TDodirData::SetCurRow(int value) {
  if (value >= 0 && value < Count()) curRow_ = value;
}

void TDodirData::Prev() { SetCurRow(CurRow() - 1); }
void TDodirData::Next() { SetCurRow(CurRow() + 1); }

void TDodirData::SetEditMode(bool value) {
  if (value) {
    if (rows_.empty()) AddRow();
    editArray_ = rows_[std::size_t(std::min(CurRow(), Count() - 1))];
  }
  editMode_ = value;
}

void TDodirData::SaveEditRows() {
  if (!editMode_) return;
  editMode_ = false;
  if (!rows_.empty()) rows_[std::size_t(std::min(CurRow(), Count() - 1))] = editArray_;
}

TSMData* TDodirData::WorkData(const QString& field, TSMField** def) {
  TSMField* f = GetField(field);
  if (def) *def = f;
  if (!f) return nullptr;
  if (rows_.empty()) AddRow();
  TSMArray& row = editMode_ ? editArray_ : rows_[std::size_t(std::min(CurRow(), Count() - 1))];
  if (row.size() < fields_.size()) row.resize(fields_.size());
  return &row[std::size_t(f->Index)];
}

// --- values ----------------------------------------------------------------------------------

TSMData* TDodirData::SetterData(const QString& field, TSMField** def) {
  TSMData* d = WorkData(field, def);
  if (d) d->Undefined = false;  // a value set is a value known
  return d;
}

void TDodirData::SetValue(const QString& field, const QString& text) {
  TSMField* f;
  TSMData* d = SetterData(field, &f);
  if (!d) return;
  switch (f->SMType) {
    case smBool: d->b = text == kYes || IntOfText(text) != 0 || text == QLatin1String("True"); break;
    case smInt: d->i = Truncate(StrToFloatFiltered(text)); break;
    case smFloat: d->f = StrToFloatFiltered(text); break;
    case smDate: d->f = DateOfText(text); break;
    case smColor: d->i = IntOfText(text); break;
    default: d->s = text; break;
  }
}

void TDodirData::SetValue(const QString& field, bool value) {
  TSMField* f;
  TSMData* d = SetterData(field, &f);
  if (!d) return;
  switch (f->SMType) {
    case smBool: d->b = value; break;
    case smInt: case smColor: d->i = value ? 1 : 0; break;
    case smFloat: d->f = value ? 1.0 : 0.0; break;
    case smDate: d->f = 0; break;
    default: d->s = value ? kYes : kNo; break;
  }
}

void TDodirData::SetValue(const QString& field, int value) {
  TSMField* f;
  TSMData* d = SetterData(field, &f);
  if (!d) return;
  switch (f->SMType) {
    case smBool: d->b = value != 0; break;
    case smInt: case smColor: d->i = value; break;
    case smFloat: d->f = value; break;
    case smDate: d->f = 0; break;
    default: d->s = QString::number(value); break;
  }
}

void TDodirData::SetValue(const QString& field, double value) {
  TSMField* f;
  TSMData* d = SetterData(field, &f);
  if (!d) return;
  switch (f->SMType) {
    case smBool: d->b = value != 0; break;
    case smInt: case smColor: d->i = Truncate(value); break;
    case smFloat: case smDate: d->f = value; break;
    default: d->s = FormatNumber(f->FormatString, value); break;
  }
}

void TDodirData::SetValueDate(const QString& field, double value) {
  TSMField* f;
  TSMData* d = SetterData(field, &f);
  if (!d) return;
  switch (f->SMType) {
    case smBool: d->b = false; break;
    case smInt: case smColor: d->i = 0; break;
    case smFloat: case smDate: d->f = value; break;
    default: d->s = FormatShortDate(value, FormatSettings()); break;
  }
}

QString TDodirData::GetStr(const QString& field) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return QString();
  switch (f->SMType) {
    case smBool:
      if (YesNoBool) return d->b ? kYes : kNo;
      return d->b ? QStringLiteral("1") : QStringLiteral("0");
    case smInt:
    case smColor:
      if (f->ZeroEmpty && d->i == 0) return QString();
      return FormatNumber(f->FormatString, d->i);
    case smFloat: {
      if (f->ZeroEmpty && d->f == 0) return QString();
      QString exponent;
      return FormatExponent(FormatNumber(f->FormatString, d->f), exponent, true);
    }
    case smDate: return DateToStrOrEmpty(d->f);
    default: return d->s;
  }
}

bool TDodirData::GetBool(const QString& field) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return false;
  switch (f->SMType) {
    case smBool: return d->b;
    case smInt: case smColor: return d->i != 0;
    case smFloat: case smDate: return d->f != 0;
    default: return d->s == kYes;
  }
}

int TDodirData::GetInt(const QString& field) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return 0;
  switch (f->SMType) {
    case smBool: return d->b ? 1 : 0;
    case smInt: case smColor: return d->i;
    case smFloat: return Truncate(d->f);
    case smDate: return 0;
    default: return Truncate(StrToFloatFiltered(d->s));
  }
}

double TDodirData::GetDouble(const QString& field) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return 0;
  switch (f->SMType) {
    case smBool: return d->b ? 1.0 : 0.0;
    case smInt: case smColor: return d->i;
    case smFloat: case smDate: return d->f;
    default: return StrToFloatFiltered(d->s);
  }
}

double TDodirData::GetDate(const QString& field) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return 0;
  switch (f->SMType) {
    case smFloat: case smDate: return d->f;
    case smString: case smNone: return DateOfText(d->s);
    default: return 0;
  }
}

void TDodirData::SetValueUndefined(const QString& field, bool undefined) {
  if (TSMData* d = WorkData(field, nullptr)) d->Undefined = undefined;
}

bool TDodirData::IsValueUndefined(const QString& field) {
  TSMData* d = WorkData(field, nullptr);
  return d && d->Undefined;
}

void TDodirData::SetTag(const QString& field, const QString& tag) {
  if (TSMData* d = WorkData(field, nullptr)) d->Tag = tag;
}

QString TDodirData::GetTag(const QString& field) {
  TSMData* d = WorkData(field, nullptr);
  return d ? d->Tag : QString();
}

bool TDodirData::CompareValue(const QString& field, const QString& value) {
  TSMField* f;
  TSMData* d = WorkData(field, &f);
  if (!d) return false;
  switch (f->SMType) {
    case smString: return d->s == value;
    case smBool: return d->b == (IntOfText(value) != 0);
    case smInt: return d->i == IntOfText(value);
    case smFloat: case smDate: return d->f == StrToFloatFiltered(value);
    default: return false;
  }
}

bool TDodirData::DoDefault() {
  bool changed = false;
  if (OnDefaultClick) OnDefaultClick(*this, changed);
  return changed;
}

// --- storage ---------------------------------------------------------------------------------

bool TDodirData::LoadFromCsv(const QString& fileName) {
  Reset();
  QStringList lines;
  if (!ReadTextLines(fileName, lines) || lines.isEmpty()) return false;
  // Empty pieces keep their place: "A;;C" leaves the second column empty, as every
  // spreadsheet and csv reader reads that line.
  // A heading that gives no field (empty, or a name already taken) leaves its column unread,
  // so the columns after it still reach their own fields.
  QStringList names;
  SplitQuoted(lines[0], names, QLatin1Char(';'), true);
  std::vector<TSMField*> columns;
  for (const QString& name : names) columns.push_back(AddField(name, smString, 0, name, QString(), 0));
  for (int k = 1; k < lines.size(); ++k) {
    QStringList pieces;
    SplitQuoted(lines[k], pieces, QLatin1Char(';'), true);
    // A blank line, or one of separators only, has no value: it ends the load.
    if (std::all_of(pieces.begin(), pieces.end(), [](const QString& piece) { return piece.isEmpty(); })) break;
    AddRow();
    for (int p = 0; p < pieces.size() && p < int(columns.size()); ++p)
      if (columns[std::size_t(p)]) SetValue(columns[std::size_t(p)]->Name, pieces[p]);
  }
  return true;
}

namespace {

// The collapsed group numbers of "GroupsStatus": pieces that read as integers >= 0.
std::set<QString> ReadGroupsStatus(const QString& key) {
  std::set<QString> list;
  for (const QString& piece : RegReadStr(key, QStringLiteral("GroupsStatus"), QString(), true).split(kGroupSeparator)) {
    bool ok = false;
    const int n = piece.trimmed().toInt(&ok);
    if (ok && n >= 0) list.insert(QString::number(n));
  }
  return list;
}

}  // namespace

void TDodirData::LoadGroupsStatus() {
  if (RegKey.isEmpty()) return;
  const std::set<QString> collapsed = ReadGroupsStatus(RegKey);
  for (auto& f : fields_) f->Expanded = f->Group < 0 || !collapsed.count(QString::number(f->Group));
}

void TDodirData::SaveGroupsStatus() {
  if (RegKey.isEmpty()) return;
  std::set<QString> collapsed = ReadGroupsStatus(RegKey);  // sorted as text: 12 before 3
  for (const auto& f : fields_) {
    if (f->Group < 0) continue;
    if (f->Expanded) collapsed.erase(QString::number(f->Group));
    else collapsed.insert(QString::number(f->Group));
  }
  QStringList joined(collapsed.begin(), collapsed.end());
  RegWriteStr(RegKey, QStringLiteral("GroupsStatus"), joined.join(kGroupSeparator));
}

void SaveToIni(TDodirData& data, const QString& iniFileName, const QString& section, bool acadColors) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(iniFileName);
  const TAcadPalette palette;
  for (const auto& f : data.Fields()) {
    QString text;
    switch (f->SMType) {
      case smString: text = data.GetStr(f->Name); break;
      case smBool: text = data.GetBool(f->Name) ? QStringLiteral("1") : QStringLiteral("0"); break;
      case smInt: text = QString::number(data.GetInt(f->Name)); break;
      case smFloat: case smDate: text = FloatToStrDot(data.GetDouble(f->Name)); break;
      case smColor: {
        const int color = data.GetInt(f->Name);
        text = QString::number(acadColors ? palette.FindColorIndex(TColor(color)) : color);
        break;
      }
      case smNone: break;
    }
    ini->WriteString(section, f->Name, text);
  }
  ini->UpdateFile();
}

void LoadFromIni(TDodirData& data, const QString& iniFileName, const QString& section, bool acadColors) {
  const QString missing = QStringLiteral(":-(");
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(iniFileName);
  const TAcadPalette palette;
  for (const auto& f : data.Fields()) {
    const QString text = ini->ReadString(section, f->Name, missing);
    if (text == missing) continue;
    switch (f->SMType) {
      case smString: data.SetValue(f->Name, text); break;
      case smBool: data.SetValue(f->Name, text != QLatin1String("0")); break;
      case smInt: data.SetValue(f->Name, StrToIntTrim(text, 0)); break;
      case smFloat: data.SetValue(f->Name, StrToFloatDot(text, 0)); break;
      case smDate: data.SetValueDate(f->Name, StrToFloatDot(text, 0)); break;
      case smColor: {
        const int value = StrToIntTrim(text, 0);
        data.SetValue(f->Name, acadColors ? int(palette.GetColors(value)) : value);
        break;
      }
      case smNone: break;
    }
  }
}

// --- what the dialog does for the user ----------------------------------------------------

QString TDodirData::DisplayText(const TSMField& field) {
  if (IsValueUndefined(field.Name)) return QStringLiteral("<Varie>");
  const bool listed = field.SMType == smString || field.SMType == smInt || field.SMType == smFloat;
  if (field.FixedItems && field.Count() > 0 && listed)
    if (const TSMFieldItem* item = field.ItemOfValue(); item && !item->Text.isEmpty()) return item->Text;
  if (field.SMType == smBool) return QString();
  return GetStr(field.Name);
}

bool TDodirData::TakeValue(const QString& name, const QString& text, bool& refresh) {
  TSMField* f = GetField(name);
  if (!f) return false;
  const QString before = GetStr(f->Name);
  const bool wasUndefined = IsValueUndefined(f->Name);
  if (f->FixedItems && f->Count() > 0) {
    const TSMFieldItem* item = f->ItemOfText(text);
    if (!item) return false;
    switch (f->SMType) {
      case smInt: SetValue(f->Name, item->i); break;
      case smFloat: SetValue(f->Name, item->f); break;
      default: SetValue(f->Name, item->s); break;
    }
  } else {
    SetValue(f->Name, text);
  }
  if (!wasUndefined && GetStr(f->Name) == before) return false;
  bool changed = false;
  if (OnChangeData) OnChangeData(*this, f->Name, csOnEdit, changed);
  refresh = refresh || changed;
  return true;
}

bool TDodirData::CorrectValue(const QString& name) {
  TSMField* f = GetField(name);
  if (!f) return false;
  bool cut = false, corrected = false;
  f->ControlStringLength(*this, cut);
  f->EvaluateNumericField(*this, corrected);
  return cut || corrected;
}

bool TDodirData::EditValue(const QString& name, const QString& text) {
  TSMField* f = GetField(name);
  if (!f || f->ReadOnly || !f->Enabled) return false;
  bool refresh = false;
  if (f->FixedItems && f->Count() > 0 && !f->ItemOfText(text)) return false;
  TakeValue(name, text, refresh);
  return !CorrectValue(name);
}

bool TDodirData::ClickField(const QString& name, bool everyField) {
  TSMField* f = GetField(name);
  if (!f || !f->Enabled || !f->OnFieldClick) return false;
  bool changed = false;
  f->OnFieldClick(*this, f->Name, changed);
  if (!changed || !OnChangeData) return false;
  bool refresh = false;
  if (everyField) {
    for (const auto& each : fields_) {
      bool one = false;
      OnChangeData(*this, each->Name, csOnClick, one);
      refresh = refresh || one;
    }
  } else {
    OnChangeData(*this, f->Name, csOnClick, refresh);
  }
  return refresh;
}

bool TDodirData::Validate() {
  bool valid = true;
  if (OnValidateData) {
    FocusOnField.clear();
    OnValidateData(*this, valid);
  }
  if (!valid) return false;
  SaveEditRows();
  DoSave();
  return true;
}

}  // namespace qn

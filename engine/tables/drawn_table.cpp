// The drawn table: its model, its storage on the anchor and the identity of its entities.
#include "engine/tables/drawn_table.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/sheets/drawing_language.h"
#include "engine/sheets/location_codes.h"
#include "engine/singleline/attr_chain.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_error.h"
#include "platform/win/file_names.h"
#include "platform/win/ini_file.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <functional>

namespace engine {
namespace {

const QChar kCellEnd(0x00A6);      // "¦"
const QChar kLineBreak(0x00BF);    // "¿"
const QChar kMarkedPrefix(0x00A7); // "§"
const QChar kMarkedCell(0x00A8);   // "¨"

QString FieldText(const char16_t* field) { return QString::fromUtf16(field); }

void SetField(char16_t* field, size_t capacity, const QString& text) {
  const size_t length = std::min(static_cast<size_t>(text.size()), capacity - 1);
  std::memcpy(field, text.utf16(), length * sizeof(char16_t));
  field[length] = 0;
}
template <size_t N>
void SetField(char16_t (&field)[N], const QString& text) { SetField(field, N, text); }

QString Real(double value) { return QString::asprintf("%f", value); }
QString Point(const std::array<double, 3>& p) { return QString::asprintf("%f;%f;%f", p[0], p[1], p[2]); }

// Up to three reals separated by ";" over a cleared point.
std::array<double, 3> ReadPoint(const QString& text) {
  std::array<double, 3> point{};
  const QStringList parts = text.split(QLatin1Char(';'));
  for (int i = 0; i < parts.size() && i < 3; ++i) point[static_cast<size_t>(i)] = parts[i].trimmed().toDouble();
  return point;
}

// One option of the QNTABIDDATA record: its key, how it is written and how it is read back.
struct TOptionField {
  const char* key;
  std::function<QString(const CQnTableBase&)> write;
  std::function<void(CQnTableBase&, const QString&)> read;  // null: not read back
};

// The numbers read as integers; a text that is no number reads 0.
int Integer(const QString& text) { return text.trimmed().toInt(); }

#define QN_INT_OPTION(key, field) \
  {key, [](const CQnTableBase& t) { return QString::number(t.field); }, \
   [](CQnTableBase& t, const QString& v) { t.field = Integer(v); }}
#define QN_REAL_OPTION(key, field) \
  {key, [](const CQnTableBase& t) { return Real(t.field); }, \
   [](CQnTableBase& t, const QString& v) { t.field = v.trimmed().toDouble(); }}
#define QN_TEXT_OPTION(key, field) \
  {key, [](const CQnTableBase& t) { return FieldText(t.field); }, \
   [](CQnTableBase& t, const QString& v) { SetField(t.field, v); }}

// In the stored order, "ID" last: readers of other modules walk it in this order.
const std::vector<TOptionField>& OptionFields() {
  static const std::vector<TOptionField> fields = {
      QN_REAL_OPTION("COLOFFSET", ColOffset),
      QN_TEXT_OPTION("VPORT", VPortHandle),
      QN_TEXT_OPTION("FILTER", UserFilter),
      QN_INT_OPTION("FILTERON", FilterActive),
      // The layer is the anchor's own when read back.
      {"LAYER", [](const CQnTableBase& t) { return t.TableLayer; }, nullptr},
      QN_INT_OPTION("FONTCLR", FontColor),
      QN_INT_OPTION("TITLECLR", TitleColor),
      QN_INT_OPTION("TABLECLR", TableColor),
      QN_INT_OPTION("WITHTIT", WithNewTitle),
      {"USERPT2", [](const CQnTableBase& t) { return Point(t.UserPoint2); },
       [](CQnTableBase& t, const QString& v) { t.UserPoint2 = ReadPoint(v); }},
      {"USERPT1", [](const CQnTableBase& t) { return Point(t.UserPoint1); },
       [](CQnTableBase& t, const QString& v) { t.UserPoint1 = ReadPoint(v); }},
      QN_REAL_OPTION("USERSCL", UserScale),
      QN_INT_OPTION("ROWAUTO", RowsAuto),
      QN_TEXT_OPTION("STYLE", lf_stile),
      QN_INT_OPTION("USERQTA", UserQta),
      QN_TEXT_OPTION("USERSTR", UserString),
      QN_INT_OPTION("USERINT", UserInt),
      QN_REAL_OPTION("DIST", lf_dist),
      QN_REAL_OPTION("HEIGHT", lf_altez),
      QN_INT_OPTION("RIGHT", RightOption),
      QN_INT_OPTION("VIEW", lf_view),
      QN_INT_OPTION("ALIGN", Alignment),
      QN_INT_OPTION("BODY", lf_corpo),
      QN_INT_OPTION("ENABLEMINWIDTH", EnableMinWidth),
      QN_REAL_OPTION("MINWIDTH", MinWidth),
      QN_INT_OPTION("COLS", NrColumns),
      QN_INT_OPTION("ROWXCOL", RowPerColumn),
      QN_TEXT_OPTION("TITLE", TableTitle),
      QN_INT_OPTION("ID", TableId),
  };
  return fields;
}

#undef QN_INT_OPTION
#undef QN_REAL_OPTION
#undef QN_TEXT_OPTION

// The chain's nodes in the order they were written (the chain is built front first).
TAttr* ChainInOrder(const std::vector<TXrecordListItem>& items) {
  TAttr* head = nullptr;
  for (auto it = items.rbegin(); it != items.rend(); ++it) qn::TextListAdd(head, it->tag, it->prompt, it->value);
  return head;
}

const TAttr* FindTag(const TAttr* head, const QString& tag) {
  for (const TAttr* node = head; node; node = node->Next)
    if (qn::AttrTag(*node).compare(tag, Qt::CaseInsensitive) == 0) return node;
  return nullptr;
}

void FreeRows(RTableRow*& rows) {
  while (rows) {
    RTableRow* next = rows->Next;
    delete[] rows->RowData;
    delete rows;
    rows = next;
  }
}

void FreeEntries(CSortStringArray& entries) {
  for (int i = 0; i < entries.GetSize(); ++i) {
    auto* entry = static_cast<TColumnEntry*>(entries.GetPointerAt(i));
    delete entry->SubTable;
    delete entry;
  }
  entries = CSortStringArray(false);
}

constexpr int kDefaultBorderColPerc = 8;

// "BorderColPerc" of section "General" of "RuzUdidav.ini": the local common folder's file,
// else the common folder's.
int ReadBorderColPerc() {
  for (const QString& folder : {EngineSettings().LocalCommonDir, SuitePaths().CommonDir}) {
    if (folder.isEmpty()) continue;
    const QString file = win::resolveExistingPath(folder + QStringLiteral("RuzUdidav.ini"));
    if (QFileInfo(file).isFile())
      return win::GetPrivateProfileInt(QStringLiteral("General"), QStringLiteral("BorderColPerc"), kDefaultBorderColPerc, file);
  }
  return kDefaultBorderColPerc;
}

}  // namespace

CQnTableBase::CQnTableBase() {
  BorderColPerc = ReadBorderColPerc();
  SetField(lf_stile, QStringLiteral("ALT0"));
  dk::DkDatabase* db = CurrentDatabase();
  Scale = db ? GetSymbolScale(db) : 1;
  lf_altez = Scale * 2;
  lf_dist = Scale * 5;
  if (db) {
    LanguageID = GetDrawingLanguage();
    const QString titleBlock = GetDrawingVariableText(QStringLiteral("NCART"), db);
    IsMultif = !titleBlock.isEmpty() && !FindBlockDefinition(titleBlock, db).isNull();
    TAttr* styles = nullptr;  // the packed field cannot be bound to a reference
    ListTextStyles(styles);
    TextStyles = styles;
  }
}

CQnTableBase::~CQnTableBase() {
  delete NextTable;
  FreeResBufList(ExtraData);
  for (TAttr* chain : {Columns, TextStyles}) FreeAttrChain(&chain);
  FreeAttrChain(&ExtraAttrs);
  RTableRow* rows = Rows;
  FreeRows(rows);
  FreeEntries(ColumnEntries);
}

CQnTableBase* CQnTableBase::NewTable() const { return new CQnTableBase(); }

CQnTableBase* CQnTableBase::GetSubTable(const QString& key, bool create) {
  TColumnEntry* entry = FindColumnEntry(key, create);
  if (!entry) return nullptr;
  if (!entry->SubTable && create) {
    entry->SubTable = NewTable();
    entry->SubTable->IsSubTable = 1;
  }
  return entry->SubTable;
}

void CQnTableBase::Clear() {
  ColumnChars.clear();
  RowTexts.clear();
  FreeResBufList(ExtraData);
  ExtraData = nullptr;
}

void CQnTableBase::DefineColumn(const QString& key, const QString& title, int number, double fixedWidth) {
  if (Auto != 0) return;
  TAttr* columns = Columns;
  qn::TextListAdd(columns, QString::number(number), TranslateDrawingText(title, true), key);
  Columns = columns;
  FindColumnEntry(key, true)->FixedWidth = fixedWidth;
}

void CQnTableBase::AddCell(const QString& text) { CurrentRow += text + kCellEnd; }

void CQnTableBase::EndRow() {
  RowTexts.append(CurrentRow);
  UpdateColumnChars(CurrentRow);
  CurrentRow.clear();
}

void CQnTableBase::AddRecordRow(const TAttr* record) {
  for (int n = 1;; ++n) {
    const TAttr* column = FindTag(Columns, QString::number(n));
    if (!column) break;
    QString key = qn::AttrValue(*column);
    bool marked = false;
    if (key.startsWith(QLatin1Char('*'))) {
      key.remove(0, 1);
    } else if (key.startsWith(kMarkedPrefix)) {
      key.remove(0, 1);
      marked = true;
    }
    const TAttr* field = FindTag(record, key);
    QString text = field ? qn::AttrValue(*field) : QString();
    if (marked) text.prepend(kMarkedCell);
    AddCell(text);
  }
  EndRow();
}

void CQnTableBase::UpdateColumnChars(const QString& row) {
  QStringList cells = row.split(kCellEnd);
  if (row.endsWith(kCellEnd)) cells.removeLast();
  const bool first = ColumnChars.empty();
  if (first) ColumnChars.push_back(0);
  for (int k = 0; k < cells.size(); ++k) {
    double longest = 0;
    for (const QString& line : cells[k].split(kLineBreak)) longest = std::max(longest, static_cast<double>(line.size()));
    const size_t index = static_cast<size_t>(k) + 1;
    if (index >= ColumnChars.size()) {
      ColumnChars.push_back(longest);
    } else {
      ColumnChars[index] = std::max(ColumnChars[index], longest);
    }
  }
}

TColumnEntry* CQnTableBase::FindColumnEntry(const QString& key, bool create) {
  int position = 0;
  if (ColumnEntries.GetSize() > 0 && ColumnEntries.Search(key, 0, ColumnEntries.GetSize() - 1, position))
    return static_cast<TColumnEntry*>(ColumnEntries.GetPointerAt(position));
  if (!create) return nullptr;
  auto* entry = new TColumnEntry;
  ColumnEntries.Add(key, entry);
  return entry;
}

bool CQnTableBase::SaveToEntity(const dk::DkObjectId& anchor) {
  TAttr* data = nullptr;
  const auto& fields = OptionFields();
  for (auto it = fields.rbegin(); it != fields.rend(); ++it)
    qn::TextListAdd(data, QString::fromLatin1(it->key), QString(), it->write(*this));
  TAttr* extra = nullptr;  // the keys' sorted order, reversed once the chain is read front first
  for (int i = 0; i < ColumnEntries.GetSize(); ++i)
    qn::TextListAdd(extra, ColumnEntries.GetAt(i), QString(),
                    Real(static_cast<TColumnEntry*>(ColumnEntries.GetPointerAt(i))->FixedWidth));
  const bool saved = WriteEntityXrecordList(anchor, kTableIdColumns, Columns) &&
                     WriteEntityXrecordList(anchor, kTableIdData, data) &&
                     WriteEntityXrecordList(anchor, kTableIdColumnsExtra, extra);
  qn::TextListFree(data);
  qn::TextListFree(extra);
  return saved;
}

void CQnTableBase::LoadFromEntity(const dk::DkEntity& anchor) {
  AnchorId = anchor.objectId();
  TAttr* columns = Columns;
  FreeAttrChain(&columns);
  Columns = ChainInOrder(ReadEntityXrecordList(AnchorId, kTableIdColumns));

  TAttr* data = ChainInOrder(ReadEntityXrecordList(AnchorId, kTableIdData));
  for (const TOptionField& field : OptionFields()) {
    if (!field.read) continue;
    const TAttr* node = FindTag(data, QString::fromLatin1(field.key));
    field.read(*this, node ? qn::AttrValue(*node) : QString());
  }
  qn::TextListFree(data);
  TableLayer = anchor.layer();

  for (const TXrecordListItem& item : ReadEntityXrecordList(AnchorId, kTableIdColumnsExtra))
    FindColumnEntry(item.tag, true)->FixedWidth = item.value.trimmed().toDouble();
}

int SetTableIdXData(const dk::DkObjectId& entity, const QString& identity) {
  if (entity.isNull()) return static_cast<int>(dk::DkStatus::kNullObjectId);
  // Unregistered, the kit refuses the data: the table would lose its identity.
  EnsureRegApp(kTableIdApplication, entity.db);
  dk::DkEntity* object = nullptr;
  try {
    object = entity.db->open<dk::DkEntity>(entity, dk::DkOpenMode::kForWrite);
  } catch (const dk::DkError& error) {
    return static_cast<int>(error.status());
  }
  TResBuf* list = NewTextResBuf(1001, kTableIdApplication);
  NewTextResBuf(1000, identity, list);
  const bool stored = SetEntityXData(*object, list);
  FreeResBufList(list);
  object->close();
  return stored ? 0 : static_cast<int>(dk::DkStatus::kRegAppNotFound);
}

bool GetTableIdXData(const dk::DkEntity& entity, QString& key) {
  for (const dk::DkResBuf& item : entity.xData(kTableIdApplication)) {
    if (item.code == 1000) {
      key = item.text;
      return true;
    }
  }
  return false;
}

bool IsReferenceTable(const dk::DkEntity& entity) {
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity);
  return reference && reference->effectiveName() == kTableReferenceBlock;
}

QString NextAttrValue(const TAttr*& cursor) {
  if (!cursor) return {};
  const QString value = qn::AttrValue(*cursor);
  cursor = cursor->Next;
  return value;
}

}  // namespace engine

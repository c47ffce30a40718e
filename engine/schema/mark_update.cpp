// Marks and references written back from the connector.
#include "engine/schema/mark_update.h"

#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/schema/schema_manager.h"
#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_index.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"

#include <cstring>

namespace engine {
namespace {

const QChar kBar(0x00A6);

void Redraw() {
  if (CDwg* view = CurrentDwg()) view->Invalidate();
}

const dk::DkBlockReference* BlockByHandle(dk::DkDatabase* db, const QString& handleText) {
  bool ok = false;
  const dk::DkHandle handle = handleText.toULongLong(&ok, 16);
  if (!db || !ok || !handle) return nullptr;
  const auto* block = dynamic_cast<const dk::DkBlockReference*>(db->peek(handle));
  return block && !block->isErased() ? block : nullptr;
}

dk::DkAttribute* OpenAttribute(dk::DkDatabase* db, dk::DkHandle handle) {
  try {
    return db->open<dk::DkAttribute>(db->idOf(handle), dk::DkOpenMode::kForWrite);
  } catch (const dk::DkError&) {
    return nullptr;
  }
}

void SetInvisible(dk::DkAttribute& attribute, bool invisible) {
  attribute.flags = invisible ? attribute.flags | 1 : attribute.flags & ~1;
}

// The reference-tag option and the key NoSiglaRinvii of the main settings file.
int NoSiglaRinvii() {
  QString text;
  // A host that never ran the set-up has not read the suite's folders yet.
  if (SuitePaths().MainIniFile.isEmpty()) LoadSuitePaths();
  ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Calculation"), QStringLiteral("NoSiglaRinvii"), &text);
  text = text.left(255);
  if (text.isEmpty() || text == QStringLiteral("§§")) return 0;
  return text.toInt();
}

using TDbcGetMarkInfo = int32_t (*)(void* window, void* connector, TMarkInfoNode** marks, void* input,
                                    TMarkInfoNode** messages, int32_t* count, int32_t force);
using TDbcCount = int32_t (*)(void*);
using TDbcGetEntityIndex = REntData* (*)(void*, int32_t);
using TDbcUtils = int32_t (*)(void*, int32_t, char16_t*, int32_t);

}  // namespace

// The engine keeps no attribute alignment setting (the kit has no re-alignment of a changed
// text): the mark and reference texts written here keep the alignment points they have.
bool WriteMarkAttributes(const dk::DkBlockReference* block, const QString& mark, const QString& alias) {
  if (!block || block->attributes().empty()) return false;
  dk::DkDatabase* db = block->database();
  dk::DkHandle tagHandle = 0, aliasHandle = 0;
  for (dk::DkHandle handle : block->attributes()) {
    const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db->peek(handle));
    if (!attribute) continue;
    if (!tagHandle && (attribute->tag == QLatin1String("SIGLA") || attribute->tag == QLatin1String("SIGLAC")))
      tagHandle = handle;
    if (!aliasHandle && attribute->tag == QLatin1String("ALIAS")) aliasHandle = handle;
    if (tagHandle && aliasHandle) break;
  }
  if (tagHandle)
    if (dk::DkAttribute* tag = OpenAttribute(db, tagHandle)) {
      tag->text = mark;
      if (aliasHandle) {
        const auto* present = dynamic_cast<const dk::DkAttribute*>(db->peek(aliasHandle));
        if (tag->isInvisible() && present && !present->text.isEmpty() && alias.isEmpty()) SetInvisible(*tag, false);
        else if (!tag->isInvisible() && !alias.isEmpty()) SetInvisible(*tag, true);
      }
      tag->close();
      Redraw();
    }
  if (aliasHandle)
    if (dk::DkAttribute* attribute = OpenAttribute(db, aliasHandle)) {
      attribute->text = alias;
      SetInvisible(*attribute, alias.isEmpty());
      attribute->close();
      Redraw();
    }
  return true;
}

QString FormatReferenceText(const QString& fields, const QString* fromSheet, dk::DkDatabase* database) {
  if (fields.isEmpty()) return {};
  QString f[5];
  SplitBrokenBarFields(fields, f);
  QString reference;
  TSheetData from{};
  if (fromSheet && ReadSheetDataByName(*fromSheet, from, database))
    reference = RelativeSheetReference(f[0], f[1], f[2], f[3], SheetField(from.Location), SheetField(from.Function), database, true);
  else if (fromSheet)
    reference = FormatSheetReference(f[0], f[1], f[2], f[3], database, true);
  else
    reference = CurrentRelativeSheetReference(f[0], f[1], f[2], f[3]);
  if (f[4].isEmpty()) return reference;
  const bool iec = GetDrawingVariable(QStringLiteral("CEIEN61082"), 0, database) != 0;
  return reference + (iec ? QLatin1Char('.') : QLatin1Char('/')) + f[4];
}

void WriteReferenceAttributes(const dk::DkObjectId& id, const QString& tag, const QString& crossReference, bool writeTag) {
  const auto* block = id.isNull() ? nullptr : dynamic_cast<const dk::DkBlockReference*>(id.db->peek(id.handle));
  if (!block || block->isErased()) return;
  if (dk::DkAttribute* f1 = FindBlockAttribute(*block, QStringLiteral("F1"), true)) {
    f1->text = crossReference;
    SetInvisible(*f1, false);
    f1->close();
  }
  if (!writeTag) return;
  QString before;
  if (dk::DkAttribute* s1 = FindBlockAttribute(*block, QStringLiteral("S1"), true)) {
    before = s1->isMultiline() ? s1->multilineText() : s1->text;
    QString text = tag;
    if (s1->isMultiline()) {
      s1->setMultilineText(text.replace(QChar(0x00BF), QStringLiteral("\\P")));
    } else {
      s1->text = text.replace(QChar(0x00BF), QLatin1Char(' '));
    }
    s1->close();
  }
  if (dk::DkAttribute* r1 = FindBlockAttribute(*block, QStringLiteral("R1"), true)) {
    if (!before.isEmpty() && tag.isEmpty()) SetInvisible(*r1, false);
    else if (before.isEmpty() && !tag.isEmpty()) SetInvisible(*r1, true);
    r1->close();
  }
}

bool UpdateReferenceBlock(const REntData* record, void* connector, TQnManagerBase& manager, dk::DkObjectId& id) {
  if (!record || !connector) return false;
  dk::DkDatabase* db = CurrentDatabase();
  const dk::DkBlockReference* block = BlockByHandle(db, FieldText(record->IDE_RIF));
  if (!block) return false;
  id = block->objectId();
  if (!manager.DbcUtils) return false;
  std::memset(manager.ExchangeText, 0, sizeof manager.ExchangeText);
  PutField(manager.ExchangeText, FieldText(record->CID_RIF), 1023);
  reinterpret_cast<TDbcUtils>(manager.DbcUtils)(connector, 7, manager.ExchangeText, 1024);
  QString reply = FieldText(manager.ExchangeText);
  if (reply.isEmpty()) return false;
  const QString tag = NextToken(reply, kBar);
  const QString flag = NextToken(reply, kBar);
  const QString description = NextToken(reply, kBar);
  const QString fromSheet = FieldText(record->FOG_RIF);
  const QString crossReference = FormatReferenceText(reply, &fromSheet, block->database());
  WriteReferenceAttributes(id, tag, crossReference, EngineSettings().ReferenceTagOption != 0 && !tag.isEmpty());
  if (flag == QLatin1String("1")) SetBlockAttribute(id, QStringLiteral("DESC1"), description);
  return true;
}

void UpdateMarksFromLinkbase() {
  TQnManagerBase manager;
  dk::DkDatabase* db = CurrentDatabase();
  TQnSchemaBase schema(db);
  const QString path = GetSchemaFilePath(QStringLiteral(".SCH"));
  if (!db || !manager.DbcCreate) return;
  using TDbcCreate = void* (*)(const char16_t*, void*);
  void* connector = reinterpret_cast<TDbcCreate>(manager.DbcCreate)(reinterpret_cast<const char16_t*>(path.utf16()), nullptr);
  if (!connector) return;
  ScanModelSpaceForSchema(&manager, &schema, connector, dbcQuery, db);
  if (auto getMarks = GetLibraryProc<TDbcGetMarkInfo>(kLinkbaseLibrary, QStringLiteral("DbcGetMarkInfo"))) {
    TMarkInfoNode* marks = nullptr;
    TMarkInfoNode* messages = nullptr;
    int32_t count = 0;
    if (getMarks(nullptr, connector, &marks, nullptr, &messages, &count, 1)) {
      for (const TMarkInfoNode* node = marks; node; node = node->Next)
        if (node->Entity)
          WriteMarkAttributes(BlockByHandle(db, FieldText(node->Entity->IDE_RIF)), FieldText(node->Mark), FieldText(node->Alias));
      getMarks(nullptr, nullptr, &marks, nullptr, &messages, &count, 0);
    }
  }
  const int hideOwnTag = NoSiglaRinvii();
  auto count = reinterpret_cast<TDbcCount>(schema.DbcCount);
  auto entityAt = reinterpret_cast<TDbcGetEntityIndex>(schema.DbcGetEntityIndex);
  const int32_t total = count && entityAt ? count(connector) : 0;
  for (int32_t i = 0; i < total; ++i) {
    const REntData* record = entityAt(connector, i);
    if (!record || record->Erased != 0 || FieldText(record->TIP_BLO) != QLatin1String("R")) continue;
    dk::DkObjectId id;
    UpdateReferenceBlock(record, connector, manager, id);
    if (!hideOwnTag || id.isNull()) continue;
    if (!GetAttributeText(id, QStringLiteral("F1")).left(255).isEmpty())
      SetAttributeInvisible(id, QStringLiteral("R1"), true);
  }
  if (manager.DbcDestroy) reinterpret_cast<void (*)(void*)>(manager.DbcDestroy)(connector);
}

}  // namespace engine

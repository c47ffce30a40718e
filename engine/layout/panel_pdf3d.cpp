// The 3D PDF of the panel layout, its tree decided by the layout module step by step.
#include "engine/layout/panel_pdf3d.h"

#include "common/modules/common_dialogs.h"
#include "common/trees/text_list.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/layout/dlayout.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/record_fields.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/current_connector.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/string_table.h"
#include "engine/vars/drawing_variables.h"
#include "engine/vars/project_binding.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/win/window.h"
#include "toolbench.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>

namespace engine {
namespace {

// The publish form's buffer holds 259 characters and the terminator.
constexpr int kMaxPathChars = 259;
// Kinds reported to the module with step 3, when OfferEntity describes an entity.
constexpr int kKindLayoutObject = 2, kKindOther = 3, kKindSheetBlock = 4;
constexpr int kTextCannotSave = 1017, kTextTitleBlock = 1018, kTextFrame = 1019, kTextDuct = 1021, kTextGuide = 1022,
              kTextElement = 1023, kTextSheet = 400;

QString Text(int id) { return LoadResString(id); }

// The properties of an included block reference, each pushed in front when not empty.
TAttr* BlockProperties(const dk::DkObjectId& id, bool titleBlock, bool namedByNome) {
  struct Property {
    int textId;
    const char* tag;
  };
  std::vector<Property> properties;
  if (titleBlock) properties.push_back({1020, "TITOLO"});
  if (namedByNome) properties.push_back({659, "NOME"});
  for (const Property& p : {Property{394, "UBIC1"}, {386, "FUNZ1"}, {241, "DESC1"}, {241, "DESC2"}, {572, "NOTE"},
                            {241, "DESC"}, {533, "CODICE"}, {533, "CODICE2"}, {955, "QUANTITA"}})
    properties.push_back(p);
  TAttr* chain = nullptr;
  // Each value is pushed in front, so the finished chain runs backwards through this list:
  // QUANTITA would come first and TITOLO last. The caller owns the chain and frees it.
  for (const Property& p : properties) {
    const QString tag = QString::fromLatin1(p.tag);
    const QString value = GetAttributeText(id, tag);
    if (value.isEmpty()) continue;
    const QString name = Text(p.textId);
    qn::TextListAdd(chain, name.isEmpty() ? tag : name, QString(), value);  // in front
  }
  return chain;
}

// The two texts, the kind and the chain emptied, as every call but the ones that carry them.
void ClearRecord(TLayoutPdf3DRecord& record) {
  // Only the pointer to the chain is dropped, nothing is freed; a caller that built a chain must
  // still hold it.
  record.Handle[0] = record.Name[0] = 0;
  record.Kind = 0;
  record.Properties = nullptr;
}

// A copy of the module's chain with every property name translated.
TAttr* TranslatedChain(const TAttr* chain) {
  // Pushing in front reverses the order: a module chain A, B, C is copied as C, B, A. The copy is
  // the caller's to free, and the module's own nodes are left untouched.
  TAttr* copy = nullptr;
  for (const TAttr* node = chain; node; node = node->Next) {
    const QString value = node->IsExt && node->ValueExt ? QString::fromUtf16(node->ValueExt)
                                                         : qn::BufferText(node->_Value_, QN_ATTR_TEXT_CHARS);
    qn::TextListAdd(copy, TranslateDrawingText(qn::BufferText(node->Tag, QN_ATTR_TEXT_CHARS)), QString(), value);
  }
  return copy;
}

}  // namespace

TQnPdfPublish_PanelLayout::TQnPdfPublish_PanelLayout() {
  InitPublishContext(&context_);
  // If the entry point cannot be bound, entry_ stays null and Begin refuses before any sheet is
  // loaded.
  BindLibraryProc(entry_, kLayoutLibrary, "DbcLayoutInfoForPdf3D");
  record_.Connector = GetCurrentConnector();
  record_.HostValue = LayoutHostValue();
  SetField(record_.LoadsFile, 261, GetUpeFileName());
}

TQnPdfPublish_PanelLayout::~TQnPdfPublish_PanelLayout() { ReleasePublishContext(&context_); }

// Every exchange with the module goes through the one record_, with the step in Code: 0 begins and
// 1 ends the run, 2 offers an entity, 3 describes it, 4 closes a sheet's entities, 6 fetches the
// current tree node and 5 advances. Callers must set or clear the other fields first, because
// values left by the previous step are sent again.
int32_t TQnPdfPublish_PanelLayout::Call(int32_t code) {
  record_.Code = code;
  // With no entry point the answer is 0, which Begin takes as a refusal and step 4 as no page.
  return entry_ ? entry_(&record_) : 0;
}

bool TQnPdfPublish_PanelLayout::Begin() {
  pageProduced_ = false;
  if (!entry_) return false;
  // ProcessDatabase uses this index unchecked, so it may run only after Begin has succeeded.
  sheets_ = std::make_unique<CSheetRefIndex>(CurrentDatabase());
  sheets_->Load();
  if (sheets_->Count() == 0) return false;
  ClearRecord(record_);
  return Call(0) != 0;
}

void TQnPdfPublish_PanelLayout::End() {
  ClearRecord(record_);
  Call(1);
  if (CDwg* view = CurrentDwg()) view->Invalidate();
}

bool TQnPdfPublish_PanelLayout::ProcessDatabase(dk::DkDatabase* database, bool&) {
  if (!database || !ExportDatabase(&context_, database)) return false;
  // The sheet block names are read again for each database, since every drawing holds its own
  // variables.
  titleBlock_ = GetDrawingVariableText(QStringLiteral("NCART"), database);
  frames_.clear();
  for (const char* name : {"NFGLMLT", "NFGLAUX", "NFGLFRONT", "NFGLUNIF"})
    frames_ << GetDrawingVariableText(QString::fromLatin1(name), database);
  const QString cables = GetDrawingVariableText(QStringLiteral("CAVI_FOGLIO"), database);
  frames_ << (cables.isEmpty() ? QStringLiteral("FG_CAV1") : cables);
  frames_.removeAll(QString());
  // Sheets are matched by file name without folder, last extension or case: "Panel.A.dwg" is
  // compared as "Panel.A".
  const QString drawingName = QFileInfo(database->fileName()).completeBaseName();
  for (int i = 0; i < sheets_->Count(); ++i) {
    const TSheetData& sheet = sheets_->At(i);
    if (QString::fromUtf16(sheet.DrawingName).compare(drawingName, Qt::CaseInsensitive) != 0) continue;
    // One finished page is enough to set the flag; a sheet that gives none neither clears it nor
    // stops the others.
    if (BuildSheetPage(database, sheet)) pageProduced_ = true;
  }
  return true;
}

void TQnPdfPublish_PanelLayout::OfferEntity(const dk::DkObjectId& id, const dk::DkEntity& entity) {
  QString uniqueId, blockName;
  GetEntityUniqueId(id, uniqueId, &blockName, false);
  // The handle travels as upper-case hexadecimal, 255 as "FF", and BuildSheetPage parses the
  // module's handles back in the same base.
  SetField(record_.Handle, 256, QString::number(id.handle, 16).toUpper());
  SetField(record_.Name, 256, uniqueId);
  record_.Kind = 0;
  record_.Properties = nullptr;
  // A non-zero answer ends the offer here. Only on 0 are name, kind and properties worked out and
  // sent with step 3, the handle still being the one set above.
  if (Call(2) != 0) return;
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity);
  int32_t kind = kKindOther;
  QString name;
  TAttr* properties = nullptr;
  if (reference) {
    const QString block = reference->blockName();
    const bool titleBlock = !titleBlock_.isEmpty() && block.compare(titleBlock_, Qt::CaseInsensitive) == 0;
    const bool frame = frames_.contains(block, Qt::CaseInsensitive);
    const TQnPdfPublish_Params params = context_.Params;  // packed: read from a copy
    bool namedByNome = false;  // neither title block, frame, duct nor guide
    if (titleBlock || frame) {
      // With title blocks excluded from the publish, title blocks and frames alike go undescribed:
      // step 3 is not sent for them.
      if (!params.IncludeTitleBlock) return;
      kind = kKindSheetBlock;
      name = TranslateDrawingText(Text(titleBlock ? kTextTitleBlock : kTextFrame));
    } else if (block.startsWith(QLatin1String("CANAL_"), Qt::CaseInsensitive)) {
      kind = kKindLayoutObject;
      name = TranslateDrawingText(Text(kTextDuct));
    } else if (block.startsWith(QLatin1String("GUIDE_"), Qt::CaseInsensitive)) {
      kind = kKindLayoutObject;
      name = TranslateDrawingText(Text(kTextGuide));
    } else {
      CDbLayout layout;
      // A block with an ordinary name counts as a layout object only if it carries a readable
      // template type record.
      kind = layout.ReadRecord(id) ? kKindLayoutObject : kKindOther;
      name = GetAttributeText(id, QStringLiteral("NOME"));
      namedByNome = true;
    }
    properties = BlockProperties(id, titleBlock, namedByNome);
  }
  SetField(record_.Name, 256, name);
  record_.Kind = kind;
  record_.Properties = properties;
  Call(3);
  // The pointer goes before the chain is freed, so the record never refers to released nodes; the
  // chain lives only for the length of step 3.
  record_.Properties = nullptr;
  qn::TextListFree(properties);
}

bool TQnPdfPublish_PanelLayout::BuildSheetPage(dk::DkDatabase* database, const TSheetData& sheet) {
  const QString number = QString::fromUtf16(sheet.SheetNumber);
  QStringList layers;
  for (int kind = 0; kind < 3; ++kind) layers << MakeSheetLayerName(number, kind);
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(database->peek(database->modelSpaceId().handle));
  if (!space) return false;
  for (const dk::DkObjectId& id : space->entityIds()) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(database->peek(id.handle));
    if (!entity || entity->isErased() || !layers.contains(entity->layer(), Qt::CaseInsensitive)) continue;
    dk::DkPoint3 minimum{}, maximum{};
    // An entity without extents is not offered to the module at all.
    if (!GetEntityExtents(entity, minimum, maximum)) continue;
    OfferEntity(dk::DkObjectId{database, id.handle}, *entity);
  }
  ClearRecord(record_);
  // An answer below 1 means no page for this sheet, and the builder is not yet touched.
  if (Call(4) < 1) return false;
  const QString title = TranslateDrawingText(Text(kTextSheet)) + QLatin1Char(' ') + QString::fromUtf16(sheet.SheetText);
  // The context holds one builder at a time, so each sheet's page is finished by FinishDocument
  // below before the next sheet replaces it.
  delete context_.Builder;
  context_.Builder = new CPrcBuilder(*database, title, GetLayoutScale(database));
  context_.Nodes->clear();
  SwitchToSheet(QString::fromUtf16(sheet.LayerName), database, true);
  for (int index = 0;; ++index) {
    // Step 6 only fills the record with the current node; moving on is left to step 5 at the end
    // of the loop.
    Call(6);
    const QString handle = FieldText(record_.Handle);
    const QString name = FieldText(record_.Name);
    TAttr* properties = TranslatedChain(record_.Properties);
    // A handle that names nothing in the drawing gives a node without entity: the model has
    // no geometry to hang it on.
    bool handleOk = false;
    // The text must parse as a non-zero hexadecimal number before the drawing is asked: "1A3F"
    // looks up handle 6719, while "0" or "XYZ" stops short of the lookup.
    const bool hasEntity = !handle.isEmpty() && handle.toULongLong(&handleOk, 16) != 0 && handleOk &&
                           database->peek(handle.toULongLong(nullptr, 16)) != nullptr;
    QString nodeName = name;
    if (hasEntity && nodeName.isEmpty()) nodeName = TranslateDrawingText(Text(kTextElement));
    // Only a node with neither entity nor properties has its given name translated; any other
    // keeps the module's wording. The test looks at the module's chain, not at the copy.
    if (!hasEntity && !record_.Properties) nodeName = TranslateDrawingText(nodeName);
    AddEntityNode(&context_, hasEntity ? handle : QString(), nodeName, index, properties);
    qn::TextListFree(properties);
    // The advance goes with the record cleared; the next request carries this node back.
    const TLayoutPdf3DRecord node = record_;
    ClearRecord(record_);
    const int32_t next = Call(5);
    record_ = node;
    // The end is tested after the node was added, so a page that got this far has at least one
    // node.
    if (next < 0) break;
  }
  return FinishDocument(&context_);
}

bool ExportPanelLayoutPdf3D(QString& path, bool open) {
  if (path.size() > kMaxPathChars) {
    // The publish form's buffer would cut it and so name another file.
    CmdPrintf(L"%ls", QStringLiteral("Il percorso del file supera i %1 caratteri: %2").arg(kMaxPathChars).arg(path).toStdWString().c_str());
    return false;
  }
  auto publish = reinterpret_cast<decltype(&QnPdfPublish)>(FindLibraryProc(kToolbenchLibrary, QStringLiteral("QnPdfPublish")));
  if (!publish) return false;
  // Zero-filled and one longer than the longest path accepted, so the copied text is always
  // terminated.
  tb_char16 buffer[kMaxPathChars + 1] = {};
  std::memcpy(buffer, path.utf16(), size_t(path.size()) * sizeof(tb_char16));
  if (!publish(uintptr_t(MessageOwnerWindow()), buffer)) return false;
  // The form edits the buffer in place; this guarantees an end for fromUtf16, which reads up to
  // the first zero.
  buffer[kMaxPathChars] = 0;
  const QString edited = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer));
  if (edited.isEmpty()) return false;
  // The caller's path changes from here on, even if no file is written afterwards.
  path = edited;
  bool written = false;
  {
    qn::WaitCursor wait;
    TQnPdfPublish_PanelLayout exporter;
    bool ran = false;
    if (exporter.Begin()) {
      ran = exporter.Run();
      // End belongs to a successful Begin only, but it is called whether or not Run succeeded.
      exporter.End();
    }
    // Run may succeed without any sheet giving a page, so both conditions are needed before a file
    // is written.
    if (ran && exporter.PageProduced()) {
      if (!WriteDocument(&exporter.Context(), path)) {
        AskResMessage(kTextCannotSave, win::MB_OK | win::MB_ICONINFORMATION);
        return false;
      }
      written = true;
    } else {
      // Said on the command line, so that a command that writes nothing does not look as if it worked.
      CmdPrintf(L"%ls", QStringLiteral("Nessuna pagina 3D prodotta: il file non è stato scritto.").toStdWString().c_str());
    }
  }
  // Opening waits until the block above has ended, when the exporter has released its context and
  // the wait cursor is gone.
  if (written && open) OpenPublishedPdf(path);
  return written;
}

}  // namespace engine

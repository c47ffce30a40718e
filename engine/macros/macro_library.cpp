// Library macros inserted as marked instances, and the instances kept in step with their
// variables.
#include "engine/macros/macro_library.h"

#include "engine/commands/edit_commands.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/macros/macro_attr.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_primitives.h"
#include "engine/objects/entity_utils.h"
#include "engine/schema/wire_loader.h"
#include "engine/sheets/location_codes.h"
#include "engine/sheets/schema_file.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/settings_access.h"
#include "engine/vars/wire_sections.h"

#include "common/trees/text_list.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/render/dk_mtext.h"
#include "platform/win/library_loader.h"
#include "platform/win/registry.h"

#include <QUuid>

#include <algorithm>
#include <set>
#include <utility>

namespace engine {

namespace {

const QString kSectionBlock = QStringLiteral("SEZ_FILO");
const QString kSection = QStringLiteral("#SECTION");
const QString kWireColour = QStringLiteral("#WCOLOR");
const QString kProfile = QStringLiteral("#PROFILE");
constexpr int kGreyColour = 8;
constexpr int kHalfTransparent = 0x02000000 | 128;

// Names are compared without regard to case. PrepareSource and AfterInsert both skip such a
// reference, so it gets no macro records and never enters the instance's entity list.
bool IsSectionBlockReference(const dk::DkEntity& entity) {
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity);
  return reference && reference->blockName().compare(kSectionBlock, Qt::CaseInsensitive) == 0;
}

// Decides which entities PrepareSource records a colour and a wire text for. Texts and block
// references are not curves, so they go without that record.
bool IsCurve(const dk::DkEntity& entity) {
  return dynamic_cast<const dk::DkLine*>(&entity) || dynamic_cast<const dk::DkArc*>(&entity) ||
         dynamic_cast<const dk::DkCircle*>(&entity) || dynamic_cast<const dk::DkPolyline*>(&entity) ||
         dynamic_cast<const dk::DkEllipse*>(&entity) || dynamic_cast<const dk::DkSpline*>(&entity);
}

// A setting of the macro library: its value read as four bytes, on unless they are all zero
// (a missing or longer value is on; a text is read by its bytes, so the text 0 is on).
bool ReadLibrarySetting(const win::TRegistry* key, const QString& name) { return ReadRegInt32(key, name, 1) != 0; }

// The ids come back as a copy, so a caller may add entities to the model space while it loops over
// them. A record that cannot be read gives an empty list.
std::vector<dk::DkObjectId> ModelSpaceIds(dk::DkDatabase& db) {
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db.peek(db.modelSpaceId().handle));
  return space ? space->entityIds() : std::vector<dk::DkObjectId>{};
}

void Invalidate() {
  if (CDwg* view = CurrentDwg()) view->Invalidate();
}

// Paramdesk's request, bound at the first call and kept while the module it came from stays
// the loaded one: once the host unloads that module (or another copy is loaded in its place)
// it is bound again, never called at the address of freed code. A failed binding is kept the
// same way, so that a missing module is reported once and every later request answers empty
// at once.
using TQnParamsRequest = int32_t (*)(const char16_t* schemaPath, TAttr* record);
TQnParamsRequest ParamsRequest() {
  static const QString library = QStringLiteral("Paramdesk122.dll");
  static TQnParamsRequest bound = nullptr;
  static win::HMODULE boundFrom = nullptr;  // nullptr: the module was missing
  static bool tried = false;
  // With the module missing, both sides are null and no new attempt is made. If something else in
  // the process loads it later, the handle differs from the stored null and the binding is tried
  // again.
  if (!tried || win::GetModuleHandle(library) != boundFrom) {
    tried = true;
    bound = GetLibraryProc<TQnParamsRequest>(library, QStringLiteral("QnParamsRequest"));
    // Read after the binding, so that a module which that call itself brings in is the one
    // remembered.
    boundFrom = win::GetModuleHandle(library);
  }
  return bound;
}

// The text into a fixed field of `capacity` units, cut to fit and terminated.
void SetAttrField(char16_t* field, size_t capacity, const QString& text) {
  // One unit is held back for the terminator: with a capacity of 4, "ABCDE" gives n = 3 and the
  // field holds "ABC" plus the zero. The capacity must be at least 1, since 0 would wrap round to
  // a huge value.
  const size_t n = std::min<size_t>(size_t(text.size()), capacity - 1);
  std::copy(text.utf16(), text.utf16() + n, field);
  field[n] = u'\0';
}

}  // namespace

CMacroLibrary::CMacroLibrary() { LoadSettings(); }

CMacroLibrary::CMacroLibrary(const CMacroUtils* boundBy) : CMacroUtils(boundBy) { LoadSettings(); }

// Runs from both constructors. The object works with the values read here until this is called
// again, so a setting changed meanwhile is not noticed by a library that already exists.
void CMacroLibrary::LoadSettings() {
  LoadSheetFrameData(sheetFrame);
  settingsKeyPath = QStringLiteral("%1\\Macro\\Library").arg(SettingsRoot() + QStringLiteral("\\Partkit"));
  std::unique_ptr<win::TRegistry> key = OpenSettingsKey(settingsKeyPath, false);
  takeLocationFromSheet = ReadLibrarySetting(key.get(), QStringLiteral("UbicFunzSheet"));
  groupInstances = ReadLibrarySetting(key.get(), QStringLiteral("GroupMacroblock"));
  selectableGroups = ReadLibrarySetting(key.get(), QStringLiteral("SelectableGroup"));
}

CMacroLibrary::~CMacroLibrary() { Clear(); }

// ---- insertion ----

bool CMacroLibrary::InsertMacro(QString& fileName, CMacroBlock* block, dk::DkPoint3* position, const QStringList* variants,
                                bool askVariables, bool keepOwnLayers) {
  if (!block) return false;
  // PrepareSource and AfterInsert take the block from this member, not from a parameter, so it has
  // to be set before InsertFile. The block stays the caller's property.
  currentBlock = block;
  // Tells AfterInsert to go on and fill in the variables. InsertMacroReported does not set it, so
  // its macros are marked and grouped but their texts keep the template wording.
  inserting = true;
  if (!InsertFile(fileName, dlPlace | (keepOwnLayers ? dlKeepLayers : 0), position, variants)) {
    inserting = false;
    return false;
  }
  // The name is formed after the insertion because InsertFile receives fileName by reference and
  // may have changed it.
  if (variants) {
    block->BlockName = MacroBlockNameOf(fileName);
  }
  Invalidate();
  // Needs the TextIds and EntityIds that AfterInsert collected, so it can only follow a successful
  // insertion.
  if (askVariables) EditAndApplyVariables(*block);
  // Comes after the variables on purpose: it fills only attributes that are still empty, so a
  // location given by a variable wins over the one of the sheet.
  TakeLocationFromSheet(*block);
  inserting = false;
  return true;
}

bool CMacroLibrary::InsertMacroReported(const QString& fileName, CMacroBlock* block, const dk::DkPoint3& position) {
  if (!block) return false;
  currentBlock = block;
  QString path = fileName;
  // A copy, because InsertFile takes the point through a pointer. The cross reference in the
  // message is worked out from this copy after the call, not from the caller's point.
  dk::DkPoint3 at = position;
  const bool done = InsertFile(path, dlPlace, &at, nullptr);
  QString message;
  if (done) {
    QString sheet;
    GetCurrentSheetNumber(sheet);
    TCrossRefText reference;
    MakeCrossRefText(at, MakeSheetLayerName(sheet, slkDrawing), &sheetFrame, reference);
    message = QStringLiteral("Macro blocco %1 inserito in posizione %2").arg(block->BlockName, reference.CrossReference);
  } else {
    message = QStringLiteral("%1: %2").arg(QStringLiteral("Impossibile inserire il macro blocco, verificare il file"), fileName);
  }
  Report(message);
  return done;
}

void CMacroLibrary::PrepareSource(dk::DkDatabase& source, const QString& layerName) {
  if (!currentBlock) return;
  // An id the caller has already set is kept. Every entity marked below carries the same id, and
  // that shared id is what IndexEntity later uses to gather them into one instance.
  if (currentBlock->InstanceId.isEmpty()) NewInstanceId(*currentBlock);
  // Added before the model space is listed, so the loop below also meets the new point and treats
  // it like the macro's other entities.
  CreateBasePoint(InsertionBase(source), layerName, *currentBlock, source);
  for (const dk::DkObjectId& id : ModelSpaceIds(source)) {
    dk::DkEntity* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    if (!entity) continue;
    if (IsSectionBlockReference(*entity)) {
      entity->close();
      continue;
    }
    WriteMacroData(entity, currentBlock);
    if (auto* reference = dynamic_cast<dk::DkBlockReference*>(entity)) {
      for (dk::DkHandle h : reference->attributes())
        if (auto* attribute = OpenOrNull<dk::DkAttribute>(source.idOf(h), dk::DkOpenMode::kForWrite)) {
          // The text as drawn becomes the stored template. Expansion starts from this template
          // each time and overwrites only the visible text, which is why variables can be applied
          // again and again without losing their placeholders.
          SetMacroAttr(*attribute, attribute->text);
          attribute->close();
        }
    } else if (auto* text = dynamic_cast<dk::DkText*>(entity)) {
      SetMacroAttr(*text, text->text);
    } else if (auto* mtext = dynamic_cast<dk::DkMText*>(entity)) {
      SetMacroAttr(*mtext, mtext->text);
    }
    ApplyVisibility(*entity, true, showHidden);
    const bool curve = IsCurve(*entity);
    const int colour = entity->colorIndex();
    // The wire loader is given only the id and reaches the entity by itself, so the open pointer
    // is released first. Colour and curve type are read beforehand, and the entity is opened again
    // to write the section record.
    entity->close();
    if (!curve) continue;
    CWireDataLoader wire;
    const QString wireText = wire.ReadXData(id) ? wire.ColourName : QString();
    if (auto* again = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
      WriteMacroSection(*again, colour, wireText);
      again->close();
    }
  }
}

void CMacroLibrary::AfterInsert(dk::DkDatabase& target, const std::vector<dk::DkObjectId>& newIds, bool inserted,
                                const dk::DkPoint3& position) {
  if (!inserted || !currentBlock) return;
  CMacroBlock& block = *currentBlock;
  // The caller may pass a block that has been used before. Without clearing, the ids of an earlier
  // insertion would be updated along with the new ones.
  block.EntityIds.clear();
  block.TextIds.clear();
  for (const dk::DkObjectId& id : newIds) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(target.peek(id.handle));
    if (!entity || entity->isErased() || IsSectionBlockReference(*entity)) continue;
    block.EntityIds.push_back(id);
    if (IsMacroBasePoint(*entity)) block.BasePointId = id;
    if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(entity)) {
      // The ids of the attributes are listed, not that of the reference, because
      // UpdateMacroEntities opens each entry of TextIds directly as a text.
      for (dk::DkHandle h : reference->attributes()) block.TextIds.push_back(target.idOf(h));
    } else if (dynamic_cast<const dk::DkText*>(entity) || dynamic_cast<const dk::DkMText*>(entity)) {
      block.TextIds.push_back(id);
    }
  }
  dk::DkPoint3 minimum, maximum;
  // When no extents can be found, the geometry fields of the block keep their values and no
  // geometry record is written. Otherwise the fields are filled first, since WriteMacroGeom takes
  // its data from the block.
  if (GetEntitiesExtents(block.EntityIds, minimum, maximum)) {
    block.InsertionPoint = position;
    block.ExtentsMin = minimum;
    block.ExtentsMax = maximum;
    block.HasGeometry = true;
    for (const dk::DkObjectId& id : block.EntityIds)
      if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
        WriteMacroGeom(*entity, block);
        entity->close();
      }
  }
  if (groupInstances) GroupInstance(block, target);
  if (!inserting) return;
  CMacroBlock* instance = &block;
  // A #MASTER item needs the Parent pointer, which only LinkInstances sets, so the whole drawing
  // is indexed again and the work goes on with the library's own copy of the instance. Clear
  // deletes the indexed blocks, so the block being inserted must not be one of them.
  if (!block.ParentInstanceId.isEmpty()) {
    Clear();
    if (IndexDrawing(&target)) LinkInstances();
    instance = FindInstance(block.InstanceId);
    if (!instance) return;
  }
  // The instance serves as its own source of values. UpdateMacroEntities recognises this and skips
  // copying the variables onto themselves.
  ApplyVariables(instance, instance, 0);
}

// Stores the instance id in the group's record, which ties the group to its macro. If the group
// cannot be created or opened, the macro simply stays ungrouped and nothing is reported.
void CMacroLibrary::GroupInstance(CMacroBlock& block, dk::DkDatabase& database) {
  const dk::DkObjectId groupId = CreateGroup(block.EntityIds, &database);
  auto* group = OpenOrNull<dk::DkGroup>(groupId, dk::DkOpenMode::kForWrite);
  if (!group) return;
  WriteMacroRecord(*group, kMacroGroup, {dk::DkResBuf::ofText(1000, block.InstanceId)});
  group->selectable = selectableGroups;
  group->close();
}

dk::DkObjectId CMacroLibrary::CreateBasePoint(const dk::DkPoint3& point, const QString& layerName, CMacroBlock& block,
                                              dk::DkDatabase& database) {
  auto entity = std::make_unique<dk::DkRawEntity>(QStringLiteral("POINT"));
  // Seventeen significant digits are enough to read back exactly the same double, so the base
  // point does not shift through its text form. For example, 0.1 is written as
  // 0.10000000000000001.
  entity->groups = {{100, QStringLiteral("AcDbPoint")},
                    {10, QString::number(point.x, 'g', 17)},
                    {20, QString::number(point.y, 'g', 17)},
                    {30, QString::number(point.z, 'g', 17)}};
  entity->setLayer(layerName.isEmpty() ? QStringLiteral("0") : layerName);
  const dk::DkObjectId id = AppendToModelSpace(std::move(entity), &database);
  auto* added = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
  if (!added) return {};
  WriteMacroRecord(*added, kMacroBase, {dk::DkResBuf::ofInt(90, 1)});
  WriteMacroData(added, &block);
  added->close();
  return id;
}

void CMacroLibrary::NewInstanceId(CMacroBlock& block) {
  // Id128 gives 32 hexadecimal digits with no braces or dashes.
  block.InstanceId = QUuid::createUuid().toString(QUuid::Id128).toLower();
}

bool CMacroLibrary::WriteMacroData(dk::DkEntity* entity, const CMacroBlock* block) {
  return entity && block && WriteMacroBlockRecords(*entity, *block);
}

bool CMacroLibrary::RewriteMacroData(CMacroBlock& block) {
  bool any = false;
  // Only the records change: the entity itself is opened for write only when it still lacks
  // its extension dictionary.
  const TMacroBlockRecords records = MakeMacroBlockRecords(block);
  for (const dk::DkObjectId& id : block.EntityIds)
    if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForRead)) {
      // The write stands on the left of the "or" so that it runs for every entity; the other way
      // round, the first success would stop the rest from being written. The result is true when
      // at least one entity took the records.
      any = WriteMacroBlockRecords(*entity, records) || any;
      entity->close();
    }
  return any;
}

void CMacroLibrary::TakeLocationFromSheet(CMacroBlock& block) {
  if (!takeLocationFromSheet || block.EntityIds.empty()) return;
  dk::DkDatabase* db = block.EntityIds.front().db;
  const TSheetPads pads = SheetPads(db);
  bool known = false;
  TSheetData sheet{};
  for (const dk::DkObjectId& id : block.EntityIds) {
    // The sheet is looked up until one entity's layer leads to readable sheet data, and the later
    // entities reuse it. This counts on an instance lying on a single sheet.
    if (!known) {
      QString number;
      SheetNumberFromLayerName(GetEntityLayer(id), number, pads.Digits, pads.Total);
      const dk::DkObjectId layer = GetLayerId(MakeSheetLayerName(number, slkDrawing), db);
      if (layer.isNull() || !ReadSheetData(layer, sheet)) continue;
      known = true;
    }
    const QString location = SheetField(sheet.Location), function = SheetField(sheet.Function);
    if (location.isEmpty() && function.isEmpty()) return;
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(id.db->peek(id.handle));
    if (!reference) continue;
    for (const auto& [tag, value] : {std::pair{QStringLiteral("UBIC1"), location}, std::pair{QStringLiteral("FUNZ1"), function}}) {
      if (value.isEmpty()) continue;
      dk::DkAttribute* attribute = FindBlockAttribute(*reference, tag, true);
      if (!attribute) continue;
      // Only an empty attribute is filled, so a code that is already there is never replaced by
      // the sheet's.
      if (attribute->text.isEmpty()) {
        attribute->text = value;
        attribute->flags |= 1;
      }
      attribute->close();
    }
  }
}

// ---- variables ----

const std::vector<CMacroLibrary::TTemplateItem>* CMacroLibrary::ParseTemplate(const QString& templateText) {
  // Failed templates are cached too: a missing optional means that decoding failed and yields
  // null, while an empty vector is a valid template without items. The returned pointer leads into
  // the cache, so the caller must not free it.
  auto found = parsedTemplates.find(templateText);
  if (found == parsedTemplates.end()) {
    TAttr* items = nullptr;
    std::optional<std::vector<TTemplateItem>> parsed;
    if (CallMacroUtils(2, templateText, &items) != 0) {
      parsed.emplace();
      for (const TAttr* item = items; item; item = item->Next) parsed->push_back({item->Index, qn::AttrTag(*item)});
    }
    // The kinds and names have been copied into the cache by now. The list is released after a
    // failed call as well, in case the call left something in it.
    FreeItems(items);
    found = parsedTemplates.emplace(templateText, std::move(parsed)).first;
  }
  return found->second ? &*found->second : nullptr;
}

// Gives a list back to the macro utilities through operation 0. The pointer is then null, so a
// second call does nothing.
void CMacroLibrary::FreeItems(TAttr*& items) {
  if (items) CallMacroUtils(0, QString(), &items);
  items = nullptr;
}

bool CMacroLibrary::ApplyVariables(CMacroBlock* block, CMacroVarList* variables, int flags) {
  // Starts a new run by forgetting which instances were handled. The recursion into children calls
  // UpdateMacroEntities directly, because coming back through here would lose that memory.
  processedIds = CSortStringArray(false);
  return UpdateMacroEntities(block, variables, flags);
}

bool CMacroLibrary::UpdateMacroEntities(CMacroBlock* block, CMacroVarList* variables, int flags) {
  if (!block) return false;
  int at = 0;
  // An instance is updated at most once in a run. This also ends the recursion if an instance
  // turns up again among the children.
  if (processedIds.Search(block->InstanceId, 0, processedIds.GetSize() - 1, at)) return false;
  processedIds.Add(block->InstanceId, nullptr);
  for (const dk::DkObjectId& id : block->TextIds) {
    dk::DkText* text = nullptr;
    OpenTextEntity(id, dk::DkOpenMode::kForRead, &text);  // upgraded when its text changes
    if (text) {
      const bool rewritten = ApplyToText(*text, *block, variables, flags);
      // True means that the template was applied, which includes the case where the text came out
      // unchanged, so the notification does not depend on a visible difference.
      if (auto* attribute = dynamic_cast<dk::DkAttribute*>(text); attribute && rewritten) OnAttributeUpdated(*attribute);
      text->close();
      continue;
    }
    dk::DkMText* mtext = nullptr;
    OpenMTextEntity(id, &mtext);
    if (mtext) {
      ApplyToMText(*mtext, *block, variables, flags);
      mtext->close();
    }
  }
  for (const dk::DkObjectId& id : block->EntityIds) {
    // Read first: only a bound element is opened for write.
    const auto* bound = dynamic_cast<const dk::DkEntity*>(id.db->peek(id.handle));
    QString name, value;
    int colour = 0, transparency = 0;
    bool own = true, parameter = false;
    // An entity is left as it is when it has no visibility record, when its record names no
    // variable, or when the variables do not contain that name. A missing variable therefore does
    // not hide anything.
    if (!bound || bound->isErased() || !GetMacroVisibility(*bound, name, colour, transparency, own) || name.isEmpty() ||
        !ResolveVariable(variables, name, value, parameter))
      continue;
    if (auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite)) {
      ApplyVisibility(*entity, LeadingInteger(value) != 0, showHidden);
      entity->close();
    }
  }
  ApplySectionAndColour(*block, variables);
  ApplySheetTitles(*block, variables, flags);
  // In the child pass an instance only refreshes its entities: its records are not rewritten and
  // its own children are not visited. A change in a parent thus reaches its direct children and
  // goes no deeper.
  if (flags != mfChildPass) {
    // The values must be in the block before the two steps below: RewriteMacroData saves them to
    // the entities, and the children read them through their Parent for #MASTER items.
    if (variables && variables != block)
      for (int i = 0; i < variables->variables.Count(); ++i) {
        const CMacroVarValue& v = variables->variables.ValueAt(i);
        block->SetVar(variables->variables.KeyAt(i), v.value, v.type, v.flag);
      }
    RewriteMacroData(*block);
    if (!(flags & mfNoChildren))
      for (CMacroBlock* child : block->Children) UpdateMacroEntities(child, child, mfChildPass);
  }
  return true;
}

bool CMacroLibrary::ApplyToText(dk::DkText& text, const CMacroBlock& block, CMacroVarList* variables, int flags) {
  QString templateText;
  // Without a stored template the text stays untouched and the result is false. Only an attribute
  // is reported in that case; a plain text may well have no template.
  if (GetMacroAttr(text, templateText)) return ApplyTemplateToText(text, templateText, block, variables, flags);
  if (const auto* attribute = dynamic_cast<const dk::DkAttribute*>(&text))
    Report(QStringLiteral("Valore di base dell'attributo non presente, macro: %1, blocco: %2, tag: %3")
               .arg(block.MacroName, block.BlockName, attribute->tag));
  return false;
}

bool CMacroLibrary::ApplyTemplateToText(dk::DkText& text, const QString& templateText, const CMacroBlock& block,
                                        CMacroVarList* variables, int flags) {
  QString expanded;
  if (!ExpandTemplate(&text, templateText, block, variables, flags, expanded)) return false;
  // Comparing first spares an unchanged text from being opened for write.
  if (text.text != expanded) {
    if (!text.isWriteEnabled()) text.upgradeOpen();
    text.text = expanded;
  }
  return true;
}

bool CMacroLibrary::ApplyToMText(dk::DkMText& mtext, const CMacroBlock& block, CMacroVarList* variables, int flags) {
  QString templateText;
  if (!GetMacroAttr(mtext, templateText)) return false;
  std::vector<std::pair<QString, QString>> replacements;
  std::set<QString> seen;
  // Only the readable fragments are expanded, and the results are put back into the full template,
  // so the formatting codes between them survive.
  for (const QString& fragment : dk::mtextFragments(templateText)) {
    // The replacement below acts on all occurrences of a fragment at once, so expanding a repeated
    // one again would be pointless.
    if (!seen.insert(fragment).second) continue;
    QString expanded;
    if (ExpandTemplate(&mtext, fragment, block, variables, flags, expanded)) replacements.emplace_back(fragment, expanded);
  }
  if (replacements.empty()) return false;
  QString result = templateText;
  for (const auto& [fragment, expanded] : replacements) result.replace(fragment, expanded);
  mtext.text = result;
  return true;
}

bool CMacroLibrary::ExpandTemplate(const dk::DkEntity* entity, const QString& templateText, const CMacroBlock& block,
                                   CMacroVarList* variables, int flags, QString& text) {
  text.clear();
  const std::vector<TTemplateItem>* items = ParseTemplate(templateText);
  if (!items) {
    Report(QStringLiteral("Errore di decodifica variabili, macro: %1, blocco: %2, tag: %3")
               .arg(block.MacroName, block.BlockName, GetTextItemLabel(entity)));
    return false;
  }
  // Bit 1 of the usage stands for the instance's own values and bit 2 for the parent's. With flags
  // 2, a template using only plain variables ends with usage 1, and 1 & 2 is 0, so the text is
  // left alone; a #MASTER item sets usage to 3 and it is rewritten. With flags 0 nothing is
  // required, and even a purely literal template passes.
  const int required = (flags & 1) ? 1 : (flags & 2) ? 2 : 0;
  int usage = 0;
  for (const TTemplateItem& item : *items) {
    const QString& name = item.text;
    switch (item.kind) {
      case 0:
        text += name;
        break;
      case 1: {
        QString value;
        bool parameter = false;
        // An unknown variable adds nothing to the text, yet it still counts as used, so the
        // placeholder disappears and the text is rewritten.
        if (ResolveVariable(variables, name, value, parameter)) text += value;
        usage |= 1;
        break;
      }
      case 2:
        ExpandSpecialItem(variables, name, block.Parent, text, usage);
        break;
      case 3:
        text += RequestParameter(name);
        usage |= 1;
        break;
      default:
        break;
    }
  }
  // A text with a parameter of its own is not governed by the template, so the result is false and
  // the caller drops the expanded text. The check comes last because the report is made only if
  // the template really used the instance's values.
  if (entity)
    if (const dk::DkResBufChain* parameter = ReadMacroRecord(*entity, QStringLiteral("ATTR_PARAM"))) {
      QString assigned;
      for (const dk::DkResBuf& item : *parameter)
        if (item.type() == dk::DkValueType::kString) {
          assigned = item.text;
          break;
        }
      if (!assigned.isEmpty()) {
        if (usage & 1)
          Report(QStringLiteral("Attributo con parametro assegnato, macro: %1, blocco: %2, tag: %3, parametro: %4")
                     .arg(block.MacroName, block.BlockName, GetTextItemLabel(entity), assigned));
        return false;
      }
    }
  return (usage & required) == required;
}

// Returns false and leaves `value` alone when the variable does not exist; a variable that exists
// but is empty gives true and an empty value.
bool CMacroLibrary::ResolveVariable(const CMacroVarList* variables, const QString& name, QString& value, bool& isParameter) {
  isParameter = false;
  QString stored;
  if (!variables || !variables->GetValue(name, stored)) return false;
  // A doubled dollar stands for a literal one: "$$AB" becomes "$AB". It is tested before the
  // reference check so that such a text is not sent out as a parameter request.
  if (stored.startsWith(QLatin1String("$$"))) {
    value = u'$' + stored.mid(2);
  } else if (IsMacroVariableReference(stored)) {
    isParameter = true;
    value = RequestParameter(stored, name);
  } else {
    value = stored;
  }
  return true;
}

QString CMacroLibrary::RequestParameter(const QString& reference, const QString& variableName) {
  const QString parameter = IsMacroVariableReference(reference) ? reference.mid(1) : reference;
  // The path is worked out once and kept until Clear, which resets it because the next drawing
  // indexed may belong to another schema.
  if (!schemaPathKnown) {
    schemaPath = GetSchemaFilePath(QStringLiteral(".sch"));
    schemaPathKnown = true;
  }
  TQnParamsRequest request = ParamsRequest();
  if (!request) return {};
  TAttr record{};
  SetAttrField(record.Tag, QN_ATTR_TEXT_CHARS, parameter);
  SetAttrField(record.Prompt, QN_ATTR_TEXT_CHARS, variableName.isEmpty() ? parameter : variableName);
  request(reinterpret_cast<const char16_t*>(schemaPath.utf16()), &record);
  // The value is taken out before Finalize releases the record's contents.
  const QString value = qn::AttrValue(record);
  record.Finalize();
  return value;
}

void CMacroLibrary::ExpandSpecialItem(CMacroVarList* variables, const QString& item, const CMacroVarList* parentVariables,
                                      QString& text, int& usageBits) {
  QString value;
  bool parameter = false;
  if (item.startsWith(QLatin1String("#MASTER"))) {
    // "#MASTER" has seven characters, so in "#MASTER.TAG" the dot is at index 7 and mid(8) gives
    // "TAG". The size test rejects "#MASTER." with no name after it.
    if (parentVariables && item.size() > 8 && item.at(7) == u'.' && ResolveVariable(parentVariables, item.mid(8), value, parameter))
      text += value;
    // Set even when there is no parent or the name is unknown, so a text that refers to the parent
    // still takes part in a pass restricted to such texts.
    usageBits |= 3;
    return;
  }
  usageBits |= 1;
  if (item.startsWith(QLatin1String("#COUNT"))) {
    // A number already given is kept, so updating an instance again does not renumber it.
    // Otherwise the counter of this item name moves on: a last value of "4" gives 5, and a counter
    // not yet used reads as 0 and gives 1.
    if (variables && variables->GetValue(item, value) && !value.isEmpty()) {
      text += value;
      return;
    }
    QString last;
    counters.GetValue(item, last);
    const QString next = QString::number(last.toInt() + 1);
    counters.SetVar(item, next, 0, false);
    if (variables) variables->SetVar(item, next, 0, false);
    text += next;
    return;
  }
  if (!ResolveVariable(variables, item, value, parameter)) return;
  // The stored section is converted to its display form by operation 13. If that returns nothing,
  // the item adds no text.
  if (item.startsWith(kSection)) {
    TAttr* shown = nullptr;
    CallMacroUtils(13, value, &shown);
    if (shown) text += qn::AttrValue(*shown);
    FreeItems(shown);
    return;
  }
  text += value;
}

void CMacroLibrary::ApplySheetTitles(const CMacroBlock& block, CMacroVarList* variables, int flags) {
  bool any = false;
  for (const QString& title : block.Titles) any = any || !title.isEmpty();
  if (!any) return;
  QString layer;
  dk::DkDatabase* db = nullptr;
  // The first entity on a layer starting with "D_" decides which sheet's title block is filled.
  // With no such entity the titles are not applied.
  for (const dk::DkObjectId& id : block.EntityIds) {
    const QString name = GetEntityLayer(id);
    if (name.startsWith(QLatin1String("D_"))) {
      layer = name;
      db = id.db;
      break;
    }
  }
  if (layer.isEmpty()) return;
  const TSheetPads pads = SheetPads(db);
  QString sheet;
  SheetNumberFromLayerName(layer, sheet, pads.Digits, pads.Total);
  dk::DkObjectId titleBlock;
  if (!FindSheetTitleBlock(titleBlock, sheet, db)) return;
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(titleBlock.handle));
  if (!reference) return;
  const QString tags[4] = {QStringLiteral("TITOLO"), QStringLiteral("TITOLO1"), QStringLiteral("TITOLO2"), QStringLiteral("TITOLO3")};
  for (int i = 0; i < 4; ++i) {
    // An empty title means that the macro has nothing to say about that line, so the sheet's
    // present text stays.
    if (block.Titles[size_t(i)].isEmpty()) continue;
    dk::DkAttribute* attribute = FindBlockAttribute(*reference, tags[i], true);
    if (!attribute) continue;
    // The title itself serves as the template, so it may contain variables just like the macro's
    // texts.
    ApplyTemplateToText(*attribute, block.Titles[size_t(i)], block, variables, flags);
    attribute->close();
  }
}

QString CMacroLibrary::GetTextItemLabel(const dk::DkEntity* entity) {
  if (const auto* attribute = dynamic_cast<const dk::DkAttribute*>(entity)) return attribute->tag;
  return QStringLiteral("<Oggetto Testo>");
}

TAttr* CMacroLibrary::BuildVariableItems(CMacroBlock& block) {
  // Makes the next LoadWireSections read the list again, so the dialog and the changes that follow
  // it work with the project's current sections.
  sectionsLoaded = false;
  neutralColour = -1;
  TAttr* chain = nullptr;
  for (int i = 0; i < block.variables.Count(); ++i) {
    const CMacroVarValue& v = block.variables.ValueAt(i);
    if (v.flag) continue;
    QString value = v.value;
    QString parameter;
    // Both forms travel in the node: the resolved value to be shown and the original reference in
    // Parameter. EditAndApplyVariables uses the second to restore the link instead of freezing the
    // value.
    if (IsMacroVariableReference(value)) {
      parameter = value;
      value = RequestParameter(value);
    }
    TAttr* node = qn::TextListAdd(chain, block.variables.KeyAt(i), QString(), value);
    if (!node) break;
    SetAttrField(node->Parameter, QN_ATTR_PARAMETER_CHARS, parameter);
    node->HadParameter = 0;
    node->VarAssigned = v.type;
  }
  if (!chain) return nullptr;
  CallMacroUtils(3, block.GetKey(), &chain);
  TAttr** link = &chain;
  // Walking by the address of the link lets the first node be removed like any other, without a
  // special case for the head.
  while (*link) {
    if (qn::AttrTag(**link) == kProfile && (*link)->Visible < 1) {
      TAttr* gone = *link;
      *link = gone->Next;
      // Cut off from the chain first, because TextListFree releases a whole list and would
      // otherwise take the following nodes too.
      gone->Next = nullptr;
      qn::TextListFree(gone);
      continue;
    }
    link = &(*link)->Next;
  }
  return chain;
}

void CMacroLibrary::EditAndApplyVariables(CMacroBlock& block) {
  TAttr* chain = BuildVariableItems(block);
  if (!chain) return;
  bool onlyWires = true;
  for (const TAttr* node = chain; node; node = node->Next) {
    const QString tag = qn::AttrTag(*node);
    onlyWires = onlyWires && (tag == kSection || tag == kWireColour);
  }
  const QString key = block.GetKey();
  // A macro whose only variables are the section and the wire colour gets the dialog only if it
  // has wires these can affect. When the editor returns false, nothing is applied.
  if ((!onlyWires || HasSectionWires(block)) && commands::ShowAttributeEditor(&key, chain, 1)) {
    CMacroVarList edited;
    for (const TAttr* node = chain; node; node = node->Next) {
      const QString parameter = QString::fromUtf16(node->Parameter);
      // The type comes back where the items were given it.
      edited.SetVar(qn::AttrTag(*node), parameter.isEmpty() ? qn::AttrValue(*node) : AddDollarPrefix(parameter), node->VarAssigned,
                    false);
    }
    ApplyVariables(&block, &edited, mfPlaceholdersOnly);
  }
  qn::TextListFree(chain);
}

// ---- visibility and wire sections ----

bool CMacroLibrary::ApplyVisibility(dk::DkEntity& entity, bool visible, bool showHiddenGrey) {
  QString variable;
  int colour = 0, transparency = 0;
  bool own = true;
  if (!GetMacroVisibility(entity, variable, colour, transparency, own)) {
    if (!entity.isVisible()) entity.setVisible(true);
    return false;
  }
  // While `own` holds, the entity shows its real colours and they are read from it, so a manual
  // change is respected. Otherwise it may be wearing the grey of a hidden element, and the
  // recorded colours are the ones to use.
  if (own) {
    colour = entity.colorIndex();
    transparency = entity.transparency();
  }
  if (showHiddenGrey) {
    entity.setVisible(true);
    entity.setColorIndex(visible ? colour : kGreyColour);
    entity.setTransparency(visible ? transparency : kHalfTransparent);
  } else {
    entity.setColorIndex(colour);
    entity.setTransparency(transparency);
    entity.setVisible(visible);
  }
  // Records the real colour, not the one just displayed. An entity of colour 1 hidden in grey mode
  // shows 8 while its record keeps 1, so it returns to 1 when shown again.
  SetMacroVisibility(entity, variable, visible, colour, transparency);
  Invalidate();
  return true;
}

void CMacroLibrary::LoadWireSections() {
  if (sectionsLoaded) return;
  // Set before reading, so an empty list is not read again for every instance.
  sectionsLoaded = true;
  sectionColours.RemoveAll();
  neutralColour = -1;
  TAttr* list = nullptr;
  ReadWireSectionList(list);
  for (const TAttr* node = list; node; node = node->Next) {
    const QString value = qn::AttrValue(*node);
    bool ok = false;
    const int colour = qn::AttrTag(*node).toInt(&ok);
    // In each row the tag is the colour number and the value is the section name. Rows with no
    // name, or with a tag that is not a number from 0 up, are passed over.
    if (value.isEmpty() || !ok || colour < 0) continue;
    if (value == QLatin1String("NEUTRAL")) neutralColour = colour;
    sectionColours.Add(value, colour);
  }
  qn::TextListFree(list);
}

void CMacroLibrary::ApplySectionAndColour(CMacroBlock& block, CMacroVarList* variables) {
  LoadWireSections();
  // Without a neutral colour there is no telling which wires may be recoloured, so neither the
  // section nor the wire colour text is applied.
  if (neutralColour == -1) return;
  QString section, wireColour;
  bool parameter = false;
  ResolveVariable(variables, kSection, section, parameter);
  ResolveVariable(variables, kWireColour, wireColour, parameter);
  int sectionColour = -1;
  if (!section.isEmpty()) {
    const int* found = sectionColours.Lookup(section);
    if (!found) {
      Report(QStringLiteral("\nSezione fili non presente nel progetto corrente: %1").arg(section));
      return;
    }
    sectionColour = *found;
  }
  for (const dk::DkObjectId& id : block.EntityIds) {
    const auto* onLayer = dynamic_cast<const dk::DkEntity*>(id.db->peek(id.handle));
    if (!onLayer || onLayer->isErased() || !onLayer->layer().startsWith(QLatin1String("F_"))) continue;
    CWireDataLoader wire;
    wire.ReadXData(id);
    const QString currentText = wire.ColourName;
    auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    if (!entity) continue;
    int recordedColour = 0;
    QString recordedText;
    // The first visit records the wire's present colour and text as its starting state, for wires
    // that have no such record from the insertion.
    if (!ReadMacroSection(*entity, recordedColour, recordedText)) {
      recordedColour = entity->colorIndex();
      recordedText = currentText;
      WriteMacroSection(*entity, recordedColour, recordedText);
    }
    // The recorded colour is tested, not the present one, so a wire already recoloured can change
    // again. If neutral is 7, a section of colour 3 turns the wire from 7 to 3, a later one of
    // colour 5 turns it from 3 to 5, and an empty section brings back 7.
    if (recordedColour == neutralColour) {
      const int target = sectionColour >= 0 ? sectionColour : recordedColour;
      const int previous = entity->colorIndex();
      if (previous != target) {
        entity->setColorIndex(target);
        OnWireColourChanged(*entity, previous);
      }
    }
    entity->close();
    // Only a wire that had no colour text at the start follows #WCOLOR; one drawn with its own
    // text keeps it. The entity is closed beforehand because the loader writes through the id.
    if (recordedText.isEmpty() && currentText != wireColour) {
      wire.ColourName = wireColour;
      wire.WriteXData(id);
    }
  }
}

bool CMacroLibrary::HasSectionWires(CMacroBlock& block) {
  LoadWireSections();
  if (neutralColour == -1) return false;
  for (const dk::DkObjectId& id : block.EntityIds) {
    const auto* entity = dynamic_cast<const dk::DkEntity*>(id.db->peek(id.handle));
    if (!entity || entity->isErased() || !entity->layer().startsWith(QLatin1String("F_"))) continue;
    int colour = 0;
    QString text;
    if (ReadMacroSection(*entity, colour, text) && colour == neutralColour) return true;
  }
  return false;
}

// ---- the instances of a drawing ----

bool CMacroLibrary::Begin() {
  Clear();
  return true;
}

bool CMacroLibrary::ProcessDatabase(dk::DkDatabase* database, bool& flag) {
  IndexDrawing(database);
  flag = false;
  return true;
}

// The library owns the indexed blocks, so every pointer obtained from FindInstance or InstanceAt,
// and the Parent and Children links, become invalid here. The template cache and the counters are
// kept.
void CMacroLibrary::Clear() {
  for (int i = 0; i < instancesById.GetSize(); ++i) delete InstanceAt(i);
  instancesById = CSortStringArray(false);
  instancesBySheet.clear();
  schemaPath.clear();
  schemaPathKnown = false;
}

bool CMacroLibrary::IndexDrawing(dk::DkDatabase* database) {
  if (!database || database->modelSpaceId().isNull()) return false;
  for (const dk::DkObjectId& id : ModelSpaceIds(*database)) IndexEntity(id);
  return true;
}

bool CMacroLibrary::IndexEntity(const dk::DkObjectId& entityId) {
  const auto* entity = dynamic_cast<const dk::DkEntity*>(entityId.isNull() ? nullptr : entityId.db->peek(entityId.handle));
  if (!entity || entity->isErased()) return false;
  const QString instanceId = GetMacroInstanceId(*entity);
  if (instanceId.isEmpty()) return false;
  AddEntityToInstance(*entity, instanceId, FindInstance(instanceId));
  return true;
}

void CMacroLibrary::AddEntityToInstance(const dk::DkEntity& entity, const QString& instanceId, CMacroBlock* block) {
  const dk::DkObjectId id = entity.objectId();
  // The first entity met creates the instance: its records supply the variables and its sheet
  // becomes the instance's sheet. The later entities only add their ids and names.
  if (!block) {
    block = new CMacroBlock;
    ReadMacroBlockData(entity, *block);
    ReadMacroGeom(entity, *block);
    instancesById.Add(instanceId, block);
    instancesBySheet.emplace(GetEntitySheet(id), block);
  }
  block->EntityIds.push_back(id);
  if (IsMacroBasePoint(entity)) block->BasePointId = id;
  QString templateText;
  if (const auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity)) {
    for (dk::DkHandle h : reference->attributes()) {
      block->TextIds.push_back(id.db->idOf(h));
      if (const auto* attribute = dynamic_cast<const dk::DkAttribute*>(id.db->peek(h));
          attribute && GetMacroAttr(*attribute, templateText))
        CollectPlaceholders(*block, templateText);
    }
  } else if (dynamic_cast<const dk::DkText*>(&entity) || dynamic_cast<const dk::DkMText*>(&entity)) {
    block->TextIds.push_back(id);
    if (GetMacroAttr(entity, templateText)) CollectPlaceholders(*block, templateText);
  }
  QString variable;
  int colour = 0, transparency = 0;
  bool own = true;
  if (GetMacroVisibility(entity, variable, colour, transparency, own)) {
    QString present;
    // A value from the records has priority. Only a missing variable is added, with 1 or 0
    // according to the recorded visibility, so that indexing does not change how the entity looks.
    if (!block->GetValue(variable, present)) block->SetVar(variable, QString::number(own ? 1 : 0), 1, false);
    block->AddUsedName(variable);
  }
}

void CMacroLibrary::CollectPlaceholders(CMacroBlock& block, const QString& templateText) {
  const std::vector<TTemplateItem>* items = ParseTemplate(templateText);
  if (!items) return;
  for (const TTemplateItem& item : *items) {
    // Only plain variables are listed; special items and parameter requests get their values
    // elsewhere. A name the records do not know is added with an empty value, which makes it
    // available for editing.
    if (item.kind != 1) continue;
    QString present;
    if (!block.GetValue(item.text, present)) block.SetVar(item.text, QString(), 0, false);
    block.AddUsedName(item.text);
  }
}

// Must run after the indexing is complete, since a parent may be met later than its child, and
// once per index, because each run adds to Children again.
void CMacroLibrary::LinkInstances() {
  for (int i = 0; i < instancesById.GetSize(); ++i) {
    CMacroBlock* block = InstanceAt(i);
    block->Parent = FindInstance(block->ParentInstanceId);
    if (block->Parent) block->Parent->Children.push_back(block);
  }
}

CMacroBlock* CMacroLibrary::FindInstance(const QString& instanceId) const {
  int at = 0;
  if (instanceId.isEmpty() || !instancesById.Search(instanceId, 0, instancesById.GetSize() - 1, at)) return nullptr;
  return static_cast<CMacroBlock*>(instancesById.GetPointerAt(at));
}

bool CMacroLibrary::FindInstanceOnCurrentSheet(const QString& macroId, QString& instanceId) const {
  instanceId.clear();
  QString sheet;
  if (!GetCurrentSheetNumber(sheet)) return false;
  const auto [from, to] = instancesBySheet.equal_range(sheet);
  for (auto at = from; at != to; ++at) {
    const CMacroBlock* block = at->second;
    if (block->MacroID != macroId) continue;
    // The index may be older than the latest deletions, so an instance counts only if at least one
    // of its entities still exists.
    for (const dk::DkObjectId& id : block->EntityIds)
      if (const dk::DkObject* o = id.db->peek(id.handle); o && !o->isErased()) {
        instanceId = block->InstanceId;
        return true;
      }
  }
  return false;
}

int32_t SetMacroVariableInAllInstances(const QString& fields) {
  // The fields are the variable name, its new value and a number that is not 0 to show hidden
  // elements in grey. Missing fields read as empty.
  const QStringList parts = fields.split(kMacroSeparator);
  const QString name = parts.value(0), value = parts.value(1);
  CMacroLibrary library;
  library.showHidden = LeadingInteger(parts.value(2)) != 0;
  library.Begin();
  library.Run();
  library.End();
  int32_t evaluated = 0;
  for (int i = 0; i < library.InstanceCount(); ++i) {
    CMacroBlock* instance = library.InstanceAt(i);
    // Only the variable list is copied. Since it is a separate object from the instance,
    // UpdateMacroEntities sees a foreign source and stores the new value in the block and its
    // records.
    CMacroVarList working = *instance;
    QString present;
    int32_t type = 0;
    bool fixed = false;
    // Instances that do not have the variable, or have it marked as fixed, are left out. The type
    // found here is passed back unchanged with the new value.
    if (!working.GetVar(name, present, type, fixed) || fixed) continue;
    working.SetVar(name, value, type, false);
    library.ApplyVariables(instance, &working, 0);
    // A yes or no, not a count: 1 as soon as one instance was taken.
    evaluated = 1;
  }
  return evaluated;
}

QString MacroBlockNameOf(const QString& path) {
  // "/" ends a folder too: the library's own paths are written with it here, and a block name
  // that kept them would name the folder, not the drawing.
  const qsizetype folder =
      std::max({path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char(':'))});
  QString name = path.mid(folder + 1);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  // Only the last extension goes: "C:\M\pump.v2.dwg" gives "pump.v2". A dot in first place is
  // kept, since cutting there would leave an empty name.
  if (dot > 0) name.truncate(dot);
  return name;
}

}  // namespace engine

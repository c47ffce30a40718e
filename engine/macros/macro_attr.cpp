// The macro records on entities.
#include "engine/macros/macro_attr.h"

#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_objects.h"

namespace engine {

namespace {

// Keeps macro data on entities as xrecords in their extension dictionaries. The typed readers and
// writers all go through ReadMacroRecord and WriteMacroRecord, and most find items by position, so
// each pair must agree on the order. Reading peeks at objects without opening them; writing opens
// what it changes and turns a kit error into false. TextItem and IntItem let short or mismatched
// chains through by giving a default. The functions at the end open entities by kind and leave
// closing to the caller.
QString TextItem(const dk::DkResBufChain& chain, size_t i) {
  if (i >= chain.size() || chain[i].type() != dk::DkValueType::kString) return {};
  return chain[i].text;
}

// Accepts every integer width and booleans; a text, a real or an index past the end gives
// `missing`.
int32_t IntItem(const dk::DkResBufChain& chain, size_t i, int32_t missing = 0) {
  if (i >= chain.size()) return missing;
  const dk::DkValueType t = chain[i].type();
  if (t == dk::DkValueType::kInt16 || t == dk::DkValueType::kInt32 || t == dk::DkValueType::kInt64 || t == dk::DkValueType::kInt8 ||
      t == dk::DkValueType::kBool)
    return int32_t(chain[i].integer);
  return missing;
}

// An erased dictionary counts as none. The id carries its own database, so the object's is not
// needed.
const dk::DkDictionary* ExtensionDictionary(const dk::DkObject& object) {
  const dk::DkObjectId id = object.extensionDictionary();
  if (id.isNull()) return nullptr;
  const auto* d = dynamic_cast<const dk::DkDictionary*>(id.db->peek(id.handle));
  return d && !d->isErased() ? d : nullptr;
}

}  // namespace

// Null means no record, which differs from a record with an empty chain: GetMacroAttr looks at
// extended data only for null, and ReadMacroSection accepts an empty chain.
const dk::DkResBufChain* ReadMacroRecord(const dk::DkObject& object, const QString& key) {
  const dk::DkDictionary* dictionary = ExtensionDictionary(object);
  if (!dictionary) return nullptr;
  const dk::DkObjectId id = dictionary->getAt(key);
  if (id.isNull()) return nullptr;
  const auto* record = dynamic_cast<const dk::DkXrecord*>(id.db->peek(id.handle));
  return record && !record->isErased() ? &record->data() : nullptr;
}

bool WriteMacroRecord(dk::DkObject& object, const QString& key, const dk::DkResBufChain& chain) {
  // The dictionary and the record live in a database, so an object not yet added to one cannot
  // hold them.
  if (!object.database()) return false;
  dk::DkDatabase& db = *object.database();
  try {
    if (const dk::DkDictionary* present = ExtensionDictionary(object)) {
      const dk::DkObjectId found = present->getAt(key);
      if (const auto* record = found.isNull() ? nullptr : dynamic_cast<const dk::DkXrecord*>(db.peek(found.handle));
          record && !record->isErased()) {
        // A record that already holds the chain is left alone: no write, nothing to undo.
        if (record->data() == chain) return true;
        // Rewrites the existing record in place: its id stays the same and the object itself need
        // not be opened for write.
        auto* writable = db.open<dk::DkXrecord>(found, dk::DkOpenMode::kForWrite);
        writable->setData(chain);
        writable->close();
        return true;
      }
    }
    dk::DkObjectId dictionaryId = object.extensionDictionary();
    if (dictionaryId.isNull()) {
      // Of all the steps here only creating the dictionary changes the object itself, so write
      // access is raised just for that.
      if (!object.isWriteEnabled()) object.upgradeOpen();
      dictionaryId = object.createExtensionDictionary();
    }
    auto* dictionary = db.open<dk::DkDictionary>(dictionaryId, dk::DkOpenMode::kForWrite);
    auto record = std::make_unique<dk::DkXrecord>();
    record->setData(chain);
    // The dictionary takes over the new record.
    dictionary->setAt(key, std::move(record));
    dictionary->close();
    return true;
  } catch (const dk::DkError&) {
    return false;
  }
}

// Leaves early when the key is absent, so nothing is opened for write needlessly. A kit error is
// swallowed, and the extension dictionary stays even when this was its last record.
void EraseMacroRecord(dk::DkObject& object, const QString& key) {
  const dk::DkDictionary* present = ExtensionDictionary(object);
  if (!present || present->getAt(key).isNull()) return;
  try {
    auto* dictionary = object.database()->open<dk::DkDictionary>(object.extensionDictionary(), dk::DkOpenMode::kForWrite);
    dictionary->remove(key);
    dictionary->close();
  } catch (const dk::DkError&) {
  }
}

bool GetMacroAttr(const dk::DkEntity& entity, QString& text) {
  if (const dk::DkResBufChain* chain = ReadMacroRecord(entity, kMacroAttr)) {
    // An existing but empty record ends the search: extended data is not consulted, and the text
    // is left as it was.
    if (chain->empty()) return false;
    text = TextItem(*chain, 0);
    return true;
  }
  // Takes the first string item; 1000 is the string code of extended data.
  for (const dk::DkResBuf& item : entity.xData(kMacroAttr))
    if (item.code == 1000) {
      text = item.text;
      return true;
    }
  return false;
}

// Writes the record only. Extended data of the same name may remain, but GetMacroAttr no longer
// gets to it, as the record comes first.
bool SetMacroAttr(dk::DkEntity& entity, const QString& text) {
  return WriteMacroRecord(entity, kMacroAttr, {dk::DkResBuf::ofText(1000, text)});
}

bool GetMacroVisibility(const dk::DkEntity& entity, QString& variable, int& colour, int& transparency, bool& showsOwnLook) {
  variable.clear();
  const dk::DkResBufChain* chain = ReadMacroRecord(entity, kMacroVisibility);
  // On false only the variable has been touched; the other outputs keep the caller's values.
  if (!chain || chain->empty()) return false;
  variable = TextItem(*chain, 0);
  colour = IntItem(*chain, 1);
  transparency = IntItem(*chain, 2);
  // Three items give true, and so does a fourth that is no integer, through the default 1; only a
  // stored 0 gives false.
  showsOwnLook = chain->size() < 4 || IntItem(*chain, 3, 1) != 0;
  return true;
}

bool SetMacroVisibility(dk::DkEntity& entity, const QString& variable, bool showsOwnLook, int colour, int transparency) {
  // Stored as variable, colour, transparency, look, the order GetMacroVisibility indexes; the
  // parameters come in a different order.
  return WriteMacroRecord(entity, kMacroVisibility,
                          {dk::DkResBuf::ofText(1000, variable), dk::DkResBuf::ofInt(90, colour), dk::DkResBuf::ofInt(90, transparency),
                           dk::DkResBuf::ofInt(90, showsOwnLook ? 1 : 0)});
}

bool IsMacroBasePoint(const dk::DkEntity& entity) {
  if (entity.dxfName() != QLatin1String("POINT")) return false;
  const dk::DkResBufChain* chain = ReadMacroRecord(entity, kMacroBase);
  return chain && !chain->empty() && chain->front().code == 90 && chain->front().integer != 0;
}

// Items 0 to 5 are the ids, names and sequence, 6 to 9 the titles, 10 the revision and 11 the
// type. MakeMacroBlockRecords writes the same layout, so a new item belongs at the end of both.
bool ReadMacroBlockData(const dk::DkEntity& entity, CMacroBlock& block) {
  const dk::DkResBufChain* data = ReadMacroRecord(entity, kMacroData);
  if (!data || data->empty()) return false;
  const dk::DkResBufChain& d = *data;
  block.InstanceId = TextItem(d, 0);
  block.ParentInstanceId = TextItem(d, 1);
  block.MacroID = TextItem(d, 2);
  block.MacroName = TextItem(d, 3);
  block.BlockName = TextItem(d, 4);
  block.Sequence = IntItem(d, 5);
  for (size_t t = 0; t < 4; ++t) block.Titles[t] = TextItem(d, 6 + t);
  block.Revision = IntItem(d, 10);
  block.MacroType = IntItem(d, 11);
  // Tested after the header is filled, so the block has changed even when the answer is false; its
  // variables have not.
  if (block.InstanceId.isEmpty()) return false;
  if (const dk::DkResBufChain* vars = ReadMacroRecord(entity, kMacroVar)) {
    // Items come in pairs, a head and a value. The head W¦1¦2 followed by 5 sets variable W to 5
    // with type 2 and the flag on. A head with the name alone gives type 0 and no flag, and a last
    // head without a partner gets an empty value. Variables already in the block are not cleared
    // first.
    for (size_t i = 0; i < vars->size(); i += 2) {
      const QString head = TextItem(*vars, i);
      const QList<QStringView> parts = QStringView(head).split(kMacroSeparator);
      const QString name = parts.value(0).toString();
      const QString flagText = parts.size() > 1 ? parts[1].toString() : QString();
      const QString typeText = parts.size() > 2 ? parts[2].toString() : QString();
      block.SetVar(name, TextItem(*vars, i + 1), typeText.toInt(), !flagText.isEmpty() && flagText.toInt() != 0);
    }
  }
  return true;
}

TMacroBlockRecords MakeMacroBlockRecords(const CMacroBlock& block) {
  TMacroBlockRecords records;
  records.data = {dk::DkResBuf::ofText(1000, block.InstanceId), dk::DkResBuf::ofText(1000, block.ParentInstanceId),
                  dk::DkResBuf::ofText(1000, block.MacroID),    dk::DkResBuf::ofText(1000, block.MacroName),
                  dk::DkResBuf::ofText(1000, block.BlockName),  dk::DkResBuf::ofInt(90, block.Sequence)};
  // Revision and type are read at 10 and 11, so exactly four titles must go in here.
  for (const QString& title : block.Titles) records.data.push_back(dk::DkResBuf::ofText(1000, title));
  records.data.push_back(dk::DkResBuf::ofInt(90, block.Revision));
  records.data.push_back(dk::DkResBuf::ofInt(90, block.MacroType));
  for (int i = 0; i < block.variables.Count(); ++i) {
    const QString& name = block.variables.KeyAt(i);
    if (name.isEmpty()) continue;
    const CMacroVarValue& v = block.variables.ValueAt(i);
    // The arguments are filled into the literal before the name is joined on, so a name containing
    // %1 stays intact.
    records.variables.push_back(dk::DkResBuf::ofText(1000, name + QStringLiteral("¦%1¦%2").arg(v.flag ? 1 : 0).arg(v.type)));
    records.variables.push_back(dk::DkResBuf::ofText(1000, v.value));
  }
  return records;
}

bool WriteMacroBlockRecords(dk::DkEntity& entity, const CMacroBlock& block) {
  return WriteMacroBlockRecords(entity, MakeMacroBlockRecords(block));
}

bool WriteMacroBlockRecords(dk::DkEntity& entity, const TMacroBlockRecords& records) {
  // The header goes first; if it cannot be written, the variables stay as they were.
  if (!WriteMacroRecord(entity, kMacroData, records.data)) return false;
  if (records.variables.empty()) {
    // A record left from an earlier write would otherwise be read back as variables of this block.
    EraseMacroRecord(entity, kMacroVar);
    return true;
  }
  return WriteMacroRecord(entity, kMacroVar, records.variables);
}

bool ReadMacroGeom(const dk::DkEntity& entity, CMacroBlock& block) {
  const dk::DkResBufChain* chain = ReadMacroRecord(entity, kMacroGeom);
  if (!chain || chain->empty()) return false;
  // Same order as WriteMacroGeom. Points are taken as they come and other codes skipped; with only
  // two points ExtentsMax keeps its earlier value.
  dk::DkPoint3* targets[3] = {&block.InsertionPoint, &block.ExtentsMin, &block.ExtentsMax};
  int taken = 0;
  for (const dk::DkResBuf& item : *chain)
    if (item.code == 10 && taken < 3) *targets[taken++] = item.point;
  block.HasGeometry = true;
  return true;
}

bool WriteMacroGeom(dk::DkEntity& entity, const CMacroBlock& block) {
  return WriteMacroRecord(entity, kMacroGeom,
                          {dk::DkResBuf::ofPoint(10, block.InsertionPoint), dk::DkResBuf::ofPoint(10, block.ExtentsMin),
                           dk::DkResBuf::ofPoint(10, block.ExtentsMax)});
}

bool ReadMacroSection(const dk::DkEntity& entity, int& colour, QString& text) {
  const dk::DkResBufChain* chain = ReadMacroRecord(entity, kMacroSection);
  if (!chain) return false;
  // The entity's own colour also stands in for a first item that is no integer.
  colour = chain->empty() ? entity.colorIndex() : IntItem(*chain, 0, entity.colorIndex());
  text = TextItem(*chain, 1);
  return true;
}

bool WriteMacroSection(dk::DkEntity& entity, int colour, const QString& text) {
  // The text is stored under code 1, not 1000; TextItem checks the value's type, not its code.
  return WriteMacroRecord(entity, kMacroSection, {dk::DkResBuf::ofInt(90, colour), dk::DkResBuf::ofText(1, text)});
}

QString GetMacroInstanceId(const dk::DkEntity& entity) {
  const dk::DkResBufChain* data = ReadMacroRecord(entity, kMacroData);
  return data ? TextItem(*data, 0) : QString();
}

namespace {

// On success the object is left open and the caller must close it. The result is 0 both for
// success and for an id that does not open, so callers have to test the pointer, not the code.
template <class T>
int OpenAs(const dk::DkObjectId& id, dk::DkOpenMode mode, T** out) {
  *out = nullptr;
  if (id.isNull()) return 0;
  try {
    dk::DkObject* object = id.db->openObject(id, mode);
    *out = dynamic_cast<T*>(object);
    if (!*out) {
      // Closed here because the caller gets no pointer to close it with.
      object->close();
      return kAccessWrongKind;
    }
  } catch (const dk::DkError&) {
  }
  return 0;
}

}  // namespace

// OpenAs lets any entity through as a DkEntity, so the DXF name narrows it to points; another
// entity is closed again and reported like a wrong kind.
int OpenPointEntity(const dk::DkObjectId& id, dk::DkEntity** point) {
  const int code = OpenAs(id, dk::DkOpenMode::kForRead, point);
  if (*point && (*point)->dxfName() != QLatin1String("POINT")) {
    (*point)->close();
    *point = nullptr;
    return kAccessWrongKind;
  }
  return code;
}

// The cast also accepts classes derived from DkText.
int OpenTextEntity(const dk::DkObjectId& id, dk::DkOpenMode mode, dk::DkText** text) { return OpenAs(id, mode, text); }

// Opens for write whatever the caller intends, unlike the two functions above.
int OpenMTextEntity(const dk::DkObjectId& id, dk::DkMText** mtext) { return OpenAs(id, dk::DkOpenMode::kForWrite, mtext); }

}  // namespace engine

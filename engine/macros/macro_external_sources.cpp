// The two sources of values the builder may register for a run: the auxiliary devices (the
// single-line link of a copy, the device tags of the devices it refers to) and the mark
// references (numbers appended to the marks of the entities, continuing Partkit's counter).
#include "engine/macros/macro_generator.h"

#include "engine/env/drawing_setup.h"
#include "engine/macros/macro_attr.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/text_format.h"

#include "common/trees/text_list.h"

#include <map>

namespace engine {

namespace {

const QString kCounterName = QStringLiteral("MARK_REF_COUNTER");

// An absent variable and one with an empty value both give an empty text; callers that must tell
// them apart pass present.
QString VariableOf(const CMacroVarList& list, const QString& name, bool* present = nullptr) {
  QString value;
  const bool found = list.GetValue(name, value);
  if (present) *present = found;
  return value;
}

// The attribute found comes back open, so it is closed here before the answer is given.
bool HasAttribute(const dk::DkBlockReference& reference, const QString& tag) {
  dk::DkAttribute* attribute = FindBlockAttribute(reference, tag, false);
  if (!attribute) return false;
  attribute->close();
  return true;
}

class CAuxMacroExternalSource : public CMacroExternalSource {
 public:
  using CMacroExternalSource::CMacroExternalSource;
  void Collect(CMacroBlock& copy, bool placed, CMacroVarList&) override {
    // Copies that this run did not insert keep their links and device tags.
    if (!placed) return;
    const QString name = VariableOf(copy, FormatAccessoryVarName(1, QStringLiteral("RAGUTE")));
    const QString path = VariableOf(copy, FormatAccessoryVarName(1, QStringLiteral("FILUPE")));
    // Both texts are needed; with either one missing the entities get no link.
    if (!name.isEmpty() && !path.isEmpty())
      for (const dk::DkObjectId& id : copy.EntityIds) SetUpeLink(id, name, 40, path, true);
    // Walking by index is sound because the calls below read the copy's variables and do not add
    // or remove one.
    for (int i = 0; i < copy.variables.Count(); ++i) {
      const QString& variable = copy.variables.KeyAt(i);
      if (!variable.startsWith(QLatin1String("ACC"))) continue;
      const QString rest = variable.mid(3);
      // "ACC12.AUX_DEVICE" leaves "12.AUX_DEVICE": the dot is at 2, n is 12 and the suffix is
      // "AUX_DEVICE". A name with no dot, or with nothing before it, is passed over.
      const qsizetype dot = rest.indexOf(QLatin1Char('.'));
      if (dot <= 0) continue;
      bool isNumber = false;
      const int n = rest.left(dot).toInt(&isNumber);
      if (!isNumber || n <= 0) continue;
      const QString suffix = rest.mid(dot + 1);
      if (suffix.compare(QLatin1String("AUX_DEVICE"), Qt::CaseInsensitive) == 0)
        UpdateAccessoryDeviceTag(copy, n, QStringLiteral("AUX_IDERIF"), QStringLiteral("AUX_DEVICE"));
      else if (suffix.compare(QLatin1String("MAIN_DEVICE"), Qt::CaseInsensitive) == 0)
        UpdateAccessoryDeviceTag(copy, n, QStringLiteral("MAIN_IDERIF"), QStringLiteral("MAIN_DEVICE"));
    }
  }
};

class CMarkRefMacroExternalSource : public CMacroExternalSource {
 public:
  using CMacroExternalSource::CMacroExternalSource;
  void Collect(CMacroBlock& copy, bool placed, CMacroVarList&) override {
    if (!placed) return;
    LoadCounter();
    // Numbers follow the natural order of the marks, not the order of the entities in the copy, so
    // all keys are gathered before the first number is given.
    std::multimap<QString, dk::DkObjectId> keyed;  // equal keys keep the order met
    for (const dk::DkObjectId& id : copy.EntityIds) {
      QString key;
      if (GetMarkRefKey(id, key)) keyed.emplace(MakeNaturalSortKey(key, 0), id);
    }
    QString previous;
    bool first = true;
    for (const auto& [key, id] : keyed) {
      // Entities with the same key share a number. From a counter of 5, the keys K1, K1, K2 get 6,
      // 6 and 7. The flag makes the first entry count as a change whatever its key is.
      if (first || key != previous) {
        previous = key;
        first = false;
        ++Counter;
      }
      auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead);
      if (!reference) continue;
      if (dk::DkAttribute* mark = FindBlockAttribute(*reference, QStringLiteral("SIGLA"), true)) {
        // The two-argument form of arg fills both places in one pass, so a "%2" inside the mark
        // itself is not taken for a placeholder.
        mark->text = QStringLiteral("%1#%2").arg(mark->text, QString::number(Counter));
        mark->close();
      }
      reference->close();
    }
    // Written back after each copy, because the next Collect and AppendResult start by reloading
    // the counter from this variable.
    SetVar(kCounterName, QString::number(Counter), 0, false);
  }
  // A run that numbered nothing (an update, or every copy drawn before) gives the caller's
  // counter back as it was registered, never 0.
  void AppendResult(TAttr*& answer) override {
    LoadCounter();
    if (TAttr* node = qn::TextListAdd(answer, kCounterName, QString(), QString::number(Counter))) node->Index = SourceIndex;
  }
  // The counter as the source's variable holds it: registered by the components library,
  // advanced by each numbered copy.
  void LoadCounter() {
    bool present = false;
    const QString stored = VariableOf(*this, kCounterName, &present);
    // With no variable registered the member keeps its value; a stored text that is not an integer
    // gives 0.
    if (present) Counter = stored.trimmed().toInt();
  }

  // The plain text that the entity's mark had in the macro drawing, when the entity is a
  // device whose mark may be numbered.
  bool GetMarkRefKey(const dk::DkObjectId& id, QString& key) {
    key.clear();
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForRead);
    if (!reference) return false;
    QString templateText;
    // Either attribute is enough to make the entity count as a device.
    bool usable = HasAttribute(*reference, QStringLiteral("NMAXC")) || HasAttribute(*reference, QStringLiteral("CROSS_REF"));
    if (usable)
      if (dk::DkAttribute* constraint = FindBlockAttribute(*reference, QStringLiteral("VINCOLO"), false)) {
        // A constraint text holding "#" or "@" keeps the entity out of the numbering. An entity
        // without this attribute stays in.
        usable = !constraint->text.contains(QLatin1Char('#')) && !constraint->text.contains(QLatin1Char('@'));
        constraint->close();
      }
    if (usable) {
      dk::DkAttribute* mark = FindBlockAttribute(*reference, QStringLiteral("SIGLA"), false);
      usable = mark && GetMacroAttr(*mark, templateText);
      if (mark) mark->close();
    }
    reference->close();
    // The template text is taken apart through the owner's library call, so without an owner there
    // is no key.
    if (!usable || !Owner) return false;
    TAttr* items = nullptr;
    // A key is taken when the answer is exactly one node with index 0; the key is then that node's
    // tag. A longer list or another index leaves the key empty, and the entity gets no number.
    if (Owner->CallMacroUtils(2, templateText, &items) != 0 && items && !items->Next && items->Index == 0) key = qn::AttrTag(*items);
    // The list came from the library, so it goes back through the library's call 0 whether or not
    // a key was taken from it.
    if (items) Owner->CallMacroUtils(0, QString(), &items);
    return !key.isEmpty();
  }

  int32_t Counter = 0;
};

}  // namespace

// For 3 and "AUX_DEVICE" this gives "ACC3.AUX_DEVICE".
QString FormatAccessoryVarName(int n, const QString& suffix) { return QStringLiteral("ACC%1.%2").arg(n).arg(suffix); }

// False means that the copy has no such reference variable or does not use the device name. True
// does not promise a change: an empty handle, an unknown device or a mark already filled also give
// true.
bool UpdateAccessoryDeviceTag(CMacroBlock& copy, int n, const QString& referenceSuffix, const QString& deviceSuffix) {
  bool present = false;
  const QString handle = VariableOf(copy, FormatAccessoryVarName(n, referenceSuffix), &present);
  if (!present) return false;
  const QString deviceName = FormatAccessoryVarName(n, deviceSuffix);
  if (std::find(copy.usedNames.begin(), copy.usedNames.end(), deviceName) == copy.usedNames.end()) return false;
  if (handle.isEmpty()) return true;
  dk::DkDatabase* db = CurrentDatabase();
  bool isNumber = false;
  // The handle is hexadecimal text: "1A3" is 419. It is looked up in the database before an id is
  // made from it.
  const dk::DkHandle h = handle.trimmed().toULongLong(&isNumber, 16);
  if (!db || !isNumber || !db->peek(h)) return true;
  const dk::DkObjectId device = db->idOf(h);
  auto* reference = OpenOrNull<dk::DkBlockReference>(device, dk::DkOpenMode::kForRead);
  if (!reference) return true;
  // Stays false when the device has no mark attribute, so nothing is written to such a block.
  bool emptyMark = false;
  if (dk::DkAttribute* mark = FindBlockAttribute(*reference, QStringLiteral("SIGLA"), false)) {
    emptyMark = mark->text.isEmpty();
    mark->close();
  }
  const bool isDevice = HasAttribute(*reference, QStringLiteral("NMAXC")) || HasAttribute(*reference, QStringLiteral("CROSS_REF"));
  // Closed before SetBlockAttribute, which gets the id and has to reach the same reference by
  // itself.
  reference->close();
  const QString tag = VariableOf(copy, deviceName);
  // A mark that already has text wins over the copy's tag, and an empty tag is not written.
  if (emptyMark && isDevice && !tag.isEmpty()) SetBlockAttribute(device, QStringLiteral("SIGLA"), tag);
  return true;
}

// Other indexes give null, which the registering callback has to check for.
std::unique_ptr<CMacroExternalSource> MakeExternalSource(int index, CMacroGenerator* owner) {
  if (index == 1) return std::make_unique<CAuxMacroExternalSource>(index, owner);
  if (index == 2) return std::make_unique<CMarkRefMacroExternalSource>(index, owner);
  return nullptr;
}

}  // namespace engine

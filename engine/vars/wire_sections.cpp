// The wire-section list.
#include "engine/vars/wire_sections.h"

#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/drawing_variables.h"

#include "platform/drawkit/dk_database.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {

const QString kWireSections = QStringLiteral("QNSEZFILI");
constexpr int kStoredEntries = 34;
constexpr int kBlankEntries = 32;
constexpr int kBlockColumns = 19;

int ColourOfIndex(int index) {
  if (index == 18) return 182;
  if (index == 19) return 192;
  if (index >= 255) return 254;
  return index;
}

// A drawing without the variable compiles with an empty profile; "DEFAULT" stands in only
// when the drawing's variables cannot be had.
QString SectionProfile() {
  return GetDrawingVariableText(QStringLiteral("SEZ_PROFILE"), nullptr, QStringLiteral("DEFAULT"));
}

bool SetSectionNumber(const QString& key, double value) {
  return SetDictString(kWireSections, key, FormatFixed(value));
}

// The column texts of the first reference of SEZ_FILO in model space; false without one.
bool ReadSectionBlock(QStringList& columns) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return false;
  const auto* space = dynamic_cast<const dk::DkBlockTableRecord*>(db->peek(db->modelSpaceId().handle));
  if (!space) return false;
  for (const dk::DkObjectId& id : space->entityIds()) {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db->peek(id.handle));
    if (!reference || reference->blockName().compare(QLatin1String("SEZ_FILO"), Qt::CaseInsensitive) != 0) continue;
    for (int i = 1; i <= kBlockColumns; ++i) {
      QString text;
      for (dk::DkHandle h : reference->attributes()) {
        const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db->peek(h));
        if (attribute && !attribute->isErased() && attribute->tag.compare(QStringLiteral("COL%1").arg(i), Qt::CaseInsensitive) == 0) {
          text = attribute->text;
          break;
        }
      }
      columns << text;
    }
    return true;
  }
  return false;
}

}  // namespace

void AddWireSectionEntry(TAttr*& list, const QString& text, int index) {
  const QStringList parts = text.split(QLatin1Char(';'));
  QString value = text.isEmpty() ? QString() : parts.value(0);
  const QString second = parts.value(1);
  QString colour = parts.value(2);
  const qsizetype comma = value.indexOf(QLatin1Char(','));
  if (comma >= 0) value[comma] = QLatin1Char('.');
  if (colour.isEmpty()) colour = QString::number(ColourOfIndex(index));
  qn::TextListAdd(list, colour, second, value);
}

void CompleteWireSectionList(TAttr*& list) {
  bool jumper = false, neutral = false;
  int count = 0;
  for (const TAttr* node = list; node; node = node->Next, ++count) {
    const QString value = qn::AttrValue(*node);
    jumper = jumper || value == QLatin1String("JUMPER");
    neutral = neutral || value == QLatin1String("NEUTRAL");
  }
  if (jumper || neutral) {
    for (int i = count + (jumper ? 0 : 1) - (neutral ? 1 : 0); i <= 19; ++i)
      AddWireSectionEntry(list, i == 18 ? QStringLiteral("240;1") : i == 19 ? QStringLiteral("300;1") : QString(), i);
  }
  if (!jumper) AddWireSectionEntry(list, QStringLiteral("JUMPER"), -1);
  if (!neutral) AddWireSectionEntry(list, QStringLiteral("NEUTRAL"), -1);
  qn::TextListReverse(list);
}

bool ReadWireSectionList(TAttr*& list) {
  list = nullptr;
  if (GetDictDouble(kWireSections, QStringLiteral("Active"), 0) != 0) {
    int j = 1;
    for (;; ++j) {
      const QString text = GetDictString(kWireSections, QStringLiteral("COL%1").arg(j), QString());
      if (text.isEmpty()) break;
      AddWireSectionEntry(list, text, j);
    }
    if (j - 1 >= kStoredEntries) {
      CompleteWireSectionList(list);
      return true;
    }
    for (; j <= kStoredEntries; ++j) AddWireSectionEntry(list, QStringLiteral(";1;-2"), j);
    CompleteWireSectionList(list);
    CompileWireSections(list, SectionProfile(), 1);
    WriteWireSectionColumns(list);
    return true;
  }
  QStringList columns;
  if (GetDictDouble(kWireSections, QStringLiteral("Imported"), 0) == 0 && ReadSectionBlock(columns)) {
    for (int i = 1; i <= columns.size(); ++i) AddWireSectionEntry(list, columns[i - 1], i);
    CompleteWireSectionList(list);
    WriteWireSectionColumns(list);
    SetSectionNumber(QStringLiteral("Imported"), 1);
    return true;
  }
  for (int i = 1; i <= kBlankEntries; ++i) AddWireSectionEntry(list, QString(), i);
  CompleteWireSectionList(list);
  const int compiled = CompileWireSections(list, SectionProfile(), 0);
  WriteWireSectionColumns(list);
  return compiled > 0;
}

void WriteWireSectionColumns(const TAttr* list) {
  int n = 1;
  for (const TAttr* node = list; node; node = node->Next, ++n)
    SetDictString(kWireSections, QStringLiteral("COL%1").arg(n),
                  QStringLiteral("%1;%2;%3").arg(qn::AttrValue(*node), qn::AttrPrompt(*node), qn::AttrTag(*node)));
  SetSectionNumber(QStringLiteral("Active"), 1);
}

int CompileWireSections(TAttr* list, const QString& profile, int mode) {
  using TQnCompilaSezioneFili = int32_t (*)(uintptr_t owner, TAttr* list, const char16_t* profile, int32_t mode);
  auto compile = GetLibraryProc<TQnCompilaSezioneFili>(QStringLiteral("Wirecalc122.dll"), QStringLiteral("QnCompilaSezioneFili"));
  if (!compile) return 0;
  return compile(MessageOwnerWindow(), list, reinterpret_cast<const char16_t*>(profile.utf16()), mode);
}

namespace {
// The value as its "%.3f" text reads back; to_chars and from_chars round as printf and
// strtod do, at a fraction of their cost (every wire of a scan comes here).
double Thousandth(double v) {
  char text[64];
  const auto [end, error] = std::to_chars(text, text + sizeof text - 1, v, std::chars_format::fixed, 3);
  double read = 0;
  if (std::isfinite(v) && error == std::errc() && std::from_chars(text, end, read).ec == std::errc()) return read;
  std::snprintf(text, sizeof text, "%.3f", v);
  return std::strtod(text, nullptr);
}
}  // namespace

double RoundXYTo3Decimals(double point[2]) {
  for (int i = 0; i < 2; ++i) point[i] = Thousandth(point[i]);
  return point[1];
}

}  // namespace engine

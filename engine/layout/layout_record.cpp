// The layout record, the parent-id list, the panel-table holders and the "DbLayout" request.
#include "engine/layout/layout_record.h"

#include "engine/env/project_tables.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "platform/win/ini_file.h"

#include <cmath>

namespace engine {
namespace {

// Keeps a template type and a parent-id list as extended data on entities, shares the panel tables
// by use count and runs a list of insertions from an ini file. The request loop opens the archive
// table around the whole run, puts each code into one CDbLayout and passes that to an insertion
// method. A successful OpenPanelTable needs one matching ReleasePanelTable; a failed one needs
// none.
const QString kMissing = QStringLiteral("§§");

}  // namespace

void CDbLayoutObject::WriteRecordData(const dk::DkObjectId& entity) {
  if (entity.isNull()) return;
  EnsureRegApp(Application(), entity.db);
  WriteXData(entity);
}

CDbLayout::CDbLayout() : CDbLayoutObject(QStringLiteral("QnLayout")) { LayoutScale = GetLayoutScale(); }

bool CDbLayout::ReadValues(const dk::DkEntity&, const TResBuf* first) {
  if (!first || first->RestType != 1070) {
    TemplateType = ltNone;
    return false;
  }
  TemplateType = first->resval.rint;
  return true;
}

void CDbLayout::WriteValues(const dk::DkEntity&, TResBuf*& tail) {
  tail = NewResBuf(1070, tail);
  tail->resval.rint = int16_t(TemplateType);
}

bool CDbLayout::WriteRecord(const dk::DkObjectId& entity) {
  WriteRecordData(entity);
  // The expected value gets the same 16-bit cut as in WriteValues, so a type of 70000, stored as
  // 4464, still compares equal when read back.
  const int32_t wanted = int16_t(TemplateType);
  CDbLayout check;
  return check.ReadRecord(entity) && check.TemplateType == wanted;
}

double CDbLayout::DrawingScaleFactor() const {
  const double correction = ScaleCorrection > 0 ? ScaleCorrection : 1;
  const double scale = LayoutScale > 0 ? LayoutScale : 1;
  // Zero, negative and NaN inputs have become 1 by now, so the division is always defined;
  // correction 2 with scale 50 gives 0.04.
  return correction / scale;
}

bool CDbLayoutParentIds::ReadValues(const dk::DkEntity&, const TResBuf* first) {
  ParentIds.clear();
  for (const TResBuf* node = first; node; node = node->Next)
    if (node->RestType == 1000) ParentIds << ResBufText(*node);
  return true;
}

void CDbLayoutParentIds::WriteValues(const dk::DkEntity&, TResBuf*& tail) {
  for (const QString& id : ParentIds) tail = NewTextResBuf(1000, id, tail);
}

TNDatabase& Def027Table() {
  static TNDatabase holder{QStringLiteral("DEF027.DBF")};
  return holder;
}
TNDatabase& Def029Table() {
  static TNDatabase holder{QStringLiteral("DEF029.DBF")};
  return holder;
}
TNDatabase& D070Table() {
  static TNDatabase holder{QStringLiteral("D_070.DBF")};
  return holder;
}

bool OpenPanelTable(TNDatabase& holder) {
  if (holder.UseCount > 0) {
    ++holder.UseCount;
    return true;
  }
  if (!OpenProjectTable(holder.Name, holder.Table)) {
    holder.Table = nullptr;
    return false;
  }
  holder.UseCount = 1;
  return true;
}

void ReleasePanelTable(TNDatabase& holder) {
  // A release without a matching open is ignored, so the count cannot go negative.
  if (holder.UseCount <= 0) return;
  if (--holder.UseCount == 0) CloseProjectTable(holder.Table);
}

double PanelFieldNumber(void* table, const QString& field) {
  bool ok = false;
  const double value = GetFieldString(table, field).trimmed().toDouble(&ok);
  // Qt parses "inf" and "nan" successfully, so ok alone does not prove a usable number. The parse
  // follows the C locale: "12,5" gives 0.
  return ok && std::isfinite(value) ? value : 0;
}

bool LoadLayoutSettings(const QString& dragIniFile) {
  const auto flag = [&](const QString& key) {
    const QString text = win::GetPrivateProfileString(QStringLiteral("DbLayout"), key, kMissing, dragIniFile);
    return text != kMissing && LeadingInteger(text) != 0;
  };
  const bool archiveOpen = OpenPanelTable(Def027Table());
  CDbLayout layout;
  layout.StructuresMode = flag(QStringLiteral("Structures"));
  layout.NumberGuides = flag(QStringLiteral("NumberGuide"));
  // Remembers whether this call raised the count, so that the release below cannot take away
  // another user's hold.
  const bool structuresOpen = layout.StructuresMode && OpenPanelTable(Def029Table());
  // A step whose table does not open is skipped; the next entry is still tried.
  for (int n = 0;; ++n) {
    const QString entry = win::GetPrivateProfileString(QStringLiteral("DbLayout"), QString::number(n), kMissing, dragIniFile);
    // The keys must be consecutive: with "0", "1" and "3" present, "3" is not reached.
    if (entry == kMissing || entry.isEmpty()) break;
    layout.Code = entry;
    // The same object serves every entry, so these fields are reset to keep one article's texts
    // and rotation out of the next.
    layout.Name.clear();
    layout.Description1.clear();
    layout.ExtraRotation = 0;
    if (layout.StructuresMode) {
      layout.InsertStructure();
    } else {
      layout.Interactive = true;
      layout.WriteCode = true;
      layout.InsertArticle();
    }
  }
  if (structuresOpen) ReleasePanelTable(Def029Table());
  if (archiveOpen) ReleasePanelTable(Def027Table());
  return true;
}

}  // namespace engine

// Carpentry articles and structures: the choice between the article's template block, a
// scaled box and a guide, the attributes and record of the placed reference, the hand-back
// of articles without template, and the members of a structure.
#include "engine/layout/guides.h"
#include "engine/layout/layout_record.h"

#include "engine/editor/entity_trackers.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/engine_settings.h"
#include "engine/env/project_tables.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_utils.h"
#include "engine/util/library_blocks.h"
#include "engine/util/string_table.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/editor/dk_command_context.h"
#include "platform/win/ini_file.h"

#include <cmath>

namespace engine {
namespace {

constexpr int kKeyChars = 32;
const QChar kCodeSeparator(0x00A6);

void PrintMessage(int id, const QString& argument) {
  const QString text = LoadResString(id);
  CmdPrintf(L"%ls", QString(text).replace(QStringLiteral("%s"), argument.left(255)).toStdWString().c_str());
}

// The archive's record of the code (its first 32 characters), current when found.
bool SeekArticle(const QString& code) {
  void* table = Def027Table().Table;
  return SelectTableTag(table, QStringLiteral("TAG01")) && SeekPaddedKey(table, code.left(kKeyChars), kKeyChars);
}

QString FieldText(void* table, const char* field) { return GetFieldString(table, QLatin1String(field)).trimmed(); }

dk::DkDbCommandContext* CommandContext() {
  CDwg* view = CurrentDwg();
  return view ? view->Editor().CommandContext() : nullptr;
}

// Position, rotation and normal of a placed reference back into the object.
void ReadPlacement(const dk::DkObjectId& id, CDbLayout& layout) {
  if (const auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kNotOpen)) {
    layout.InsertionPoint = reference->position;
    layout.Rotation = reference->rotation;
    layout.Normal = reference->scale.y < 0 ? dk::DkPoint3{0, 0, -1} : reference->normal;
  }
}

bool Positive(double value) { return std::isfinite(value) && value > 0.001; }

}  // namespace

bool CDbLayout::InsertArticle() {
  if (Code.isEmpty() || !OpenPanelTable(Def027Table())) return false;
  bool placed = false;
  const qsizetype separator = Code.indexOf(kCodeSeparator);
  const QString key = separator < 0 ? Code : Code.left(separator);
  if (separator >= 0 && separator + 1 < Code.size()) Code = Code.mid(separator + 1);
  else Code = key;
  void* table = Def027Table().Table;
  if (!SeekArticle(key)) {
    PrintMessage(632, Code);
  } else {
    const double correction = PanelFieldNumber(table, QStringLiteral("COR_SCL"));
    ScaleCorrection = correction > 0 ? correction : 1;
    TemplateType = int32_t(PanelFieldNumber(table, QStringLiteral("TIP_SAG")));
    TemplateBlock = FieldText(table, "DWG_SAG");
    Description2 = FieldText(table, "DES_SAG");
    Width = PanelFieldNumber(table, QStringLiteral("DIM_LAR"));
    Height = PanelFieldNumber(table, QStringLiteral("DIM_ALT"));
    Depth = PanelFieldNumber(table, QStringLiteral("DIM_PRO"));
    TypeFromCode = false;
    if (TemplateType == ltGuide || TemplateType == ltDuct) {
      if (!StructuresMode && Interactive) Length = Width;
      placed = InsertArticleGuide();
    } else {
      dk::DkObjectId id;
      bool asked = false;
      bool done = InsertTemplateBlock(id, asked);
      if (!done && !asked) done = InsertBox(id, asked);
      if (done && !id.isNull()) {
        placed = FinishArticle(id);
      } else if (!asked && WriteCode) {
        HandBackWithoutTemplate();
      }
    }
  }
  ReleasePanelTable(Def027Table());
  return placed;
}

// The first article without template of a request goes to "db070-0" with `Selected` 1,
// whatever the file held before. Each further one of the same request gets the next section,
// so that several are all handed back and listed rather than each replacing the one before.
void CDbLayout::HandBackWithoutTemplate() {
  const QString file = EngineSettings().DragIniFile;
  if (file.isEmpty()) return;
  const int index = handedBack_++;
  const QString section = QStringLiteral("db070-%1").arg(index);
  const std::pair<const char*, QString> entries[] = {
      {"CODICE1", QString()}, {"CODICE2", Code},    {"DES_ART", Description2}, {"UNI_MIS", QStringLiteral("PCE")},
      {"NOT_BLK", QString()}, {"FOR_CAV", QString()}, {"TIP_CAV", QString()},  {"FOR_MAZ", QString()},
      {"QUANT", QStringLiteral("1")}};
  for (const auto& [key, value] : entries) win::WritePrivateProfileString(section, QLatin1String(key), value, file);
  win::WritePrivateProfileString(QStringLiteral("drag"), QStringLiteral("Selected"), QString::number(index + 1), file);
  const int selected = win::GetPrivateProfileInt(QStringLiteral("drag"), QStringLiteral("Selected"), 0, file);
  for (int i = 0; i < selected; ++i) {
    const QString listed = QStringLiteral("db070-%1").arg(i);
    if (!win::GetPrivateProfileKeys(listed, file).contains(QStringLiteral("CODICE2"), Qt::CaseInsensitive)) continue;
    PrintMessage(973, win::GetPrivateProfileString(listed, QStringLiteral("CODICE2"), QString(), file));
  }
}

bool CDbLayout::InsertTemplateBlock(dk::DkObjectId& id, bool& asked) {
  asked = false;
  if (TemplateBlock.isEmpty()) {
    PrintMessage(514, Code);
    return false;
  }
  QString path;
  if (FindLibraryBlockFile(TemplateBlock, path) != 0) {
    PrintMessage(515, TemplateBlock);
    return false;
  }
  dk::DkObjectId block;
  if (!GetLibraryBlock(TemplateBlock, block)) return false;
  const double f = DrawingScaleFactor();
  if (Interactive) {
    asked = true;
    dk::DkPoint3 point = InsertionPoint;
    if (!InsertBlockInteractive(block, id, 27, f, f, f, f, 0, &point)) return false;
    ReadPlacement(id, *this);
    return true;
  }
  const double rotation = Rotation + (StructuresMode ? ExtraRotation : 0);
  return InsertBlockReference(block, InsertionPoint, id, nullptr, rotation, f);
}

bool CDbLayout::InsertBox(dk::DkObjectId& id, bool& asked) {
  asked = false;
  if (std::fabs(Width) < 0.001 || std::fabs(Height) < 0.001 || std::fabs(Depth) < 0.001) {
    PrintMessage(633, Code);
    return false;
  }
  const QString name = TemplateType == ltBox ? QStringLiteral("CARP_0") : QStringLiteral("CARP_1");
  dk::DkObjectId block = FindBlockDefinition(name);
  QString path;
  if (block.isNull() && FindLibraryBlockFile(name, path) != 0) {
    PrintMessage(227, name);
    return false;
  }
  if (block.isNull() && !GetLibraryBlock(name, block)) return false;
  const double f = DrawingScaleFactor();
  if (!Positive(Width) || !Positive(Height) || !Positive(Depth) || !(f > 0)) return false;
  if (Interactive) {
    asked = true;
    dk::DkPoint3 point = InsertionPoint;
    if (!InsertBlockInteractive(block, id, 19, Width * f, Height * f, Depth * f, f, 0, &point)) return false;
    ReadPlacement(id, *this);
    return true;
  }
  if (!InsertBlockReference(block, InsertionPoint, id, nullptr, ExtraRotation, 0)) return false;
  if (auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite)) {
    reference->scale = {Width * f, Height * f, Depth * f};
    reference->close();
  }
  return true;
}

bool CDbLayout::FinishArticle(const dk::DkObjectId& id) {
  EnsureLocationFunctionAttributes(id, true);
  if (TypeFromCode) {
    TemplateType = ltFromCode;
    Description2.clear();
    if (SeekArticle(Code)) {
      Description2 = FieldText(Def027Table().Table, "DES_SAG");
      TemplateType = int32_t(PanelFieldNumber(Def027Table().Table, QStringLiteral("TIP_SAG")));
    }
  }
  auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
  if (!reference) return false;
  const std::pair<const char*, QString> values[] = {
      {"NOME", Name}, {"DESC1", Description1}, {"DESC2", Description2}, {"CODICE2", WriteCode ? Code : QString()}};
  for (const auto& [tag, value] : values) {
    if (dk::DkAttribute* attribute = FindBlockAttribute(*reference, QLatin1String(tag), false))
      attribute->close();
    else
      AddAttributeToReference(*reference, QLatin1String(tag), QString(), false);
    SetAttributeText(*reference, QLatin1String(tag), value);
  }
  reference->close();
  return WriteRecord(id);
}

bool CDbLayout::InsertArticleGuide() {
  const double f = DrawingScaleFactor();
  if (Interactive) {
    dk::DkDbCommandContext* context = CommandContext();
    if (!context) return false;
    dk::DkEdUserIO& io = *context->userIO();
    try {
      InsertionPoint = io.getPoint(LoadResString(630), 0, nullptr, QString(), nullptr);
      if (Length == 0) {
        io.setBasePoint(InsertionPoint);
        const dk::DkPoint3 second = io.getPoint(LoadResString(631), 0, nullptr, QString(), nullptr);
        const dk::DkPoint3 v{second.x - InsertionPoint.x, second.y - InsertionPoint.y, 0};
        Length = std::hypot(v.x, v.y) / f;
        ExtraRotation = VectorAngle(v);
      }
    } catch (const dk::DkEdException&) {
      return false;
    }
  }
  QString name;
  if (StructuresMode && NumberGuides && TemplateType == ltGuide) name = QString::number(++GuideCounter);
  return InsertGuideFromArticle(InsertionPoint, {Length, Height, Depth}, 1 / f, ExtraRotation, WriteCode ? Code : QString(),
                                name, TemplateType == ltDuct);
}

bool CDbLayout::InsertStructure() {
  if (Code.isEmpty()) return false;
  if (!OpenPanelTable(Def029Table())) return false;
  if (!OpenPanelTable(Def027Table())) {
    ReleasePanelTable(Def029Table());
    return false;
  }
  const auto release = [] {
    ReleasePanelTable(Def027Table());
    ReleasePanelTable(Def029Table());
  };
  void* structures = Def029Table().Table;
  if (!SelectTableTag(structures, QStringLiteral("TAG01")) || !SeekPaddedKey(structures, Code.left(kKeyChars), kKeyChars)) {
    release();
    return false;
  }
  const QString group = FieldText(structures, "COD_GRP");
  Code = FieldText(structures, "COD_COM");
  if (Code.isEmpty()) {
    release();
    return false;
  }
  Interactive = true;
  WriteCode = true;
  ExtraRotation = 0;
  if (!InsertArticle()) {
    release();
    return false;
  }
  Interactive = false;
  Name.clear();
  Description1.clear();
  GuideCounter = 0;
  const dk::DkPoint3 base = InsertionPoint;
  const double mainRotation = Rotation;
  const bool mainDown = Normal.z < 0;
  const double scale = LayoutScale > 0 ? LayoutScale : 1;
  struct TMember {
    bool automatic;
    dk::DkPoint3 delta;
    double length, angle;
    QString code;
    bool writeCode;
  };
  // The members are read first: inserting an article moves the archive tables.
  std::vector<TMember> members;
  if (SelectTableTag(structures, QStringLiteral("TAG05")) && SeekPaddedKey(structures, group.left(kKeyChars), kKeyChars)) {
    do {
      if (FieldText(structures, "COD_GRP") != group.left(kKeyChars).trimmed()) break;
      members.push_back({PanelFieldNumber(structures, QStringLiteral("INS_AUT")) != 0,
                         {PanelFieldNumber(structures, QStringLiteral("DELTA_X")), PanelFieldNumber(structures, QStringLiteral("DELTA_Y")),
                          PanelFieldNumber(structures, QStringLiteral("DELTA_Z"))},
                         PanelFieldNumber(structures, QStringLiteral("GUI_LEN")), PanelFieldNumber(structures, QStringLiteral("ANG_ROT")),
                         FieldText(structures, "COD_COM"), PanelFieldNumber(structures, QStringLiteral("INS_COD")) != 0});
    } while (SkipTableRecord(structures));
  }
  for (const TMember& member : members) {
    if (!member.automatic) continue;
    // In the main article's plane (mirrored when it lies upside down), turned by its rotation.
    dk::DkPoint3 d{member.delta.x / scale, member.delta.y / scale, member.delta.z / scale};
    if (mainDown) d = {d.x, -d.y, -d.z};
    const double c = std::cos(mainRotation), s = std::sin(mainRotation);
    InsertionPoint = {base.x + c * d.x - s * d.y, base.y + s * d.x + c * d.y, base.z + d.z};
    Length = member.length;
    ExtraRotation = member.angle;
    Code = member.code;
    WriteCode = member.writeCode;
    InsertArticle();
  }
  if (CDwg* view = CurrentDwg()) view->Invalidate();
  Interactive = true;
  for (const TMember& member : members) {
    if (member.automatic) continue;
    Code = member.code;
    WriteCode = member.writeCode;
    InsertArticle();
  }
  release();
  return true;
}

}  // namespace engine

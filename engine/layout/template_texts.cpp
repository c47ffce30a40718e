// Texts of the layout run's templates.
#include "engine/layout/template_texts.h"

#include "engine/env/engine_settings.h"
#include "engine/layout/layout_record.h"
#include "engine/layout/record_fields.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/text_primitives.h"
#include "engine/singleline/upe_link.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_entities.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace engine {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kLayOutOperationArticle = 8;
constexpr int kTextColour = 2;
// Vertical and horizontal alignments of a text as the drawing stores them.
constexpr int kBottom = 1, kMiddle = 2, kTop = 3;
constexpr int kCentre = 1, kFit = 5;

enum class THidden { kUnchanged, kShown, kHidden };

// What the record gives one tag: its value and, unless `TextOnly`, how it is shown.
struct TTextRule {
  QString Value;
  double Height = 0;  // not set unless finite and above 0
  THidden Hidden = THidden::kUnchanged;
  int Vertical = kBottom;
  double Offset = 0;  // times the height: above the template when positive, below when negative
  bool TextOnly = false;
};

// The tags laid out beside the template.
enum class THiddenBy { kNothing, kNameFlag, kDescriptionFlag, kAlways };
struct TTagRow {
  const char* Tag;
  size_t Value;  // offset of its text in the record
  bool NameHeight;  // the height of the name's line, else of the descriptions'
  THiddenBy HiddenBy;
  int Vertical;  // NOME: in the middle of SAGOMA3 and SAGOMA4
  double Offset;
  bool ArticleOnly;
};
constexpr TTagRow kTagRows[] = {
    {"NOME", offsetof(TLayoutRequest, Name), true, THiddenBy::kNameFlag, kBottom, 0.5, false},
    {"FUNZ1", offsetof(TLayoutRequest, Function), true, THiddenBy::kNothing, kBottom, 3.5, false},
    {"UBIC1", offsetof(TLayoutRequest, Location), true, THiddenBy::kNothing, kBottom, 2, false},
    {"CROSS_REF", offsetof(TLayoutRequest, CrossRef), true, THiddenBy::kNothing, kBottom, 2, false},
    {"DESC1", offsetof(TLayoutRequest, Description1), false, THiddenBy::kDescriptionFlag, kTop, -1.5, false},
    {"DESC2", offsetof(TLayoutRequest, Description2), false, THiddenBy::kDescriptionFlag, kTop, -3, false},
    {"NOTE", offsetof(TLayoutRequest, Note), false, THiddenBy::kDescriptionFlag, kTop, -3, false},
    {"CODICE2", offsetof(TLayoutRequest, Code2), false, THiddenBy::kAlways, kTop, -4.5, true},
};

bool ValidHeight(double height) { return std::isfinite(height) && height > 0; }

// What the template's found name says about its texts.
struct TTemplateKind {
  bool Box34 = false;     // SAGOMA3, SAGOMA4: NOME in the middle of the box
  bool Square = false;    // SAGOMA2, SAGOMA4
};

TTemplateKind KindOf(const TLayoutRequest& request) {
  const QString found = FieldText(request.FoundBlock).toUpper();
  const auto has = [&](const char* name) { return found.contains(QLatin1String(name)); };
  return {has("SAGOMA3") || has("SAGOMA4"), has("SAGOMA2") || has("SAGOMA4")};
}

THidden HiddenBy(const TLayoutRequest& request, THiddenBy by) {
  const auto flag = [](int32_t set) { return set ? THidden::kHidden : THidden::kShown; };
  switch (by) {
    case THiddenBy::kNameFlag:
      return flag(request.NameVisible);
    case THiddenBy::kDescriptionFlag:
      return flag(request.DescriptionsVisible);
    case THiddenBy::kAlways:
      return THidden::kHidden;
    default:
      return THidden::kUnchanged;
  }
}

std::optional<TTextRule> RuleFor(const TLayoutRequest& request, const QString& tag, const TTemplateKind& kind) {
  const bool article = request.Operation == kLayOutOperationArticle;
  for (const TTagRow& row : kTagRows) {
    if (tag.compare(QLatin1String(row.Tag), Qt::CaseInsensitive) != 0 || (row.ArticleOnly && !article)) continue;
    const auto* value = reinterpret_cast<const uint16_t*>(reinterpret_cast<const char*>(&request) + row.Value);
    const bool middle = row.HiddenBy == THiddenBy::kNameFlag && kind.Box34;
    return TTextRule{FieldText(value), row.NameHeight ? request.NameTextHeight : request.DescriptionTextHeight,
                     HiddenBy(request, row.HiddenBy), middle ? kMiddle : row.Vertical, row.Offset, false};
  }
  const TQnEngineSettings& settings = EngineSettings();
  for (int i = 0; i < 4; ++i)
    if (!settings.UserTags[i].isEmpty() && tag.compare(settings.UserTags[i], Qt::CaseInsensitive) == 0) {
      TTextRule rule;
      rule.Value = FieldText(request.ExtraTags[i]);
      rule.TextOnly = true;
      return rule;
    }
  return std::nullopt;
}

// The point a text hangs on: its position when left on the baseline, else its alignment point.
dk::DkPoint3 Anchor(const dk::DkText& text) {
  return text.hAlign == 0 && text.vAlign == 0 ? text.position : text.alignPoint;
}

bool IsVertical(double angle) {
  return std::fabs(angle - kPi / 2) < 0.001 || std::fabs(angle - 3 * kPi / 2) < 0.001;
}

// Beside the template: texts with a positive offset above it (or left of a vertical row),
// the others below (right); centred along the row with the NewLibrary setting.
void PlaceText(dk::DkAttribute& attribute, const TTextRule& rule, bool isName, const TTemplateKind& kind,
               const dk::DkPoint3& minimum, const dk::DkPoint3& maximum, double angle) {
  const double height = ValidHeight(rule.Height) ? rule.Height : attribute.height;
  const double m = rule.Offset * height;
  const bool newLibrary = EngineSettings().NewLibrary != 0;
  SetTextStyle(attribute, QStringLiteral("SIMPLEX"));
  attribute.setColorIndex(kTextColour);
  dk::DkPoint3 point = Anchor(attribute);
  attribute.hAlign = kCentre;
  attribute.vAlign = rule.Vertical;
  if (!IsVertical(angle)) {
    const double along = m * std::cos(angle);
    if (!(isName && kind.Box34)) point.y = along >= 0 ? maximum.y + along : minimum.y + along;
    if (newLibrary && !kind.Square) point.x = minimum.x + std::fabs((maximum.x - minimum.x) / 2 * std::cos(angle));
  } else {
    const double across = m * std::sin(angle);
    point.x = across >= 0 ? minimum.x - across : maximum.x - across;
    if (newLibrary) point.y = minimum.y + std::fabs((maximum.y - minimum.y) / 2 * std::sin(angle));
  }
  attribute.position = attribute.alignPoint = point;
}

bool SameRotation(double a, double b) {
  const double turn = std::remainder(a - b, 2 * kPi);
  return std::fabs(turn) < 1e-6;
}

// A NOME longer than 95 % of the template along its direction: shrunk (mode 1) or fitted
// between the two ends of that length. A template without length leaves it as it is. The
// direction is the text's: X for a text across the page (turned by 0 or by pi), Y for one
// that runs up or down, so that a row laid right to left is measured along its own length.
void FitName(dk::DkAttribute& attribute, int32_t mode, double referenceRotation, const dk::DkPoint3& minimum,
             const dk::DkPoint3& maximum) {
  if (attribute.text.isEmpty() || !SameRotation(attribute.rotation, referenceRotation)) return;
  const double c = std::cos(attribute.rotation), s = std::sin(attribute.rotation);
  const bool horizontal = std::fabs(c) >= std::fabs(s);
  const double available = 0.95 * (horizontal ? maximum.x - minimum.x : maximum.y - minimum.y);
  if (!(available > 0)) return;
  dk::DkPoint3 low{}, high{};
  if (!GetEntityExtents(&attribute, low, high)) return;
  const double extent = horizontal ? high.x - low.x : high.y - low.y;
  if (!(extent > available)) return;
  if (mode == 1) {
    attribute.height *= available / extent;
    return;
  }
  const dk::DkPoint3 middle = Anchor(attribute);
  const double half = available / 2;
  attribute.hAlign = kFit;
  attribute.vAlign = 0;
  attribute.position = {middle.x - c * half, middle.y - s * half, middle.z};
  attribute.alignPoint = {middle.x + c * half, middle.y + s * half, middle.z};
}

void SetHeight(dk::DkAttribute& attribute, double height) {
  if (ValidHeight(height)) attribute.height = height;
}

// The text, its visibility, its place and its height, as the record asks for this tag.
void LayOutAttribute(dk::DkAttribute& attribute, const TTextRule& rule, const TLayoutRequest& request,
                     const TTemplateKind& kind, double referenceRotation, const dk::DkPoint3& minimum,
                     const dk::DkPoint3& maximum, double angle) {
  const bool isName = attribute.tag.compare(QLatin1String("NOME"), Qt::CaseInsensitive) == 0;
  const bool arrange = !request.KeepTexts && !rule.TextOnly;
  if (arrange) {
    if (rule.Hidden == THidden::kHidden) attribute.flags |= 1;
    if (rule.Hidden == THidden::kShown) attribute.flags &= ~1;
    if (request.ScaleTemplates || request.Operation == kLayOutOperationArticle)
      PlaceText(attribute, rule, isName, kind, minimum, maximum, angle);
  }
  attribute.text = rule.Value;
  if (!arrange) return;
  if (!isName) {
    SetHeight(attribute, rule.Height);
    return;
  }
  if (request.NameFit == 3) return;
  SetHeight(attribute, rule.Height);
  if (request.NameFit != 0) FitName(attribute, request.NameFit, referenceRotation, minimum, maximum);
}

// The attributes the record fills, made on the reference when it lacks them.
void AddMissingAttributes(const TLayoutRequest& request, const dk::DkObjectId& reference) {
  QStringList tags{QStringLiteral("NOME"), QStringLiteral("CROSS_REF"), QStringLiteral("NOTE")};
  if (!FieldText(request.Function).isEmpty()) tags << QStringLiteral("FUNZ1");
  if (!FieldText(request.Location).isEmpty()) tags << QStringLiteral("UBIC1");
  if (request.Operation == kLayOutOperationArticle)
    tags << QStringLiteral("DESC1") << QStringLiteral("DESC2") << QStringLiteral("CODICE2");
  if (!FieldText(request.Group).isEmpty()) tags << QStringLiteral("GRUPPO");
  auto* opened = OpenOrNull<dk::DkBlockReference>(reference, dk::DkOpenMode::kForWrite);
  if (!opened) return;
  for (const QString& tag : tags) {
    if (dk::DkAttribute* found = FindBlockAttribute(*opened, tag, false))
      found->close();
    else
      AddAttributeToReference(*opened, tag, QString(), false);
  }
  opened->close();
}

void WriteParentIds(const TLayoutRequest& request, const dk::DkObjectId& reference) {
  CDbLayoutParentIds parents;
  for (const TAttr* node = request.ChainA; node; node = node->Next) parents.ParentIds << qn::AttrValue(*node);
  parents.WriteRecord(reference);
}

// "name¦path¦...": the link's code is the name, its file the path beside the drawing.
void WriteLoadsLink(const TLayoutRequest& request, const dk::DkObjectId& reference) {
  const QString link = FieldText(request.UniqueId);
  const QChar separator(0x00A6);
  const qsizetype cut = link.indexOf(separator);
  const QString name = cut < 0 ? link : link.left(cut);
  const QString path = cut < 0 ? QString() : link.mid(cut + 1).section(separator, 0, 0);
  if (name.isEmpty()) return;
  SetUpeLink(reference, name, -1, path, false);
}

}  // namespace

void LayOutTemplateTexts(TLayoutRequest& request, const dk::DkObjectId& reference, const dk::DkPoint3& minimum,
                         const dk::DkPoint3& maximum, double angle) {
  dk::DkDatabase* db = reference.db;
  const auto* placed = db ? dynamic_cast<const dk::DkBlockReference*>(db->peek(reference.handle)) : nullptr;
  if (!placed || placed->isErased()) return;
  AddMissingAttributes(request, reference);
  const TTemplateKind kind = KindOf(request);
  const double rotation = placed->rotation;
  for (dk::DkHandle handle : placed->attributes()) {
    const auto* seen = dynamic_cast<const dk::DkAttribute*>(db->peek(handle));
    if (!seen || seen->isErased()) continue;
    const std::optional<TTextRule> rule = RuleFor(request, seen->tag, kind);
    if (!rule) continue;
    auto* attribute = OpenOrNull<dk::DkAttribute>(db->idOf(handle), dk::DkOpenMode::kForWrite);
    if (!attribute) continue;
    LayOutAttribute(*attribute, *rule, request, kind, rotation, minimum, maximum, angle);
    attribute->close();
  }
  const QString group = FieldText(request.Group);
  if (!group.isEmpty()) SetBlockAttribute(reference, QStringLiteral("GRUPPO"), group);
  WriteParentIds(request, reference);
  if (request.IdMode == 3) WriteLoadsLink(request, reference);
}

}  // namespace engine

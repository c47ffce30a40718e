// DIN guides and cable ducts of a panel.
#include "engine/layout/guides.h"

#include "engine/editor/entity_trackers.h"
#include "engine/editor/guide_jig.h"
#include "engine/editor/selection.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/layout/layout_record.h"
#include "engine/objects/attribute_definitions.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/block_insertion.h"
#include "engine/objects/entity_utils.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/util/engine_messages.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "common/forms/owner_window.h"
#include "common/settings/registry_routines.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>
#include <list>

namespace engine {
namespace {

// Places DIN guides and cable ducts in the drawing and keeps their attribute texts in step with
// their geometry. A TGuideData record carries the settings: it is initialised with defaults,
// sanitized before use and copied into the jig's own record, while the optional dialog may edit it
// between updates. Interactive placing and the article road both go through PlaceOne, which runs
// the jig and then SetGuideCodes; the scan stretches one existing entity and joins at
// SetGuideCodes. That method writes the code and ends in AnnotateGuides, which derives size, angle
// and quantity from the reference's scales, so the texts must be redone after a stretch.
constexpr int kTextChars = 255;
constexpr double kDefaultDepth = 2, kDefaultWidth = 15;

bool FinitePositive(double value) { return std::isfinite(value) && value > 0; }

// Falls back to 1 for a scale of zero, below zero or NaN, because the result is used as a divisor
// for the jig and as a factor for the texts.
double LayoutScaleOf(dk::DkDatabase* db) {
  const double scale = GetLayoutScale(db);
  return scale > 0 ? scale : 1;
}

// The jig's working copy of the record: it reads sizes in real units, divided by the scale.
void ToJigRecord(const TGuideData& data, TGuideRecord& record) {
  record.alignment = data.Alignment;
  // Only the low byte of the flags fits the jig's field: 0x103 arrives as 0x03.
  record.flags = uint8_t(data.Flags & 0xff);
  record.sizeZ = data.Depth;
  record.sizeY = data.Width;
  record.fixedLength = data.FixedLength;
  record.elevation = data.Elevation;
  record.colour = data.ColorIndex;
  record.unitScale = FinitePositive(data.LayoutScale) ? data.LayoutScale : 1;
}

// The jig clears the flag bits it used; the record the dialog sees follows.
void FromJigRecord(const TGuideRecord& record, TGuideData& data) { data.Flags &= ~3 | int32_t(record.flags & 3); }


// Covers the mirrored case alone; AnnotateGuides also tests the normal, since either one turns the
// guide over.
bool IsDown(const dk::DkBlockReference& reference) { return reference.scale.y < 0; }
// The normal the texts of a reference take: its own, reversed when it points down.
dk::DkPoint3 ReadingNormal(const dk::DkBlockReference& reference) {
  const dk::DkPoint3 n = reference.normal;
  return n.z < 0 ? dk::DkPoint3{-n.x, -n.y, -n.z} : n;
}

// A guide or duct block name ("GUIDE_*", "CANAL_*", any case).
bool IsGuideOrDuctName(const QString& name) {
  return name.startsWith(QStringLiteral("GUIDE_"), Qt::CaseInsensitive) || name.startsWith(QStringLiteral("CANAL_"), Qt::CaseInsensitive);
}

// Codes of the carpentry articles of the current sheet, the last one in model-space order first.
std::list<QString> SheetArticleCodes(dk::DkDatabase& db) {
  std::list<QString> codes;
  const dk::DkObjectId layerId = CurrentSheetLayer(&db);
  const auto* layerRecord = layerId.isNull() ? nullptr : dynamic_cast<const dk::DkSymbolTableRecord*>(db.peek(layerId.handle));
  // An empty layer name switches the layer test off, so without a current sheet layer the articles
  // of the whole model space count.
  const QString layer = layerRecord ? layerRecord->name() : QString();
  for (const dk::DkObjectId& id : ModelSpaceEntityIds(db)) {
    const auto* reference = dynamic_cast<const dk::DkBlockReference*>(db.peek(id.handle));
    if (!reference || reference->isErased() || (!layer.isEmpty() && reference->layer().compare(layer, Qt::CaseInsensitive) != 0)) continue;
    CDbLayout record;
    if (!record.ReadRecord(id) || record.TemplateType != ltBox) continue;
    const QString code = GetAttributeText(id, QStringLiteral("CODICE2")).trimmed();
    // Pushing to the front reverses the walk, so that InsertGuideOrDuct gets the code of the last
    // article from front().
    if (!code.isEmpty()) codes.push_front(code);
  }
  return codes;
}

// Sets one attribute's text and placement; true when the reference has the tag.
dk::DkAttribute* OpenAttribute(dk::DkBlockReference& reference, const QString& tag) {
  // A null result means that the reference lacks the tag; otherwise the caller has to close the
  // attribute.
  return FindBlockAttribute(reference, tag, true);
}

// One run of the jig with the codes written at its end. False means that nothing new was placed,
// which is also what ends the loop of InsertGuideOrDuct.
bool PlaceOne(QnGuideJig& jig, TGuideData& data, const dk::DkObjectId& block, bool interactive, dk::DkObjectId* placed) {
  // The dialog may change the record at any time: the jig takes it at every update.
  jig.record.sync = [&data](TGuideRecord& record, bool after) {
    // After an update only the flag bits travel back; before it the whole record is sanitized and
    // copied to the jig, since the dialog may have left half-typed or invalid values.
    if (after) {
      FromJigRecord(record, data);
      return;
    }
    SanitizeGuideData(data);
    ToJigRecord(data, record);
  };
  SanitizeGuideData(data);
  ToJigRecord(data, jig.record);
  const size_t before = jig.placedIds.size();
  const bool done = jig.Insert(block, interactive);
  // The callback refers to the caller's data, so it is taken off the jig before the jig can be
  // used again with another record.
  jig.record.sync = nullptr;
  // The count is compared as well as the result, because back() is only the new reference if the
  // run really added one.
  if (!done || jig.placedIds.size() == before) return false;
  const dk::DkObjectId id = jig.placedIds.back();
  SetGuideCodes({id}, data);
  if (placed) *placed = id;
  return true;
}

void InvalidateView() {
  if (CDwg* view = CurrentDwg()) view->Invalidate();
}

}  // namespace

// Stops at 255 units even when no terminator is found, so a full buffer is not read past its end.
QString GuideText(const uint16_t* text) {
  size_t n = 0;
  while (n < kTextChars && text[n]) ++n;
  return QString::fromUtf16(reinterpret_cast<const char16_t*>(text), qsizetype(n));
}

void SetGuideText(uint16_t* text, const QString& value) {
  const QString cut = value.left(kTextChars);
  // Clearing all 256 units first supplies the terminator: at most 255 are copied, so the last one
  // stays 0 and no rest of a longer old text remains.
  std::memset(text, 0, 256 * sizeof(uint16_t));
  std::memcpy(text, cut.utf16(), size_t(cut.size()) * sizeof(uint16_t));
}

double GuideTextHeight() {
  QString text;
  if (!ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Layout"), QStringLiteral("LayoutHeightName"), &text)) return 2;
  bool ok = false;
  const double height = text.trimmed().toDouble(&ok);
  return ok && FinitePositive(height) ? height : 2;
}

QString GuideBlockName(bool duct, bool forArticle) {
  const QString key = forArticle ? QStringLiteral("Software\\Norvane\\R12.2\\CAD Products\\Layout")
                                 : QStringLiteral("Software\\Norvane\\R12.2\\QnDbcEx\\Layout");
  const QString name = duct ? QStringLiteral("CanalBlock") : QStringLiteral("GuideBlock");
  const QString fallback = duct ? QStringLiteral("CANAL_01") : QStringLiteral("GUIDE_01");
  const QString value = qn::RegReadStr(key, name, fallback, true).left(259);
  // A value that exists but is empty also takes the fallback, so the caller always has a block
  // name to look up.
  return value.isEmpty() ? fallback : value;
}

void InitGuideData(TGuideData& record) {
  // The zeroing also makes the three texts empty and sets the fixed length and elevation to 0; the
  // lines below set only what must differ from that.
  std::memset(&record, 0, sizeof record);
  record.Alignment = 1;
  record.Reserved1 = 1;
  record.Depth = kDefaultDepth;
  record.Width = kDefaultWidth;
  record.ColorIndex = 1;
  record.TextHeight = GuideTextHeight();
  record.LayoutScale = LayoutScaleOf(CurrentDatabase());
}

void SanitizeGuideData(TGuideData& record) {
  // The last unit is forced to 0 because the dialog writes into these buffers directly.
  for (uint16_t* text : {record.Code, record.ArticleCode, record.Name}) text[kTextChars] = 0;
  if (!FinitePositive(record.Depth)) record.Depth = kDefaultDepth;
  if (!FinitePositive(record.Width)) record.Width = kDefaultWidth;
  // Zero is a valid length here, unlike depth and width, so only negative and non-finite values
  // are replaced: -5 becomes 0, 0 stays.
  if (!std::isfinite(record.FixedLength) || record.FixedLength < 0) record.FixedLength = 0;
  if (!std::isfinite(record.Elevation)) record.Elevation = 0;
  if (!FinitePositive(record.TextHeight)) record.TextHeight = GuideTextHeight();
  if (!FinitePositive(record.LayoutScale)) record.LayoutScale = LayoutScaleOf(CurrentDatabase());
}

void InsertGuideOrDuct(int kind) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  QnGuideJig jig;
  CDbLayout layout;
  WriteLastPref(GetDrawingVariableText(QStringLiteral("CodCosProfile")));
  TGuideData data;
  InitGuideData(data);
  data.Alignment = kind;
  dk::DkObjectId block;
  // The block is fetched before the ortho mode is changed and the dialog opened, so this return
  // has nothing to restore.
  if (!GetLibraryBlock(GuideBlockName(kind != 1, false), block, db)) return;
  std::list<QString> codes = SheetArticleCodes(*db);
  if (!codes.empty()) SetGuideText(data.ArticleCode, codes.front());
  InvalidateView();
  // The user's setting is kept for both ways out, the normal end and the exception; a new exit
  // from the loop has to restore it too.
  const int orthoMode = db->headerInt(QStringLiteral("$ORTHOMODE"), 0);
  db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, 1);
  auto dialog = reinterpret_cast<TQnGuideDlg>(FindLibraryProc(QStringLiteral("Symshelf122.dll"), QStringLiteral("QnGuideDlg")));
  const uintptr_t owner = uintptr_t(MessageOwnerWindow());
  // The dialog is optional. It receives the address of the local record and may write to it during
  // the loop, so the call with a null record has to come before this function returns.
  if (dialog) dialog(owner, &data);
  try {
    for (;;) {
      if (!PlaceOne(jig, data, block, true, nullptr)) break;
      InvalidateView();
    }
  } catch (...) {
    if (dialog) dialog(owner, nullptr);
    db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, orthoMode);
    throw;
  }
  if (dialog) dialog(owner, nullptr);
  db->setHeaderInt(QStringLiteral("$ORTHOMODE"), 70, orthoMode);
}

void ScanGuidesAndDucts() {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return;
  // A block reference passes when its name, group 2, matches either pattern. The list serves both
  // selections below and is freed once after them, which is why exceptions are caught before that
  // point.
  TResBuf* filter = BuildResBuf(rtEntityType, u"INSERT", -4, u"<OR", 2, u"GUIDE_*", 2, u"CANAL_*", -4, u"OR>", 0);
  std::vector<dk::DkObjectId> ids;
  try {
    // Entities already selected are taken first; the user is asked only when that gives none.
    if (SelectEntities(QStringLiteral("I"), nullptr, nullptr, filter, ids) != rcDone || ids.empty()) {
      ids.clear();
      SelectEntities(QString(), nullptr, nullptr, filter, ids);
    }
  } catch (const dk::DkEdException&) {
    ids.clear();
  }
  FreeResBufList(filter);
  // The filter may be applied loosely by a selection mode: keep guides and ducts only.
  std::erase_if(ids, [](const dk::DkObjectId& id) {
    const auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kNotOpen);
    return !reference || !IsGuideOrDuctName(GetBlockName(*reference, true));
  });
  if (ids.empty()) return;
  QnGuideJig jig;
  TGuideData data;
  InitGuideData(data);
  ToJigRecord(data, jig.record);
  // Only the first entity is stretched. If the jig is cancelled the function ends here and no
  // texts change.
  if (!jig.RunEntityJig(ids.front(), true)) return;
  SetGuideText(data.Name, QString());
  SetGuideCodes(ids, data);
  InvalidateView();
}

bool InsertGuideFromArticle(const dk::DkPoint3& basePoint, const dk::DkPoint3& sizes, double scaleFactor, double angle,
                            const QString& code, const QString& name, bool duct, dk::DkObjectId* placed) {
  dk::DkDatabase* db = CurrentDatabase();
  if (!db) return false;
  dk::DkObjectId block;
  if (!GetLibraryBlock(GuideBlockName(duct, true), block, db)) return false;
  QnGuideJig jig;
  TGuideData data;
  InitGuideData(data);
  data.Alignment = 1;
  // A fixed length together with the non-interactive run lets the jig place the guide from the
  // start point and angle alone.
  data.FixedLength = sizes.x;
  data.Width = sizes.y;
  data.Depth = sizes.z;
  // PlaceOne sanitizes the record, so a factor that is not finite and positive is replaced by the
  // drawing's own layout scale.
  data.LayoutScale = scaleFactor;
  SetGuideText(data.Code, code);
  SetGuideText(data.Name, name);
  jig.startPoint = basePoint;
  jig.storedAngle = angle;
  if (!PlaceOne(jig, data, block, false, placed)) return false;
  InvalidateView();
  return true;
}

void SetGuideCodes(const std::vector<dk::DkObjectId>& entities, const TGuideData& record) {
  const QString code = GuideText(record.Code);
  for (const dk::DkObjectId& id : entities) {
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    if (!reference) continue;
    // Looks whether the tag exists and closes it at once; a missing CODICE is added empty, so that
    // the text can be set the same way in both cases.
    if (dk::DkAttribute* attribute = FindBlockAttribute(*reference, QStringLiteral("CODICE"), false))
      attribute->close();
    else
      AddAttributeToReference(*reference, QStringLiteral("CODICE"), QString(), false);
    SetAttributeText(*reference, QStringLiteral("CODICE"), code);
    // The reference is closed first because the next call, and later AnnotateGuides, work from the
    // id and open it themselves.
    reference->close();
    EnsureLocationFunctionAttributes(id, true);
  }
  AnnotateGuides(entities, record.TextHeight, record.LayoutScale, GuideText(record.Name));
}

// The reference's scales serve as its sizes in drawing units: x the length, y the width, z the
// depth. Multiplying by the layout scale gives real sizes.
void AnnotateGuides(const std::vector<dk::DkObjectId>& entities, double textHeight, double layoutScale, const QString& name) {
  for (const dk::DkObjectId& id : entities) {
    auto* reference = OpenOrNull<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    if (!reference) continue;
    const double scale = layoutScale > 0 ? layoutScale : LayoutScaleOf(id.db);
    // Upside down: a normal pointing down, or (as the guide jig turns them) mirrored across
    // the axis with a negative y scale. The texts are read from above.
    const bool down = IsDown(*reference) || reference->normal.z < 0;
    dk::DkPoint3 xAxis, yAxis;
    // The rotation is measured in the plane of the normal, from the x axis that the DXF arbitrary
    // axis rule gives, so the world direction d is built from both axes.
    dk::arbitraryAxes(reference->normal, xAxis, yAxis);
    const double c = std::cos(reference->rotation), s = std::sin(reference->rotation);
    dk::DkPoint3 d{xAxis.x * c + yAxis.x * s, xAxis.y * c + yAxis.y * s, xAxis.z * c + yAxis.z * s};
    if (const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z); length > 0)
      d = {d.x / length, d.y / length, d.z / length};
    // The insertion point is converted to world coordinates to be combined with d, and m then lies
    // half a length along the guide.
    const dk::DkPoint3 p = dk::ocsToWorld(reference->normal).apply(reference->position);
    const double half = reference->scale.x / 2;
    const dk::DkPoint3 m{p.x + d.x * half, p.y + d.y * half, p.z + d.z * half};
    // With scales 50, -3.5 and 1 and a layout scale of 10 the text is "35x10x500"; the absolute
    // value drops the sign of a mirrored guide.
    const QString size = QString::asprintf("%.0fx%.0fx%.0f", std::fabs(reference->scale.y) * scale, reference->scale.z * scale,
                                           reference->scale.x * scale);
    double w = reference->rotation;
    // Seen from above, a guide that is upside down turns the other way: 30 degrees becomes 330.
    if (down) w = 2 * dk::kPi - w;
    // fmod keeps the sign of its argument, so a turn is added and the remainder taken again: -30
    // degrees gives 330.
    w = std::fmod(std::fmod(w, 2 * dk::kPi) + 2 * dk::kPi, 2 * dk::kPi);
    // Keeps texts from standing on their heads: 135 degrees becomes -45, while 330 stays.
    if (w > dk::kPi / 2 && w < 3 * dk::kPi / 2) w -= dk::kPi;
    if (dk::DkAttribute* desc = OpenAttribute(*reference, QStringLiteral("DESC"))) {
      desc->normal = ReadingNormal(*reference);
      desc->rotation = w;
      desc->text = size;
      desc->position = desc->alignPoint = m;
      if (textHeight > 0) desc->height = textHeight;
      desc->close();
    }
    dk::DkAttribute* nome = OpenAttribute(*reference, QStringLiteral("NOME"));
    // NOME is created only when there is a name to show. A new one takes the given text height, an
    // existing one keeps its own.
    if (!nome && !name.isEmpty()) {
      AddAttributeToReference(*reference, QStringLiteral("NOME"), name, false);
      nome = OpenAttribute(*reference, QStringLiteral("NOME"));
      if (nome) {
        nome->flags &= ~1;
        if (textHeight > 0) nome->height = textHeight;
      }
    }
    if (nome) {
      nome->normal = ReadingNormal(*reference);
      nome->rotation = w;
      nome->text = name;
      nome->hAlign = down ? 0 : 2;
      nome->vAlign = 2;
      // Two drawing units before the start, against the guide's direction: a guide from (100, 50)
      // along x gets its name at (98, 50).
      nome->position = nome->alignPoint = {p.x - 2 * d.x, p.y - 2 * d.y, p.z};
      nome->close();
    }
    // Millimetres to metres: a length of 50 at layout scale 10 is 500, written as "0.500".
    const QString quantity = QString::asprintf("%.3f", reference->scale.x * scale / 1000);
    if (dk::DkAttribute* attribute = OpenAttribute(*reference, QStringLiteral("QUANTITA"))) {
      attribute->text = quantity;
      attribute->close();
    } else {
      AddAttributeToReference(*reference, QStringLiteral("QUANTITA"), quantity, false);
    }
    reference->close();
  }
}

}  // namespace engine

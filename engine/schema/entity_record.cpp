// The connector's record of one model-space entity: a block reference's attributes, a
// wire's data and geometry, the placement and identifiers every record carries.
#include "engine/schema/schema_manager.h"

#include "engine/env/engine_settings.h"
#include "engine/objects/block_attributes.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/objects/unique_ids.h"
#include "engine/schema/wire_loader.h"
#include "engine/sheets/sheet_data.h"
#include "engine/sheets/sheet_layers.h"
#include "engine/singleline/upe_link.h"

#include "platform/drawkit/dk_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

const QChar kBar(0x00A6);

// A copy of the text on the library's own heap, freed with the record.
lb_char* HeapText(const QString& text) {
  auto* copy = static_cast<lb_char*>(std::calloc(size_t(text.size()) + 1, sizeof(lb_char)));
  if (copy) std::memcpy(copy, text.utf16(), size_t(text.size()) * sizeof(lb_char));
  return copy;
}

void SetValues(REntData& record, const std::vector<double>& values) {
  auto* array = static_cast<double*>(std::malloc(values.size() * sizeof(double)));
  if (!array) return;
  std::memcpy(array, values.data(), values.size() * sizeof(double));
  std::memcpy(&record.pValue, &array, sizeof array);
  record.ValueCount = int32_t(values.size());
}

bool IsPinTag(const QString& tag) {
  if (tag.isEmpty() || tag.size() >= 5 || !QStringLiteral("CDEFJ").contains(tag.at(0).toUpper())) return false;
  int digits = 0;
  while (1 + digits < tag.size() && tag.at(1 + digits).isDigit()) ++digits;
  return digits > 0 && tag.mid(1, digits).toInt() >= 1;
}

// The point an attribute stands at: its alignment point unless justified at the default.
dk::DkPoint3 AttributePoint(const dk::DkAttribute& attribute) {
  return attribute.hAlign != 0 || attribute.vAlign != 0 ? attribute.alignPoint : attribute.position;
}

QString Handle(const dk::DkObject& object) { return QString::number(object.handle(), 16).toUpper(); }

QString DrawingNameOf(const dk::DkEntity& entity) {
  char16_t name[256] = {};
  GetDrawingName(name, 256, entity.database());
  return QString::fromUtf16(name);
}

// The identifier of an entity the kit keeps as erased (GetEntityUniqueId sees live ones only).
QString ErasedIdentifier(const dk::DkEntity& entity) {
  const dk::DkResBufChain data = entity.xData(QString::fromUtf16(kUniqueIdApplication));
  for (const dk::DkResBuf& item : data)
    if (item.code == 1000) return item.text.left(255);
  return {};
}

// What the attribute loop gathers beside the record's own fields.
struct TBlockScan {
  bool locationSeen = false, functionSeen = false, firstDescription = false, secondDescription = false;
  bool commonNote = false;
  QString pinText, dPinText, tagList, valueList;
  std::vector<double> points;
};

QString AttributeText(const dk::DkBlockReference& reference, const QString& tag) {
  dk::DkAttribute* attribute = FindBlockAttribute(reference, tag, false);
  if (!attribute) return {};
  const QString text = attribute->text;
  attribute->close();
  return text;
}

void FillCable(REntData& r, const dk::DkBlockReference& reference, const QString& tag, const QString& value,
               TBlockScan& scan) {
  PutField(r.ARE_SIM, QStringLiteral("S"));
  PutField(r.SIG_RIF, value, 35);
  auto fill = [&](char16_t* field, size_t width, const char* source, size_t cut) {
    PutField(field, width, AttributeText(reference, QString::fromLatin1(source)), cut);
  };
  fill(r.FUN_RIF, 24, "FUNZ1", 23);
  fill(r.CODICE2, 128, "COD_CAV", 127);
  fill(r._DES_RIF, 68, "FUN_CAV", 67);
  fill(r._NOT_RIF, 44, "FOR_CAV", 43);
  fill(r.SIG_APP, 36, "TIP_SCH", 35);
  fill(r.RIF_OPE, 44, "FAS_CAV", 43);
  fill(r.SIG_MOR, 36, "LIV_DIS", 35);
  fill(r._DE2_RIF, 68, "SIG_DES", 67);
  fill(r.VIN_RIF, 24, "LUN_CAV", 23);
  if (tag == QLatin1String("SIGLACAVO")) {
    PutField(r.TIP_BLO, QStringLiteral("VC"));
    scan.pinText = QLatin1Char('|') + AttributeText(reference, QStringLiteral("FIL_CAV")).left(255);
  } else {
    PutField(r.TIP_BLO, QStringLiteral("VW"));
    r.Erased = FieldText(r.SIG_RIF).isEmpty() ? 1 : 0;
  }
}

void FillPin(REntData& r, const dk::DkAttribute& attribute, const QString& tag, const QString& value, TBlockScan& scan) {
  const QChar letter = tag.at(0).toUpper();
  const dk::DkPoint3 point = AttributePoint(attribute);
  if (letter == QLatin1Char('C')) {
    scan.pinText += QLatin1Char('|') + (value.isEmpty() ? QStringLiteral("?") : value);
    auto* pin = static_cast<TQnPin*>(std::calloc(1, sizeof(TQnPin)));
    if (pin) {
      PutField(pin->Tag, tag, 7);
      PutField(pin->Value, value, 42);
      pin->X = point.x, pin->Y = point.y, pin->Rot = attribute.rotation;
      TAttr* data = nullptr;
      ReadEntityXrecordList(attribute.objectId(), QStringLiteral("QNPIN"), data, false);
      std::memcpy(&pin->Data, &data, sizeof data);
      pin->Next = r.Pins;
      r.Pins = pin;
    }
  } else if (letter == QLatin1Char('D')) {
    scan.dPinText = scan.dPinText.isEmpty() ? value : scan.dPinText + QLatin1Char('|') + value;
  }
  if (!scan.tagList.isEmpty()) {
    scan.tagList += kBar;
    scan.valueList += kBar;
  }
  scan.tagList += tag;
  scan.valueList += value;
  scan.points.push_back(point.x);
  scan.points.push_back(point.y);
}

// One attribute by the first row of the tag table that matches.
void FillAttribute(REntData& r, const dk::DkBlockReference& reference, const dk::DkAttribute& attribute,
                   TBlockScan& scan) {
  const QString original = attribute.tag;
  const QString t = original.toUpper();
  const QString& v = attribute.text;
  auto is = [&](std::initializer_list<const char*> tags) {
    for (const char* tag : tags)
      if (t == QLatin1String(tag)) return true;
    return false;
  };
  auto setForMaz = [&] {
    if (!r.FOR_MAZ && !v.isEmpty()) r.FOR_MAZ = HeapText(v);
  };
  if (is({"CODICE2"})) {
    PutField(r.CODICE2, v, 127);
    if (FieldText(r.ARE_SIM).isEmpty()) PutField(r.ARE_SIM, QStringLiteral("S"));
  } else if (is({"CODICE2C"})) {
    PutField(r.CODICE2, v, 127);
    PutField(r.ARE_SIM, QStringLiteral("I"));
  } else if (is({"BALLOON_ID"})) {
    PutField(r.ARE_SIM, QStringLiteral("B"));
    PutField(r.TIP_BLO, QStringLiteral("B"));
    PutField(r.SIG_RIF, v, 35);
  } else if (is({"CODICE1", "CODICE1C"})) {
    PutField(r.CODICE1, v, 23);
  } else if (is({"COD_MOR"})) {
    PutField(r.COD_MOR, v, 23);
  } else if (is({"NOTE", "NOTEC"})) {
    PutField(r._NOT_RIF, v, 43);
  } else if (is({"UBIC1", "UBICC", "UBI_CAR"})) {
    PutField(r.UBI_RIF, v, 43);
    if (t == QLatin1String("UBIC1")) scan.locationSeen = true;
  } else if (is({"FUNZ1", "FUNZ1C", "FUN_CAR"})) {
    PutField(r.FUN_RIF, v, 23);
    if (t == QLatin1String("FUNZ1")) scan.functionSeen = true;
  } else if (is({"VINCOLO", "VINCOLOC"})) {
    PutField(r.VIN_RIF, v, 23);
  } else if (is({"GRUPPO", "GRP_MOR"})) {
    PutField(r.GRP_COM, v, 11);
  } else if (is({"LIV_MOR"})) {
    PutField(r.LIV_MOR, v, 7);
  } else if (is({"NOT_MOR"})) {
    PutField(r.NOT_MOR, v, 7);
    scan.commonNote = true;
  } else if (is({"NMAXC"})) {
    r.IsComando = 1;
    setForMaz();
  } else if (is({"RMAXC"})) {
    setForMaz();
  } else if (is({"CROSS_REF"})) {
    PutField(r.TIP_BLO, QStringLiteral("O"));
  } else if (is({"SIGLA"})) {
    PutField(r.SIG_RIF, v, 35);
    if (FieldText(r.TIP_BLO).isEmpty()) PutField(r.TIP_BLO, QStringLiteral("AP"));
    r.HasSigla = 1;
  } else if (is({"SIGLAC"})) {
    PutField(r.SIG_RIF, v, 35);
    r.HasSigla = 1;
  } else if (is({"ALIAS"})) {
    PutField(r.ALI_RIF, v, 35);
  } else if (is({"R1"})) {
    if (r.HasSigla == 0) {
      PutField(r.SIG_RIF, v, 35);
      PutField(r.ARE_SIM, QStringLiteral("S"));
      PutField(r.TIP_BLO, QStringLiteral("V"));
    }
  } else if (is({"F1"})) {
    PutField(r._NOT_RIF, v, 43);
  } else if (is({"NOME"})) {
    PutField(r.SIG_RIF, v, 35);
    PutField(r.ARE_SIM, QStringLiteral("L"));
  } else if (is({"FOG"})) {
    PutField(r.SIG_RIF, v, 35);
    PutField(r.ARE_SIM, QStringLiteral("C"));
  } else if (is({"SIGUTE"})) {
    PutField(r.SIG_RIF, v, 35);
    PutField(r.ARE_SIM, QStringLiteral("A"));
    PutField(r.TIP_BLO, QStringLiteral("T"));
    PutField(r.COL_MOR, QStringLiteral("EXT"));
  } else if (is({"SIGLA_P&I"})) {
    PutField(r.SIG_PEI, v, 35);
  } else if (is({"FUNZIONE", "DESC1", "TITOLO", "DENOM"})) {
    if (!scan.firstDescription) {
      PutField(r._DES_RIF, v, 67);
      if (t == QLatin1String("FUNZIONE")) scan.firstDescription = true;
    }
  } else if (is({"FUNZIONE2", "DESC2", "IMPIANTO", "DENOM2"})) {
    if (!scan.secondDescription) {
      PutField(r._DE2_RIF, v, 67);
      if (t == QLatin1String("FUNZIONE2")) scan.secondDescription = true;
    }
  } else if (is({"SIGLACAVO", "CBLMARK"})) {
    FillCable(r, reference, t, v, scan);
  } else if (is({"CBLWAY"})) {
    PutField(r.ARE_SIM, QStringLiteral("S"));
    PutField(r.TIP_BLO, QStringLiteral("VF"));
    PutField(r.SIG_RIF, v, 35);
  } else if (is({"UBIC"})) {
    PutField(r.COL_MOR, v, 11);
  } else if (is({"RIF_OPE", "RIF_C1"})) {
    PutField(r.RIF_OPE, v, 43);
  } else if (is({"QNBOOKMARK"})) {
    PutField(r._DES_RIF, v, 67);
    PutField(r.ARE_SIM, QStringLiteral("K"));
  } else if (is({"BM_DESC"})) {
    setForMaz();
  } else if (is({"BM_RESP"})) {
    PutField(r._DE2_RIF, v, 67);
  } else if (is({"BM_CAT"})) {
    PutField(r.FUN_RIF, v, 23);
  } else if (is({"BM_PRIORITY"})) {
    PutField(r.SIG_APP, v, 36);
  } else if (is({"BM_STATE"})) {
    PutField(r.SIG_MOR, v, 36);
  } else if (is({"BM_DATE", "COE_UTI"})) {
    PutField(r.COE_UTI, v, 44);
  } else if (is({"BM_LEVEL"})) {
    PutField(r.NOT_MOR, v, 8);
  } else if (IsPinTag(t)) {
    FillPin(r, attribute, original, v, scan);
  } else if (is({"SIGFOG"})) {
    PutField(r.MAC_MAS, v, 43);
  }
  const TQnEngineSettings& settings = EngineSettings();
  for (int i = 0; i < 4; ++i)
    if (!settings.UserTags[i].isEmpty() && original == settings.UserTags[i]) PutField(r.USR_TAG + 68 * i, 68, v, 67);
  if (original == QLatin1String("SIGLA_APP")) PutField(r.SIG_APP, v, 35);
  if (original == QLatin1String("SIGLA_MOR")) PutField(r.SIG_MOR, v, 35);
}

// The kind a block without a kind attribute takes from its location, function or name.
void KindFromBlock(REntData& r, const dk::DkBlockReference& reference, const TBlockScan& scan) {
  if (scan.locationSeen || scan.functionSeen) {
    PutField(r.ARE_SIM, scan.locationSeen ? QStringLiteral("U") : QStringLiteral("F"));
    PutField(r._DES_RIF, AttributeText(reference, scan.locationSeen ? QStringLiteral("UBICDESC") : QStringLiteral("FUNZDESC")), 67);
  }
  const QString name = reference.blockName();
  auto kind = [&](const char* area, const char* block) {
    PutField(r.ARE_SIM, QString::fromLatin1(area));
    PutField(r.TIP_BLO, QString::fromLatin1(block));
  };
  if (r.LNK_UTE == 10 || name == QLatin1String("021505")) {
    kind("A", "");
    PutField(r.COL_MOR, QStringLiteral("EXT"));
  } else if (name == QLatin1String("EXTDIR")) {
    kind("S", "VF");
  } else if (name == QLatin1String("ORDFILI")) {
    kind("S", "OF");
  } else if (name == QLatin1String("MARK_REV")) {
    kind("S", "RV");
    PutField(r.SIG_RIF, AttributeText(reference, QStringLiteral("REVISIONE")), 35);
    PutField(r._DES_RIF, AttributeText(reference, QStringLiteral("OGGETTO")), 67);
  } else if (name.left(4).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0) {
    PutField(r.ARE_SIM, QStringLiteral("S"));
    if (name.size() > 4) {
      const QChar fifth = name.at(4).toUpper();
      if (fifth == QLatin1Char('C')) PutField(r.TIP_BLO, QStringLiteral("DC"));
      if (fifth == QLatin1Char('R')) PutField(r.TIP_BLO, QStringLiteral("DR"));
    }
  } else if (name.startsWith(QLatin1String("WRIF"))) {
    kind("S", "XW");
  }
}

void Place(REntData& r, const dk::DkBlockReference& reference, TQnSchemaBase& schema) {
  r.x = reference.position.x;
  r.y = reference.position.y;
  PutField(r.IDE_RIF, Handle(reference));
  PutField(r.DWG_NOM, DrawingNameOf(reference), 67);
  PutField(r.FOG_RIF, reference.layer(), 11);
  const QString area = FieldText(r.ARE_SIM);
  if (area.size() == 1 && QStringLiteral("SLCIUFAK").contains(area)) {
    if (const TSheetFrame* frame = schema.SheetFrames.FindSheetFrame(FieldText(r.DWG_NOM), false)) {
      TCrossRefText cross;
      MakeCrossRefText(reference.position, FieldText(r.FOG_RIF), frame, cross, reference.database(), schema.CrossRefs);
      PutField(r.FOG_RIF, cross.SheetNumber, 11);
      PutField(r.POS_RIF, cross.CrossReference, 71);
      PutField(r.CEL_RIF, cross.Zone, 11);
      PutField(r.COL_RIF, cross.ColumnLabel, 3);
      PutField(r.RIG_RIF, cross.RowLabel, 3);
      PutField(r.COL_PRC, cross.ColumnPercent, 3);
      PutField(r.RIG_PRC, cross.RowPercent, 3);
      PutField(r.PAG_RIF, cross.SheetText + kBar + cross.Location + kBar + cross.Function, 63);
    } else {
      PutField(r.PAG_RIF, QString(kBar) + kBar, 63);
    }
  }
  if (area == QLatin1String("A") && FieldText(r.UBI_RIF).isEmpty() && FieldText(r.FUN_RIF).isEmpty()) {
    TSheetData sheet{};
    if (ReadSheetDataByName(FieldText(r.FOG_RIF), sheet, reference.database())) {
      PutField(r.UBI_RIF, SheetField(sheet.Location), 43);
      PutField(r.FUN_RIF, SheetField(sheet.Function), 23);
    }
  }
}

// The block reference's record; false when it is no electrical block.
bool FillBlock(REntData& r, const dk::DkBlockReference& reference, TQnSchemaBase& schema, TBlockScan& scan) {
  dk::DkDatabase* db = reference.database();
  for (dk::DkHandle handle : reference.attributes()) {
    const auto* attribute = dynamic_cast<const dk::DkAttribute*>(db->peek(handle));
    if (attribute && !attribute->isErased()) FillAttribute(r, reference, *attribute, scan);
  }
  if (!scan.commonNote && !FieldText(r._NOT_RIF).isEmpty()) PutField(r.NOT_MOR, FieldText(r._NOT_RIF), 7);
  if (scan.pinText.startsWith(QLatin1Char('|'))) PutField(r.PIN_RIF, scan.pinText.mid(1), 43);
  QString upeName, upePath;
  int32_t upeIndex = -1;
  if (GetUpeLink(reference.objectId(), upeName, upeIndex, upePath)) {
    PutField(r.RAG_UTE, upeName, 23);
    // "/" ends a folder too: the link's path is read back with this system's separator.
    const qsizetype folder = std::max({upePath.lastIndexOf(QLatin1Char('\\')), upePath.lastIndexOf(QLatin1Char('/')),
                                       upePath.lastIndexOf(QLatin1Char(':'))});
    PutField(r.FIL_UPE, upePath.mid(folder + 1), 67);
    r.LNK_UTE = upeIndex;
    if (upeIndex == 10) PutField(r.COL_MOR, QStringLiteral("EXT"));
  }
  if (FieldText(r.ARE_SIM).isEmpty()) KindFromBlock(r, reference, scan);
  if (!FieldText(r.ARE_SIM).isEmpty()) Place(r, reference, schema);
  if (!scan.tagList.isEmpty()) {
    r.TAG_RIF = HeapText(scan.tagList);
    r.PN2_RIF = HeapText(scan.valueList);
  }
  if (!scan.points.empty()) SetValues(r, scan.points);
  r.ColorIndex = uint16_t(reference.colorIndex());
  const dk::DkResBufChain marks = reference.xData(QStringLiteral("QN_M"));
  if (!marks.empty()) {
    QString first = QStringLiteral("-");
    for (size_t i = 1; i < marks.size(); ++i)
      if (marks[i].code == 1000) {
        first = marks[i].text;
        break;
      }
    PutField(r.MOR_EXT, first, 3);
  }
  const dk::DkResBufChain layout = reference.xData(QStringLiteral("QnLayout"));
  r.LayoutType = layout.size() > 1 && layout[1].code == 1070 ? int32_t(layout[1].integer) : -1;
  return true;
}

// The wire's record; false when the curve is no wire (sent as erased when it has an id).
bool FillWire(REntData& r, const dk::DkEntity& curve, TQnSchemaBase& schema) {
  PutField(r.ARE_SIM, QStringLiteral("W"));
  PutField(r.IDE_RIF, Handle(curve));
  PutField(r.DWG_NOM, DrawingNameOf(curve), 67);
  QString sheet;
  PadSheetNumber(curve.layer(), sheet, curve.database());
  PutField(r.FOG_RIF, sheet, 11);
  r.ColorIndex = uint16_t(curve.colorIndex());
  if (!curve.layer().startsWith(QLatin1String("F_"))) {
    r.Erased = 1;
    return false;
  }
  const std::vector<TWireSegment> segments = WireSegments(curve);
  r.HasSigla = 0;
  CWireDataLoader& loader = schema.WireLoader();
  if (loader.ReadXData(curve.objectId())) {
    PutField(r._DE2_RIF, loader.ColourName, 67);
    PutField(r._DES_RIF, loader.Description, 67);
    r.IsComando = uint16_t(loader.CommandFlag);
    r.IND_RIF = HeapText(loader.Sections);
    PutField(r._NOT_RIF, loader.Note, 43);
    PutField(r.POS_RIF, loader.WireName, 71);
    PutField(r.USR_TAG, 68, loader.UserText1, 67);
    PutField(r.USR_TAG + 68, 68, loader.UserText2, 67);
    PutField(r.SIG_RIF, loader.Tag, 35);
    PutField(r.ALI_RIF, loader.Alias, 35);
    PutField(r.UBI_RIF, loader.Location, 43);
    PutField(r.FUN_RIF, loader.Function, 23);
    PutField(r.PIN_RIF, loader.PinText, 43);
    bool lists = false;
    if (!loader.TagList.isEmpty()) r.TAG_RIF = HeapText(loader.TagList), lists = true;
    if (!loader.ValueList.isEmpty()) r.PN2_RIF = HeapText(loader.ValueList), lists = true;
    r.Revision = uint16_t(loader.Revision == 0 && lists ? 1 : loader.Revision);
    r.HasSigla = loader.IsCableWay ? 2 : loader.IsCable ? 3 : loader.IsWireBus ? 4 : 1;
  }
  if (segments.empty()) {
    r.Erased = 1;
    return false;
  }
  std::vector<double> values;
  QString zones;
  const TSheetFrame* frame = schema.SheetFrames.FindSheetFrame(FieldText(r.DWG_NOM), false);
  for (const TWireSegment& s : segments) {
    values.insert(values.end(), {s.start.x, s.start.y, s.end.x, s.end.y, s.radius, double(s.index)});
    TCrossRefText cross;
    if (frame)
      MakeCrossRefText({(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2, 0}, FieldText(r.FOG_RIF), frame, cross,
                       curve.database(), schema.CrossRefs);
    if (!zones.isEmpty()) zones += kBar;
    zones += cross.ColumnLabel + kBar + cross.RowLabel;
  }
  SetValues(r, values);
  r.FOR_MAZ = HeapText(zones);
  return true;
}

bool IsCurve(const dk::DkEntity& entity) {
  return dynamic_cast<const dk::DkLine*>(&entity) || dynamic_cast<const dk::DkArc*>(&entity) ||
         dynamic_cast<const dk::DkPolyline*>(&entity) || dynamic_cast<const dk::DkCircle*>(&entity) ||
         dynamic_cast<const dk::DkEllipse*>(&entity) || dynamic_cast<const dk::DkSpline*>(&entity);
}

// The links "n:text" of the identifier's data fill the parent slots.
void FillParents(REntData& r, const dk::DkEntity& entity) {
  for (const dk::DkResBuf& item : entity.xData(QString::fromUtf16(kUniqueIdApplication))) {
    if (item.code != 1000) continue;
    const qsizetype colon = item.text.indexOf(QLatin1Char(':'));
    if (colon < 1) continue;
    bool number = false;
    int slot = item.text.left(colon).toInt(&number);
    if (!number) slot = 0;
    if (slot < 0 || slot > 4) continue;
    PutField(r.CID_PRN[slot], item.text.mid(colon + 1), 43);
  }
}

}  // namespace

int TQnSchemaBase::UpdateEntity(const dk::DkEntity& entity, int32_t flags, int32_t counter, void* connector,
                                TQnManagerBase& manager) {
  // Large and sent by pointer: on the heap rather than the caller's stack.
  auto record = std::make_unique<REntData>();
  std::memset(record.get(), 0, sizeof(REntData));
  REntData& r = *record;
  const auto* reference = dynamic_cast<const dk::DkBlockReference*>(&entity);
  r.Erased = entity.isErased() ? 1 : 0;
  if (reference && !r.Erased && !reference->isVisible()) r.Erased = 2;
  const bool curve = IsCurve(entity);
  if (curve && (entity.isErased() || !entity.isVisible())) r.Erased = 1;
  bool make = false;
  if (r.Erased != 1) {
    r.LayoutType = -1;
    TBlockScan scan;
    if (reference) {
      make = FillBlock(r, *reference, *this, scan);
      if (!scan.dPinText.isEmpty() && !r.IND_RIF) r.IND_RIF = HeapText(scan.dPinText);
    } else if (curve) {
      make = FillWire(r, entity, *this);
    } else {
      return 0;
    }
  }
  QString identifier, blockName;
  int made = uidNone;
  if (entity.isErased()) {
    identifier = ErasedIdentifier(entity);
    if (reference) blockName = reference->blockName();
  } else {
    made = GetEntityUniqueId(entity.objectId(), identifier, &blockName, make);
  }
  if (identifier.isEmpty() || (make && made == uidNone && identifier.isEmpty())) {
    FreeRecordParts(r);
    return 0;
  }
  PutField(r.CID_RIF, identifier, 43);
  PutField(r.NOM_BLK, blockName, 35);
  if (blockName.startsWith(QLatin1String("ARIFM"))) PutField(r.TIP_BLO, QStringLiteral("VM"));
  if (!CodesLoaded) LoadCodes(entity.database());
  FillRecord(&r);
  int32_t sendFlags = flags;
  if (reference && manager.IsMarkForced(identifier, true)) sendFlags |= dbcForceMark;
  if (FieldText(r.TIP_BLO) == QLatin1String("V")) {
    if (blockName.startsWith(QLatin1String("NPRIF")) || blockName.startsWith(QLatin1String("NARIF")))
      PutField(r.TIP_BLO, QStringLiteral("R"));
    else if (blockName.startsWith(QLatin1String("BRIF")))
      PutField(r.TIP_BLO, QStringLiteral("VB"));
  }
  if (FieldText(r.ARE_SIM).startsWith(QLatin1Char('S')))
    for (const QString& terminal : TerminalBlockNames)
      if (!terminal.isEmpty() && terminal.compare(blockName, Qt::CaseInsensitive) == 0) {
        PutField(r.TIP_BLO, QStringLiteral("M"));
        break;
      }
  FillParents(r, entity);
  int result = SendRecord(manager, connector, &r, sendFlags, counter);
  if (result == 1) {
    QString fresh;
    if (NewUniqueId(entity.objectId(), fresh)) {
      PutField(r.CID_RIF, fresh, 43);
      result = SendRecord(manager, connector, &r, sendFlags, counter) == 0 ? 1 : result;
    }
  }
  FreeRecordParts(r);
  return made == uidMade ? 1 : result;
}

}  // namespace engine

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

#include <QHash>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

const QChar kBar(0x00A6);

// A copy of the text on the library's own heap, freed with the record.
lb_char* HeapText(const QString& text) {
  auto* copy = static_cast<lb_char*>(std::calloc(size_t(text.size()) + 1, sizeof(lb_char)));
  if (copy) std::memcpy(copy, text.constData(), size_t(text.size()) * sizeof(lb_char));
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
  return digits > 0 && QStringView(tag).mid(1, digits).toInt() >= 1;
}

// The point an attribute stands at: its alignment point unless justified at the default.
dk::DkPoint3 AttributePoint(const dk::DkAttribute& attribute) {
  return attribute.hAlign != 0 || attribute.vAlign != 0 ? attribute.alignPoint : attribute.position;
}

QString Handle(const dk::DkObject& object) { return QString::number(object.handle(), 16).toUpper(); }

const QString kIdentifierApplication = QString::fromUtf16(kUniqueIdApplication);

// The scan the entity's record is made in: its drawing's values are read once for all.
const TSchemaScan* ScanOf(const dk::DkEntity& entity, const TQnSchemaBase& schema) {
  return schema.Scan && entity.database() && schema.Scan->CrossRefs.Database() == entity.database() ? schema.Scan : nullptr;
}

TCrossRefCache* CrossRefsOf(const TQnSchemaBase& schema) { return schema.Scan ? &schema.Scan->CrossRefs : nullptr; }

QString DrawingNameOf(const dk::DkEntity& entity, const TQnSchemaBase& schema) {
  if (const TSchemaScan* scan = ScanOf(entity, schema)) return scan->DrawingName;
  char16_t name[256] = {};
  GetDrawingName(name, 256, entity.database());
  return QString::fromUtf16(name);
}

// The frame kept under the record's drawing name.
const TSheetFrame* FrameOf(const REntData& r, const dk::DkEntity& entity, TQnSchemaBase& schema) {
  if (const TSchemaScan* scan = ScanOf(entity, schema)) return scan->Frame;
  return schema.SheetFrames.FindSheetFrame(FieldText(r.DWG_NOM), false);
}

// A field still empty.
template <size_t N>
bool Blank(const char16_t (&field)[N]) {
  return field[0] == 0;
}

// The identifier of an entity the kit keeps as erased (GetEntityUniqueId sees live ones only).
QString ErasedIdentifier(const dk::DkEntity& entity) {
  const dk::DkResBufChain data = entity.xData(kIdentifierApplication);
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
    r.Erased = Blank(r.SIG_RIF) ? 1 : 0;
  }
}

void FillPin(REntData& r, const dk::DkAttribute& attribute, const QString& tag, const QString& value, TBlockScan& scan) {
  const QChar letter = tag.at(0).toUpper();
  const dk::DkPoint3 point = AttributePoint(attribute);
  if (letter == QLatin1Char('C')) {
    scan.pinText += QLatin1Char('|');
    scan.pinText += value.isEmpty() ? QStringLiteral("?") : value;
    auto* pin = static_cast<TQnPin*>(std::calloc(1, sizeof(TQnPin)));
    if (pin) {
      PutField(pin->Tag, tag, 7);
      PutField(pin->Value, value, 42);
      pin->X = point.x, pin->Y = point.y, pin->Rot = attribute.rotation;
      TAttr* data = nullptr;
      // Most pins keep no data: without an extension dictionary there is nothing to open.
      if (!attribute.extensionDictionary().isNull())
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
  } else {
    // Room for a block's usual pins at once, rather than growing at each.
    scan.tagList.reserve(64);
    scan.valueList.reserve(256);
  }
  scan.tagList += tag;
  scan.valueList += value;
  scan.points.push_back(point.x);
  scan.points.push_back(point.y);
}

// The tag in upper case; most are written so already and are taken as they stand.
QString UpperTag(const QString& tag) {
  for (const QChar c : tag)
    if (c.unicode() >= 0x80 || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) return tag.toUpper();
  return tag;
}

// The rows of the tag table; a tag names one row at most.
enum class TTagRow {
  kCodice2, kCodice2C, kBalloon, kCodice1, kCodMor, kNote, kLocation, kFunction, kVincolo, kGruppo, kLivMor,
  kNotMor, kNMaxC, kRMaxC, kCrossRef, kSigla, kSiglaC, kAlias, kR1, kF1, kNome, kFog, kSigUte, kSiglaPeI,
  kFirstDescription, kSecondDescription, kCable, kCableWay, kUbic, kRifOpe, kBookmark, kBmDesc, kBmResp, kBmCat,
  kBmPriority, kBmState, kCoeUti, kBmLevel, kSigFog,
};

// The row of an upper-case tag, looked up once per attribute rather than row by row.
const TTagRow* TagRow(const QString& tag) {
  static const QHash<QString, TTagRow> rows = [] {
    struct TRowTags {
      TTagRow row;
      const char* tags[4];  // the first ones, the rest null
    };
    const TRowTags table[] = {
        {TTagRow::kCodice2, {"CODICE2"}},
        {TTagRow::kCodice2C, {"CODICE2C"}},
        {TTagRow::kBalloon, {"BALLOON_ID"}},
        {TTagRow::kCodice1, {"CODICE1", "CODICE1C"}},
        {TTagRow::kCodMor, {"COD_MOR"}},
        {TTagRow::kNote, {"NOTE", "NOTEC"}},
        {TTagRow::kLocation, {"UBIC1", "UBICC", "UBI_CAR"}},
        {TTagRow::kFunction, {"FUNZ1", "FUNZ1C", "FUN_CAR"}},
        {TTagRow::kVincolo, {"VINCOLO", "VINCOLOC"}},
        {TTagRow::kGruppo, {"GRUPPO", "GRP_MOR"}},
        {TTagRow::kLivMor, {"LIV_MOR"}},
        {TTagRow::kNotMor, {"NOT_MOR"}},
        {TTagRow::kNMaxC, {"NMAXC"}},
        {TTagRow::kRMaxC, {"RMAXC"}},
        {TTagRow::kCrossRef, {"CROSS_REF"}},
        {TTagRow::kSigla, {"SIGLA"}},
        {TTagRow::kSiglaC, {"SIGLAC"}},
        {TTagRow::kAlias, {"ALIAS"}},
        {TTagRow::kR1, {"R1"}},
        {TTagRow::kF1, {"F1"}},
        {TTagRow::kNome, {"NOME"}},
        {TTagRow::kFog, {"FOG"}},
        {TTagRow::kSigUte, {"SIGUTE"}},
        {TTagRow::kSiglaPeI, {"SIGLA_P&I"}},
        {TTagRow::kFirstDescription, {"FUNZIONE", "DESC1", "TITOLO", "DENOM"}},
        {TTagRow::kSecondDescription, {"FUNZIONE2", "DESC2", "IMPIANTO", "DENOM2"}},
        {TTagRow::kCable, {"SIGLACAVO", "CBLMARK"}},
        {TTagRow::kCableWay, {"CBLWAY"}},
        {TTagRow::kUbic, {"UBIC"}},
        {TTagRow::kRifOpe, {"RIF_OPE", "RIF_C1"}},
        {TTagRow::kBookmark, {"QNBOOKMARK"}},
        {TTagRow::kBmDesc, {"BM_DESC"}},
        {TTagRow::kBmResp, {"BM_RESP"}},
        {TTagRow::kBmCat, {"BM_CAT"}},
        {TTagRow::kBmPriority, {"BM_PRIORITY"}},
        {TTagRow::kBmState, {"BM_STATE"}},
        {TTagRow::kCoeUti, {"BM_DATE", "COE_UTI"}},
        {TTagRow::kBmLevel, {"BM_LEVEL"}},
        {TTagRow::kSigFog, {"SIGFOG"}},
    };
    QHash<QString, TTagRow> map;
    for (const TRowTags& entry : table)
      for (const char* tag : entry.tags)
        if (tag) map.insert(QString::fromLatin1(tag), entry.row);
    return map;
  }();
  const auto found = rows.constFind(tag);
  return found == rows.cend() ? nullptr : &found.value();
}

// One attribute by the row of the tag table its tag names; a pin tag (no named row is one)
// by the pin rules.
void FillAttribute(REntData& r, const dk::DkBlockReference& reference, const dk::DkAttribute& attribute,
                   TBlockScan& scan) {
  const QString& original = attribute.tag;
  const QString t = UpperTag(original);
  const QString& v = attribute.text;
  auto setForMaz = [&] {
    if (!r.FOR_MAZ && !v.isEmpty()) r.FOR_MAZ = HeapText(v);
  };
  const TTagRow* row = TagRow(t);
  if (!row) {
    if (IsPinTag(t)) FillPin(r, attribute, original, v, scan);
  } else {
    switch (*row) {
      case TTagRow::kCodice2:
        PutField(r.CODICE2, v, 127);
        if (Blank(r.ARE_SIM)) PutField(r.ARE_SIM, QStringLiteral("S"));
        break;
      case TTagRow::kCodice2C:
        PutField(r.CODICE2, v, 127);
        PutField(r.ARE_SIM, QStringLiteral("I"));
        break;
      case TTagRow::kBalloon:
        PutField(r.ARE_SIM, QStringLiteral("B"));
        PutField(r.TIP_BLO, QStringLiteral("B"));
        PutField(r.SIG_RIF, v, 35);
        break;
      case TTagRow::kCodice1: PutField(r.CODICE1, v, 23); break;
      case TTagRow::kCodMor: PutField(r.COD_MOR, v, 23); break;
      case TTagRow::kNote: PutField(r._NOT_RIF, v, 43); break;
      case TTagRow::kLocation:
        PutField(r.UBI_RIF, v, 43);
        if (t == QLatin1String("UBIC1")) scan.locationSeen = true;
        break;
      case TTagRow::kFunction:
        PutField(r.FUN_RIF, v, 23);
        if (t == QLatin1String("FUNZ1")) scan.functionSeen = true;
        break;
      case TTagRow::kVincolo: PutField(r.VIN_RIF, v, 23); break;
      case TTagRow::kGruppo: PutField(r.GRP_COM, v, 11); break;
      case TTagRow::kLivMor: PutField(r.LIV_MOR, v, 7); break;
      case TTagRow::kNotMor:
        PutField(r.NOT_MOR, v, 7);
        scan.commonNote = true;
        break;
      case TTagRow::kNMaxC:
        r.IsComando = 1;
        setForMaz();
        break;
      case TTagRow::kRMaxC: setForMaz(); break;
      case TTagRow::kCrossRef: PutField(r.TIP_BLO, QStringLiteral("O")); break;
      case TTagRow::kSigla:
        PutField(r.SIG_RIF, v, 35);
        if (Blank(r.TIP_BLO)) PutField(r.TIP_BLO, QStringLiteral("AP"));
        r.HasSigla = 1;
        break;
      case TTagRow::kSiglaC:
        PutField(r.SIG_RIF, v, 35);
        r.HasSigla = 1;
        break;
      case TTagRow::kAlias: PutField(r.ALI_RIF, v, 35); break;
      case TTagRow::kR1:
        if (r.HasSigla == 0) {
          PutField(r.SIG_RIF, v, 35);
          PutField(r.ARE_SIM, QStringLiteral("S"));
          PutField(r.TIP_BLO, QStringLiteral("V"));
        }
        break;
      case TTagRow::kF1: PutField(r._NOT_RIF, v, 43); break;
      case TTagRow::kNome:
        PutField(r.SIG_RIF, v, 35);
        PutField(r.ARE_SIM, QStringLiteral("L"));
        break;
      case TTagRow::kFog:
        PutField(r.SIG_RIF, v, 35);
        PutField(r.ARE_SIM, QStringLiteral("C"));
        break;
      case TTagRow::kSigUte:
        PutField(r.SIG_RIF, v, 35);
        PutField(r.ARE_SIM, QStringLiteral("A"));
        PutField(r.TIP_BLO, QStringLiteral("T"));
        PutField(r.COL_MOR, QStringLiteral("EXT"));
        break;
      case TTagRow::kSiglaPeI: PutField(r.SIG_PEI, v, 35); break;
      case TTagRow::kFirstDescription:
        if (!scan.firstDescription) {
          PutField(r._DES_RIF, v, 67);
          if (t == QLatin1String("FUNZIONE")) scan.firstDescription = true;
        }
        break;
      case TTagRow::kSecondDescription:
        if (!scan.secondDescription) {
          PutField(r._DE2_RIF, v, 67);
          if (t == QLatin1String("FUNZIONE2")) scan.secondDescription = true;
        }
        break;
      case TTagRow::kCable: FillCable(r, reference, t, v, scan); break;
      case TTagRow::kCableWay:
        PutField(r.ARE_SIM, QStringLiteral("S"));
        PutField(r.TIP_BLO, QStringLiteral("VF"));
        PutField(r.SIG_RIF, v, 35);
        break;
      case TTagRow::kUbic: PutField(r.COL_MOR, v, 11); break;
      case TTagRow::kRifOpe: PutField(r.RIF_OPE, v, 43); break;
      case TTagRow::kBookmark:
        PutField(r._DES_RIF, v, 67);
        PutField(r.ARE_SIM, QStringLiteral("K"));
        break;
      case TTagRow::kBmDesc: setForMaz(); break;
      case TTagRow::kBmResp: PutField(r._DE2_RIF, v, 67); break;
      case TTagRow::kBmCat: PutField(r.FUN_RIF, v, 23); break;
      case TTagRow::kBmPriority: PutField(r.SIG_APP, v, 36); break;
      case TTagRow::kBmState: PutField(r.SIG_MOR, v, 36); break;
      case TTagRow::kCoeUti: PutField(r.COE_UTI, v, 44); break;
      case TTagRow::kBmLevel: PutField(r.NOT_MOR, v, 8); break;
      case TTagRow::kSigFog: PutField(r.MAC_MAS, v, 43); break;
    }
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
  PutField(r.DWG_NOM, DrawingNameOf(reference, schema), kDrawingNameChars);
  PutField(r.FOG_RIF, reference.layer(), 11);
  const QStringView area = FieldView(r.ARE_SIM);
  if (area.size() == 1 && QLatin1String("SLCIUFAK").contains(area)) {
    if (const TSheetFrame* frame = FrameOf(r, reference, schema)) {
      TCrossRefText cross;
      MakeCrossRefText(reference.position, FieldText(r.FOG_RIF), frame, cross, reference.database(), CrossRefsOf(schema));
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
  if (area == QLatin1String("A") && Blank(r.UBI_RIF) && Blank(r.FUN_RIF)) {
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
  if (!scan.commonNote && !Blank(r._NOT_RIF)) PutField(r.NOT_MOR, FieldText(r._NOT_RIF), 7);
  if (scan.pinText.startsWith(QLatin1Char('|'))) PutField(r.PIN_RIF, scan.pinText.mid(1), 43);
  QString upeName, upePath;
  int32_t upeIndex = -1;
  // The link is kept in the extension dictionary: most references have none to open.
  if (!reference.extensionDictionary().isNull() && GetUpeLink(reference.objectId(), upeName, upeIndex, upePath)) {
    PutField(r.RAG_UTE, upeName, 23);
    // "/" ends a folder too: the link's path is read back with this system's separator.
    const qsizetype folder = std::max({upePath.lastIndexOf(QLatin1Char('\\')), upePath.lastIndexOf(QLatin1Char('/')),
                                       upePath.lastIndexOf(QLatin1Char(':'))});
    PutField(r.FIL_UPE, upePath.mid(folder + 1), 67);
    r.LNK_UTE = upeIndex;
    if (upeIndex == 10) PutField(r.COL_MOR, QStringLiteral("EXT"));
  }
  if (Blank(r.ARE_SIM)) KindFromBlock(r, reference, scan);
  if (!Blank(r.ARE_SIM)) Place(r, reference, schema);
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
  PutField(r.DWG_NOM, DrawingNameOf(curve, schema), kDrawingNameChars);
  QString sheet;
  if (const TSchemaScan* scan = ScanOf(curve, schema))
    SheetNumberFromLayerName(curve.layer(), sheet, scan->CrossRefs.Pads().Digits, scan->CrossRefs.Pads().Total);
  else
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
  const TSheetFrame* frame = FrameOf(r, curve, schema);
  const QString sheetNumber = FieldText(r.FOG_RIF);
  for (const TWireSegment& s : segments) {
    values.insert(values.end(), {s.start.x, s.start.y, s.end.x, s.end.y, s.radius, double(s.index)});
    TCrossRefText cross;
    if (frame)
      MakeCrossRefText({(s.start.x + s.end.x) / 2, (s.start.y + s.end.y) / 2, 0}, sheetNumber, frame, cross,
                       curve.database(), CrossRefsOf(schema));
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
  VisitIdentifierData(entity, [&](const dk::DkResBuf& item) {
    const qsizetype colon = item.code == 1000 ? item.text.indexOf(QLatin1Char(':')) : -1;
    if (colon < 1) return true;
    bool number = false;
    int slot = QStringView(item.text).left(colon).toInt(&number);
    if (!number) slot = 0;
    if (slot >= 0 && slot <= 4) PutField(r.CID_PRN[slot], item.text.mid(colon + 1), 43);
    return true;
  });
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
  const bool curve = !reference && IsCurve(entity);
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
  if (FieldView(r.TIP_BLO) == QLatin1String("V")) {
    if (blockName.startsWith(QLatin1String("NPRIF")) || blockName.startsWith(QLatin1String("NARIF")))
      PutField(r.TIP_BLO, QStringLiteral("R"));
    else if (blockName.startsWith(QLatin1String("BRIF")))
      PutField(r.TIP_BLO, QStringLiteral("VB"));
  }
  if (r.ARE_SIM[0] == u'S')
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

// The earth network's data: the element descriptions of the hand-off file, the record
// "GROUNDNET" of an object, its load row and the unit of the element's sizes.
#include "engine/singleline/ground_net.h"

#include "common/trees/text_list.h"
#include "engine/env/project_tables.h"
#include "engine/layout/load_rows.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/singleline/attr_chain.h"
#include "engine/singleline/load_record_reader.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"

#include "platform/drawkit/dk_error.h"
#include "platform/drawkit/dk_objects.h"

#include <cstring>

namespace engine {
namespace {

// The same name serves the write and the read below; records already stored in drawings are found
// only under it.
const QString kRecordName = QStringLiteral("GROUNDNET");

QString Key(const char* name, int n) {
  // Number 0 gives the bare key and any other number is appended: "Type" for 0, "Type3" for 3.
  return n ? QStringLiteral("%1%2").arg(QLatin1String(name)).arg(n) : QString::fromLatin1(name);
}
QString Text(const char* name, int n) { return ReadInstructionValue(Key(name, n)).left(255); }
int32_t Int(const char* name, int n) { return LeadingInteger(Text(name, n)); }
double Real(const char* name, int n) { return LeadingDouble(Text(name, n)); }

// The load-row data of a load, as the load-row writer takes it.
TSingleLineLoad LoadRowOf(const TGroundNetLoad& l) {
  // Most fields keep their name. ConnectionLetter takes Material, the "B" or "C" set by
  // ReadEarthNetLoadRecord, and Coefficient takes Utilisation. DIS_TRE, DIS_QUA, DIS_CIN, DWG_NOM,
  // NOM_COM, SIG_ORG and SIG_DST are not carried over.
  TSingleLineLoad out;
  out.RAG_UTE = l.RAG_UTE, out.SIG_UTE = l.SIG_UTE, out.DIS_UNO = l.DIS_UNO, out.FOR_CAV = l.FOR_CAV;
  out.SIS_UTE = l.SIS_UTE, out.NUM_POL = l.NUM_POL, out.TIP_ISO = l.TIP_ISO, out.TIP_MAT = l.TIP_MAT;
  out.CAL_AMP = l.CAL_AMP, out.IND_MIN = l.IND_MIN, out.TIP_CAV = l.TIP_CAV, out.UNI_MUL = l.UNI_MUL;
  out.ConnectionLetter = l.Material, out.TIP_PRO = l.TIP_PRO, out.DES_UNO = l.DES_UNO, out.DES_DUE = l.DES_DUE;
  out.TEN_NOM = l.TEN_NOM, out.COR_NOM = l.COR_NOM, out.POT_ASS = l.POT_ASS, out.COS_FII = l.COS_FII;
  out.Coefficient = l.Utilisation, out.LUN_CAV = l.LUN_CAV, out.COE_ADA = l.COE_ADA, out.COE_COR = l.COE_COR;
  out.CON_ATT = l.CON_ATT, out.TIP_POS = l.TIP_POS, out.COL_UTE = l.COL_UTE, out.TIP_DIS = l.TIP_DIS;
  out.TEM_AMB = l.TEM_AMB, out.LUN_BLO = l.LUN_BLO;
  return out;
}

}  // namespace

void TGNDrawing::Load(int n) {
  ID = Text("ID", n);
  Type = Int("Type", n);
  Symbol = Text("Symbol", n);
  Name = Text("Name", n);
  Code = Text("Code", n);
  Desc = Text("Desc", n);
  DisplayKind = Int("Disp_T", n);
  Length = Real("Disp_l", n);
  ElectrodeCount = Real("Disp_D", n);
  Radius = Real("Disp_RA", n);
  Height = Real("Disp_LA", n);
  Width = Real("Disp_lb", n);
  LinesX = Int("Disp_NA", n);
  LinesY = Int("Disp_NB", n);
  EntityCount = Int("EntCount", n);
  ColorIndex = Int("ColorIndex", n);
  LineWidth = Real("PLineWidth", n);
  // A negative width is raised to 0, so users of the description never meet one.
  if (LineWidth < 0) LineWidth = 0;
  DrawAtZero = Int("DrawElev0", n) != 0;
  // Needs DrawAtZero from the line before: with "DrawElev0" 1 and "Elev" 2.5 the elevation is 0,
  // with "DrawElev0" 0 it is 2.5.
  Elevation = DrawAtZero ? 0 : Real("Elev", n);
  LayerName = Text("LayerName", n);
}

double MetresToDrawingUnits(double x) {
  // A drawing without the variable is a millimetre drawing; one set empty is neither.
  QString unit = QStringLiteral("1");
  // An error while reading leaves unit at "1", since the assignment happens only once the value
  // has been read. So 2.5 m gives 2500 by default, 250 with "2" and 2.5 with anything else.
  try {
    const dk::DkDictionary* vars = GetNamedDictionary(QStringLiteral("QNVARS"), false);
    if (vars && !vars->getAt(QStringLiteral("UNITAMIS")).isNull()) unit = GetXrecordString(vars, QStringLiteral("UNITAMIS"));
  } catch (const dk::DkError&) {
  }
  if (unit == u"1") return x / 0.001;
  if (unit == u"2") return x / 0.01;
  return x;
}

bool WriteGroundNetData(const dk::DkObjectId& object, const QString& id, int32_t type, const TGroundNetLoad* load) {
  if (object.isNull()) return false;
  TAttr* list = nullptr;
  qn::TextListAdd(list, QStringLiteral("ID"), QString(), id);
  qn::TextListAdd(list, QStringLiteral("TYPE"), QString(), QString::number(type));
  if (load) qn::TextListAdd(list, QStringLiteral("RAGUTE"), QString(), load->RAG_UTE);
  bool stored = false;
  try {
    // An exception becomes a plain failure here, so that control still reaches the release of the
    // list below.
    stored = WriteEntityXrecordList(object, kRecordName, list);
  } catch (const dk::DkError&) {
    stored = false;
  }
  qn::TextListFree(list);
  // The object's load-row data is touched only after the record is stored; a failed write leaves
  // the old data in place.
  if (!stored) return false;
  // Removed even without a load: an object rewritten with a null load ends up with no load-row
  // data.
  RemoveLoadRowXData(object);
  if (load) WriteLoadRowXData({object}, LoadRowOf(*load), load->UpeFile);
  return true;
}

bool ReadGroundNetData(const dk::DkObjectId& object, QString& id, int32_t& type, TGroundNetLoad* load) {
  if (object.isNull()) return false;
  std::vector<TXrecordListItem> items;
  try {
    items = ReadEntityXrecordList(object, kRecordName);
  } catch (const dk::DkError&) {
    return false;
  }
  if (items.empty()) return false;
  // The first item of that name wins, letter case ignored; a missing one reads as an empty string.
  auto value = [&items](const char* name, bool* found = nullptr) {
    for (const TXrecordListItem& item : items)
      if (item.tag.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
        if (found) *found = true;
        return item.value;
      }
    return QString();
  };
  id = value("ID");
  // The ID is what makes the record count: one written with an empty id reads back as no network
  // object. The caller's id has been overwritten by then, while type and load are still untouched.
  if (id.isEmpty()) return false;
  type = LeadingInteger(value("TYPE"));
  if (load) {
    // Only RAG_UTE comes from the record. The other load fields are not stored there, so a caller
    // that needs them must read the load's table row.
    load->RAG_UTE = value("RAGUTE");
    InitLoadDefaults(*load);
  }
  return true;
}

void ReleaseGroundNetLoad(TGroundNetLoad& load) { MemIniFree(load.MemIni); }

void ReadEarthNetLoadRecord(void* table, TGroundNetLoad& load) {
  // Kept aside because the reset below clears it, and the table row does not supply it.
  const QString upeFile = load.UpeFile;
  // Must come before the assignment, which overwrites MemIni and would lose the ini still held.
  ReleaseGroundNetLoad(load);
  load = TGroundNetLoad();
  load.UpeFile = upeFile;
  ReadLoadBaseFields(table, load);
  // Each text read through this is cut to 127 characters, not just the load code.
  auto text = [table](const char* name) { return GetFieldString(table, QString::fromLatin1(name)).left(kGroundNetCodeChars); };
  auto real = [table](const char* name) { return GetFieldDouble(table, QString::fromLatin1(name)); };
  // Converted by truncation: 40.9 becomes 40.
  load.TEM_AMB = int32_t(real("TEM_AMB"));
  load.CAL_AMP = text("CAL_AMP");
  load.IND_MIN = QString::asprintf("%.1f", real("IND_MIN")).trimmed();
  load.SIG_ORG = text("SIG_ORG");
  load.SIG_DST = text("SIG_DST");
  load.LUN_BLO = int32_t(real("LUN_BLO"));
  load.COE_ADA = real("COE_ADA");
  load.COE_COR = real("COE_COR");
  load.DWG_NOM = text("DWG_NOM");
  load.NOM_COM = text("NOM_COM");
  load.Material = load.TIP_CON == 1 ? QStringLiteral("B") : QStringLiteral("C");
  // Uses fields of the base record, so ReadLoadBaseFields has to run first. With UTE_MAG set,
  // TIP_UTE must be 2; without it, POT_ASS must be above 0. So UTE_MAG unset and POT_ASS 5.5 takes
  // COE_UTI, while POT_ASS 0 takes COE_CON.
  const bool rated = (load.UTE_MAG && load.TIP_UTE == 2) || (!load.UTE_MAG && load.POT_ASS > 0);
  load.Utilisation = rated ? real("COE_UTI") : real("COE_CON");
  load.DIS_TRE = int32_t(real("DIS_TRE"));
  load.DIS_QUA = int32_t(real("DIS_QUA"));
  load.DIS_CIN = int32_t(real("DIS_CIN"));
}

TGroundNetObj BlankGroundNetObj() {
  TGroundNetObj entry;
  // Clears the padding between the fields too, which matters for a record copied byte for byte.
  std::memset(&entry, 0, sizeof entry);
  return entry;
}

void SetGroundNetText(char16_t (&field)[255], const QString& text) {
  // One of the 255 places is kept for the terminator: a text of 300 characters is stored as its
  // first 254.
  const qsizetype length = std::min<qsizetype>(text.size(), 254);
  std::memcpy(field, text.utf16(), size_t(length) * sizeof(char16_t));
  field[length] = 0;
}

}  // namespace engine

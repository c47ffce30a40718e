#include "components/tables/measure_record.h"

#include <QDate>
#include <QDateTime>

#include <cmath>
#include <cstdint>

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/startup/currencies.h"
#include "common/startup/price_rounding.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "components/common/table_routines.h"
#include "tables/project/articles/article_details.h"
#include "tables/project/db_fields.h"

namespace qn::partkit {

const QString kGenericDrawing = QStringLiteral("generico");
const QString kGenericLocation = QStringLiteral("generica");

namespace {

constexpr int kNoSequence = 999999;
constexpr QChar kFieldSeparator = u'\u00A6';
constexpr int kCodeWidth = 50;
constexpr int kTextWidth = 255;

// The value in a delimiter it does not hold, so that no value changes the query: '"', then
// '\'', then "[ ]". False (with the filter message) for a value that holds all three.
bool QuoteQueryValue(const QString& value, QString& quoted) {
  if (!value.contains(u'"')) {
    quoted = u'"' + value + u'"';
  } else if (!value.contains(u'\'')) {
    quoted = u'\'' + value + u'\'';
  } else if (!value.contains(u'[') && !value.contains(u']')) {
    quoted = u'[' + value + u']';
  } else {
    AppMessageBox(ResourceText(QStringLiteral("Il filtro non deve contenere contemporaneamente apici e doppi apici.")),
                  win::MB_OK | win::MB_ICONWARNING);
    return false;
  }
  return true;
}

bool AppendQueryClause(QString& query, const QString& expression, const QString& value) {
  QString quoted;
  if (!QuoteQueryValue(value, quoted)) return false;
  QString combined;
  AppendFilterAnd(combined, query, expression + u'=' + quoted);
  return true;
}

QString Column(const QString& line, int first, int width) { return RTrim(line.mid(first - 1, width)); }

double ReadNumber(const QString& text) { return StrToFloatDot(TrimTrailingSpaces(text), 0); }

// A data set's field values as the table's columns read: texts without trailing blanks,
// numbers and dates 0 when the field is missing, empty or not one.
QString FieldText(const QVariant& value) { return value.isNull() ? QString() : TrimTrailingSpaces(value.toString()); }

double FieldNumber(const QVariant& value) {
  bool ok = false;
  const double number = value.toDouble(&ok);
  return ok && std::isfinite(number) ? number : 0;
}

int FieldInteger(const QVariant& value) {
  const double number = std::round(FieldNumber(value));
  return number >= INT32_MIN && number <= INT32_MAX ? static_cast<int>(number) : 0;
}

// A date field (or a date column's "YYYYMMDD" text, or a day number) as a day number.
TDateTime FieldDate(const QVariant& value) {
  if (value.isNull()) return 0;
  switch (value.typeId()) {
    case QMetaType::QDate:
      return DateToDateTime(value.toDate());
    case QMetaType::QDateTime:
      return DateTimeToTDateTime(value.toDateTime());
    case QMetaType::QString: {
      const QString text = value.toString().trimmed();
      if (text.isEmpty()) return 0;
      return text.size() == 8 && !text.contains(u'.') ? DbfTextToDate(text) : FieldNumber(text);
    }
    default:
      return FieldNumber(value);
  }
}

}  // namespace

// ---- TRecordDDM ---------------------------------------------------------------------------

TRecordDDM::TRecordDDM(const qn::TValuta* valuta) : FValuta(valuta) { TRecordDDM::Reset(); }

TRecordDDM::~TRecordDDM() {
  if (FRelate) relate4free(FRelate);
}

void TRecordDDM::Reset() {
  // The relation goes with the record's state: a Load after a Seek would otherwise leave it
  // to nobody, as Seek and the destructor free only the one still held.
  if (FRelate) relate4free(FRelate);
  FRelate = nullptr;
  FQuery.clear();
  FKey.clear();
  DISEGNO.clear();
  LAYER.clear();
  UBICAZIONE.clear();
  COD_VOC.clear();
  COD_ASM.clear();
  NOTE.clear();
  FLG_ASM = QStringLiteral("0");
  FLG_STC = QStringLiteral("0");
  QTA_IMP = QTA_CNS = QTA_PRC = 0;
  DEC_NOT = 0;
  DAT_MIS = 0;
  LIB_MIS = NUM_MIS = PAG_MIS = DEF_MIS = SAL_MIS = REG_MIS = 0;
  REC_NO = 0;
  SEQ_DWG = SEQ_LAY = SEQ_UBI = kNoSequence;
  FLG_CAD.clear();
  NEW_MIS = 0;
  FModified = false;
  FSelected = false;
}

void TRecordDDM::Assign(const TRecordDDM& source) {
  COD_VOC = source.COD_VOC;
  COD_ASM = source.COD_ASM;
  FLG_ASM = source.FLG_ASM;
  FLG_STC = source.FLG_STC;
  NOTE = source.NOTE;
  DISEGNO = source.DISEGNO;
  QTA_IMP = source.QTA_IMP;
  QTA_CNS = source.QTA_CNS;
  LAYER = source.LAYER;
  UBICAZIONE = source.UBICAZIONE;
  DEC_NOT = source.DEC_NOT;
  DAT_MIS = source.DAT_MIS;
  LIB_MIS = source.LIB_MIS;
}

void TRecordDDM::RoundPrice() {
  if (FValuta) PREZZO = RoundDecimals(PREZZO, FValuta->DecimaliImporti);
}

void TRecordDDM::FillPlaceholders() {
  if (DISEGNO.isEmpty()) DISEGNO = kGenericDrawing;
  if (LAYER.isEmpty()) LAYER = kGenericDrawing;
  if (UBICAZIONE.isEmpty()) UBICAZIONE = kGenericLocation;
}

bool TRecordDDM::GotoRecNo(DBDATA table) const { return d4go(table, REC_NO) == 0; }

void TRecordDDM::Load(DBDATA table) {
  Reset();
  COD_VOC = DbfGetStr(table, QStringLiteral("COD_VOC"));
  COD_ASM = DbfGetStr(table, QStringLiteral("COD_ASM"));
  FLG_ASM = DbfGetStr(table, QStringLiteral("FLG_ASM"));
  FLG_STC = DbfGetStr(table, QStringLiteral("FLG_STC"));
  NOTE = DbfGetStr(table, QStringLiteral("NOTE"));
  DISEGNO = DbfGetStr(table, QStringLiteral("DISEGNO"));
  QTA_IMP = DbfGetDouble(table, QStringLiteral("QTA_IMP"));
  QTA_CNS = DbfGetDouble(table, QStringLiteral("QTA_CNS"));
  QTA_PRC = DbfGetDouble(table, QStringLiteral("QTA_PRC"));
  LAYER = DbfGetStr(table, QStringLiteral("LAYER"));
  UBICAZIONE = DbfGetStr(table, QStringLiteral("UBICAZIONE"));
  DEC_NOT = DbfGetInt(table, QStringLiteral("DEC_NOT"));
  PREZZO = DbfGetDouble(table, QStringLiteral("PREZZO"));
  RoundPrice();
  DAT_MIS = DbfGetDateOrZero(table, QStringLiteral("DAT_MIS"));
  if (DAT_MIS == 0) DAT_MIS = std::floor(NowDateTime());
  LIB_MIS = DbfGetInt(table, QStringLiteral("LIB_MIS"));
  NUM_MIS = DbfGetInt(table, QStringLiteral("NUM_MIS"));
  PAG_MIS = DbfGetInt(table, QStringLiteral("PAG_MIS"));
  DEF_MIS = DbfGetInt(table, QStringLiteral("DEF_MIS"));
  SAL_MIS = DbfGetInt(table, QStringLiteral("SAL_MIS"));
  REG_MIS = DbfGetInt(table, QStringLiteral("REG_MIS"));
  REC_NO = d4recNo(table);
  SEQ_DWG = DbfGetInt(table, QStringLiteral("SEQ_DWG"));
  SEQ_LAY = DbfGetInt(table, QStringLiteral("SEQ_LAY"));
  SEQ_UBI = DbfGetInt(table, QStringLiteral("SEQ_UBI"));
  FLG_CAD = DbfGetStr(table, QStringLiteral("FLG_CAD"));
  NEW_MIS = DbfGetInt(table, QStringLiteral("NEW_MIS"));
}

void TRecordDDM::Load(const TDataSetRow& dataSet) {
  Reset();
  auto field = [&](const char* name) { return dataSet ? dataSet(QString::fromLatin1(name)) : QVariant(); };
  COD_VOC = FieldText(field("COD_VOC"));
  COD_ASM = FieldText(field("COD_ASM"));
  FLG_ASM = FieldText(field("FLG_ASM"));
  FLG_STC = FieldText(field("FLG_STC"));
  NOTE = FieldText(field("NOTE"));
  DISEGNO = FieldText(field("DISEGNO"));
  QTA_IMP = FieldNumber(field("QTA_IMP"));
  QTA_CNS = FieldNumber(field("QTA_CNS"));
  QTA_PRC = FieldNumber(field("QTA_PRC"));
  LAYER = FieldText(field("LAYER"));
  UBICAZIONE = FieldText(field("UBICAZIONE"));
  DEC_NOT = FieldInteger(field("DEC_NOT"));
  PREZZO = FieldNumber(field("PREZZO"));
  RoundPrice();
  DAT_MIS = FieldDate(field("DAT_MIS"));
  LIB_MIS = FieldInteger(field("LIB_MIS"));
  NUM_MIS = FieldInteger(field("NUM_MIS"));
  PAG_MIS = FieldInteger(field("PAG_MIS"));
  DEF_MIS = FieldInteger(field("DEF_MIS"));
  SAL_MIS = FieldInteger(field("SAL_MIS"));
  REG_MIS = FieldInteger(field("REG_MIS"));
  SEQ_DWG = FieldInteger(field("SEQ_DWG"));
  SEQ_LAY = FieldInteger(field("SEQ_LAY"));
  SEQ_UBI = FieldInteger(field("SEQ_UBI"));
  FLG_CAD = FieldText(field("FLG_CAD"));
  NEW_MIS = FieldInteger(field("NEW_MIS"));
}

void TRecordDDM::Save(DBDATA table) {
  FillPlaceholders();
  DbfSetStr(table, QStringLiteral("COD_VOC"), COD_VOC);
  // An assembly already given to the row stays.
  if (DbfGetStr(table, QStringLiteral("COD_ASM")).isEmpty()) DbfSetStr(table, QStringLiteral("COD_ASM"), COD_ASM);
  DbfSetStr(table, QStringLiteral("FLG_ASM"), FLG_ASM);
  DbfSetStr(table, QStringLiteral("FLG_STC"), FLG_STC);
  DbfSetStr(table, QStringLiteral("NOTE"), NOTE);
  DbfSetStr(table, QStringLiteral("DISEGNO"), DISEGNO);
  DbfSetDouble(table, QStringLiteral("QTA_IMP"), QTA_IMP);
  DbfSetDouble(table, QStringLiteral("QTA_CNS"), QTA_CNS);
  DbfSetDouble(table, QStringLiteral("QTA_PRC"), QTA_PRC);
  DbfSetStr(table, QStringLiteral("LAYER"), LAYER);
  DbfSetStr(table, QStringLiteral("UBICAZIONE"), UBICAZIONE);
  DbfSetInt(table, QStringLiteral("DEC_NOT"), DEC_NOT);
  DbfSetDouble(table, QStringLiteral("PREZZO"), PREZZO);
  RoundPrice();
  DbfSetDate(table, QStringLiteral("DAT_MIS"), DAT_MIS);
  DbfSetInt(table, QStringLiteral("LIB_MIS"), LIB_MIS);
  DbfSetInt(table, QStringLiteral("NUM_MIS"), NUM_MIS);
  DbfSetInt(table, QStringLiteral("PAG_MIS"), PAG_MIS);
  DbfSetInt(table, QStringLiteral("DEF_MIS"), DEF_MIS);
  DbfSetInt(table, QStringLiteral("SAL_MIS"), SAL_MIS);
  DbfSetInt(table, QStringLiteral("REG_MIS"), REG_MIS);
  DbfSetInt(table, QStringLiteral("SEQ_DWG"), SEQ_DWG);
  DbfSetInt(table, QStringLiteral("SEQ_LAY"), SEQ_LAY);
  DbfSetInt(table, QStringLiteral("SEQ_UBI"), SEQ_UBI);
  DbfSetStr(table, QStringLiteral("FLG_CAD"), FLG_CAD);
  DbfSetInt(table, QStringLiteral("NEW_MIS"), NEW_MIS);
}

void TRecordDDM::Add(DBDATA table) {
  DbfAppendBlank(table);
  Save(table);
  d4append(table);
  d4unlock(table);
}

bool TRecordDDM::Seek(DBDATA table, const QString& tag) {
  // Built anew on every call: a tag without key clause has no query.
  FQuery.clear();
  const QString key = tag.isEmpty() ? QStringLiteral("TAG02") : tag;
  if (key == QLatin1String("TAG01") || key == QLatin1String("TAG02")) {
    if (!AppendQueryClause(FQuery, QStringLiteral("COD_VOC"), PadRight(COD_VOC, kCodeWidth))) return false;
  } else if (key == QLatin1String("TAG03") || key == QLatin1String("TAG07")) {
    if (!AppendQueryClause(FQuery, QStringLiteral("COD_ASM"), PadRight(COD_ASM, kCodeWidth)) ||
        !AppendQueryClause(FQuery, QStringLiteral("COD_VOC"), PadRight(COD_VOC.toUpper(), kCodeWidth)))
      return false;
  }
  FillPlaceholders();
  if (FQuery.isEmpty()) return false;
  const std::pair<const char*, const QString*> texts[] = {
      {"UPPER(DISEGNO)", &DISEGNO}, {"UPPER(LAYER)", &LAYER}, {"UPPER(UBICAZIONE)", &UBICAZIONE}, {"UPPER(NOTE)", &NOTE}};
  for (const auto& [expression, value] : texts) {
    if (!AppendQueryClause(FQuery, QString::fromLatin1(expression), PadRight(value->toUpper(), kTextWidth))) {
      FQuery.clear();
      return false;
    }
  }
  if (DAT_MIS != 0) {
    QString combined;
    AppendFilterAnd(combined, FQuery, QStringLiteral("DTOS(DAT_MIS)=\"%1\"").arg(DateToDbfText(DAT_MIS)));
  }
  if (FRelate) {
    relate4free(FRelate);
    FRelate = nullptr;
  }
  return DbfRelateQuery(table, FQuery, FRelate, QString()) == 0;
}

bool TRecordDDM::SeekNext() { return FRelate && relate4skip(FRelate, 1) == 0; }

// ---- TRecordDDMExt --------------------------------------------------------------------------

TRecordDDMExt::TRecordDDMExt(const qn::TValuta* valuta) : TRecordDDM(valuta) { TRecordDDMExt::Reset(); }

void TRecordDDMExt::Reset() {
  TRecordDDM::Reset();
  FId.clear();
  Ident.clear();
  PRC_LST.clear();
  CODICE2.clear();
  Simbolo.clear();
  Descrizione.clear();
  Um.clear();
  VoceAssociata.clear();
  QtArticolo = 1;
  IsSimboloSchemi = false;
  IsRecUbicazione = false;
  UsaDescrizioneUbicazioni = true;
}

void TRecordDDMExt::ResetForNextLine() {
  const QString id = FId;
  Reset();
  FId = id;
  UBIC.clear();
}

void TRecordDDMExt::Load(DBDATA table) {
  TRecordDDM::Load(table);
  PRC_LST = DbfGetStr(table, QStringLiteral("PRC_LST"));
  CODICE2 = DbfGetStr(table, QStringLiteral("CODICE2"));
}

void TRecordDDMExt::Save(DBDATA table) {
  TRecordDDM::Save(table);
  DbfSetStr(table, QStringLiteral("PRC_LST"), PRC_LST);
  DbfSetStr(table, QStringLiteral("CODICE2"), CODICE2);
}

bool TRecordDDMExt::ReadVersion2(const QString& line) {
  const QStringList fields = line.split(kFieldSeparator);
  if (fields.size() != 16) return false;
  const QString kind = TrimTrailingSpaces(fields[0].left(2));
  IsSimboloSchemi = kind == QLatin1String("S");
  IsRecUbicazione = kind == QLatin1String("U");
  Simbolo = fields[1].left(kCodeWidth);
  Ident = fields[2].left(kCodeWidth);
  QTA_IMP = ReadNumber(fields[3]);
  LAYER = fields[4].left(kTextWidth);
  UBICAZIONE = fields[5].left(kTextWidth);
  COD_ASM = fields[6].left(kCodeWidth);
  CODICE2 = fields[7].left(kCodeWidth);
  QtArticolo = ReadNumber(fields[8]);
  PRC_LST = fields[9].left(64);
  DISEGNO = fields[10].left(kTextWidth);
  NOTE = fields[11].left(kTextWidth);
  Descrizione = fields[12].left(kTextWidth);
  Um = fields[13].left(10);
  UBIC = fields[14].left(kTextWidth);
  UsaDescrizioneUbicazioni = fields[15].left(1) == QLatin1String("1");
  return true;
}

void TRecordDDMExt::ReadFixedColumns(const QString& line) {
  NOTE = Column(line, 1, 16);
  CODICE2 = Column(line, 33, 16);
  Simbolo = Column(line, 49, 10);
  Ident = Column(line, 69, 32);
  QTA_IMP = ReadNumber(Column(line, 101, 10));
  LAYER = Column(line, 111, 16);
  UBICAZIONE = Column(line, 127, 35);
  COD_ASM = Column(line, 162, 32);
  if (CODICE2.isEmpty()) {
    CODICE2 = Column(line, 194, 32);
    QtArticolo = ReadNumber(Column(line, 226, 10));
    PRC_LST = Column(line, 236, 32);
  }
  DISEGNO = Column(line, 268, 32);
  if (DISEGNO.isEmpty()) DISEGNO = Column(line, 59, 10);
  // A line longer than the short layout is a long one: its note, description and unit are
  // those of columns 300 on, empty where the line stops before them.
  if (line.size() > 268) {
    NOTE = Column(line, 300, 64);
    Descrizione = Column(line, 364, 64);
    Um = Column(line, 428, 3);
  }
}

bool TRecordDDMExt::ExcParse(const QString& line, bool preliminary, int importMode,
                             const TPriceItemLookup& priceItem, const QHash<QString, QString>* materials) {
  if (line.startsWith(QLatin1String("Id="))) {
    FId = line.mid(3).toUpper();
    return false;
  }
  if (FId.isEmpty()) {
    ReadFixedColumns(line);
  } else if (FId == QLatin1String("2.0")) {
    if (!ReadVersion2(line)) return false;
  }
  if (QTA_IMP == 0) QTA_IMP = 1;
  QTA_CNS = QTA_IMP;
  if (preliminary) QTA_IMP = 0;
  QTA_PRC = AllTrim(COD_ASM).isEmpty() ? 0 : QTA_CNS;
  if (QtArticolo == 0) QtArticolo = 1;

  if (FDefaultPriceList.isEmpty()) FDefaultPriceList = DefaultPriceListName();
  if (!AllTrim(CODICE2).isEmpty()) {
    if (importMode == 1 && PRC_LST.isEmpty() && priceItem) {
      const QString priceList = materials ? materials->value(CODICE2) : QString();
      if (const TVoce* voce = priceItem(CODICE2, priceList, FDefaultPriceList)) {
        VoceAssociata = voce->Codice;
        CODICE2 = voce->Codice;
        PRC_LST = voce->Listino;
      }
    }
    COD_VOC = CODICE2;
  } else {
    COD_VOC = Simbolo;
  }

  if (PRC_LST.isEmpty()) PRC_LST = FDefaultPriceList;
  if (DISEGNO.isEmpty()) DISEGNO = kGenericDrawing;
  if (LAYER.isEmpty()) LAYER = kGenericDrawing;
  if (UBICAZIONE.isEmpty()) {
    if (!IsSimboloSchemi)
      UBICAZIONE = kGenericLocation;
    else
      UBICAZIONE = UBIC == QLatin1String("EXT") ? QStringLiteral("Esterno") : QStringLiteral("Quadro");
  }
  return IsRecUbicazione || !COD_VOC.isEmpty();
}

}  // namespace qn::partkit

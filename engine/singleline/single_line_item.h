// The item record of the single-line diagram generator: the fields of the current
// supply/load record, fields 2 to 10 of the current line record and the derived drawing
// state. There is one, module-wide, and at most one more while a linked load is read; the
// run clears it before every record.
#pragma once

#include "engine/singleline/line_record.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <cstdint>

namespace engine {

// The widths of the item's texts: table texts come in up to 255 characters and are cut.
constexpr int kItemTextChars = 127;
constexpr int kItemLongTextChars = 255;

// The fields of a supply/load record, by kind, each a member of the same name.
// Base fields (read by the earth-network code too).
#define QN_LOAD_BASE_TEXTS(X) \
  X(RAG_UTE) X(SIG_UTE) X(DES_UNO) X(DES_DUE) X(DES_TRE) X(DES_QUA) X(DIS_UNO) X(PAD_UTE) X(SIS_UTE)
#define QN_LOAD_BASE_REALS(X) X(TEN_NOM) X(POT_ASS) X(COS_FII) X(COR_NOM) X(FRQ_MON) X(LUN_CAV) X(PRF_POS) X(RES_TER)
#define QN_LOAD_BASE_INTS(X)                                                                                   \
  X(DIS_NEU) X(CON_ATT) X(TIP_UTE) X(TIP_TIP) X(COL_UTE) X(NUM_FOR) X(NUM_CIR) X(UTE_MAG) X(TIP_MOT) X(TIP_CON) \
  X(PRE_UPS) X(CAV_INQ) X(NUM_ZON) X(NUM_QUA) X(BOR_LIN) X(NUM_FAS) X(NUM_NEU) X(NUM_PEX) X(ESA_ESI) X(TIP_POS)  \
  X(TIP_DIS)
#define QN_LOAD_BASE_TEXTS2(X)                                                                                  \
  X(TIP_ISO) X(TIP_MAT) X(NUM_POL) X(TIP_PRO) X(TIP_CAV) X(FOR_CAV) X(SIG_BLI) X(UNI_MUL) X(ZON_UTE) X(QUA_UTE) \
  X(COD_CA1) X(COD_CA2) X(COD_CA3) X(COD_BLI) X(CAD_FLG)
// The further fields of the single-line item.
#define QN_LOAD_REALS(X)                                                                                      \
  X(COR_ASS) X(COR_AMM) X(COE_CON) X(COE_UTI) X(COE_TRA) X(POT_CA1) X(PDI_BKP) X(COR_TER) X(COR_MAG) X(DIF_MIN) \
  X(FRQ_VAL) X(MAG_MAX) X(ICC_MTE) X(CAD_TEN) X(CAD_TIN) X(CAD_TEB) X(RES_DIR) X(REA_DIR) X(RES_OMO) X(REA_OMO)  \
  X(COR_CTO) X(COR_GUA) X(COR_CTP) X(COR_GUP) X(COR_CTM) X(COR_GUM) X(COR_COR) X(IMP_CTO) X(IMP_GUA) X(IMP_CTM)  \
  X(IMP_GUM) X(INT_JOU) X(CAD_TET) X(POT_TRF) X(TEV_STR) X(ZCC_NMI) X(ICC_NMI) X(ICC_NMA) X(ICC_2FX) X(ICC_VLE)  \
  X(TEM_TER) X(RIT_COR) X(RIT_MAG) X(RIT_DIF) X(VCC_TRF) X(POT_REA) X(COR_SOV) X(COR_IS1) X(LUN_LAM) X(LUN_INI)  \
  X(LUN_FIN) X(LUN_DEL) X(THD_THD) X(THD_IBH) X(THD_INH) X(SEZ_FAS) X(SEZ_NEU) X(SEZ_PEX) X(IND_50V) X(REN_MOT)  \
  X(POT_PAN) X(GEN_AP0) X(GEN_AP1)
#define QN_LOAD_INTS(X)                                                                                       \
  X(TEM_AMB) X(BKP_MON) X(LIV_UTE) X(PRE_CNJ) X(PRE_TRF) X(CUR_PA1) X(NOR_EME) X(UTE_TER) X(DIS_PEX) X(ISF_NTT) \
  X(TIP_TRF) X(COL_TRF) X(PRE_RIF) X(ANE_CRG) X(ISO_TRF) X(REL_SG1) X(NUM_CAR) X(FNC_NSE) X(DWG_COL) X(NEW_SHT)  \
  X(FLG_LON) X(FLG_SON) X(FLG_ION) X(FLG_GON) X(COL_PEX) X(TIP_AVV) X(CLA_SPD) X(NUM_PAN) X(TWT_TRF) X(NOT_MOR)  \
  X(MPR_LNK)
#define QN_LOAD_TEXTS(X)                                                                                      \
  X(NOR_PD1) X(CUR_SGA) X(CRI_CAL) X(PRO_IND) X(SEL_PRO) X(IDE_UTE) X(IDE_INT) X(TCR_SGU) X(UTE_PAR) X(BOB_DIF) \
  X(COD_CNJ) X(PAR_UDX) X(SER_SG1) X(COD_TRF) X(UTE_ANE) X(PRO_67N) X(UTE_PEC) X(UTE_FNC) X(CUR_SG4) X(TIP_DIF)  \
  X(CLA_IMP) X(COS_SPD) X(POL_SPD) X(COD_SPD) X(COS_PAN) X(SIG_PAN) X(COD_PAN)

#define QN_ITEM_TEXT_MEMBER(name) QString name;
#define QN_ITEM_REAL_MEMBER(name) double name = 0;
#define QN_ITEM_INT_MEMBER(name) int32_t name = 0;

// One secondary laying of a load.
struct TLayingValues {
  int32_t A = 100;
  int32_t B = 0;
  double C = 0.8;
  double D = 1.5;
  bool Starred = false;
};

// The base fields of a supply/load record with its in-memory ini and its five layings.
struct TLoadBaseFields {
  int32_t Record = 0;
  QN_LOAD_BASE_TEXTS(QN_ITEM_TEXT_MEMBER)
  QString LAY_IMP;  // UTE_PEC when CAL_AMP is above 1
  QN_LOAD_BASE_REALS(QN_ITEM_REAL_MEMBER)
  QN_LOAD_BASE_INTS(QN_ITEM_INT_MEMBER)
  QN_LOAD_BASE_TEXTS2(QN_ITEM_TEXT_MEMBER)
  double ApparentPower = 0;  // kVA
  void* MemIni = nullptr;    // the record's in-memory ini (Toolbench), owned by the record
  TLayingValues Laying[5];
};

// The earth-network code's load record: the base fields and its own plant factors.
struct TEarthLoadRecord : TLoadBaseFields {
  double PlantAdjust = 1;
  double PlantScrap = 0.3;
};

// One instrument-transformer entry of a load.
struct TTatvEntry {
  int32_t Enabled = 0;
  int32_t Kind = 0;
  int32_t Number = 0;
  QString Label, Ratio, TextA, TextB;
};

// One auxiliary device of a load, turned into a macro request by the drawing.
struct TAuxiliaryDevice {
  QString Drawing, Code, Macro, MacroGroup, MacroVariables;
};

// One protection device of a load, drawn top-down in slot order.
struct TDeviceSlot {
  QString Kind, Poles, Code, MakerCode, Series, Model, ReleaseModel, ReleaseCode, ReleaseMaker;
  double Rating = 0;
  int32_t CatalogueSuffix = 0;
  int32_t ExecutionType = 0;  // TIP_ESE of the catalogue
  // The block drawn for the slot and where, once the column is drawn.
  dk::DkObjectId DrawnBlock;
  dk::DkPoint3 InsertPoint;
};

struct TSingleLineItem : TLoadBaseFields {
  int32_t FirstRef = 0;
  int32_t SecondRef = 0;

  QN_LOAD_REALS(QN_ITEM_REAL_MEMBER)
  QN_LOAD_INTS(QN_ITEM_INT_MEMBER)
  int32_t TIP_CEL = 0;  // medium- and high-voltage cells only
  QN_LOAD_TEXTS(QN_ITEM_TEXT_MEMBER)
  QString MakerName1;  // DES_COS, or the maker's description of COD_COS
  QString REL_EX1;     // up to 255 characters
  TTatvEntry Tatv[5];
  TAuxiliaryDevice Auxiliary[20];
  TDeviceSlot Slot[5];

  // Derived from the record and its upstream and linked loads.
  QString ParentTag;
  bool NewBoard = false;
  QString LocationText;
  QString FunctionLoadTag;  // the load named by UTE_FNC
  QString PELoadTag;        // the load named by UTE_PEC

  // Symbols and texts of the devices.
  QString SymbolCode[5];
  QString Description;
  int32_t PoleMultiplicity[4] = {1, 1, 1, 1};
  QString PhaseConnection, ConductorSymbol;
  bool IntegratedRelease = false, RelayFunctions = false, DirectionalEarth = false, HasDifferential = false;
  bool ProtectedLoad = true;  // false for converters, UPS and transformers
  bool SecondaryNeutral = false;

  QString ReferenceText;
  bool RingSwitchLine = false;
  double PEOffset = 0;
  TLineRecord Line;  // fields 2 to 10 of the line record

  bool HasBothRefs() const { return FirstRef != 0 && SecondRef != 0; }
  // The special supply: a generator (kind TIP_UTE 2, sub-kind TIP_TIP 3) fed directly by the
  // supply (parent code PAD_UTE "-2").
  bool IsKind2_3Minus2() const { return TIP_UTE == 2 && TIP_TIP == 3 && PAD_UTE == QLatin1String("-2"); }
  // A consumer: with UTE_MAG set, TIP_UTE 2; else a positive absorbed power.
  bool IsConsumer() const { return UTE_MAG != 0 ? TIP_UTE == 2 : POT_ASS > 0; }
  bool HasEarthConductor() const { return UTE_TER != 0 && DIS_PEX != 0; }
  // The conductors of the load (flags of L1, L2, L3, N) by COL_UTE, and those drawn for it;
  // the base count.
  int GetConductorSet(int baseFlags[4], int& drawnCount, int drawnFlags[4]) const;
  // Releases the in-memory ini, then empties every field.
  void Clear();
};

// An item read aside for a while: cleared on entry and its in-memory ini released on every way
// out of the scope.
class TScratchItem {
 public:
  explicit TScratchItem(TSingleLineItem& item) : Item(item) { Item.Clear(); }
  ~TScratchItem() { Item.Clear(); }
  TScratchItem(const TScratchItem&) = delete;
  TScratchItem& operator=(const TScratchItem&) = delete;
  TSingleLineItem& Item;
};

}  // namespace engine

// The drawing variables' first filling: every key of the settings section in a fixed order,
// each written as the text read or its default.
#include "engine/vars/init_drawing_variables.h"

#include "engine/env/suite_paths.h"
#include "engine/util/engine_messages.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/settings_access.h"
#include "engine/util/string_table.h"
#include "engine/vars/title_block_defs.h"

#include "common/trees/text_list.h"

#include "platform/drawkit/dk_database.h"

namespace engine {
namespace {

// A settings key, the variable it fills (empty: named like the key) and its default.
struct TVariableKey {
  const char* key;
  const char* variable;
  const char* defaultValue;
};

class TVariablesWriter {
 public:
  TVariablesWriter(dk::DkDictionary* variables, const QString& section) : variables_(variables), section_(section) {}

  QString Read(const QString& key, const QString& defaultValue) const {
    QString value;
    ReadIniString(SuitePaths().SetupIniFile, section_, key, &value, defaultValue);
    return value;
  }
  void Copy(const QString& key, const QString& variable, const QString& defaultValue) {
    SetXrecordString(variables_, variable, Read(key, defaultValue));
  }
  void Copy(const QString& key, const QString& defaultValue) { Copy(key, key, defaultValue); }
  void Copy(std::initializer_list<TVariableKey> keys) {
    for (const TVariableKey& k : keys) {
      const QString key = QLatin1String(k.key);
      Copy(key, *k.variable ? QLatin1String(k.variable) : key, QLatin1String(k.defaultValue));
    }
  }
  void Write(const QString& variable, const QString& text) { SetXrecordString(variables_, variable, text); }
  double Number(const QString& variable) const {
    double value = 0;
    GetXrecordDouble(variables_, variable, value);
    return value;
  }
  bool Has(const QString& variable) const {
    double unused = 0;
    return GetXrecordDouble(variables_, variable, unused);
  }
  QString Text(const QString& variable) const { return GetXrecordString(variables_, variable); }
  dk::DkDictionary* Variables() const { return variables_; }

 private:
  dk::DkDictionary* variables_;
  QString section_;
};

void WriteTextStyles(TVariablesWriter& w) {
  static const char* const fonts[5] = {"SIMPLEX", "SIMPLEX", "SIMPLEX", "SIMPLEX", ""};
  static const char* const heights[5] = {"0", "2", "3", "4", "4"};
  for (int n = 0; n < 5; ++n) {
    const QString style = QString::number(n + 1);
    w.Copy(QStringLiteral("Text%1").arg(n), QStringLiteral("TEXTFONT") + style, QLatin1String(fonts[n]));
    w.Copy(QStringLiteral("Altezza%1").arg(n), QStringLiteral("TEXTHEIGHT") + style, QLatin1String(heights[n]));
    w.Copy(QStringLiteral("Ampiezza%1").arg(n), QStringLiteral("TEXTWIDHT") + style, QStringLiteral("0.8"));
    w.Copy(QStringLiteral("Inclinazione%1").arg(n), QStringLiteral("TEXTOBLIQUE") + style, QStringLiteral("0"));
  }
}

// A changed layout scale carries over to the drawing's dimension scale.
void WriteLayoutScale(TVariablesWriter& w) {
  const QString name = QStringLiteral("LAYOUTSCALE");
  const double before = w.Number(name);
  w.Copy(name, QString());
  const double after = w.Number(name);
  if (before != after && w.Variables()->database()) w.Variables()->database()->setHeaderReal(QStringLiteral("$DIMLFAC"), after);
}

// The fields of the drawing's title block, when its definition file names any.
void WriteTitleBlockDefinition(TVariablesWriter& w) {
  const QString name = w.Text(QStringLiteral("NCART"));
  TAttr* fields = nullptr;
  if (!name.isEmpty() && ReadTitleBlockDef(fields, name)) StoreTitleBlockDef(fields, w.Variables()->database());
  qn::TextListFree(fields);
}

void WriteLanguages(TVariablesWriter& w) {
  w.Copy(QStringLiteral("TR_COUNT"), QStringLiteral("6"));
  const int count = LeadingInteger(w.Text(QStringLiteral("TR_COUNT")));
  static const char* const layers[6] = {"LNG_ITA", "LNG_ENG", "LNG_FRA", "LNG_DEU", "LNG_SPA", "LNG_ALT"};
  for (int i = 0; i < count; ++i) {
    const int d = std::min(i, 5);
    w.Copy(QString::asprintf("TR_LANG_ID%d", i), QString::number(d + 1));
    w.Copy(QString::asprintf("TR_LAY%d", i), QLatin1String(layers[d]));
    w.Copy(QString::asprintf("TR_LANG%d", i), LoadResString(278 + d));
  }
}

void WriteOffsets(TVariablesWriter& w) {
  w.Copy(QStringLiteral("OFFSET_COUNT"), QStringLiteral("1"));
  int count = LeadingInteger(w.Text(QStringLiteral("OFFSET_COUNT")));
  if (count == 0) count = 1;
  const QString defaultOffset = QStringLiteral("OFFET_0|") + LoadResString(1056) + QStringLiteral("|0");
  for (int i = 0; i < count; ++i) w.Copy(QString::asprintf("OFFSET%d", i), defaultOffset);
}

void WriteWireSectionProfile(TVariablesWriter& w) {
  const QString profile = w.Read(QStringLiteral("SEZ_PROFILE"), QString());
  if (profile.isEmpty()) return;
  w.Write(QStringLiteral("SEZ_PROFILE"), profile);
  // The wire-section list is compiled again from the new profile at its next use.
  try {
    dk::DkDictionary* sections = GetNamedDictionary(QStringLiteral("QNSEZFILI"), true, w.Variables()->database());
    if (!sections) return;
    sections->upgradeOpen();
    SetXrecordDouble(sections, QStringLiteral("Active"), 0);
    sections->downgradeOpen();
  } catch (const dk::DkError&) {
  }
}

void WriteFixedValues(TVariablesWriter& w) {
  if (w.Text(QStringLiteral("DICT_CONFIG")) == QLatin1String("1")) return;
  w.Write(QStringLiteral("EDI_MUL"), QStringLiteral("0"));
  w.Write(QStringLiteral("DALVORORELEASE"), QStringLiteral("%1 %2").arg(EngineTitleText(), QStringLiteral("2026")));
  if (!w.Has(QStringLiteral("SCALADIS"))) w.Write(QStringLiteral("SCALADIS"), QStringLiteral("1.000000"));
  if (!w.Has(QStringLiteral("UNITAMIS"))) w.Write(QStringLiteral("UNITAMIS"), QStringLiteral("1"));
  for (const auto& [name, value] : {std::pair{"MODALITA", "2"}, {"TIPONUMZONA", "1"}, {"INGMORSSTDSUP", "0"},
                                    {"INGMORSSTDINF", "0"}, {"APP", "2"}, {"HELP", "1"}, {"ERRORPRODUCT", "3"},
                                    {"DICT_CONFIG", "1"}})
    w.Write(QLatin1String(name), QLatin1String(value));
}

}  // namespace

void InitDrawingVariables(dk::DkDictionary* variables, const QString& section, const QString& terminalSpacing) {
  if (!variables) return;
  TVariablesWriter w(variables, section);
  w.Copy({{"LTScala", "LTSCALE", "15"},       {"BloccoFreccia", "BLOCCOFRECCIA", "BARRA"},
          {"DimTxt", "ALTTESTO", "0.2"},      {"DimTxt1", "ALTTESTOCOMP", "0.26"},
          {"DimExe", "VARDIMEXE", "0.1"},     {"DimExo", "VARDIMEXO", "0.1"},
          {"DimDli", "VARDIMDLI", "1"},       {"DimDle", "VARDIMDLE", "0.1"}});
  WriteTextStyles(w);
  w.Copy({{"ColoreNumerazioneFili", "COLNUMFILI", "2"}, {"ScalaSimboli", "SCALASIM", "1"},
          {"ModuloBaseSimboli", "MODULO", "5"},         {"MemoriaDati", "MEMDATI", "0"}});
  WriteLayoutScale(w);
  w.Copy({{"NoSharedCart", "", ""},
          {"FoglioFrontespizio", "NFGLFRONT", "FG"},   {"FoglioUnifilare", "NFGLUNIF", "FG_C"},
          {"FoglioMultifilare", "NFGLMLT", "FG_RC"},   {"FoglioFunzionale", "NFGLAUX", "FG_RC"},
          {"LayerSimboli", "COLDRAW", "3"},            {"LayerFili", "COLFILI", "4"},
          {"LayerTesti", "COLTESTI", "1"},             {"SHEETPAD", "", "0"},
          {"LarghezzaFoglio", "XMAX", "420"},          {"AltezzaFoglio", "YMAX", "300"},
          {"ColRif", "LCOL", "20"},                    {"OffsetColonna", "XRIF", "10"},
          {"LarghezzaRiga", "LRIGA", "20"},            {"MargineSuperioreRiga", "YRIF", "270"},
          {"ZonaAusiliariaX", "XSCHFUNZ", "30"},       {"ZonaAusiliariaY", "YSCHFUNZ", "70"},
          {"ZonaAusiliariaW", "LSCHFUNZ", "350"},      {"ZonaAusiliariaH", "ASCHFUNZ", "190"},
          {"Posizioni", "POSCOL", "2"},
          {"NomeCartiglio", "NCART", "CART6"},         {"CartiglioX", "XCART", "415"},
          {"CartiglioY", "YCART", "5"},
          {"BORDER_LEFT", "", "5"},                    {"BORDER_RIGHT", "", "5"},
          {"BORDER_TOP", "", "5"},                     {"BORDER_BOTTOM", "", "20"},
          {"CEI1743V", "", "0"},
          {"TabellaRiassuntivaQuadro", "NTABRIA", "TAB_RIA"}, {"CartiglioFrontale", "NCARTFR", "TAB_FRO"},
          {"CartiglioCaviX", "XCARTCAVI", "7"},        {"CartiglioCaviY", "YCARTCAVI", "5"},
          {"CaviFoglio", "CAVI_FOGLIO", "FG_CAV1"},    {"CaviHeader", "CAVI_HEADER", "D_CAVO"},
          {"CaviRiga", "CAVI_RIGA", "R_CAVO"},         {"BLOCK_DESC_COL", "", "DESCC_TOP"},
          {"BLOCK_DESC_ROW", "", "DESCR_LEFT"}});
  WriteTitleBlockDefinition(w);
  w.Copy({{"TabellaLineeUtenze", "NBLKINT", "TAB_LU3"},   {"TabellaLineeUtenzeX", "XTABINT", "5"},
          {"TabellaLineeUtenzeY", "YTABINT", "24"},       {"TabellaLineeUtenzeDesc", "NBLCDESCINT", "DES_LU3"},
          {"TabellaLineeUtenzeDescY", "YDESTABINT", "150"}, {"TabellaTerre", "NBLCTABTRR", "TAB_TER"},
          {"TabellaTerreX", "XTABTRR", "30"},             {"TabellaTerreY", "YTABTRR", "81.5"},
          {"TabellaTerreDesc", "NBLCDESTRR", "DES_TER"},  {"TabellaTerreDescY", "YDESTABTRR", "120"},
          {"FiliAltezza", "ATSTFIL", "1.8"},              {"FiliOrizzontale", "NUM_FILO_ORIZ", "0"},
          {"FiliDistanza", "DISTSTFIL", "0.5"},           {"FiliPosizione", "POSTSTFIL", "S"},
          {"FiliPrefisso", "PRFTSTFIL", "*"},             {"FiliSeparatore", "SEPTSTFIL", "."},
          {"FiliTipo", "TNUM", "I"},                      {"FiliDisponibiliX", "XFILDISP", "385"},
          {"FiliDisponibiliY", "YFILDISP", "40"},
          {"Morsetto0", "NMORSSTD", "030202"},            {"Morsetto1", "NBLCMORS1", "030202V1"},
          {"Morsetto2", "NBLCMORS2", "030202V2"},         {"Morsetto3", "NBLCMORS3", "030202V3"},
          {"Morsetto4", "NBLCMORS4", "030202V4"},
          {"TOTALPAD", "", "0"},     {"WR_ARCS", "", "2"},        {"WR_SERIAL", "", "2.5"},
          {"TABLUDISPX", "", "0"},   {"TABLUDISPY", "", "0"},     {"TABLUDISPCOL", "", "0"},
          {"NBLKINT1", "", ""},      {"XTABINT1", "", ""},        {"YTABINT1", "", ""},
          {"NBLCDESCINT1", "", ""},  {"TABLUDISPX1", "", ""},     {"YDESTABINT1", "", ""},
          {"TABLUDISPCOL1", "", ""}, {"ORD_FILI", "", "0"},       {"ORD_MORS", "", "1"}});
  w.Copy(QStringLiteral("RICERCA"), QStringLiteral("DIST_MORS"), terminalSpacing);
  w.Copy({{"DIST_PIN", "", "2.5"},   {"PAD_WIRE", "", "0"},      {"VIN_CAV", "", "0"},
          {"NO_FILI_UNIF", "", "0"}, {"CART_PL1", "", "Cart_pl"}, {"CART_PL2", "", "Cart_pl1"},
          {"DOT_STD", "", "0"},      {"CEI_648", "", "1"},       {"NUM_648", "", "1"},
          {"SUP_648", "", "0"},      {"NBR_HOTEL", "", "0"},     {"DC_SECTION", "", "0"},
          {"DC_DIAMETER", "", "20"}, {"DC_LAYER", "", ""},       {"DC_SCALE", "", "1"},
          {"LINGUA", "", ""},        {"WIRE_USER", "", ""},      {"NUM_PHASES", "", "0"},
          {"NUM_PHASES_LEVELS", "", "0"}, {"NUM_PHASES_WITH_AUTO_CONSTRS", "", "0"},
          {"WIRE_NOTIFY_LEVELS", "", ""}, {"CONSTR_LEVEL", "", "0"}, {"ORD_BY_DWG", "", "0"},
          {"CONNECTOR_SEPARATOR", "", ""}, {"WIRE_GLOBAL_SIGNALS", "", ""}, {"WIRE_GLOBAL_SIGN_EX", "", ""},
          {"WIRE_BUS_GLOBAL_SIGNALS", "", "0"}, {"TAG_AREA", "", ""}, {"TAG_SYSTEM", "", ""},
          {"ALPHALEVELS", "", "0"}});
  WriteLanguages(w);
  w.Copy({{"USEUBIFUN", "", "0"}, {"USESHEETUBIFUN", "", "0"}, {"ENABLEMARKFORPLANT", "", "0"},
          {"CEIEN61082", "", "0"}, {"STILETSTFIL", "", "ALT0"}, {"FATTTSTFIL", "", "0.8"}});
  WriteOffsets(w);
  static const char* const standardHeights[5] = {"0.0", "0.3", "1.2", "2.0", "2.7"};
  for (int i = 0; i < 5; ++i) w.Copy(QString::asprintf("H_STD%d", i), QLatin1String(standardHeights[i]));
  w.Copy({{"TABLESET", "", ""}, {"NUMERASEZIONI", "", "1"}, {"MarkProfile", "", "*"},
          {"CodCosProfile", "", ""}, {"DICT_INDEX", "", ""}, {"TRAD_PROFILE", "", ""},
          {"BoxUbicUpdateModeUbic", "", "0"}, {"BoxUbicUpdateModeFunz", "", "0"}, {"BoxUbicHideMode", "", "0"},
          {"BoxUbicUpdateSymbolsAfterCmd", "", "1"}, {"BoxUbicUpdateSymbolsWithUserRequest", "", "1"},
          {"BoxUbicColorUbic", "", "2"}, {"BoxUbicColorFunz", "", "2"}, {"BoxUbicLineStyle", "", "HIDDEN"},
          {"BoxUbicTextStyle", "", "ALT0"}, {"BoxUbicTextHeight", "", "2.0"}, {"CANAL_LIMIT", "", ""},
          {"TUBE_RATIO", "", ""}, {"ATTR_MODE", "", "1"}, {"SectionMin", "", "0.5"}, {"SectionMax", "", "160"},
          {"PenWidthMin", "", "0.01"}, {"PenWidthMax", "", "2.5"}, {"BUSBAR_LT", "", "BUSBAR1"}});
  WriteWireSectionProfile(w);
  WriteFixedValues(w);
}

}  // namespace engine

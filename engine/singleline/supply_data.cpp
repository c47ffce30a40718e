// Supply data of a single-line run.
#include "engine/singleline/supply_data.h"

#include "engine/env/drawing_save.h"
#include "engine/objects/block_attributes.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/util/file_paths.h"
#include "engine/util/named_dictionaries.h"
#include "engine/util/text_format.h"
#include "engine/vars/job_title_data.h"

#include "platform/drawkit/dk_objects.h"

#include <cmath>

namespace engine {
namespace {

const QString kGlobal = QStringLiteral("Dati globali");

// The ini beside the supply/load table, open for the life of the object (nothing open
// without a path or the service: every key then takes its default).
struct TSupplyIni {
  explicit TSupplyIni(const QString& path) {
    if (!path.isEmpty()) ini.Open(path);
  }
  QString Text(const QString& section, const QString& key, const QString& defaultValue, int chars = 255) {
    return ini.ReadString(section, key, defaultValue).left(chars);
  }
  // As in the run settings, the default covers a missing key only; a text without a leading number
  // gives 0.
  double Number(const QString& section, const QString& key, double defaultValue) {
    const std::optional<QString> value = ini.Read(section, key);
    return value ? SettingNumber(*value) : defaultValue;
  }
  TUpeIniFile ini;
};

// The title string of a type text, with its type.
QString TypeTitle(const QString& typeText, int32_t& type) {
  // The match is exact, including case. Medium and high voltage share type 1 and differ only in
  // their title, and a text outside this list becomes type 2.
  static const struct {
    const char* text;
    int32_t type;
    const char* title;
  } kTypes[] = {{"BASSA TENSIONE", 0, "Fornitura BT"},
                {"MEDIA TENSIONE", 1, "Media tensione"},
                {"ALTA TENSIONE", 1, "Alta tensione"},
                {"CORRENTE CONTINUA", 3, "Corrente continua"}};
  for (const auto& t : kTypes) {
    if (typeText == QLatin1String(t.text)) {
      type = t.type;
      return QString::fromLatin1(t.title);
    }
  }
  type = 2;
  return QStringLiteral("Impedenza nota");
}

}  // namespace

QString UpeIniPath(const QString& upeFile) {
  const qsizetype separator = std::max(upeFile.lastIndexOf(u'\\'), upeFile.lastIndexOf(u'/'));
  const qsizetype dot = upeFile.lastIndexOf(u'.');
  // A dot before the last separator belongs to a folder name. "C:\jobs\plant.upe" becomes
  // "C:\jobs\plant.ini", while "C:\jobs.v2\plant" keeps its whole text and gets ".ini" appended.
  if (dot < 0 || dot < separator) return upeFile + QStringLiteral(".ini");
  return upeFile.left(dot) + QStringLiteral(".ini");
}

QString SupplyKey(int index, const QString& key) {
  // Index 0 uses the bare key: "V2" stays "V2" for the first supply and becomes "F2_V2" for index
  // 2.
  return index > 0 ? QStringLiteral("F%1_").arg(index) + key : key;
}

void ReadCountryAndSlaveKeys(TSupplyRun& run, const QString& upeFile) {
  run.UpeFile = upeFile;
  run.IniPath = upeFile.isEmpty() ? QString() : UpeIniPath(upeFile);
  // The old values are cleared before the read, so a run without an ini ends with country 0 and no
  // upstream texts.
  run.Country = 0;
  run.UpstreamLoad.clear();
  run.UpstreamTag.clear();
  TSupplyIni ini(run.IniPath);
  run.Country = int32_t(ini.Number(QStringLiteral("StandardIEC"), QStringLiteral("ID_Country"), 0));
  run.UpstreamLoad = ini.Text(QStringLiteral("Slave0"), QStringLiteral("RAG_UTE_OUT"), QString(), 127);
  // A non-empty upstream load is what makes the project a slave; ReadSupplyData later takes its
  // title and extra currents from that.
  run.Slave = !run.UpstreamLoad.isEmpty();
  if (run.Slave) run.UpstreamTag = ini.Text(QStringLiteral("Slave0"), QStringLiteral("SIG_UTE_OUT"), QString(), 127);
}

int FindSupplyIndex(const TSupplyRun& run, int number) {
  if (run.IniPath.isEmpty()) return 0;
  TSupplyIni ini(run.IniPath);
  // A file without the count is taken to hold one supply.
  const int count = int(ini.Number(kGlobal, QStringLiteral("NumForniture"), 1));
  // At most 1000 entries are searched, whatever count the file gives. With NumFornitura 1 and
  // F1_NumFornitura 4, number 4 returns index 1 and number 9 returns 0, the same result as a match
  // on the first supply.
  for (int i = 0; i < count && i < 1000; ++i)
    if (ini.Number(kGlobal, SupplyKey(i, QStringLiteral("NumFornitura")), -1) == number) return i;
  return 0;
}

void ReadSupplyData(TSupplyRun& run, int index) {
  TSupplyData& s = run.Supply;
  // Starting from a fresh record keeps values of the previously read supply out of this one.
  s = TSupplyData();
  s.Index = index;
  TSupplyIni ini(run.IniPath);
  const auto key = [index](const char* name) { return SupplyKey(index, QString::fromLatin1(name)); };
  const auto number = [&](const char* name, double defaultValue) { return ini.Number(kGlobal, key(name), defaultValue); };
  s.TypeText = ini.Text(kGlobal, key("Tipo fornitura"), QStringLiteral("Fornitura BT"), 127);
  s.Title = TypeTitle(s.TypeText, s.Type);
  // The earthing system is read for low voltage only; other types keep 0 and an empty text. A code
  // outside 0 to 2 is kept as a number but gets no text.
  if (s.Type == 0) {
    s.EarthingSystem = int32_t(number("SistemaFornitura", 0));
    static const char* const kSystems[] = {"TT", "TN", "IT"};
    if (s.EarthingSystem >= 0 && s.EarthingSystem <= 2) s.EarthingSystemText = QString::fromLatin1(kSystems[s.EarthingSystem]);
  }
  const QString name = ini.Text(kGlobal, key("NomeFornitura"), QString(), 255);
  // A name in the file replaces the title derived from the type; for a slave project the upstream
  // tag replaces both further down.
  if (!name.isEmpty()) s.Title = name;
  s.Frequency = number("FrequenzaF", 50);
  s.IccTri = number("IccTri", 0);
  s.IccFt = number("IccFt", 0);
  s.Ictof = number("Ictof", 0);
  s.V2 = number("V2", 0);
  s.IctofK1 = number("Ictof_K1", 0);
  s.SinglePhase = number("bFornituraMonofase", 0) != 0;
  const std::pair<const char*, double*> values[] = {{"Vmtf", &s.Vmtf}, {"Rd", &s.Rd}, {"Xd", &s.Xd}, {"R0", &s.R0},
                                                    {"X0", &s.X0}, {"RTImpianto", &s.RTImpianto},
                                                    {"XTImpianto", &s.XTImpianto}, {"Pnom", &s.Pnom},
                                                    {"Cosf", &s.Cosf}, {"Ib", &s.Ib}};
  for (const auto& [field, slot] : values) *slot = number(field, 0);
  if (s.SinglePhase) {
    // A single-phase supply has its voltage divided by 1.732 and rounded, so 400 becomes 231. Its
    // Ictof_K1 current takes the place of the three-phase one. Both values must have been read
    // before this step, and the drawing variables and block attributes then show the converted
    // figures.
    s.V2 = std::round(s.V2 / 1.732);
    s.IccTri = s.IctofK1;
  }
  // Taken from the text because the type number cannot tell: a generator falls under type 2
  // together with the known impedances.
  s.Generator = s.TypeText == QLatin1String("GENERATORE");
  if (run.Slave) {
    s.Title = run.UpstreamTag;
    const QString local = QStringLiteral("MultiProjectLocal");
    s.IkPer = ini.Number(local, QStringLiteral("Ik_Per"), 0);
    s.Ik1nePer = ini.Number(local, QStringLiteral("Ik1ne_Per"), 0);
    s.Ik1pePer = ini.Number(local, QStringLiteral("Ik1pe_Per"), 0);
  }
  // Present only when the ini was read: a supply whose file (or the library reading it) is
  // missing has no data, which is what the supply line tells by its plain "Fornitura" tag.
  s.Present = ini.ini.IsOpen();
}

void StoreSupplyDrawingVars(const QString& iniPath, const TSupplyData& supply) {
  dk::DkDictionary* dictionary = GetNamedDictionary(kSupplyDictionary, true);
  if (!dictionary) return;
  // The entries below need the dictionary open for writing; the matching downgrade at the end
  // gives that up again, so a new early return between the two would have to do the same.
  dictionary->upgradeOpen();
  const std::pair<const char*, QString> entries[] = {
      {"Fornitura", FormatFixed(supply.Type)},
      {"Sistema", FormatFixed(supply.EarthingSystem)},
      {"SistemaStr", supply.EarthingSystemText},
      {"tip_for", supply.TypeText},
      {"des_for", supply.Title},
      {"FrequenzaF", FormatFixed(supply.Frequency)},
      {"IccTri", FormatFixed(supply.IccTri)},
      {"IccFt", FormatFixed(supply.IccFt)},
      {"V2", FormatFixed(supply.V2)},
      {"Vmtf", FormatFixed(supply.Vmtf)},
      {"Rd", FormatFixed(supply.Rd)},
      {"Xd", FormatFixed(supply.Xd)},
      {"R0", FormatFixed(supply.R0)},
      {"X0", FormatFixed(supply.X0)}};
  for (const auto& [key, text] : entries) SetXrecordString(dictionary, QString::fromLatin1(key), text);
  // No supply data fills the transformer and generator entries: they stay zero.
  for (const char* key : {"pot_tr1", "per_tr1", "zcc_z01", "col_tr1", "pot_tr2", "per_tr2", "zcc_z02", "col_tr2", "pot_cto"})
    SetXrecordString(dictionary, QString::fromLatin1(key), FormatFixed(0));
  for (const char* key : {"sig_uno", "pro_neu"}) SetXrecordString(dictionary, QString::fromLatin1(key), QString());
  // Despite its key, this entry holds the path handed in as iniPath, made relative to the current
  // drawing's file.
  SetXrecordString(dictionary, QStringLiteral("UpeFileName"), MakeRelativePath(iniPath, CurrentDrawingFileName()));
  dictionary->downgradeOpen();
}

int WriteSupplyBlockAttributes(const TSupplyRun& run, const dk::DkObjectId& block) {
  const TSupplyData& s = run.Supply;
  SetBlockAttributes(block, {{QStringLiteral("SIGUTE"), s.Title},
                             {QStringLiteral("DENOM"), QString()},
                             {QStringLiteral("ICCTRI"), FormatValueWithUnit(s.IccTri, QString())},
                             {QStringLiteral("ICCF-T"), FormatValueWithUnit(s.IccFt, QString())}});
  if (!run.IniPath.isEmpty()) {
    TSupplyIni ini(run.IniPath);
    // The handle is stored as upper-case hexadecimal, 6719 as "1A3F", under the key of the supply
    // read last. Without an ini path the block still gets its attributes, but no link back to it
    // is written.
    ini.ini.WriteString(kGlobal, SupplyKey(s.Index, QStringLiteral("TableId")), QString::number(block.handle, 16).toUpper());
  }
  // The supply's block is a descriptive table too: its short texts are not stretched either.
  NormalizeFitAttributes(block);
  return 5100;
}

}  // namespace engine

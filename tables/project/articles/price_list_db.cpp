// The price-list database: table set, chapter tree and cost-analysis consistency.
#include "tables/project/articles/price_list_db.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <iterator>

#include "common/files/path_routines.h"
#include "common/forms/owner_window.h"
#include "common/forms/progress_form.h"
#include "common/modules/common_dialogs.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/text/float_format.h"
#include "common/text/string_lists.h"
#include "common/text/text_routines.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

namespace qn {

namespace {

const QString kTag01 = QStringLiteral("TAG01");
const QString kTag03 = QStringLiteral("TAG03");

QString Pad50(const QString& code) { return PadRight(code.left(kCodVocWidth), kCodVocWidth); }

QString RootOrCommon(const QString& path) { return path.isEmpty() ? Paths().CommonDir : path; }

enum Table { T110, T111, T196, T170, T180, T140 };

template <int N>
void CopyToBufferArray(char16_t (&buffer)[N], const QString& text) {
  CopyToBuffer(buffer, N, text);
}

// The hourglass for the life of the object.
struct TCursorWait {
  TCursorWait() { ScreenCursor().SetHourGlass(); }
  ~TCursorWait() { ScreenCursor().SetDefault(); }
};

void SetupDelimited(TStringList& list) {
  list.SetDelimiter(u';');
  list.SetStrictDelimiter(true);
}

}  // namespace

// ---- TOptions ----

namespace {

template <typename T>
struct OptionValue {
  const char* name;
  T TOptions::*field;
  T defaultValue;
};

// The registry values of the options (under the options' key), each with its default.
const OptionValue<bool> kBoolValues[] = {
    {"DBGridShowImage", &TOptions::FDBGridShowImage, true},
    {"DBGridColumns", &TOptions::FDBGridColumns, true},
    {"ItemDetails", &TOptions::FItemDetails, true},
    {"ParentNodes", &TOptions::FParentNodes, true},
    {"ShowExtension", &TOptions::FShowExtension, false},
    {"ShowItem", &TOptions::FShowItem, false},
    {"ExtendExtension", &TOptions::FExtendExtension, false},
    {"BlockExport", &TOptions::FBlockExport, false},
    {"AskIfLevelsChange", &TOptions::FAskIfLevelsChange, true},
    {"InsertExt", &TOptions::FInsertExt, true},
    {"CalculateItemPrice", &TOptions::FCalculateItemPrice, true},
    {"AutomaticColumnSize", &TOptions::FAutomaticColumnSize, false},
    {"RipristinoVarianti", &TOptions::FRipristinoVarianti, true},
    {"ManodoperaCollegata", &TOptions::FManodoperaCollegata, false},
    {"AutoScroll", &TOptions::FAutoScroll, false},
    {"SpellCheckDescription", &TOptions::FSpellCheckDescription, false},
    {"FPreferiti", &TOptions::FPreferiti, false},
    {"ExportDescMerged", &TOptions::FExportDescMerged, true},
    {"ParentNodesAll", &TOptions::FParentNodesAll, true},
    {"FCerca", &TOptions::FCerca, false},
    {"FNoteAnalisi", &TOptions::FNoteAnalisi, true},
    {"FQnCellListAutoEdit", &TOptions::FQnCellListAutoEdit, false},
    {"NascondiCapitoli", &TOptions::FNascondiCapitoli, false},
};

const OptionValue<qint32> kIntValues[] = {
    {"PanelTreeViewFindWidth", &TOptions::FPanelTreeViewFindWidth, 250},
    {"PanelEditHeight", &TOptions::FPanelEditHeight, 300},
    {"EditItem", &TOptions::FEditItem, 0},
    {"PanelImageHeight", &TOptions::FPanelImageHeight, 50},
    {"PanelImageExtWidth", &TOptions::FPanelImageExtWidth, 100},
    {"ExtLevelCount", &TOptions::FExtLevelCount, 1},
    {"UseExportModel", &TOptions::FUseExportModel, 0},
    {"TimeEdit", &TOptions::FTimeEdit, 0},
    {"TimeDisplay", &TOptions::FTimeDisplay, 1},
    {"SpellCheckSelection", &TOptions::FSpellCheckSelection, 0},
    {"ActionExtIndex", &TOptions::FActionExtIndex, 0},
    {"ActionAnalisiIndex", &TOptions::FActionAnalisiIndex, 0},
    {"TipoSconto", &TOptions::FTipoSconto, 1},
    {"QnCellListExpandAll", &TOptions::FQnCellListExpandAll, 0},
    {"QnCellListBlankItem", &TOptions::FQnCellListBlankItem, 5},
    {"QnCellListBlankLevel", &TOptions::FQnCellListBlankLevel, 10},
    {"FQnCellListRichViewHeight", &TOptions::FQnCellListRichViewHeight, 200},
    {"FQnCellListRichViewHeightEsteso", &TOptions::FQnCellListRichViewHeightEsteso, 50},
    {"ParentNodesNumber", &TOptions::FParentNodesNumber, 1},
    {"FPanelNoteAnalisiHeight", &TOptions::FPanelNoteAnalisiHeight, 100},
    {"DBGridMode", &TOptions::FDbGridMode, 1},
};

// The form's place, written only for a form that was shown (a width other than 0).
const OptionValue<qint32> kFormValues[] = {
    {"FormLeft", &TOptions::FFormLeft, 0},
    {"FormHeight", &TOptions::FFormHeight, 480},
    {"FormTop", &TOptions::FFormTop, 0},
    {"FormWidth", &TOptions::FFormWidth, 640},
};

const OptionValue<QString> kStringValues[] = {
    {"ExportFields", &TOptions::FExportFields, QStringLiteral("0|1|2|3|6|")},
    {"ExportModels", &TOptions::FExportModels, QStringLiteral("Tabella")},
    {"AnalisiCostiColsWidth", &TOptions::FAnalisiCostiColsWidth, QString()},
};

const OptionValue<double> kFloatValues[] = {
    {"Utili", &TOptions::FUtili, 10},
    {"Spese", &TOptions::FSpese, 15},
};

// The grid flags in the order GridFields holds them.
bool TOptions::*const kGridFlags[] = {
    &TOptions::FPrezzo1,   &TOptions::FPrezzo2,   &TOptions::FPrezzo3,          &TOptions::FPrezzo4,
    &TOptions::FPrezzo5,   &TOptions::FTempo,     &TOptions::FDescrizioneSuccinta, &TOptions::FIncMan,
    &TOptions::FIncSic,    &TOptions::FIncSpese,  &TOptions::FIncUtili,         &TOptions::FDataPrezzo,
    &TOptions::FDescrizioneBreve, &TOptions::FDescrizioneEstesa,
};

const QString kWork = QStringLiteral("Work");

QString Name(const char* name) { return QString::fromLatin1(name); }

}  // namespace

TOptions::TOptions(const QString& regName, const QString& iniName) : FRegName(regName), FLocalFileIni(iniName) {
  FRoundImporti.FTPrezzo = TPrezzo::tpImporto;
  LoadAll(QString(), QString());
}

TOptions::~TOptions() { SaveToReg(FRegName); }

void TOptions::LoadAll(const QString& reg, const QString& iniName) {
  LoadFromRegistry(reg.isEmpty() ? FRegName : reg);
  LoadFromFile(iniName.isEmpty() ? FLocalFileIni : iniName);
}

void TOptions::SaveAll(const QString& reg, const QString& iniName) {
  SaveToReg(reg.isEmpty() ? FRegName : reg);
  SaveToFile(iniName.isEmpty() ? FLocalFileIni : iniName);
}

void TOptions::LoadFromRegistry(const QString& reg) {
  if (reg.isEmpty()) return;
  FRegName = reg;
  PriceRoundingDefaults(FRoundPrezzi);
  PriceRoundingDefaults(FRoundImporti);
  for (const auto& v : kBoolValues) this->*v.field = RegReadBool(reg, Name(v.name), v.defaultValue);
  for (const auto& v : kIntValues) this->*v.field = RegReadInt(reg, Name(v.name), v.defaultValue, true);
  for (const auto& v : kFormValues) this->*v.field = RegReadInt(reg, Name(v.name), v.defaultValue, true);
  for (const auto& v : kStringValues) this->*v.field = RegReadStr(reg, Name(v.name), v.defaultValue, true);
  for (const auto& v : kFloatValues) this->*v.field = RegReadFloat(reg, Name(v.name), v.defaultValue);
  // An off-screen place from an older session starts at the edge.
  FFormLeft = std::max(FFormLeft, 0);
  FFormTop = std::max(FFormTop, 0);
  FFiltroPer = RegReadInt(reg, QStringLiteral("FilterBy"), 0, true);
  FStructuredCode = RegReadBool(reg, QStringLiteral("StructuredCode"), true);
  FSetGridFilter = true;
  SetGridFields(RegReadStr(reg, QStringLiteral("GridFields"), GridFields(), true));
}

void TOptions::SaveToReg(const QString& reg) {
  const QString key = reg.isEmpty() ? FRegName : reg;
  if (key.isEmpty()) return;
  for (const auto& v : kBoolValues) RegWriteBool(key, Name(v.name), this->*v.field);
  for (const auto& v : kIntValues) RegWriteInt(key, Name(v.name), this->*v.field);
  if (FFormWidth != 0)
    for (const auto& v : kFormValues) RegWriteInt(key, Name(v.name), this->*v.field);
  for (const auto& v : kStringValues) RegWriteStr(key, Name(v.name), this->*v.field);
  for (const auto& v : kFloatValues) RegWriteFloat(key, Name(v.name), this->*v.field);
  RegWriteStr(key, QStringLiteral("GridFields"), GridFields());
}

void TOptions::LoadFromFile(const QString& iniName) {
  if (iniName.isEmpty()) return;
  FLocalFileIni = iniName;
  QDir().mkpath(QFileInfo(iniName).absolutePath());
  win::TMemIniFile ini(iniName);
  // An empty separator keeps the default.
  const QString separator = ini.ReadString(kWork, QStringLiteral("LevelSeparator"), QStringLiteral("."));
  FLevelSeparator = separator.isEmpty() ? QLatin1Char('.') : separator.at(0);
  FStructuredCode = ini.ReadBool(kWork, QStringLiteral("StructuredCode"),
                                 FRegName.isEmpty() ? true : RegReadBool(FRegName, QStringLiteral("StructuredCode"), true));
  FFiltroPer = ini.ReadInteger(kWork, QStringLiteral("FilterBy"),
                               FRegName.isEmpty() ? 0 : RegReadInt(FRegName, QStringLiteral("FilterBy"), 0, true));
  FIncidenzaManodoperaTotale = ini.ReadBool(kWork, QStringLiteral("IncidenzaManodoperaTotale"), true);
  FIncidenzaSicurezzaTotale = ini.ReadBool(kWork, QStringLiteral("IncidenzaSicurezzaTotale"), true);
  Valuta1.LoadFromFileIni(ini);
  Valuta2.LoadFromFileIni(ini);
  FRoundPrezzi.LoadFromFile(ini, TPrezzo::tpPrezzo);
  FRoundImporti.LoadFromFile(ini, TPrezzo::tpImporto);
}

void TOptions::SaveToFile(const QString& iniName) {
  const QString name = iniName.isEmpty() ? FLocalFileIni : iniName;
  if (name.isEmpty() || !QFileInfo(QFileInfo(name).absolutePath()).isDir()) return;
  win::TMemIniFile ini(name);
  ini.WriteString(kWork, QStringLiteral("LevelSeparator"), QString(FLevelSeparator));
  ini.WriteBool(kWork, QStringLiteral("StructuredCode"), FStructuredCode);
  ini.WriteInteger(kWork, QStringLiteral("FilterBy"), FFiltroPer);
  ini.WriteBool(kWork, QStringLiteral("IncidenzaManodoperaTotale"), FIncidenzaManodoperaTotale);
  ini.WriteBool(kWork, QStringLiteral("IncidenzaSicurezzaTotale"), FIncidenzaSicurezzaTotale);
  Valuta1.SaveToFileIni(ini);
  Valuta2.SaveToFileIni(ini);
  FRoundPrezzi.SaveToFile(ini, TPrezzo::tpPrezzo);
  FRoundImporti.SaveToFile(ini, TPrezzo::tpImporto);
  ini.UpdateFile();
}

QString TOptions::getExportModel() const {
  if (FUseExportModel == 0)
    return Paths().LocalCommonDir + QStringLiteral("/Template/") + ResourceText("Tabella") + QStringLiteral(".htm");
  const QStringList models = FExportModels.split(QLatin1Char('|'));
  // A number that names no item, a negative one from the registry too, takes the last.
  const bool listed = FUseExportModel > 0 && FUseExportModel < models.size();
  const QString model = listed ? models.at(FUseExportModel) : models.last();
  return Paths().CommonDir + QStringLiteral("/Template/") + model + QStringLiteral(".htm");
}

void TOptions::LoadFieldNamePercent(const TGridColumnsLayout& Grid, double (&Percent)[101]) const {
  if (!FAutomaticColumnSize) return;
  // The indicator column is 11 pixels wide; every column, shown or not, counts its line.
  constexpr int kIndicatorWidth = 11;
  const int line = Grid.ColLines ? 1 : 0;
  double sum = 0;
  for (const TGridColumnsLayout::Column& column : Grid.Columns) {
    if (column.Visible) sum += column.Width;
    sum += line;
  }
  if (Grid.Indicator) sum += kIndicatorWidth;
  if (sum == 0) return;
  const size_t count = std::min<size_t>(Grid.Columns.size(), std::size(Percent) - 1);
  for (size_t i = 0; i < count; ++i)
    if (Grid.Columns[i].Visible) Percent[i + 1] = (Grid.Columns[i].Width + line) / sum;
}

QString TOptions::GridFields() const {
  QStringList items;
  for (bool TOptions::*flag : kGridFlags) items << QString(this->*flag ? QLatin1Char('1') : QLatin1Char('0'));
  return items.join(QLatin1Char(';'));
}

void TOptions::SetGridFields(const QString& text) {
  const bool all = text.isEmpty() || text.contains(QLatin1Char('|'));
  const QStringList items = text.split(QLatin1Char(';'));
  for (int i = 0; i < static_cast<int>(std::size(kGridFlags)); ++i)
    this->*kGridFlags[i] = all || i >= items.size() || items.at(i) == QLatin1String("1");
}

void TOptions::SetQnCellListRichViewHeight(int value) {
  if (value >= 50 && value <= 300) FQnCellListRichViewHeight = value;
}

// ---- Percentage rows ----

TElemAnalisiImporto::TElemAnalisiImporto() { SetupDelimited(FParziali); }

TElemAnalisiImportoList::TElemAnalisiImportoList() {
  SetupDelimited(FMateriali);
  SetupDelimited(FManodopere);
}

void TElemAnalisiImportoList::Clear() {
  FMateriali.Clear();
  FManodopere.Clear();
  FItems.clear();
}

TElemAnalisiImporto* TElemAnalisiImportoList::Add() {
  FItems.push_back(std::make_unique<TElemAnalisiImporto>());
  return FItems.back().get();
}

TElemAnalisiImporto* TElemAnalisiImportoList::Find(const QString& codice) const {
  for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
    if ((*it)->Codice == codice) return it->get();
  return nullptr;
}

QString TElemAnalisiImportoList::Legenda() const {
  QString text;
  for (const auto& item : FItems) {
    const TStringList* codes = nullptr;
    if (item->IsPercentualeTipo) {
      if (item->IsMateriale) codes = &FMateriali;
      if (item->IsManodopere) codes = &FManodopere;
    }
    if (item->IsPercentualePrecedenti) codes = &item->FParziali;
    if (!codes) continue;
    const QString intro = codes->Count() == 1 ? QStringLiteral("calcolato su:") : QStringLiteral("calcolato sulla somma di:");
    // No page setup gives a report-title language yet: the texts stay as they are.
    const QString translated = TranslateText(QStringLiteral("Detail"), intro, 0);
    QString list = codes->DelimitedText();
    list.replace(codes->Delimiter(), QStringLiteral(" + "));
    const QString perc =
        FormatFloat(QStringLiteral("0.##"), item->Perc, FormatSettings().DecimalSeparator, FormatSettings().ThousandSeparator) +
        u'%';
    text += QStringLiteral("\r\n") + QStringLiteral("%1 (%2) %3 %4").arg(item->Codice, perc, translated, list);
  }
  return text;
}

// ---- TPriceLstDb ----

TPriceLstDb::TPriceLstDb(const QString& path, const QString& priceListName)
    : FPriceListName(priceListName), FArticoliPercentuali(std::make_unique<TElemAnalisiImportoList>()) {
  FPath = RootOrCommon(path);
  // The list's own ini is read when the list opens: loading it makes its folder, which a
  // list that is not there must not get.
  FOption = std::make_unique<TOptions>(kPricebookKey, QString());
}

TPriceLstDb::~TPriceLstDb() {
  FArticoliPercentuali.reset();
  FOption.reset();
  CloseDb();
}

bool TPriceLstDb::Folder(QString& folder) const { return PriceListFolder(FPath, FPriceListName, folder); }

QString TPriceLstDb::IniName() const {
  QString folder;
  if (!Folder(folder)) return QString();
  return folder + QStringLiteral("/db110.ini");
}

void TPriceLstDb::SetPriceListName(const QString& name) {
  if (name == FPriceListName) return;
  CloseDb();
  FPriceListName = name;
}

bool TPriceLstDb::MayOpen() const {
  QString folder;
  if (!Folder(folder)) return false;
  if (!FMustExist) return true;
  return QFileInfo(folder).isDir() && QFileInfo::exists(folder + QStringLiteral("/db110.dbf"));
}

bool TPriceLstDb::OpenOne(int which) {
  if (!MayOpen()) return false;
  bool ok = false;
  switch (which) {
    case T110:
      if (Db110Data) return true;
      ok = d4open_db110_ex(Db110Data, Db110Index, FPriceListName, FPath);
      if (ok) {
        DbfSelectTag(Db110Data, kTag01);
        Db110DataClone = d4openClone(Db110Data);
        if (Db110DataClone) DbfSelectTag(Db110DataClone, kTag01);
        ok = Db110DataClone != nullptr;
      }
      return ok;
    case T111:
      if (Db111Data) return true;
      ok = qn::OpenDb111(Db111Data, Db111Index, FPriceListName, FPath, 0);
      if (ok) DbfSelectTag(Db111Data, kTag01);
      return ok;
    case T196:
      if (Db196Data) return true;
      ok = d4open_db196(Db196Data, Db196Index, FPriceListName, FPath, 0);
      if (ok) DbfSelectTag(Db196Data, kTag01);
      return ok;
    case T170:
      if (Db170Data) return true;
      ok = qn::OpenDb170(Db170Data, Db170Index, FPriceListName, FPath, 0);
      if (ok) DbfSelectTag(Db170Data, kTag01);
      return ok;
    case T180:
      if (Db180Data) return true;
      ok = qn::OpenDb180(Db180Data, Db180Index, FPriceListName, FPath, 0);
      if (ok) DbfSelectTag(Db180Data, kTag01);
      return ok;
    case T140:
      if (Db140Data) return true;
      ok = qn::OpenDb140(Db140Data, Db140Index, FPriceListName, FPath, 0);
      if (ok) DbfSelectTag(Db140Data, kTag01);
      return ok;
  }
  return false;
}

bool TPriceLstDb::AllOpen() const {
  return Db110Data && Db110DataClone && Db111Data && Db196Data && Db170Data && Db180Data && Db140Data;
}

bool TPriceLstDb::OpenDb(const QString& priceListName) {
  if (!priceListName.isEmpty()) FPriceListName = priceListName;
  // A set opened one table at a time is completed rather than taken as whole.
  if (FOpened && AllOpen()) return true;
  bool ok = true;
  for (int which : {T110, T111, T196, T170, T180, T140})
    if (!OpenOne(which)) {
      ok = false;
      break;
    }
  if (!ok) {
    FOpened = true;  // so that CloseDb closes what did open
    CloseDb();
  }
  // The options are reloaded either way; the ini of a list whose folder is not there is not
  // read, since reading it would make the folder.
  QString folder;
  const bool hasFolder = Folder(folder) && QFileInfo(folder).isDir();
  FOption->LoadAll(kPricebookKey, hasFolder ? IniName() : QString());
  FOpened = ok;
  return ok;
}

DBDATA TPriceLstDb::OpenDb110(const QString& priceListName) {
  if (!priceListName.isEmpty()) FPriceListName = priceListName;
  if (FOpened) return Db110Data;
  if (!OpenOne(T110)) {
    DbfClose(Db110DataClone);
    DbfClose(Db110Data, Db110Index);
    return nullptr;
  }
  FOpened = true;
  return Db110Data;
}

#define QN_SINGLE_OPENER(NAME, WHICH, HANDLE, INDEX)                  \
  DBDATA TPriceLstDb::NAME(const QString& priceListName) {            \
    if (!priceListName.isEmpty()) FPriceListName = priceListName;     \
    if (FOpened) return HANDLE;                                       \
    if (!OpenOne(WHICH)) {                                            \
      DbfClose(HANDLE, INDEX);                                        \
      return nullptr;                                                 \
    }                                                                 \
    FOpened = true;                                                   \
    return HANDLE;                                                    \
  }
QN_SINGLE_OPENER(OpenDb111, T111, Db111Data, Db111Index)
QN_SINGLE_OPENER(OpenDb170, T170, Db170Data, Db170Index)
QN_SINGLE_OPENER(OpenDb180, T180, Db180Data, Db180Index)
QN_SINGLE_OPENER(OpenDb196, T196, Db196Data, Db196Index)
#undef QN_SINGLE_OPENER

void TPriceLstDb::CloseDb() {
  if (!FOpened) return;
  DbfClose(Db110DataClone);
  DbfClose(Db110Data, Db110Index);
  DbfClose(Db111Data, Db111Index);
  DbfClose(Db196Data, Db196Index);
  DbfClose(Db170Data, Db170Index);
  DbfClose(Db180Data, Db180Index);
  DbfClose(Db140Data, Db140Index);
  FOpened = false;
}

void TPriceLstDb::DeleteAll(DBDATA table, const QString& tag, const QString& code) {
  if (!table) return;
  DbfSelectTag(table, tag);
  const QString key = Pad50(code);
  while (DbfSeek(table, key) == 0) d4delete(table);
  DbfFlushUnlock(table);
}

void TPriceLstDb::EliminaAnalisiCosti(const QString& codVoc) { DeleteAll(Db196Data, kTag01, codVoc); }
void TPriceLstDb::EliminaBlocchiAssociati(const QString& codVoc) { DeleteAll(Db111Data, kTag01, codVoc); }
void TPriceLstDb::EliminaDistintaAssieme(const QString& codVoc) { DeleteAll(Db180Data, kTag01, codVoc); }
void TPriceLstDb::EliminaVoceAnalisi(const QString& codVoc) { DeleteAll(Db196Data, kTag03, codVoc); }

bool TPriceLstDb::EsisteAnalisi(const QString& codVoc) {
  if (!Db196Data) return false;
  DbfSelectTag(Db196Data, kTag01);
  return DbfSeek(Db196Data, Pad50(codVoc)) == 0;
}

int TPriceLstDb::CheckLevelChange(const QString& codVoc) {
  const int recNo = d4recNo(Db110Data);
  DbfSelectTag(Db110Data, kTag01);
  int answer = 0;
  const QString key = Pad50(codVoc);
  if (DbfSeek(Db110Data, key) == 0) {
    const QString flg = DbfGetStr(Db110Data, QStringLiteral("FLG_VOC"));
    if (flg == QLatin1String("1")) {
      DbfSelectTag(Db110Data, kTag03);
      if (DbfSeek(Db110Data, key) == 0) answer = 3;
      DbfSelectTag(Db110Data, kTag01);
    } else if (flg == QLatin1String("0") && EsisteAnalisi(codVoc)) {
      answer = 1;
    }
  }
  if (recNo > 0) d4go(Db110Data, recNo);
  if (answer == 3)
    AppMessageBox(ResourceText(QStringLiteral("Impossibile convertire il capitolo %s perchè contiene altre voci o capitoli."))
                      .replace(QStringLiteral("%s"), codVoc),
                  win::MB_ICONWARNING | win::MB_OK, HandleDll());
  else if (answer == 1)
    AppMessageBox(ResourceText(QStringLiteral("Impossibile convertire la voce %s perchè è associata un'analisi costi."))
                      .replace(QStringLiteral("%s"), codVoc),
                  win::MB_ICONWARNING | win::MB_OK, HandleDll());
  return answer;
}

int TPriceLstDb::CheckCOD_PAD(const QString& codVoc, int recNo, QString& codPad) {
  DbfSelectTag(Db110Data, kTag01);
  const bool found = DbfSeek(Db110Data, Pad50(codPad)) == 0;
  if (!found || d4recNo(Db110Data) == recNo) {
    const QString question =
        ResourceText(QStringLiteral("Il capitolo immesso \"%s\" non esiste. Aggiungere il capitolo all'archivio?"))
            .replace(QStringLiteral("%s"), codPad);
    if (AppMessageBox(question, win::MB_ICONQUESTION | win::MB_YESNO, HandleDll()) == win::IDYES) return 1;
    codPad.clear();
    return 0;
  }
  if (codVoc == codPad) {
    AppMessageBox(ResourceText(QStringLiteral("Codice capitolo non valido.")), win::MB_ICONWARNING | win::MB_OK, HandleDll());
    return -1;
  }
  if (DbfGetStr(Db110Data, QStringLiteral("FLG_VOC")) != QLatin1String("0")) return 0;
  const int itemRec = d4recNo(Db110Data);
  if (EsisteAnalisi(codPad)) {
    AppMessageBox(ResourceText(QStringLiteral("Esiste un codice voce che corrisponde al codice capitolo inserito.")) + u'\n' +
                      ResourceText(QStringLiteral("Modificare il codice del capitolo.")),
                  win::MB_ICONWARNING | win::MB_OK, HandleDll());
    return -1;
  }
  d4go(Db110Data, itemRec);
  DbfSetStr(Db110Data, QStringLiteral("FLG_VOC"), QStringLiteral("1"));
  DbfFlushUnlock(Db110Data);
  return 0;
}

bool TPriceLstDb::TestCode(const QString& code, const QString& root, QStringList& chain, bool& overall) {
  if (chain.contains(code)) return false;
  chain.append(code);
  // The nested rows are gathered first: the walk below moves the cursor and may delete.
  struct Row {
    int recNo;
    QString component;
  };
  std::vector<Row> rows;
  const QString key = Pad50(code);
  for (int rc = DbfSeek(Db196Data, key); rc == 0; rc = DbfSeekNext(Db196Data, key))
    if (DbfGetInt(Db196Data, QStringLiteral("COD_DSB")) == 4)
      rows.push_back({d4recNo(Db196Data), DbfGetStr(Db196Data, QStringLiteral("CODICE2"))});
  bool answer = true;
  for (const Row& row : rows) {
    if (TestCode(row.component, root, chain, overall)) continue;
    answer = false;
    if (code == root) {
      d4go(Db196Data, row.recNo);
      d4delete(Db196Data);
      overall = false;
    }
  }
  chain.removeLast();
  return answer;
}

bool TPriceLstDb::TestVociAnnidate(const QString& codVoc) {
  if (!Db196Data) return true;
  DbfSelectTag(Db196Data, kTag01);
  QStringList chain;
  bool overall = true;
  TestCode(codVoc, codVoc, chain, overall);
  DbfFlushUnlock(Db196Data);
  return overall;
}

void TPriceLstDb::ApplicaDecimali() {
  TCursorWait wait;
  TRecord110 item(&FOption->Valuta1);
  DbfSelectTag(Db110Data, kTag01);
  for (int rc = d4top(Db110Data); rc == 0; rc = d4skip(Db110Data, 1)) {
    item.Reset();
    item.Load(Db110Data);
    item.Save(Db110Data);
  }
  DbfFlushUnlock(Db110Data);
  TRecord196 row;
  row.FValuta = &FOption->Valuta1;
  DbfSelectTag(Db196Data, kTag01);
  for (int rc = d4top(Db196Data); rc == 0; rc = d4skip(Db196Data, 1)) {
    row.Clear();
    row.Load(Db196Data);
    row.Save(Db196Data);
  }
  DbfFlushUnlock(Db196Data);
}

void TPriceLstDb::ApplicaModificheAnalisi(TRecord196 record) {
  DbfSelectTag(Db196Data, kTag01);
  const QString key = Pad50(QString::fromUtf16(record.COD_VOC)) + Pad50(QString::fromUtf16(record.CODICE2));
  if (DbfSeek(Db196Data, key) != 0) return;
  record.SEQ_ORD = DbfGetInt(Db196Data, QStringLiteral("SEQ_ORD"));
  record.QTA_IMP = DbfGetDouble(Db196Data, QStringLiteral("QTA_IMP"));
  record.Save(Db196Data);
  DbfFlushUnlock(Db196Data);
}

void TPriceLstDb::ApplicaModificheAnalisi(const QString& oldCodVoc, const TRecord110& item) {
  TRecord110 owner(&FOption->Valuta1);
  DbfSelectTag(Db196Data, kTag03);
  const QString key = Pad50(oldCodVoc);
  // Rewriting CODICE2 moves the row out of the key: gather the rows first.
  std::vector<int> rows;
  for (int rc = DbfSeek(Db196Data, key); rc == 0; rc = DbfSeekNext(Db196Data, key)) rows.push_back(d4recNo(Db196Data));
  for (int recNo : rows) {
    d4go(Db196Data, recNo);
    TRecord196 row;
    row.FValuta = &FOption->Valuta1;
    row.Clear();
    row.Load(Db196Data);
    CopyToBufferArray(row.CODICE2, item.COD_VOC);
    owner.Reset();
    owner.COD_VOC = QString::fromUtf16(row.COD_VOC).trimmed();
    if (Db110DataClone) {
      DbfSelectTag(Db110DataClone, kTag01);
      if (DbfSeek(Db110DataClone, Pad50(owner.COD_VOC)) == 0) owner.Load(Db110DataClone);
    }
    CopyToBufferArray(row.DES_BRV, item.DES_BRV());
    CopyToBufferArray(row.UNI_MIS, item.UNI_MIS);
    row.SPE_GE1 = item.SPE_GE[0], row.SPE_GE2 = item.SPE_GE[1], row.SPE_GE3 = item.SPE_GE[2];
    row.SPE_GE4 = item.SPE_GE[3], row.SPE_GE5 = item.SPE_GE[4];
    row.UTI_IM1 = item.UTI_IM[0], row.UTI_IM2 = item.UTI_IM[1], row.UTI_IM3 = item.UTI_IM[2];
    row.UTI_IM4 = item.UTI_IM[3], row.UTI_IM5 = item.UTI_IM[4];
    row.FLG_TIP = item.FLG_TIP;
    if (item.FLG_TIP != -1) {
      row.COD_DSB = 1;
      if (QString::fromUtf16(row.UNI_MIS) == QLatin1String("%") && row.IsPercentuale()) {
        row.PRC_001 = item.Prezzo(1), row.PRC_002 = item.Prezzo(2), row.PRC_003 = item.Prezzo(3);
        row.PRC_004 = item.Prezzo(4), row.PRC_005 = item.Prezzo(5);
      }
    }
    for (int n = 1; n <= 5; ++n) row.SetPRE(n, item.Prezzo(n), owner.FLG_ASS);
    row.DAT_001 = item.Data(1), row.DAT_002 = item.Data(2), row.DAT_003 = item.Data(3);
    row.DAT_004 = item.Data(4), row.DAT_005 = item.Data(5);
    row.FLG_SIC = item.FLG_SIC;
    d4go(Db196Data, recNo);
    row.Save(Db196Data);
  }
  DbfFlushUnlock(Db196Data);
}

void TPriceLstDb::AssegnaCapitoliPadri() {
  DbfSelectTag(Db110Data, kTag01);
  DBDATA clone = d4openClone(Db110Data);
  if (!clone) return;
  DbfSelectTag(clone, kTag01);
  const QChar sep = FOption->LevelSeparator();
  auto dropLevel = [sep](const QString& code) {
    QStringList parts = code.split(sep);
    parts.removeLast();
    return parts.join(sep);
  };
  for (int rc = d4top(Db110Data); rc == 0; rc = d4skip(Db110Data, 1)) {
    if (!DbfGetStr(Db110Data, QStringLiteral("COD_PAD")).isEmpty()) continue;
    for (QString candidate = dropLevel(DbfGetStr(Db110Data, QStringLiteral("COD_VOC"))); !candidate.isEmpty();
         candidate = dropLevel(candidate)) {
      if (DbfSeek(clone, Pad50(candidate)) != 0) continue;
      DbfSetStr(Db110Data, QStringLiteral("COD_PAD"), candidate);
      DbfSetStr(clone, QStringLiteral("FLG_VOC"), QStringLiteral("1"));
      DbfFlushUnlock(clone);
      break;
    }
  }
  DbfFlushUnlock(Db110Data);
  DbfClose(clone);
}

void TPriceLstDb::ElencoPadri(QStringList& listaPadri, const QString& codice) {
  DbfSelectTag(Db110Data, kTag01);
  QSet<QString> seen{codice};
  QString code = codice;
  while (DbfSeek(Db110Data, Pad50(code)) == 0) {
    const QString parent = DbfGetStr(Db110Data, QStringLiteral("COD_PAD"));
    if (parent.isEmpty() || seen.contains(parent)) break;
    seen.insert(parent);
    listaPadri.append(parent);
    code = parent;
  }
}

// ---- TPriceLstMgr ----

TPriceLstMgr::TPriceLstMgr(const QString& path) : FPath(RootOrCommon(path)) {
  FList.SetSorted(true);
  FList.SetDuplicates(TDuplicates::dupAccept);
}

TPriceLstMgr::~TPriceLstMgr() { Clear(); }

TPriceLstDb* TPriceLstMgr::AddPriceLstDb(const QString& priceListName) {
  auto* db = new TPriceLstDb(FPath, priceListName);
  db->SetMustExist(FMustExist);
  FList.AddObject(priceListName, static_cast<void*>(db));
  return db;
}

TPriceLstDb* TPriceLstMgr::GetPriceLstDb(const QString& priceListName) {
  bool added = false;
  return GetPriceLstDb(priceListName, added);
}

TPriceLstDb* TPriceLstMgr::GetPriceLstDb(const QString& priceListName, bool& added) {
  qsizetype index = 0;
  added = false;
  if (FList.Find(priceListName, index)) return Objects(index);
  added = true;
  return AddPriceLstDb(priceListName);
}

void TPriceLstMgr::Clear() {
  for (qsizetype i = 0; i < FList.Count(); ++i) delete Objects(i);
  FList.Clear();
}

void TPriceLstMgr::Delete(TPriceLstDb* priceLstDb) {
  for (qsizetype i = 0; i < FList.Count(); ++i)
    if (Objects(i) == priceLstDb) {
      FList.Delete(i);
      break;
    }
  delete priceLstDb;
}

bool TPriceLstMgr::StartsWith(const QString& s, qsizetype& index) const { return FindPrefix(FList, s, index); }

}  // namespace qn

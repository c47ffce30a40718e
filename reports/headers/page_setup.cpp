// Page setups, template files and lists, report fonts, page numbering and watermarks.
#include "reports/headers/page_setup.h"
#include "common/messages/resource_text.h"

#include "common/files/file_routines.h"
#include "common/files/path_routines.h"
#include "common/forms/owner_window.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/pdf/pdf_hook.h"
#include "common/settings/ini_routines.h"
#include "common/settings/profiles.h"
#include "common/settings/registry_routines.h"
#include "common/startup/user_tags.h"
#include "common/text/text_routines.h"
#include "platform/win/file_names.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qn {
namespace {

const QString kPageSetup = QStringLiteral("Page Setup");

struct TSlotKey {
  const char* Key;
  bool Default;
};
constexpr TSlotKey kSlotKeys[kFixedDatiCommessaSlots] = {
    {"C_COMMESSA", true},        {"C_DESCRIZIONE", true},      {"C_CLIENTE", true},
    {"C_DITTA", true},           {"C_ESECUTORE", true},        {"C_LUOGO", true},
    {"C_RESPONSABILE", false},   {"C_DATA", false},            {"C_ALIMENTAZIONI", false},
    {"C_TIPODIQUADRO", false},   {"C_GRADODIPROTEZIONE", false}, {"C_MATERIALIUSATI1", false},
    {"C_RIFERIMENTI", false},    {"C_PARAMETRI", false},       {"C_OPERATORE", false},
    {"C_PERCORSO", true},        {"C_DATA_CREAZ", false},      {"C_STADIO", false},
    {"C_REVISIONE", false},
};

bool SlotDefault(int slot) { return slot < kFixedDatiCommessaSlots && kSlotKeys[slot].Default; }

// "1;2;3;" into the array from its first element; what follows the last ";" is not a value.
void ReadIntegerList(const QString& text, std::vector<int32_t>& values) {
  QStringList parts = text.split(QLatin1Char(';'));
  parts.removeLast();
  for (qsizetype i = 0; i < parts.size() && i < qsizetype(values.size()); ++i)
    values[size_t(i)] = StrToIntTrim(parts[i], 0);
}

// Base + the band suffix when that file exists, else base + the rich-text suffix; each name
// as it is on disk when only its case differs (templates copied from Windows).
QString TemplateFile(const QString& base, const char* bandSuffix, const char* rtfSuffix) {
  const QString band = win::resolveExistingPath(base + QString::fromLatin1(bandSuffix));
  return QFileInfo::exists(band) ? band : win::resolveExistingPath(base + QString::fromLatin1(rtfSuffix));
}

QString ArchiveFile(const QString& name, const char* bandSuffix, const char* rtfSuffix) {
  return TemplateFile(HeaderArchiveDir() + QLatin1Char('/') + name, bandSuffix, rtfSuffix);
}

QString LocalFile(const QString& folder, const char* bandSuffix, const char* rtfSuffix) {
  return TemplateFile(folder + QStringLiteral("/Current"), bandSuffix, rtfSuffix);
}

// Windows fonts at the screen's 96 pixels per inch: the height follows the size.
int32_t HeightOfSize(int32_t size) { return -int32_t(std::lround(size * 96.0 / 72.0)); }

void ReadReportFont(TCustomIniFile& ini, const QString& section, const QString& prefix, TReportFont& font) {
  const auto key = [&prefix](const char* name) { return prefix + QString::fromLatin1(name); };
  font.CharSet = ini.ReadInteger(section, key("FontCharSet"), font.CharSet);
  font.Color = ini.ReadInteger(section, key("FontColor"), font.Color);
  font.Height = ini.ReadInteger(section, key("FontHeight"), font.Height);
  font.Name = ini.ReadString(section, key("FontName"), font.Name);
  // The size is set after the height, so it decides, stored or not.
  font.Size = ini.ReadInteger(section, key("FontSize"), font.Size);
  font.Height = HeightOfSize(font.Size);
  font.Bold = ini.ReadBool(section, key("FontBold"), font.Bold);
  font.Italic = ini.ReadBool(section, key("FontItalic"), font.Italic);
  font.Underline = ini.ReadBool(section, key("FontUnderline"), font.Underline);
  font.StrikeOut = ini.ReadBool(section, key("FontStrikeOut"), font.StrikeOut);
}

bool ReadEnabledFont(const QString& section, TReportFont& font, bool onlyWhenEnabled, const QString& prefix) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const bool enabled = ini->ReadBool(section, prefix + QStringLiteral("Enable"), false);
  if (enabled || !onlyWhenEnabled) ReadReportFont(*ini, section, prefix, font);
  return enabled;
}

void WriteWatermarkFont(TCustomIniFile& ini, const QString& section, const TWatermark& w) {
  ini.WriteString(section, QStringLiteral("Name"), w.Name);
  ini.WriteInteger(section, QStringLiteral("Angle"), w.Angle);
  ini.WriteInteger(section, QStringLiteral("FontColor"), w.Font.Color);
  ini.WriteString(section, QStringLiteral("FontName"), w.Font.Name);
  ini.WriteInteger(section, QStringLiteral("FontSize"), w.Font.Size);
  ini.WriteBool(section, QStringLiteral("FontBold"), w.Font.Bold);
  ini.WriteBool(section, QStringLiteral("FontItalic"), w.Font.Italic);
  ini.WriteBool(section, QStringLiteral("FontUnderline"), w.Font.Underline);
  ini.WriteBool(section, QStringLiteral("FontStrikeOut"), w.Font.StrikeOut);
}

}  // namespace

// ---- RSetupPagina ----

RSetupPagina::RSetupPagina() {
  SetLengthDatiCommessa(kFixedDatiCommessaSlots);
  ResetOrder();
}

QString DatiCommessaKey(int slot) {
  if (slot < kFixedDatiCommessaSlots) return QString::fromLatin1(kSlotKeys[slot].Key);
  return QStringLiteral("C_UTENTE%1").arg(slot - kFixedDatiCommessaSlots + 1);
}

int32_t RSetupPagina::GetDatoCommessa(int col) const {
  if (col < 0 || col >= int(DatiCommessaOptions.size())) return -1;
  return DatiCommessaOptions[size_t(col)] ? DatiCommessaOrder[size_t(col)] : -1;
}

int RSetupPagina::GetCol(int32_t dato) const {
  int enabled = 0;
  for (int slot = 0; slot < int(DatiCommessaOptions.size()); ++slot) {
    if (!DatiCommessaOptions[size_t(slot)]) continue;
    if (DatiCommessaOrder[size_t(slot)] == dato) return enabled;
    ++enabled;
  }
  return -1;
}

int32_t RSetupPagina::GetIndiceByCol(int colIndex) const {
  if (colIndex < 0) return -1;
  int enabled = 0;
  for (int slot = 0; slot < int(DatiCommessaOptions.size()); ++slot) {
    const int32_t dato = GetDatoCommessa(slot);
    if (dato == -1) continue;
    if (enabled++ == colIndex) return dato;
  }
  return -1;
}

void RSetupPagina::ResetOrder() {
  for (size_t i = 0; i < DatiCommessaOrder.size(); ++i) {
    DatiCommessaOrder[i] = int32_t(i);
    DatiCommessaWidth[i] = kDefaultColumnWidth;
  }
}

void RSetupPagina::SetLengthDatiCommessa(int n) {
  const int old = int(DatiCommessaOptions.size());
  DatiCommessaOptions.resize(size_t(std::max(n, 0)));
  DatiCommessaOrder.resize(DatiCommessaOptions.size());
  DatiCommessaWidth.resize(DatiCommessaOptions.size());
  for (int slot = old; slot < n; ++slot) {
    DatiCommessaOptions[size_t(slot)] = SlotDefault(slot);
    DatiCommessaOrder[size_t(slot)] = slot;
    DatiCommessaWidth[size_t(slot)] = kDefaultColumnWidth;
  }
}

QString PageSetupSection(const QString& profile) { return ProfileSection(kPageSetup, profile); }

QString PageSetupSectionFor(const QString& projectFile, const QString& profile) {
  return PageSetupSection(profile == QLatin1String("?") ? ProjectProfile(projectFile, kPageSetup) : profile);
}

void LoadSetupPagina(RSetupPagina& p, const QString& projectFile, bool templatesOnly, const QString& profile,
                     bool storePdfA) {
  CheckPrinterInstalled();
  p.ProfileId = profile == QLatin1String("?") ? ProjectProfile(projectFile, kPageSetup) : profile;
  const QString section = PageSetupSection(p.ProfileId);
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const auto i = [&](const char* key, int32_t def) { return ini->ReadInteger(section, QString::fromLatin1(key), def); };
  const auto b = [&](const char* key, bool def) { return ini->ReadBool(section, QString::fromLatin1(key), def); };
  const auto s = [&](const char* key, const QString& def) { return ini->ReadString(section, QString::fromLatin1(key), def); };
  if (!templatesOnly) {
    p.Top = i("Top", 10);
    p.Bottom = i("Bottom", 10);
    p.Left = i("Left", 15);
    p.Right = i("Right", 15);
    p.Title = i("Title", 1) - 1;
    p.Color = b("Color", true);
    p.FFrameColor = i("FrameColor", 10974274);
    p.Thickness = i("Thickness", 1);
    p.TitleHeader = b("TitleHeader", true);
    p.PrintHeader = b("PrintHeader", true);
    p.PrintFooter = b("PrintFooter", true);
    p.PrintWatermark = b("PrintWatermark", false);
    p.LogoWidth = i("LogoWidth", 0);
    p.PDFA = b("PDFA", true);
    if (storePdfA) SetPdfAReg(p.PDFA);
    TDatiUtente userTags(false, true);
    userTags.LoadTags();
    p.DatiCommessaOptions.clear();
    p.SetLengthDatiCommessa(kFixedDatiCommessaSlots + int(userTags.Count()));
    for (int slot = 0; slot < int(p.DatiCommessaOptions.size()); ++slot)
      p.DatiCommessaOptions[size_t(slot)] = ini->ReadBool(section, DatiCommessaKey(slot), SlotDefault(slot));
    p.ResetOrder();
    ReadIntegerList(s("C_ORDINE", QString()), p.DatiCommessaOrder);
    ReadIntegerList(s("C_DIMCOL", QString()), p.DatiCommessaWidth);
    p.Watermark = s("Watermark", ResourceText("Senza nome"));
  }
  p.Header = s("Header", QStringLiteral("DefaultRtf"));
  p.Footer = s("Footer", QStringLiteral("DefaultRtf"));
  p.Frontespizio = s("Frontespizio", QStringLiteral("DefaultQR"));
  p.LocalHeaders = b("LocalHeaders", false);

  p.HeaderFileName.clear();
  p.FooterFileName.clear();
  p.FrontespizioFileName.clear();
  if (p.LocalHeaders && !projectFile.isEmpty())
    LocalHeaderFiles(projectFile, p.HeaderFileName, p.FooterFileName, p.FrontespizioFileName);
  const auto orArchive = [](QString& file, const QString& archive) {
    if (file.isEmpty() || !QFileInfo::exists(file)) file = archive;
  };
  orArchive(p.HeaderFileName, ArchiveHeaderFile(p.Header));
  orArchive(p.FooterFileName, ArchiveFooterFile(p.Footer));
  orArchive(p.FrontespizioFileName, ArchiveFrontispieceFile(p.Frontespizio));
}

// ---- template files ----

QString HeaderArchiveDir() { return Paths().CommonDir + QStringLiteral("/Template/Hdr"); }

QString ArchiveHeaderFile(const QString& name) { return ArchiveFile(name, ".header", "_H.rtf"); }
QString ArchiveFooterFile(const QString& name) { return ArchiveFile(name, ".footer", "_F.rtf"); }
QString ArchiveFrontispieceFile(const QString& name) { return ArchiveFile(name, ".frontispiece", "_R.rtf"); }

void LocalHeaderFiles(const QString& projectFile, QString& header, QString& footer, QString& frontispiece) {
  const QString jobIni = ProjectCommessaIni(projectFile);
  const QString folder = DelSlash(ParentPath(jobIni.isEmpty() ? projectFile : jobIni)) + QStringLiteral("/Hdr");
  QDir().mkpath(folder);
  header = LocalFile(folder, ".header", "_H.rtf");
  footer = LocalFile(folder, ".footer", "_F.rtf");
  frontispiece = LocalFile(folder, ".frontispiece", "_R.rtf");
}

QString THeaderInfo::Ext() const {
  static const char* const kSuffixes[] = {".header", "_H.rtf", ".footer", "_F.rtf", ".frontispiece", "_R.rtf"};
  const QString name = QFileInfo(FileName).fileName();
  QString found;
  for (const char* suffix : kSuffixes)
    if (name.contains(QString::fromLatin1(suffix), Qt::CaseInsensitive)) found = QString::fromLatin1(suffix);
  return found;
}

void THeaderList::Add(const QString& fileName, const QString& ext) {
  auto info = std::make_unique<THeaderInfo>();
  info->FileName = fileName;
  info->Name = QFileInfo(fileName).fileName();
  const qsizetype at = info->Name.indexOf(ext, 0, Qt::CaseInsensitive);
  if (at >= 0) info->Name.remove(at, ext.size());
  FItems.push_back(std::move(info));
}

void THeaderList::Load(const QString& ext1, const QString& ext2) {
  Clear();
  // Every file of the archive and its subfolders, whatever the subfolders' names; each kind
  // takes the files that end with its suffix.
  QStringList files;
  ListFilesRecursive(HeaderArchiveDir(), files, QStringLiteral("*"));
  for (const QString& ext : {ext1, ext2}) {
    for (const QString& file : files)
      if (file.endsWith(ext, Qt::CaseInsensitive)) Add(file, ext);
  }
  std::stable_sort(FItems.begin(), FItems.end(), [](const auto& a, const auto& b) {
    return a->Name.compare(b->Name, Qt::CaseInsensitive) < 0;
  });
}

const THeaderInfo* THeaderList::GetHeader(const QString& name) const {
  const THeaderInfo* found = nullptr;
  for (const auto& info : FItems)
    if (info->Name == name) found = info.get();
  return found;
}

QStringList THeaderList::Names() const {
  QStringList names;
  for (const auto& info : FItems) names << info->Name;
  return names;
}

// ---- report fonts ----

TReportFont DefaultTitleFont() {
  TReportFont f;
  f.Color = 0x800000;
  f.Height = -16;
  f.Size = 12;
  f.Bold = true;
  return f;
}
TReportFont DefaultHeaderFont() {
  TReportFont f;
  f.Bold = true;
  return f;
}
TReportFont DefaultBodyFont() { return TReportFont{}; }
TReportFont DefaultFooterFont() { return TReportFont{}; }

void WriteReportFont(const QString& section, const TReportFont* font, const QString& prefix, bool enable) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  const auto key = [&prefix](const char* name) { return prefix + QString::fromLatin1(name); };
  if (font) {
    ini->WriteInteger(section, key("FontCharSet"), font->CharSet);
    ini->WriteInteger(section, key("FontColor"), font->Color);
    ini->WriteInteger(section, key("FontHeight"), font->Height);
    ini->WriteString(section, key("FontName"), font->Name);
    ini->WriteInteger(section, key("FontSize"), font->Size);
    ini->WriteBool(section, key("FontBold"), font->Bold);
    ini->WriteBool(section, key("FontItalic"), font->Italic);
    ini->WriteBool(section, key("FontUnderline"), font->Underline);
    ini->WriteBool(section, key("FontStrikeOut"), font->StrikeOut);
  }
  ini->WriteBool(section, key("Enable"), enable);
  IniUpdateFile(*ini);
}

void WriteTitleFont(const QString& section, const TReportFont& font, bool enable) {
  WriteReportFont(section, &font, QStringLiteral("Title."), enable);
}
void WriteFooterFont(const QString& section, const TReportFont& font, bool enable) {
  WriteReportFont(section, &font, QStringLiteral("Footer."), enable);
}
void WriteHeaderFont(const QString& section, const TReportFont& font) {
  WriteReportFont(section, &font, QStringLiteral("Header."), true);
}
void WriteBodyFont(const QString& section, const TReportFont& font) {
  WriteReportFont(section, &font, QStringLiteral("Body."), true);
}

bool ReadTitleFont(const QString& section, TReportFont& font, bool onlyWhenEnabled) {
  return ReadEnabledFont(section, font, onlyWhenEnabled, QStringLiteral("Title."));
}
bool ReadFooterFont(const QString& section, TReportFont& font, bool onlyWhenEnabled) {
  return ReadEnabledFont(section, font, onlyWhenEnabled, QStringLiteral("Footer."));
}
void ReadHeaderFont(const QString& section, TReportFont& font) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  ReadReportFont(*ini, section, QStringLiteral("Header."), font);
}
void ReadBodyFont(const QString& section, TReportFont& font) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  ReadReportFont(*ini, section, QStringLiteral("Body."), font);
}

// ---- page numbering ----

const QString kReportsRegKey = QStringLiteral("Software\\Norvane\\R12.2\\All Products\\Reports");

void LoadRecPagina(const QString& key, TRecPagina& p) {
  const QString k = key.isEmpty() ? kReportsRegKey : key;
  p.Active = RegReadBool(k, QStringLiteral("NumeroPagina"), true);
  p.Inizia = RegReadInt(k, QStringLiteral("Inizia"), 1, true);
  p.Totale = RegReadBool(k, QStringLiteral("Totale"), true);
  p.ForzaTotale = RegReadBool(k, QStringLiteral("ForzaTotale"), false);
  p.TotalePagine = RegReadInt(k, QStringLiteral("TotalePagine"), 0, true);
}

void SaveRecPagina(const QString& key, const TRecPagina& p) {
  const QString k = key.isEmpty() ? kReportsRegKey : key;
  RegWriteBool(k, QStringLiteral("NumeroPagina"), p.Active);
  RegWriteInt(k, QStringLiteral("Inizia"), p.Inizia);
  RegWriteBool(k, QStringLiteral("Totale"), p.Totale);
  RegWriteBool(k, QStringLiteral("ForzaTotale"), p.ForzaTotale);
  RegWriteInt(k, QStringLiteral("TotalePagine"), p.TotalePagine);
}

// ---- watermarks ----

TWatermark::TWatermark() { Font.Color = cl3DLight; }
TWatermark::TWatermark(const QString& name) : TWatermark() {
  if (!name.isEmpty()) Name = name;
}

QString TWatermarkList::SectionName(int number) {
  return QStringLiteral("WM-") + ZeroPad(QString::number(number), 2);
}

qsizetype TWatermarkList::Add(std::unique_ptr<TWatermark> watermark) {
  const auto at = std::find_if(FItems.begin(), FItems.end(),
                               [&](const auto& w) { return QString::compare(w->Name, watermark->Name) > 0; });
  const qsizetype position = at - FItems.begin();
  FItems.insert(at, std::move(watermark));
  return position;
}

TWatermark* TWatermarkList::Find(const QString& name) const {
  for (const auto& w : FItems)
    if (w->Name == name) return w.get();
  return nullptr;
}

void TWatermarkList::Load(const QString& iniFileName) {
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(iniFileName);
  Load(*ini);
}

void TWatermarkList::Load(TCustomIniFile& ini) {
  FItems.clear();
  for (int n = 1; ini.SectionExists(SectionName(n)); ++n) {
    const QString section = SectionName(n);
    auto w = std::make_unique<TWatermark>(ini.ReadString(section, QStringLiteral("Name"), ResourceText("Senza nome")));
    w->Angle = ini.ReadInteger(section, QStringLiteral("Angle"), -1);
    w->Font.Color = ini.ReadInteger(section, QStringLiteral("FontColor"), cl3DLight);
    w->Font.Name = ini.ReadString(section, QStringLiteral("FontName"), QStringLiteral("Tahoma"));
    w->Font.Size = ini.ReadInteger(section, QStringLiteral("FontSize"), 8);
    w->Font.Height = HeightOfSize(w->Font.Size);
    w->Font.Bold = ini.ReadBool(section, QStringLiteral("FontBold"), false);
    w->Font.Italic = ini.ReadBool(section, QStringLiteral("FontItalic"), false);
    w->Font.Underline = ini.ReadBool(section, QStringLiteral("FontUnderline"), false);
    w->Font.StrikeOut = ini.ReadBool(section, QStringLiteral("FontStrikeOut"), false);
    if (w->Angle >= 0) w->Escapement = w->Angle * 10;
    Add(std::move(w));
  }
  if (FItems.empty()) {
    Add(std::make_unique<TWatermark>(ResourceText("Bozza")));
    Add(std::make_unique<TWatermark>(ResourceText("Riservato")));
  }
}

void TWatermarkList::Save(TCustomIniFile& ini) const {
  for (int n = 1; ini.SectionExists(SectionName(n)); ++n) ini.EraseSection(SectionName(n));
  for (size_t i = 0; i < FItems.size(); ++i) WriteWatermarkFont(ini, SectionName(int(i) + 1), *FItems[i]);
}

int ShowPageSetupDialog(const QString& projectFile, int param, const QString& regSettings) {
  return CallPageSetup(HandleDll(), regSettings, param, projectFile);
}

}  // namespace qn

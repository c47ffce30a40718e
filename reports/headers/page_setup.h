// The page setup of a report (margins, header-text language, frames, header, footer,
// frontispiece and watermark switches, job-data columns, template names) kept per profile in
// the main settings file; where header, footer and frontispiece templates are found; the
// report fonts; page numbering in the registry; and the watermarks.
#pragma once

#include "platform/win/ini_file.h"
#include "common/messages/resource_text.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qn {

// The fixed job-data column slots; user tags follow them.
constexpr int kFixedDatiCommessaSlots = 19;
constexpr int32_t kDefaultColumnWidth = 150;
// A system-colour value: the 3D light colour, as the watermarks store it.
constexpr int32_t cl3DLight = int32_t(0xFF000016);

struct RSetupPagina {
  QString ProfileId;
  int32_t Top = 10, Bottom = 10, Left = 15, Right = 15;
  int32_t Title = 0;  // the header texts' dictionary language; stored one higher
  bool Color = true;
  int32_t FFrameColor = 10974274;  // 0xA77442
  int32_t Thickness = 1;           // pixels
  bool TitleHeader = true, PrintHeader = true, PrintFooter = true, LocalHeaders = false;
  bool PrintWatermark = false;
  int32_t LogoWidth = 0;  // millimetres; 0 automatic
  bool PDFA = true;
  std::vector<bool> DatiCommessaOptions;
  std::vector<int32_t> DatiCommessaOrder;
  std::vector<int32_t> DatiCommessaWidth;
  QString Header = QStringLiteral("DefaultRtf"), Footer = QStringLiteral("DefaultRtf");
  QString Frontespizio = QStringLiteral("DefaultQR");
  QString HeaderFileName, FooterFileName, FrontespizioFileName;
  QString Watermark = ResourceText("Senza nome");

  RSetupPagina();
  // The frame colour with Color on, else black.
  int32_t FrameColor() const { return Color ? FFrameColor : 0; }
  // The order value of an enabled slot, else -1.
  int32_t GetDatoCommessa(int col) const;
  // The position among the enabled slots of the first whose order value is `dato`; -1.
  int GetCol(int32_t dato) const;
  // The order value of the colIndex-th enabled slot; -1 out of range.
  int32_t GetIndiceByCol(int colIndex) const;
  // Order i and width 150 for every slot i.
  void ResetOrder();
  // n slots, the new ones with their defaults.
  void SetLengthDatiCommessa(int n);
};

// The keys of the job-data column slots: "C_COMMESSA" ... "C_REVISIONE", then "C_UTENTE" + n.
QString DatiCommessaKey(int slot);

// "Page Setup" + "." + profile, or "Page Setup" for "*" and "".
QString PageSetupSection(const QString& profile);
// The same, "?" standing for the project's current page-setup profile.
QString PageSetupSectionFor(const QString& projectFile, const QString& profile);

// Reads the record of the profile ("?": the project's) from the main settings file; with
// `templatesOnly` only the template names and LocalHeaders. Resolves the template files.
void LoadSetupPagina(RSetupPagina& pagina, const QString& projectFile, bool templatesOnly, const QString& profile,
                     bool storePdfA);

// The template archive: CommonDir + "/Template/Hdr".
QString HeaderArchiveDir();
// Name + ".header" in the archive when it exists, else Name + "_H.rtf" (not checked); the
// same with ".footer"/"_F.rtf" and ".frontispiece"/"_R.rtf".
QString ArchiveHeaderFile(const QString& name);
QString ArchiveFooterFile(const QString& name);
QString ArchiveFrontispieceFile(const QString& name);
// The project's own templates, "Current" + suffix in the "Hdr" folder beside its job ini (or
// beside the project), which is created.
void LocalHeaderFiles(const QString& projectFile, QString& header, QString& footer, QString& frontispiece);

struct THeaderInfo {
  QString Name;      // the file name without folder and kind suffix
  QString FileName;  // the full path
  // The kind suffix: the last of ".header", "_H.rtf", ".footer", "_F.rtf", ".frontispiece",
  // "_R.rtf" that occurs in the file name; empty for none.
  QString Ext() const;
};

// Template names, sorted, each with its file.
class THeaderList {
 public:
  // The archive's files ending in ext1, then ext2, subfolders included.
  void Load(const QString& ext1, const QString& ext2);
  void Add(const QString& fileName, const QString& ext);
  // The entry of that exact name, the last when names repeat; nil for none.
  const THeaderInfo* GetHeader(const QString& name) const;
  void Clear() { FItems.clear(); }
  qsizetype Count() const { return qsizetype(FItems.size()); }
  const THeaderInfo& Items(qsizetype index) const { return *FItems.at(size_t(index)); }
  QStringList Names() const;

 private:
  std::vector<std::unique_ptr<THeaderInfo>> FItems;  // sorted by name after Load
};

// A report font as the settings keep it.
struct TReportFont {
  int32_t CharSet = 0;
  int32_t Color = 0;
  int32_t Height = -11;
  QString Name = QStringLiteral("Tahoma");
  int32_t Size = 8;
  bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
  bool operator==(const TReportFont&) const = default;
};
// The defaults of the "Title.", "Header.", "Body." and "Footer." fonts.
TReportFont DefaultTitleFont();
TReportFont DefaultHeaderFont();
TReportFont DefaultBodyFont();
TReportFont DefaultFooterFont();

// Writes the font's keys (when a font is given) and Prefix + "Enable" into the section of
// the main settings file.
void WriteReportFont(const QString& section, const TReportFont* font, const QString& prefix, bool enable);
void WriteTitleFont(const QString& section, const TReportFont& font, bool enable);
void WriteFooterFont(const QString& section, const TReportFont& font, bool enable);
void WriteHeaderFont(const QString& section, const TReportFont& font);
void WriteBodyFont(const QString& section, const TReportFont& font);
// The height is read first, then the size, which decides. Title and footer: read only when
// enabled or `onlyWhenEnabled` is false; they return the "Enable" value.
bool ReadTitleFont(const QString& section, TReportFont& font, bool onlyWhenEnabled);
bool ReadFooterFont(const QString& section, TReportFont& font, bool onlyWhenEnabled);
void ReadHeaderFont(const QString& section, TReportFont& font);
void ReadBodyFont(const QString& section, TReportFont& font);

// Page numbering.
struct TRecPagina {
  bool Active = true;
  int32_t Inizia = 1;
  bool Totale = true;
  bool ForzaTotale = false;
  int32_t TotalePagine = 0;
  QString Sottotitolo;  // not stored
};
// Software\Norvane\R12.2\All Products\Reports.
extern const QString kReportsRegKey;
// Values missing when read are created with their defaults; an empty key is kReportsRegKey.
void LoadRecPagina(const QString& key, TRecPagina& pagina);
void SaveRecPagina(const QString& key, const TRecPagina& pagina);

struct TWatermark {
  QString Name = ResourceText("Senza nome");  // also the text printed
  TReportFont Font;
  int32_t Angle = -1;  // degrees; -1 not rotated
  int32_t Escapement = 0;  // tenths of a degree, from the angle when it is 0 or more
  TWatermark();
  explicit TWatermark(const QString& name);
};

// Watermarks sorted by name, kept in the sections "WM-01", "WM-02", ...
class TWatermarkList {
 public:
  // Before the first that compares greater (ordinal), else at the end; its position.
  qsizetype Add(std::unique_ptr<TWatermark> watermark);
  TWatermark* Find(const QString& name) const;
  void Delete(qsizetype index) { FItems.erase(FItems.begin() + index); }
  void Load(const QString& iniFileName);
  // Sections 1, 2, ... while they exist; "Bozza" and "Riservato" when there is none.
  void Load(win::TCustomIniFile& ini);
  void Save(win::TCustomIniFile& ini) const;
  qsizetype Count() const { return qsizetype(FItems.size()); }
  TWatermark& Items(qsizetype index) const { return *FItems.at(size_t(index)); }
  static QString SectionName(int number);

 private:
  std::vector<std::unique_ptr<TWatermark>> FItems;
};

// The page-setup dialog of the utilities library, owned by the module's host window; 0 when
// that library is missing.
int ShowPageSetupDialog(const QString& projectFile, int param, const QString& regSettings);

}  // namespace qn

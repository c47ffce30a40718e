// The job data of the title blocks (see job_title_data.h).
#include "engine/vars/job_title_data.h"

#include "engine/env/drawing_save.h"
#include "engine/env/suite_paths.h"
#include "engine/util/engine_messages.h"
#include "engine/util/file_paths.h"
#include "engine/util/settings_access.h"
#include "engine/vars/drawing_variables.h"
#include "platform/win/file_names.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace engine {

namespace {

constexpr qsizetype kTextChars = 255;
const QString kMissingValue = QStringLiteral("\u00a6-\u00a6");  // "¦-¦": no such key
const QString kSidetoolsLibrary = QStringLiteral("Sidetools122.dll");

const char* const kCompanyKeys[kCompanyFieldCount] = {
    "Company", "Representative", "Sector", "Address", "Country", "PostalCode", "District", "Phone", "TeleFax",
    "VATRegistrationNumber", "CCIAA", "CCIAANumber", "RegisterCompanies", "RegisterCompaniesNumber", "Designer",
    "WrittenBy", "AssociationRegistrationNumber", "Association", "Email", "CodiceFiscale", "Nazione1", "Indirizzo2",
    "Comune2", "CAP2", "Provincia2", "Nazione2", "Persona2", "TelPersona2", "EmailPersona2", "Persona3",
    "TelPersona3", "EmailPersona3", "Web", "User", "Password"};

// A value from `ini`, where a missing key keeps `field`, or from `file`, where it clears it.
void ReadField(const QString& file, TUpeIniFile* ini, const QString& section, const QString& key, QString& field) {
  const std::optional<QString> value = ReadIniValue(file, ini, section, key);
  if (value)
    field = *value;
  else if (!ini)
    field.clear();
}

// "name=value" as a user tag in front of the others; false for a text without "=".
bool AddUserTag(const QString& text, TUserTags& userTags) {
  const qsizetype equals = text.indexOf(u'=');
  if (equals < 0) return false;
  userTags.insert(userTags.begin(), {text.left(equals), text.mid(equals + 1)});
  return true;
}

// The file in the folder of the current drawing, found ignoring case.
QString BesideDrawing(const QString& name) {
  return win::resolveExistingPath(GetFileDir(CurrentDrawingFileName()) + u'/' + name);
}

bool IsFile(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// One line of the old job file as the C runtime's text mode reads it: at most 1023
// characters (a longer line goes on as the next one), without its line end and cut to
// `width` - 1 characters. False at the end of the file.
bool ReadDatLine(QString& out, int width, QFile& file) {
  if (file.atEnd()) return false;
  QByteArray line = file.readLine(1024);
  if (line.isEmpty() && file.atEnd()) return false;
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line.truncate(nul);
  out = QString::fromLatin1(line.left(std::clamp(width, 1, 1024) - 1));
  return true;
}

}  // namespace

void TCompanyData::Clear() {
  for (TCompanyField secret : {kUser, kPassword}) {
    QString& text = fields[secret];
    // A text shared with a copy elsewhere is that copy's to wipe.
    if (text.isDetached()) std::fill(text.begin(), text.end(), QChar(0));
  }
  for (QString& text : fields) text.clear();
}

QString CompanyFieldKey(TCompanyField field) { return QString::fromLatin1(kCompanyKeys[field]); }

TUpeIniFile::TUpeIniFile() {
  utils_ = GetLibraryProc<TQnUpeIniUtils>(kSidetoolsLibrary, QStringLiteral("QnUpeIniUtils"));
}

bool TUpeIniFile::Open(const QString& file) {
  Close();
  if (!utils_) return false;
  const QString name = file.left(kTextChars * 2);
  if (utils_(&handle_, 0, reinterpret_cast<const char16_t*>(name.utf16()), nullptr, nullptr, nullptr) != 0 && handle_)
    return true;
  // A refused open leaves nothing to read or close, whatever the service wrote.
  handle_ = nullptr;
  return false;
}

std::optional<QString> TUpeIniFile::Read(const QString& section, const QString& key) {
  if (!utils_ || !handle_) return std::nullopt;
  std::fill(std::begin(result_), std::end(result_), u'\0');
  if (utils_(&handle_, 2, reinterpret_cast<const char16_t*>(section.utf16()),
             reinterpret_cast<const char16_t*>(key.utf16()), result_,
             reinterpret_cast<const char16_t*>(kMissingValue.utf16())) == 0)
    return std::nullopt;
  result_[kTextChars] = 0;
  const QString value = QString::fromUtf16(result_);
  if (value == kMissingValue) return std::nullopt;
  return value;
}

QString TUpeIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) {
  return Read(section, key).value_or(defaultValue);
}

void TUpeIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
  if (!utils_ || !handle_) return;
  QString text = value.left(kTextChars);
  utils_(&handle_, 3, reinterpret_cast<const char16_t*>(section.utf16()), reinterpret_cast<const char16_t*>(key.utf16()),
         reinterpret_cast<char16_t*>(text.data()), nullptr);
}

void TUpeIniFile::Close() {
  if (utils_ && handle_) utils_(&handle_, 1, nullptr, nullptr, nullptr, nullptr);
  handle_ = nullptr;
}

std::optional<QString> ReadIniValue(const QString& file, TUpeIniFile* ini, const QString& section, const QString& key) {
  if (ini) return ini->Read(section, key);
  QString value;
  if (!ReadIniString(file, section, key, &value)) return std::nullopt;
  return value;
}

void ReadCompanySection(const QString& file, const QString& section, TCompanyData& company, TUpeIniFile* ini) {
  QString source = file;
  if (!ini && !ReadIniValue(file, nullptr, section, QStringLiteral("Valid"))) source = SuitePaths().MainIniFile;
  for (int field = 0; field < kCompanyFieldCount; ++field)
    ReadField(source, ini, section, CompanyFieldKey(TCompanyField(field)), company[TCompanyField(field)]);
}

void ReadJobSection(const QString& file, const QString& section, TJobTitleData& record, TUserTags* userTags,
                    TUpeIniFile* ini) {
  const std::pair<const char*, QString*> fields[] = {
      {"Commessa", &record.Commessa},     {"Titolo", &record.Titolo},
      {"Luogo", &record.Luogo},           {"Responsabile", &record.Responsabile},
      {"Data", &record.Data},             {"Alimentazioni", &record.Alimentazioni},
      {"Quadro", &record.Quadro},         {"Protezione", &record.Protezione},
      {"Materiali", &record.Materiali},   {"Riferimenti", &record.Riferimenti},
      {"Operatore", &record.Operatore},   {"Parametri", &record.Parametri},
      {"Ditta", &record.Ditta},           {"Esecutore", &record.Esecutore},
      {"Cliente", &record.Cliente}};
  for (const auto& [key, field] : fields) ReadField(file, ini, section, QString::fromLatin1(key), *field);
  record.TitleDate = record.Data;
  if (userTags) {
    for (int n = 0;; ++n) {
      const std::optional<QString> tag = ReadIniValue(file, ini, QStringLiteral("UserTags"), QStringLiteral("TAG%1").arg(n));
      if (!tag) break;
      AddUserTag(*tag, *userTags);
    }
  }
  ReadCompanySection(file, QStringLiteral("Firm"), record.Firm, ini);
  ReadCompanySection(file, QStringLiteral("Customer"), record.Customer, ini);
  ReadCompanySection(file, QStringLiteral("Manufacturer"), record.Manufacturer, ini);
}

bool ReadJobIni(TJobTitleData& record, TUserTags* userTags) {
  using TQNGetCommessaIni = int32_t (*)(char16_t* buffer);
  auto getJobIni = GetLibraryProc<TQNGetCommessaIni>(kLinkbaseLibrary, QStringLiteral("QNGetCommessaIni"));
  if (!getJobIni) return false;
  const QString drawing = CurrentDrawingFileName();
  char16_t buffer[kTextChars + 1] = {};
  const QString given = drawing.left(kTextChars);
  std::copy_n(reinterpret_cast<const char16_t*>(given.utf16()), given.size(), buffer);
  getJobIni(buffer);
  buffer[kTextChars] = 0;
  const QString jobIni = QString::fromUtf16(buffer);
  if (!IsFile(jobIni)) return false;
  ReadJobSection(jobIni, QStringLiteral("Commessa"), record, userTags, nullptr);

  const QString revisions = BesideDrawing(QStringLiteral("REVIS.INI"));
  if (!IsFile(revisions)) return true;
  QString activeText;
  ReadIniString(revisions, QStringLiteral("Files"), QStringLiteral("Active"), &activeText);
  bool isNumber = false;
  const int active = activeText.trimmed().toInt(&isNumber);
  if (!isNumber || active <= 0) return true;
  const QString section = QStringLiteral("Rev-%1").arg(active);
  const std::pair<const char*, QString*> fields[] = {
      {"Indice", &record.RevIndice}, {"Data", &record.RevData},           {"Descrizione", &record.RevDescrizione},
      {"Emesso", &record.RevEmesso}, {"Controllato", &record.RevControllato}, {"Approvato", &record.RevApprovato}};
  for (const auto& [key, field] : fields) ReadField(revisions, nullptr, section, QString::fromLatin1(key), *field);
  return true;
}

void TJobTitleData::Clear() {
  for (QString* text : {&ProductTitle, &TitleDate, &DrawingText, &Commessa, &Titolo, &Cliente, &Luogo, &Responsabile,
                        &Operatore, &Data, &Alimentazioni, &Quadro, &Protezione, &Materiali, &Spare, &Riferimenti,
                        &Parametri, &Ditta, &Esecutore, &RevIndice, &RevData, &RevDescrizione, &RevEmesso,
                        &RevControllato, &RevApprovato})
    text->clear();
  for (TCompanyData* company : {&Firm, &Customer, &Manufacturer}) company->Clear();
}

int TJobTitleData::LoadJobData(TUserTags* userTags) {
  Clear();
  if (userTags) userTags->clear();
  ProductTitle = QStringLiteral("%1  R. %2").arg(EngineTitleText(), QStringLiteral("2026"));
  if (ReadJobIni(*this, userTags)) return 0;

  const QString mainIni = SuitePaths().MainIniFile;
  ReadField(mainIni, nullptr, QStringLiteral("Firm"), CompanyFieldKey(kCompany), Firm[kCompany]);
  ReadField(mainIni, nullptr, QStringLiteral("Firm"), CompanyFieldKey(kCountry), Firm[kCountry]);

  QFile dat(BesideDrawing(QStringLiteral("COMMESSA.DAT")));
  if (!dat.open(QIODevice::ReadOnly)) return 1;
  QString* const lines[] = {&Commessa,   &Titolo, &Cliente, &Luogo,       &Responsabile, &Data,      &Alimentazioni,
                            &Quadro,     &Protezione, &Materiali, &Spare, &Riferimenti,  &Parametri, &Operatore};
  int read = 0;
  for (QString* line : lines) {
    if (!ReadDatLine(*line, 128, dat)) break;
    ++read;
  }
  if (read == int(std::size(lines)) && userTags) {
    QString line;
    while (ReadDatLine(line, 256, dat) && AddUserTag(line, *userTags)) {
    }
  }
  return 0;
}

int TJobTitleData::LoadJobAndProjectData(TUserTags* userTags) {
  const int result = LoadJobData(userTags);
  const QString lastUpe = GetDrawingVariableText(QStringLiteral("LASTUPE"));
  if (lastUpe.isEmpty()) return result;
  TUpeIniFile projectIni;
  projectIni.Open(ReplaceFileExt(lastUpe, QStringLiteral(".ini")));
  ReadJobSection(lastUpe, QStringLiteral("Progetto"), *this, userTags, &projectIni);
  Commessa = projectIni.ReadString(QStringLiteral("Progetto"), QStringLiteral("Progetto"), Commessa).left(kTextChars);
  projectIni.Close();
  return result;
}

}  // namespace engine

// What the title blocks of a drawing show: the firm, customer and manufacturer, the job and
// its current revision, gathered from the job's settings files beside the drawing (the job
// ini, REVIS.INI, the older COMMESSA.DAT) and from the ini of the drawing's loads/supply
// project, read through the network-calculation library's ini service.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {

// The fields of a company section, in record order; each is read by its own key name.
enum TCompanyField : int {
  kCompany, kRepresentative, kSector, kAddress, kCountry, kPostalCode, kDistrict, kPhone, kTeleFax,
  kVATRegistrationNumber, kCCIAA, kCCIAANumber, kRegisterCompanies, kRegisterCompaniesNumber, kDesigner,
  kWrittenBy, kAssociationRegistrationNumber, kAssociation, kEmail, kCodiceFiscale, kNazione1, kIndirizzo2,
  kComune2, kCAP2, kProvincia2, kNazione2, kPersona2, kTelPersona2, kEmailPersona2, kPersona3, kTelPersona3,
  kEmailPersona3, kWeb, kUser, kPassword, kCompanyFieldCount
};

// A company's texts (at most 255 characters each). User and Password are credentials: they
// are never logged nor shown, and are wiped when the record goes.
struct TCompanyData {
  TCompanyData() = default;
  TCompanyData(const TCompanyData&) = delete;
  TCompanyData& operator=(const TCompanyData&) = delete;
  ~TCompanyData() { Clear(); }
  // Every field empty; the credentials wiped first.
  void Clear();
  QString& operator[](TCompanyField field) { return fields[field]; }
  const QString& operator[](TCompanyField field) const { return fields[field]; }
  std::array<QString, kCompanyFieldCount> fields;
};
// The key of a company field in a settings section ("Company", "VATRegistrationNumber", ...).
QString CompanyFieldKey(TCompanyField field);

// Tag and value pairs a job adds for attributes of the same tags; the last one read first.
using TUserTags = std::vector<std::pair<QString, QString>>;

// A settings file opened through QnUpeIniUtils of Sidetools122. Without the library or the
// function (the binding message is shown) nothing opens and every read gives its default.
class TUpeIniFile {
 public:
  TUpeIniFile();
  ~TUpeIniFile() { Close(); }
  TUpeIniFile(const TUpeIniFile&) = delete;
  TUpeIniFile& operator=(const TUpeIniFile&) = delete;
  bool Open(const QString& file);
  bool IsOpen() const { return handle_ != nullptr; }
  // The key's value (at most 255 characters), or none when it is missing or nothing is open.
  std::optional<QString> Read(const QString& section, const QString& key);
  QString ReadString(const QString& section, const QString& key, const QString& defaultValue);
  void WriteString(const QString& section, const QString& key, const QString& value);
  void Close();

 private:
  using TQnUpeIniUtils = int32_t (*)(void** handle, int32_t operation, const char16_t* first,
                                     const char16_t* second, char16_t* third, const char16_t* fourth);
  TQnUpeIniUtils utils_ = nullptr;  // the bound service, or null
  void* handle_ = nullptr;          // the service's handle of the open file; null when closed
  char16_t result_[2048] = {};      // answer of a read: the service fills up to 2048 characters
};

// The key's value (at most 255 characters): through the open ini service when one is given,
// else from the file. None when the key is missing.
std::optional<QString> ReadIniValue(const QString& file, TUpeIniFile* ini, const QString& section,
                                    const QString& key);

struct TJobTitleData {
  QString ProductTitle, TitleDate, DrawingText, Commessa, Titolo, Cliente, Luogo, Responsabile, Operatore, Data,
      Alimentazioni, Quadro, Protezione, Materiali, Spare, Riferimenti, Parametri, Ditta, Esecutore;
  QString RevIndice, RevData, RevDescrizione, RevEmesso, RevControllato, RevApprovato;
  TCompanyData Firm, Customer, Manufacturer;

  // Every text empty.
  void Clear();

  // Fills the record from the job ini of the drawing's folder (with REVIS.INI), else from
  // COMMESSA.DAT there (Company and Country of the firm from the main settings file); 0 when
  // one of them gave job data, 1 when not. User tags are gathered when `userTags` is given.
  int LoadJobData(TUserTags* userTags);
  // LoadJobData, then the values of section Progetto (and the company sections) of the ini of
  // the drawing's last loads/supply file (LASTUPE), which replace the job's; its result.
  int LoadJobAndProjectData(TUserTags* userTags);
};

// Fields of a company section: from `file` when its section holds the key Valid, else from
// the main settings file; through `ini` when given, where a missing key keeps the field.
void ReadCompanySection(const QString& file, const QString& section, TCompanyData& company, TUpeIniFile* ini);
// The job fields of the section, its user tags (section UserTags, TAG0, TAG1, ... up to the
// first missing one) and the sections Firm, Customer and Manufacturer.
void ReadJobSection(const QString& file, const QString& section, TJobTitleData& record, TUserTags* userTags,
                    TUpeIniFile* ini);
// The job ini of the current drawing's folder with its current revision; false without one.
bool ReadJobIni(TJobTitleData& record, TUserTags* userTags);

}  // namespace engine

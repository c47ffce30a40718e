// The macro-library table routines, the special variables and the translation profiles.
#include "components/common/macro_table_routines.h"

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/files/path_routines.h"
#include "common/text/text_routines.h"
#include "components/macros/macro_services.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QWidget>

#include <algorithm>

namespace qn::partkit {

namespace {

constexpr int kMacroNameWidth = 64;  // NOM_MAC and NOM_CAT
constexpr int kMacroCodeWidth = 32;  // CID_MAC
constexpr int kMacroGroupType = 1;   // TIP_MAC of a macro group

const QString kTradPrefix = QStringLiteral("TRAD_");

struct TSpecialVariable {
  const char16_t* name;
  const char16_t* description;
};
constexpr TSpecialVariable kSpecialVariables[] = {{u"#SECTION", u"Sezione dei fili"},
                                                  {u"#WCOLOR", u"Colore dei fili"}};

// Inserts `text` once per natural key, at its key's place.
void InsertByNaturalKey(QStringList& keys, QStringList& texts, const QString& text) {
  if (text.isEmpty()) return;
  const QString key = NaturalSortKey(text);
  const auto at = std::lower_bound(keys.begin(), keys.end(), key,
                                   [](const QString& a, const QString& b) { return QString::compare(a, b) < 0; });
  if (at != keys.end() && *at == key) return;
  const qsizetype index = at - keys.begin();
  keys.insert(index, key);
  texts.insert(index, text);
}

}  // namespace

QStringList FillMacroCategories(DBDATA table) {
  QStringList keys, texts;
  if (!table) return texts;
  DbfSelectTag(table, QStringLiteral("TAG01"));
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1))
    InsertByNaturalKey(keys, texts, DbfGetStr(table, QStringLiteral("NOM_CAT")));
  return texts;
}

QStringList FillMacroSubCategories(DBDATA table, const QString& category) {
  QStringList keys, texts;
  if (!table || category.isEmpty()) return texts;
  DbfSelectTag(table, QStringLiteral("TAG02"));
  const QString key = PadRight(category, kMacroNameWidth);
  for (int rc = DbfSeek(table, key); rc == 0; rc = DbfSeekNext(table, key))
    InsertByNaturalKey(keys, texts, DbfGetStr(table, QStringLiteral("SUB_CAT")));
  return texts;
}

void FillCategoryBoxOnce(const QObject* watched, QComboBox* category, QComboBox* subCategory, DBDATA table,
                         bool& categoriesFilled, bool& subCategoriesFilled) {
  if (watched == category && !categoriesFilled) {
    const QString text = category->currentText();
    const QSignalBlocker block(category);
    category->addItems(FillMacroCategories(table));
    category->setEditText(text);
    categoriesFilled = true;
  } else if (watched == subCategory && !subCategoriesFilled) {
    const QString text = subCategory->currentText();
    subCategory->addItems(FillMacroSubCategories(table, category->currentText().trimmed()));
    subCategory->setEditText(text);
    subCategoriesFilled = true;
  }
}

void ResetSubCategoryBox(QWidget* label, QComboBox* subCategory, bool enabled, bool& subCategoriesFilled) {
  label->setEnabled(enabled);
  subCategory->setEnabled(enabled);
  const QString text = subCategory->currentText();
  subCategory->clear();
  subCategory->setEditText(text);
  subCategoriesFilled = false;
}

QString MacroVariantPath(const QString& name) {
  if (name.isEmpty()) return QString();
  return AddSlash(Paths().LibMacroDir) + name + QStringLiteral(".dwg");
}

QString MakeUniqueMacroName(DBDATA table, const QString& name, int n) {
  if (!table) return n > 0 ? QStringLiteral("%1_%2").arg(name, QString::number(n)) : name;
  DbfSelectTag(table, QStringLiteral("TAG01"));
  for (;; ++n) {
    const QString candidate = n > 0 ? QStringLiteral("%1_%2").arg(name, QString::number(n)) : name;
    // TAG01 begins with STR(TIP_MAC,2,0): the groups' keys begin with " 1".
    const QString key = QStringLiteral("%1").arg(kMacroGroupType, 2) + PadRight(candidate, kMacroNameWidth);
    bool taken = false;
    for (int rc = DbfSeek(table, key); rc == 0 && !taken; rc = DbfSeekNext(table, key))
      taken = DbfGetInt(table, QStringLiteral("TIP_MAC")) == kMacroGroupType;
    if (!taken) return candidate;
  }
}

QString MacroPlantTypeText(int code) {
  switch (code) {
    case 0: return ResourceText(QStringLiteral("Generico"));
    case 1: return ResourceText(QStringLiteral("Schemi funzionali ausiliari"));
    case 2: return ResourceText(QStringLiteral("Sinottici MT"));
    case 3: return ResourceText(QStringLiteral("PLC"));
    case 4: return ResourceText(QStringLiteral("Planimetrico"));
    default: return QString();
  }
}

void FillIntegerItems(QComboBox* items, const std::vector<int>& codes, const std::function<QString(int)>& provider,
                      bool withNotSpecified) {
  if (!items) return;
  const QSignalBlocker update(items);
  items->clear();
  if (withNotSpecified) items->addItem(ResourceText(QStringLiteral("<Non specificato>")), -1);
  for (const int code : codes) items->addItem(provider ? provider(code) : QString(), code);
}

int IndexOfObjectInt(const QComboBox* items, int code) { return items ? items->findData(code) : -1; }

QString GetMacroNameByCode(const QString& code, DBDATA table) {
  DBDATA own = nullptr;
  void* companion = nullptr;
  if (!table) {
    if (!OpenDef039(own, companion)) return QString();
    table = own;
  }
  QString name;
  DbfSelectTag(table, QStringLiteral("TAG03"));
  if (DbfSeek(table, PadRight(code, kMacroCodeWidth)) == 0) name = DbfGetStr(table, QStringLiteral("NOM_MAC"));
  if (own) DbfClose(own, companion);
  return name;
}

bool ParseMacroVariableDefinition(const QString& name, QString& description) {
  for (const TSpecialVariable& special : kSpecialVariables) {
    if (name != QStringView(special.name)) continue;
    description = ResourceText(QString::fromUtf16(special.description));
    return true;
  }
  return false;
}

bool EditMacroVariable(win::HWND owner, TMacroVariableFields& fields, const macros::TEditMacroVariableQueryClose& queryClose,
                       bool profileDisabled, bool typeLocked) {
  if (fields.Name.startsWith(u'#')) {
    AppMessageBox(ResourceText(QStringLiteral("Le variabili speciali non sono modificabili.")),
                  win::MB_OK | win::MB_ICONINFORMATION, owner);
    return false;
  }
  std::unique_ptr<macros::TMacroVariableForm> form = macros::MacroServices().NewMacroVariableForm(owner);
  if (!form) return false;
  form->Init(fields.Name, fields.Description, fields.DefaultValue, fields.Type, fields.Profiled, queryClose,
             profileDisabled);
  if (typeLocked) form->LockType();
  if (!form->ShowModal()) return false;
  fields.Type = form->TypeIndex();
  fields.Name = form->NameText().trimmed();
  fields.Description = form->DescriptionText().trimmed();
  if (fields.Type == 1) fields.DefaultValue = form->DefaultChecked() ? QStringLiteral("1") : QString();
  else fields.DefaultValue = form->DefaultText().trimmed();
  if (form->ProfileEnabled()) fields.Profiled = form->ProfileChecked();
  return true;
}

QString CreateDefaultTranslationProfile() {
  static const char16_t* const kAttributes[] = {u"FUNZIONE", u"FUNZIONE2", u"NOTE", u"NOTEC"};
  const QString name = ResourceText(QStringLiteral("Predefinito"));
  const QString section = kTradPrefix + name;
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  ini->EraseSection(section);
  for (int n = 0; n < 4; ++n) {
    const QString attribute = QString::fromUtf16(kAttributes[n]);
    ini->WriteString(section, QStringLiteral("FromAttr_%1").arg(n), attribute);
    ini->WriteString(section, QStringLiteral("ToAttr_%1").arg(n), attribute);
  }
  IniUpdateFile(*ini);
  return name;
}

QStringList TranslationProfileNames() {
  QStringList sections, names;
  if (!Paths().MainIniFile.isEmpty()) CreateMemIni(Paths().MainIniFile)->ReadSections(sections);
  for (const QString& section : sections)
    if (section.startsWith(kTradPrefix)) names << section.mid(kTradPrefix.size());
  if (names.isEmpty()) names << CreateDefaultTranslationProfile();
  return names;
}

void LoadTranslationProfiles(QComboBox* combo) {
  if (!combo) return;
  const QStringList names = TranslationProfileNames();
  combo->clear();
  combo->addItems(names);
}

}  // namespace qn::partkit

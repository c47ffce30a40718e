// The macro library table routines on a Def039 made through Tablekit122.so (read back by
// python3-dbfread), the special variables and their dialog rules, and the translation
// profiles of the main settings file.
#include "common/paths/path_table.h"
#include "components/common/macro_table_routines.h"
#include "components/macros/macro_services.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/archive_tables.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"

#include <QComboBox>
#include <QProcess>
#include <gtest/gtest.h>

using namespace qn::partkit;

namespace {

// The expression is pasted into the Python source as the argument of a join, so it must yield
// strings and may use t, the open table. The file path travels as an argument and needs no
// quoting. A script that fails only records an expectation failure, and the caller then compares
// whatever was printed.
QString DbfRead(const QString& file, const QString& expression) {
  QProcess python;
  python.start("/usr/bin/python3",
               {"-c", "import sys, dbfread\nt = dbfread.DBF(sys.argv[1], encoding='cp1252')\n"
                      "print('|'.join(" + expression + "))",
                file});
  // The exit code means something only once the process has ended, so the wait of up to a minute
  // comes first.
  python.waitForFinished(60000);
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// A fresh database folder and settings file for the module's path table.
QString FreshPaths(const char* name) {
  // Starts from the current path table, so paths other than the two set here keep their values.
  const QString dir = qntest::freshDir(name);
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = dir;
  paths.MainIniFile = dir + "/Dalvoro.ini";
  qn::SetPaths(paths);
  return dir;
}

// Holds the table open from construction to destruction. A failed open is only recorded, because
// gtest's ASSERT macros cannot be used in a constructor; a test that needs the table checks it for
// null. Copying an instance would close the same handles twice.
struct Def039 {
  DBDATA table = nullptr;
  void* companion = nullptr;
  Def039() { EXPECT_TRUE(qn::OpenDef039(table, companion)); }
  ~Def039() { qn::DbfClose(table, companion); }
  void Add(const QString& name, int type, const QString& category, const QString& sub = {},
           const QString& code = {}, bool deleted = false) {
    // The fields are filled between DbfAppendBlank and d4append, which stores the record. An
    // ASSERT that fails here leaves only Add, not the test that called it.
    ASSERT_EQ(qn::DbfAppendBlank(table), 0);
    qn::DbfSetStr(table, "NOM_MAC", name);
    qn::DbfSetInt(table, "TIP_MAC", type);
    qn::DbfSetStr(table, "NOM_CAT", category);
    qn::DbfSetStr(table, "SUB_CAT", sub);
    qn::DbfSetStr(table, "CID_MAC", code);
    ASSERT_EQ(d4append(table), 0);
    // Deleting a DBF record only marks it, so the row stays in the file and the routines have to
    // skip it. The mark goes on the current record, the one just appended.
    if (deleted) d4delete(table);
    // Python reads the file while this table is still open, so the rows must have reached the
    // disk.
    d4flush(table);
  }
};

}  // namespace

TEST(MacroTable, CategoriesSubCategoriesAndUniqueNames) {
  const QString dir = FreshPaths("def039");
  Def039 def;
  ASSERT_NE(def.table, nullptr);
  // Names, categories and subcategories are added out of order and repeated, so sorting and the
  // removal of duplicates both show in the results.
  def.Add("Quadro", 1, "A10", "S1", "C-1");
  def.Add("Quadro_1", 1, "A2", "S10", "C-2");
  def.Add("Pompa", 0, "A2", "S2", "C-3");
  def.Add("Motore", 0, "B", "S2");
  def.Add("Vuoto", 0, "");
  def.Add("Tolto", 0, "A2", "TOLTA", "", true);
  def.Add("Q%1", 1, "");  // a name is text: its "%1" stays
  // By default dbfread leaves out deleted records, hence no third A2 for "Tolto"; the two rows
  // with an empty category are dropped by the filter.
  EXPECT_EQ(DbfRead(dir + "/Def039.dbf", "r['NOM_CAT'] for r in t if not r['NOM_CAT'] == ''"), "A10|A2|A2|B");

  // Numbers inside a text sort by value: plain text order would put A10 before A2. The repeated A2
  // appears once and the empty category not at all.
  EXPECT_EQ(FillMacroCategories(def.table), (QStringList{"A2", "A10", "B"}));
  // S2 also exists under category B, and TOLTA belongs to a deleted row; neither adds an entry.
  EXPECT_EQ(FillMacroSubCategories(def.table, "A2"), (QStringList{"S2", "S10"}));
  EXPECT_TRUE(FillMacroSubCategories(def.table, "").isEmpty());
  EXPECT_TRUE(FillMacroCategories(nullptr).isEmpty());
  // Only macro groups (type 1) take a name.
  EXPECT_EQ(MakeUniqueMacroName(def.table, "Quadro"), "Quadro_2");
  EXPECT_EQ(MakeUniqueMacroName(def.table, "Pompa"), "Pompa");
  EXPECT_EQ(MakeUniqueMacroName(def.table, "Nuovo"), "Nuovo");
  // The suffix joins the name as plain text. If the name served as a QString::arg pattern, its
  // "%1" would be replaced by the number.
  EXPECT_EQ(MakeUniqueMacroName(def.table, "Q%1"), "Q%1_1");
  // Without a table nothing can collide, yet the number passed in is still appended.
  EXPECT_EQ(MakeUniqueMacroName(nullptr, "Q%1", 2), "Q%1_2");
  EXPECT_EQ(GetMacroNameByCode("C-2", def.table), "Quadro_1");
  EXPECT_EQ(GetMacroNameByCode("C-9", def.table), "");
}

TEST(MacroTable, ANameByCodeOpensTheTableItself) {
  FreshPaths("def039code");
  {
    // The inner scope closes the table before the lookup, which gets no handle and has to find the
    // file through the database folder set above.
    Def039 def;
    def.Add("Pompa", 0, "A2", "S2", "C-3");
  }
  EXPECT_EQ(GetMacroNameByCode("C-3"), "Pompa");
  EXPECT_EQ(GetMacroNameByCode(""), "");
}

TEST(MacroTable, PlantTypesAndVariantPaths) {
  // The codes 5 and -1 lie outside the range 0 to 4 and give an empty text.
  const std::pair<int, QString> types[] = {{0, "Generico"}, {1, "Schemi funzionali ausiliari"}, {2, "Sinottici MT"},
                                           {3, "PLC"},      {4, "Planimetrico"},                 {5, ""},
                                           {-1, ""}};
  for (const auto& [code, text] : types) EXPECT_EQ(MacroPlantTypeText(code), text) << code;
  QComboBox combo;
  // Items keep the order of the given list, and the last argument puts the unspecified entry, with
  // value -1, in front: the stored values are -1, 3, 0.
  FillIntegerItems(&combo, {3, 0}, &MacroPlantTypeText, true);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.itemText(0), "<Non specificato>");
  EXPECT_EQ(combo.itemData(0).toInt(), -1);
  EXPECT_EQ(combo.itemText(1), "PLC");
  // The search compares stored integers and returns a position: value 0 sits at index 2. Type 4 is
  // valid but was not added, so the -1 here means not found.
  EXPECT_EQ(IndexOfObjectInt(&combo, 0), 2);
  EXPECT_EQ(IndexOfObjectInt(&combo, 4), -1);
  qn::TPathTable paths = qn::Paths();
  paths.LibMacroDir = "/lib/macro";
  qn::SetPaths(paths);
  EXPECT_EQ(MacroVariantPath("V1"), "/lib/macro/V1.dwg");
  // An empty name gives an empty path, not "/lib/macro/.dwg".
  EXPECT_EQ(MacroVariantPath(""), "");
}

namespace {

// What the test sees of the dialogs made.
struct Observed {
  int made = 0;
  bool typeLocked = false;
  QString initName;
};

// The macro-variable dialog, answered by the test.
struct VariableDialog : qn::macros::TMacroVariableForm {
  // Points into the services object, so what was seen outlives the dialog. It is null until
  // NewMacroVariableForm sets it, and Init and LockType use it unchecked.
  Observed* observed = nullptr;
  bool ok = true, profileEnabled = true;
  int type = 0;
  // The blanks around the texts let the test see that they are trimmed.
  QString name = "  NUOVA ", description = " Descrizione ", defaultText = " 10 ";
  bool defaultChecked = true;
  void Init(const QString& n, const QString&, const QString&, int, bool, qn::macros::TEditMacroVariableQueryClose,
            bool) override {
    observed->initName = n;
  }
  void LockType() override { observed->typeLocked = true; }
  bool ShowModal() override { return ok; }
  int TypeIndex() const override { return type; }
  QString NameText() const override { return name; }
  QString DescriptionText() const override { return description; }
  QString DefaultText() const override { return defaultText; }
  bool DefaultChecked() const override { return defaultChecked; }
  bool ProfileEnabled() const override { return profileEnabled; }
  bool ProfileChecked() const override { return true; }
};

// Tests set the answers in next before a call; a request for a dialog gets a copy, so changes made
// later reach only later dialogs.
struct VariableServices : qn::macros::TMacroServices {
  Observed observed;
  VariableDialog next;
  std::unique_ptr<qn::macros::TMacroVariableForm> NewMacroVariableForm(win::HWND) override {
    auto form = std::make_unique<VariableDialog>(next);
    form->observed = &observed;
    ++observed.made;
    return form;
  }
};

}  // namespace

TEST(MacroVariables, SpecialOnesAreKnownAndNeverEdited) {
  QString description;
  EXPECT_TRUE(ParseMacroVariableDefinition("#WCOLOR", description));
  EXPECT_EQ(description, "Colore dei fili");
  EXPECT_TRUE(ParseMacroVariableDefinition("#SECTION", description));
  EXPECT_EQ(description, "Sezione dei fili");
  // The names are case sensitive.
  EXPECT_FALSE(ParseMacroVariableDefinition("#wcolor", description));

  VariableServices services;
  // Registers a local object by address, so it must be withdrawn before the test returns.
  qn::macros::SetMacroServices(&services);
  win::ScriptedMessagePresenter boxes;
  TMacroVariableFields fields{"#SECTION", "Sezione", "", 0, false};
  EXPECT_FALSE(EditMacroVariable(0x44, fields, {}, false, false));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, "Le variabili speciali non sono modificabili.");
  EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONINFORMATION);
  EXPECT_EQ(boxes.shown()[0].owner, 0x44u);
  EXPECT_EQ(services.observed.made, 0);  // no dialog opened

  // A plain variable: the trimmed texts; a yes/no default from its check box; the profile
  // flag only while its box is enabled.
  fields = {"VAR", "", "", 0, false};
  // With type 1 the default comes from the check box, giving "1" even though the text field holds
  // " 10 ".
  services.next.type = 1;
  EXPECT_TRUE(EditMacroVariable(0, fields, {}, false, true));
  EXPECT_TRUE(services.observed.typeLocked);
  EXPECT_EQ(services.observed.initName, "VAR");
  EXPECT_EQ(fields.Name, "NUOVA");
  EXPECT_EQ(fields.Description, "Descrizione");
  EXPECT_EQ(fields.DefaultValue, "1");
  EXPECT_TRUE(fields.Profiled);
  // With type 2 the trimmed text is the default. The profile box still answers checked, but being
  // disabled it leaves the flag false.
  services.next.type = 2;
  services.next.profileEnabled = false;
  fields.Profiled = false;
  EXPECT_TRUE(EditMacroVariable(0, fields, {}, true, false));
  EXPECT_EQ(fields.DefaultValue, "10");
  EXPECT_FALSE(fields.Profiled);
  // A cancelled dialog returns false and leaves the name as it was.
  services.next.ok = false;
  const TMacroVariableFields before = fields;
  EXPECT_FALSE(EditMacroVariable(0, fields, {}, false, false));
  EXPECT_EQ(fields.Name, before.Name);
  qn::macros::SetMacroServices(nullptr);
  EXPECT_FALSE(EditMacroVariable(0, fields, {}, false, false));  // the dialog is missing
}

TEST(TranslationProfiles, TheDefaultProfileIsMadeWhenThereIsNone) {
  const QString dir = FreshPaths("trad");
  // An unrelated section shows that adding the default profile keeps the rest of the file.
  qntest::writeFile(dir + "/Dalvoro.ini", "[Layer]\r\nLayer1=A\r\n");
  EXPECT_EQ(TranslationProfileNames(), QStringList{"Predefinito"});
  const QString ini = qntest::iniReadByPython(dir + "/Dalvoro.ini");
  EXPECT_TRUE(ini.contains("TRAD_Predefinito/FromAttr_0=FUNZIONE\nTRAD_Predefinito/FromAttr_1=FUNZIONE2\n"
                           "TRAD_Predefinito/FromAttr_2=NOTE\nTRAD_Predefinito/FromAttr_3=NOTEC\n"))
      << ini.toStdString();
  EXPECT_TRUE(ini.contains("TRAD_Predefinito/ToAttr_3=NOTEC")) << ini.toStdString();
  EXPECT_TRUE(ini.contains("Layer/Layer1=A"));
  // Four FromAttr and four ToAttr keys, with nothing written twice.
  EXPECT_EQ(ini.count("TRAD_Predefinito/"), 8);

  // Profiles are listed in file order, not sorted. A section without keys still counts, [Altro]
  // lacks the prefix and is left out, and the entry already in the combo is removed.
  qntest::writeFile(dir + "/Dalvoro.ini", "[TRAD_Zeta]\r\nFromAttr_0=A\r\n[Altro]\r\nx=1\r\n[TRAD_Alfa]\r\n");
  QComboBox combo;
  combo.addItem("vecchio");
  LoadTranslationProfiles(&combo);
  ASSERT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.itemText(0), "Zeta");
  EXPECT_EQ(combo.itemText(1), "Alfa");
}

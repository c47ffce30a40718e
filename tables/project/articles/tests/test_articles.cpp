// The article archive: every table created with its definition and read back by dbfread, the
// unique tags, the registered tables opened by name through Toolbench122.so, the details of an
// article loaded, saved and moved, the user fields' conversions under an Italian locale, the
// symbol library and families, the column titles and the article values.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "common/paths/path_table.h"
#include "common/qn_error.h"
#include "common/settings/registry_routines.h"
#include "common/text/format_settings.h"
#include "platform/win/text_buffer.h"
#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/articles/article_details.h"
#include "tables/project/articles/article_tables.h"
#include "tables/project/articles/article_titles.h"
#include "tables/project/articles/company_table.h"
#include "tables/project/articles/symbol_library.h"
#include "tables/project/articles/user_fields.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_info.h"
#include "tables/project/db_open.h"

using namespace qn;

namespace {

QString Def(const TDefChar* text) {
  QString out;
  for (; text && *text; ++text) out += QChar(char16_t(*text));
  return out;
}

QString UseFolders(const QString& name) {
  const QString folder = qntest::freshDir(name);
  TPathTable paths = Paths();
  paths.CommonDir = folder;
  paths.DatabaseDir = folder + QStringLiteral("/Database");
  paths.LibDir = folder + QStringLiteral("/Lib");
  paths.DocsDir = folder + QStringLiteral("/Docs");
  paths.MainIniFile = folder + QStringLiteral("/Dalvoro.ini");
  for (const QString& dir : {paths.DatabaseDir, paths.LibDir, paths.DocsDir}) QDir().mkpath(dir);
  SetPaths(paths);
  return folder;
}

// The module's settings as an Italian user has them, for the life of the object.
struct ItalianSettings {
  TFormatSettings saved = FormatSettings();
  ItalianSettings() {
    FormatSettings().DecimalSeparator = u',';
    FormatSettings().ThousandSeparator = u'.';
    FormatSettings().DateSeparator = u'/';
    FormatSettings().ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  }
  ~ItalianSettings() { FormatSettings() = saved; }
};

// Appends a record with text fields ("NAME=value") and numbers ("NAME#value").
void Append(DBDATA t, const QStringList& assignments) {
  ASSERT_EQ(DbfAppendBlank(t), 0);
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf(u'=');
    const qsizetype hash = a.indexOf(u'#');
    if (hash > 0 && (eq < 0 || hash < eq))
      DbfSetDouble(t, a.left(hash), a.mid(hash + 1).toDouble());
    else
      DbfSetStr(t, a.left(eq), a.mid(eq + 1));
  }
  ASSERT_EQ(d4append(t), 0);
  d4flush(t);
}

// d_083 with definitions ("id|desc|kind").
void DefineUserFields(const QStringList& defs) {
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD083(t, c, DB_OPEN_CREATE));
  int order = 1;
  for (const QString& d : defs) {
    const QStringList p = d.split(u'|');
    Append(t, {"CLS_ID=" + p[0], "DES_TIP=" + p[1], "COD_TIP=" + p[2], QStringLiteral("COD_ORD#%1").arg(order++)});
  }
  DbfClose(t, c);
}

// The d_081 rows not deleted, as dbfread reads them: "code kind doc_all doc_grp lng ord".
QString D081Rows(const QString& folder) {
  return ptest::Python(QStringLiteral("import sys, dbfread\n"
                                      "t = dbfread.DBF(sys.argv[1], encoding='utf-8')\n"
                                      "rows = sorted('%s %s %s %s %s %s' % (r['CODICE2'], r['TIP_DSB'], r['DOC_ALL'],\n"
                                      "    r['DOC_GRP'], r['COD_LNG'] or 0, r['DOC_ORD'] or 0) for r in t)\n"
                                      "print('\\n'.join(rows))\n"),
                       {folder + QStringLiteral("/Database/d_081.dbf")});
}

TEST(ArticleTables, EveryTableIsCreatedWithItsDefinitionAndReadBackByDbfread) {
  const QString folder = UseFolders(QStringLiteral("article_defs"));
  const struct {
    const char* file;
    const FIELD4INFO* fields;
    const TAG4INFO* tags;
    int fieldCount;
    bool (*open)(DBDATA&, void*&, int, const QString&);
  } tables[] = {
      {"Database/d_070.dbf", D070FieldInfo, D070TagInfo, 50, OpenD070},
      {"Database/d_071.dbf", D071FieldInfo, D071TagInfo, 49, OpenD071},
      {"Database/d_080.dbf", D080FieldInfo, D080TagInfo, 9, OpenD080},
      {"Database/d_081.dbf", D081FieldInfo, D081TagInfo, 8, OpenD081},
      {"Database/d_020.dbf", D020FieldInfo, D020TagInfo, 4, OpenD020},
      {"Database/d_083.dbf", D083FieldInfo, D083TagInfo, 5, OpenD083},
      {"Lib/Lib001.ita", Lib001FieldInfo, Lib001TagInfo, 71, OpenLib001},
      {"Database/d_030.dbf", D030FieldInfo, D030TagInfo, 3,
       [](DBDATA& h, void*&, int flags, const QString&) { return OpenD030(h, Paths().DatabaseDir, flags); }},
      {"Database/Def003.dbf", Def003FieldInfo, Def003TagInfo, 43,
       [](DBDATA& h, void*& c, int flags, const QString&) { return OpenCompanyTable(h, c, flags); }},
  };
  for (const auto& k : tables) {
    SCOPED_TRACE(k.file);
    DBDATA t = nullptr;
    void* c = nullptr;
    ASSERT_TRUE(k.open(t, c, DB_OPEN_CREATE, QString()));
    QString expected;
    int count = 0;
    for (const FIELD4INFO* f = k.fields; f->name; ++f, ++count)
      expected += QStringLiteral("%1 %2 %3 %4\n").arg(Def(f->name)).arg(QChar(f->atype)).arg(f->len).arg(f->dec);
    EXPECT_EQ(count, k.fieldCount);
    for (const TAG4INFO* tag = k.tags; tag->name; ++tag) {
      QByteArray name = Def(tag->name).toLatin1();
      name.resize(64);
      char expression[DB_MAX_EXPRESSION + 1] = {}, filter[DB_MAX_EXPRESSION + 1] = {};
      int32_t unique = -1, descending = -1;
      ASSERT_EQ(DbTagInfoEx(t, 0, name.data(), expression, filter, &unique, &descending), 0) << Def(tag->name).toStdString();
      EXPECT_EQ(QString::fromLatin1(expression).remove(u' ').toUpper(), Def(tag->expression).remove(u' ').toUpper());
      EXPECT_EQ(unique != 0, tag->unique != 0) << Def(tag->name).toStdString();
    }
    if (Def(k.fields[k.fieldCount - 1].name) == u"FIL_SLD") {
      Append(t, {QStringLiteral("SLIDE=P1")});
      const char preview[] = {'\x01', '\x00', '\xff', 'S'};
      DbfSetMemoBytes(t, QStringLiteral("FIL_SLD"), preview, 4);
      d4flush(t);
    }
    DbfClose(t, c);
    EXPECT_EQ(ptest::Python(QStringLiteral("import sys, dbfread\n"
                                           "t = dbfread.DBF(sys.argv[1], encoding='latin-1')\n"
                                           "for f in t.fields:\n"
                                           "    print(f.name, f.type, f.length, f.decimal_count)\n"
                                           "for r in t:\n"
                                           "    print(repr(r['FIL_SLD']))\n"),
                            {QDir(folder).filePath(QString::fromLatin1(k.file))})
                  .toStdString(),
              (expected + (Def(k.fields[k.fieldCount - 1].name) == u"FIL_SLD" ? QStringLiteral("'\\x01\\x00ÿS'\n") : QString()))
                  .toStdString());
  }
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/Lib/Lib001.itx")));
}

TEST(ArticleTables, UniqueTagsListEachCombinationOnce) {
  UseFolders(QStringLiteral("article_unique"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD070(t, c, DB_OPEN_CREATE));
  for (const char* code : {"A1", "A2", "A3", "A4"})
    Append(t, {QStringLiteral("CODICE2=") + code, "COD_COS=ABB", QString::fromLatin1(code) == u"A4" ? "COD_CAT=G2" : "COD_CAT=G1",
               "NOT_TC1=S1", "FAM_MAT=K"});
  const struct {
    const char* tag;
    int keys;
  } tags[] = {{"TAG06", 2}, {"TAG07", 2}, {"TAG08", 2}, {"TAG09", 1}, {"TAG02", 4}};
  for (const auto& k : tags) {
    ASSERT_TRUE(DbfSelectTag(t, QString::fromLatin1(k.tag)));
    int keys = 0;
    for (int rc = d4top(t); rc == 0; rc = d4skip(t, 1)) ++keys;
    EXPECT_EQ(keys, k.keys) << k.tag;
  }
  DbfClose(t, c);
}

TEST(ArticleTables, RegisteredTablesOpenByNameThroughToolbench) {
  for (const char* name : {"d_070.dbf", "d_071.dbf", "d_080.dbf", "d_020.dbf", "Lib001.ita"})
    EXPECT_NE(FindDbInfo(QString::fromLatin1(name)), nullptr) << name;
  EXPECT_EQ(FindDbInfo(QStringLiteral("Lib001.ita"))->IndexFileName(), QStringLiteral("*LIBDIR\\Lib001.itx"));
  EXPECT_EQ(FindDbInfo(QStringLiteral("d_081.dbf")), nullptr);
  const QString common = qntest::freshDir(QStringLiteral("byname_common"));
  RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2"), QStringLiteral("LocalCommonDir"), common, false);
  RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("MachineDataDir"),
                     qntest::freshDir(QStringLiteral("byname_machine")), false);
  QProcess caller;
  caller.start(qntest::binDir() + QStringLiteral("/utilities_dbopen_caller"),
               {qntest::binDir() + QStringLiteral("/Toolbench122.so"), QStringLiteral("D_070.DBF"), QStringLiteral("d_071.dbf"),
                QStringLiteral("d_080.dbf"), QStringLiteral("d_020.dbf"), QStringLiteral("lib001.ita")});
  ASSERT_TRUE(caller.waitForFinished(60000));
  EXPECT_EQ(caller.exitCode(), 0) << caller.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(caller.readAllStandardOutput()),
            QStringLiteral("D_070.DBF 0 handle\nd_071.dbf 0 handle\nd_080.dbf 0 handle\nd_020.dbf 0 handle\n"
                           "lib001.ita 0 handle\nnil handle -1\n"));
  EXPECT_TRUE(QFileInfo::exists(common + QStringLiteral("/Database/d_070.dbf")));
}

TEST(ArticleTables, LookupsOfManufacturersCategoriesAndDocumentGroups) {
  const QString folder = UseFolders(QStringLiteral("article_lookups"));
  DBDATA d020 = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD020(d020, c, DB_OPEN_CREATE));
  Append(d020, {"COD_COS=ABB", "DES_COS=ABB S.p.A."});
  Append(d020, {"COD_COS=X"});
  EXPECT_EQ(ManufacturerDescription(d020, QStringLiteral("ABB")), QStringLiteral("ABB S.p.A."));
  EXPECT_EQ(ManufacturerDescription(d020, QStringLiteral("X")), QStringLiteral("?"));
  EXPECT_EQ(ManufacturerDescription(d020, QStringLiteral("ZZ")), QStringLiteral("ZZ"));
  EXPECT_EQ(ManufacturerDescription(d020, QString()), QString());
  DbfClose(d020, c);
  DBDATA d030 = nullptr;
  ASSERT_TRUE(OpenD030(d030, folder + QStringLiteral("/Database"), DB_OPEN_CREATE));
  Append(d030, {"COD_CAT=G1", "DES_CAT=Gruppo uno"});
  EXPECT_EQ(CategoryDescription(d030, QStringLiteral("G1")), QStringLiteral("Gruppo uno"));
  EXPECT_EQ(CategoryDescription(d030, QStringLiteral("G9")), QStringLiteral("G9"));
  DbfClose(d030);
  QStringList groups{QStringLiteral("stale")};
  ListDocumentGroups(nullptr, groups);
  EXPECT_TRUE(groups.isEmpty());
}

// ---- details ----

TEST(ArticleDetails, DocumentsLoadInOrderAndNewOnesJoinTheEndOfTheirGroup) {
  UseFolders(QStringLiteral("details_docs"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART", "TIP_DSB=D", "DOC_ALL=secondo.pdf", "DOC_GRP=Schemi", "DOC_ORD#2"});
  Append(t, {"CODICE2=ART", "TIP_DSB=D", "DOC_ALL=primo.pdf", "DOC_GRP=Schemi", "DOC_ORD#1"});
  Append(t, {"CODICE2=ART", "TIP_DSB=D", "DOC_ALL=foto.jpg", "DOC_GRP=Foto", "DOC_ORD#3"});
  Append(t, {"CODICE2=ARTX", "TIP_DSB=D", "DOC_ALL=altro.pdf", "DOC_ORD#0"});
  DbfClose(t, c);

  TDb070Details details;
  details.Load(QStringLiteral("ART"));
  ASSERT_EQ(details.Docs().Count(), 3);
  EXPECT_EQ(details.Docs().Items(0)->FileName, QStringLiteral("primo.pdf"));
  EXPECT_EQ(details.Docs().Items(1)->FileName, QStringLiteral("secondo.pdf"));
  EXPECT_FALSE(details.DocsModified());
  EXPECT_EQ(details.AddDoc(QStringLiteral(" PRIMO.PDF "), {}, {}, QStringLiteral("Altro")), 0);
  EXPECT_EQ(details.Docs().Count(), 3);
  EXPECT_EQ(details.AddDoc(QStringLiteral("terzo.pdf"), {}, {}, QStringLiteral("schemi")), 2);
  EXPECT_EQ(details.Docs().Items(3)->FileName, QStringLiteral("foto.jpg"));
  EXPECT_EQ(details.AddDoc(QStringLiteral("  "), {}, {}, {}), -1);
  EXPECT_TRUE(details.DocsModified());
  EXPECT_EQ(details.DelDoc(QStringLiteral("primo.pdf")), 0);
  EXPECT_EQ(details.DelDoc(QStringLiteral("nessuno.pdf")), -1);
  QStringList groups;
  details.Docs().GroupList(groups);
  EXPECT_EQ(groups, QStringList({"Schemi", "schemi", "Foto"}));
  details.GroupList(groups);
  EXPECT_EQ(groups.size(), 4);
  EXPECT_TRUE(groups.contains(QStringLiteral("[Non assegnato]")));
}

TEST(ArticleDetails, DeleteDocsKeepsTheExistingFilesOfOneLanguageAndGroup) {
  const QString folder = UseFolders(QStringLiteral("details_deletedocs"));
  for (const char* name : {"a.pdf", "c.pdf", "d.pdf", "e.pdf"}) {
    QFile file(folder + QStringLiteral("/Docs/") + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TDb070Details details;
  details.AddDoc(QStringLiteral("a.pdf"), QStringLiteral("it"), {}, QStringLiteral("Schemi"));
  details.AddDoc(QStringLiteral("b.pdf"), QStringLiteral("IT"), {}, QStringLiteral("Schemi"));  // no file
  details.AddDoc(QStringLiteral("c.pdf"), QStringLiteral("EN"), {}, QStringLiteral("Schemi"));
  details.AddDoc(QStringLiteral("d.pdf"), QString(), {}, QString());
  details.AddDoc(QStringLiteral("e.pdf"), QStringLiteral("IT"), {}, QStringLiteral("Foto"));
  details.DeleteDocs(QStringLiteral("It"), QStringLiteral("schemi"));
  QStringList kept;
  for (int i = 0; i < details.Docs().Count(); ++i) kept << details.Docs().Items(i)->FileName;
  EXPECT_EQ(kept, QStringList({"a.pdf", "d.pdf"}));
  EXPECT_EQ(details.InsertDoc(9, QStringLiteral("z.pdf"), {}, {}), 2);
  EXPECT_EQ(details.DelDoc(details.Docs().Items(0)), 0);
  EXPECT_EQ(details.Docs().Items(1)->Indice, 1);
}

TEST(ArticleDetails, SaveUnderANewCodeMovesEveryDetailAndDeletesWhatWasRemoved) {
  const QString folder = UseFolders(QStringLiteral("details_save"));
  DefineUserFields({"COLORE|Colore|S", "PESO|Peso|I"});
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=OLD", "TIP_DSB=F", "DOC_ALL=SIM1"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=F", "DOC_ALL=SIM2"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=F", "DOC_ALL=OWN"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=L", "DOC_ALL=English text", "COD_LNG#2"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=L", "DOC_ALL=Texte", "COD_LNG#3"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=U", "DOC_ALL=COLORE", "DOC_GRP=rosso"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=U", "DOC_ALL=PESO", "DOC_GRP=1.5"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=V", "DOC_ALL=LISTINO A", "DOC_GRP=A-1"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=V", "DOC_ALL=LISTINO B", "DOC_GRP=B-1"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=X", "DOC_ALL=altro"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=D", "DOC_ALL=tieni.pdf", "DOC_GRP=Schemi", "DOC_ORD#1"});
  Append(t, {"CODICE2=OLD", "TIP_DSB=D", "DOC_ALL=togli.pdf", "DOC_GRP=Schemi", "DOC_ORD#2"});
  Append(t, {"CODICE2=KEEP", "TIP_DSB=F", "DOC_ALL=SIM1"});
  DbfClose(t, c);

  TDb070Details details;
  details.Load(QStringLiteral("OLD"));
  EXPECT_EQ(details.Symbols(), QStringList({"OWN", "SIM1", "SIM2"}));
  EXPECT_EQ(details.GetTranslation(2), QStringLiteral("English text"));
  EXPECT_EQ(details.UserFields().Count(), 2);
  EXPECT_EQ(details.Voci().ToString(), QStringLiteral("A-1#LISTINO A|B-1#LISTINO B"));
  details.DelSymbol(QStringLiteral("sim2"));
  details.SetTranslation(3, QString());
  details.UserFields().Clear();
  details.UserFields().Add(QStringLiteral("COLORE"), QStringLiteral("blu"));
  details.Voci().Items(1)->Deleted = true;
  EXPECT_EQ(details.DelDoc(QStringLiteral("TOGLI.PDF")), 0);
  details.Save(QStringLiteral("OLD"), QStringLiteral("NEW"), QStringLiteral("own"));
  EXPECT_EQ(D081Rows(folder), QStringLiteral("KEEP F SIM1  0 0\n"
                                             "NEW D tieni.pdf Schemi 0 1\n"
                                             "NEW F SIM1  0 0\n"
                                             "NEW L English text  2 0\n"
                                             "NEW U COLORE blu 0 0\n"
                                             "NEW V LISTINO A A-1 0 0\n"
                                             "NEW X altro  0 0\n"));
}

TEST(ArticleDetails, MultiEditDeletesNothingAndSkipsVariousValues) {
  const QString folder = UseFolders(QStringLiteral("details_multi"));
  DefineUserFields({"COLORE|Colore|S", "PESO|Peso|I"});
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART", "TIP_DSB=F", "DOC_ALL=SIM1"});
  Append(t, {"CODICE2=ART", "TIP_DSB=U", "DOC_ALL=COLORE", "DOC_GRP=rosso"});
  DbfClose(t, c);
  TDb070Details details;
  details.SetIsMultiEdit(true);
  details.AddSymbol(QStringLiteral("SIM9"));
  details.UserFields().Add(QStringLiteral("COLORE"), QStringLiteral("<Vari>"));
  details.UserFields().Add(QStringLiteral("PESO"), QStringLiteral("2"));
  details.Voci().Add(QStringLiteral("L1"), QStringLiteral("<Vari>"));
  details.SetTranslation(2, QString());
  details.Save(QStringLiteral("ART"), QStringLiteral("ART"), QString());
  EXPECT_EQ(D081Rows(folder), QStringLiteral("ART F SIM1  0 0\nART F SIM9  0 0\nART U COLORE rosso 0 0\nART U PESO 2 0 0\n"));
}

TEST(ArticleDetails, GetVoceFollowsTheDefaultListAndTheFirstCode) {
  UseFolders(QStringLiteral("details_voce"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART", "TIP_DSB=V", "DOC_ALL=Listino B", "DOC_GRP=B-1"});
  Append(t, {"CODICE2=ART", "TIP_DSB=V", "DOC_ALL=Listino C", "DOC_GRP=C-1"});
  Append(t, {"CODICE2=DEF", "TIP_DSB=V", "DOC_GRP=D-0"});
  DbfClose(t, c);
  TDb070Details details;
  const struct {
    const char *code, *list, *defaultList;
    bool first;
    const char* expected;
  } cases[] = {
      {"ART", "listino c", "X", false, "C-1"}, {"ART", "", "Listino B", false, "B-1"}, {"ART", "", "Listino Z", true, "B-1"},
      {"ART", "Listino Z", "", true, nullptr}, {"DEF", "Base", "base", false, "D-0"},   {"NONE", "", "", true, nullptr},
  };
  for (const auto& k : cases) {
    const TVoce* voce = details.GetVoce(QString::fromLatin1(k.code), QString::fromLatin1(k.list),
                                        QString::fromLatin1(k.defaultList), k.first);
    if (!k.expected) {
      EXPECT_EQ(voce, nullptr) << k.code << " " << k.list;
    } else {
      ASSERT_NE(voce, nullptr) << k.code << " " << k.list;
      EXPECT_EQ(voce->Codice, QString::fromLatin1(k.expected));
    }
  }
}

// ---- user fields ----

TEST(UserFields, PromptsAndStoredValuesUnderAnItalianLocale) {
  UseFolders(QStringLiteral("user_fields_locale"));
  ItalianSettings italian;
  TUserFieldDef def;
  const struct {
    const char* kind;
    const char* prompt;
    const char* stored;
    const char* shownAgain;
  } cases[] = {
      {"I", "1,5", "1.5", "1,5"},      {"I", "1.5", "", ""},          {"I", "-1,5,5", "", ""},
      {"I", "abc", "", ""},           {"P", "€ 1.234,50", "1234,50", nullptr},
      {"B", "Sì", "1", "Sì"},          {"B", "1", "1", "Sì"},          {"B", "sì", "0", "No"},
      {"B", "", "", ""},              {"D", "02/01/1970", "25570", "02/01/1970"},
      {"D", "31/02/2020", "", ""},    {"S", "  testo  ", "testo", "testo"},
  };
  for (const auto& k : cases) {
    def.TypeFlag = QString::fromLatin1(k.kind);
    const QString stored = def.GetValue(QString::fromUtf8(k.prompt));
    if (QString::fromLatin1(k.kind) == u"P") {
      EXPECT_EQ(stored, QStringLiteral("1234.50"));
      EXPECT_TRUE(def.GetPrompt(stored).contains(QStringLiteral("1.234,50"))) << def.GetPrompt(stored).toStdString();
      continue;
    }
    EXPECT_EQ(stored, QString::fromUtf8(k.stored)) << k.kind << " " << k.prompt;
    EXPECT_EQ(def.GetPrompt(stored), QString::fromUtf8(k.shownAgain)) << k.kind << " " << k.prompt;
  }
  def.TypeFlag = QStringLiteral("D");
  EXPECT_EQ(def.GetPrompt(QStringLiteral("0")), QString());
  EXPECT_EQ(def.GetPrompt(QStringLiteral("x")), QString());
  def.TypeFlag = QStringLiteral("B");
  EXPECT_EQ(def.GetPrompt(QStringLiteral("0")), QStringLiteral("No"));
  // A prompt of 10,000 characters converts without harm.
  const QString longPrompt(10000, u'9');
  def.TypeFlag = QStringLiteral("I");
  EXPECT_EQ(def.GetValue(longPrompt), longPrompt);
  def.TypeFlag = QStringLiteral("D");
  EXPECT_EQ(def.GetValue(longPrompt), QString());
}

TEST(UserFields, KindSettersGivenFalseTurnOnlyTheirOwnKindBackToText) {
  // Kept on purpose: false never makes a field of the setter's own kind (that would be the
  // opposite of what it was asked).
  TUserFieldDef def;
  def.SetIsBoolean(true);
  EXPECT_TRUE(def.IsBoolean());
  def.SetIsDate(false);
  EXPECT_TRUE(def.IsBoolean());
  def.SetIsBoolean(false);
  EXPECT_TRUE(def.IsText());
  def.SetIsPrice(true);
  EXPECT_EQ(def.TypeFlag, QStringLiteral("P"));
}

TEST(UserFields, SaveNumbersTheDefinitionsAndRemovesOnlyTheValuesOfDeletedOnes) {
  const QString folder = UseFolders(QStringLiteral("user_fields_save"));
  DefineUserFields({"A|Campo A|S", "AB|Campo AB|S", "C|Campo C|I", "A|Doppio|I"});
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART1", "TIP_DSB=U", "DOC_ALL=A", "DOC_GRP=1"});
  Append(t, {"CODICE2=ART2", "TIP_DSB=U", "DOC_ALL=A", "DOC_GRP=2"});
  Append(t, {"CODICE2=ART1", "TIP_DSB=U", "DOC_ALL=AB", "DOC_GRP=3"});
  DbfClose(t, c);

  TUserFieldDefs defs;
  ASSERT_EQ(defs.Count(), 3);  // the second "A" is ignored
  EXPECT_EQ(defs.GetItem(QStringLiteral("a"))->Desc, QStringLiteral("Campo A"));
  EXPECT_EQ(defs.FindDesc(QStringLiteral("Campo C")), defs.GetItem(2));
  int index = -1;
  EXPECT_TRUE(defs.StartsWith(QStringLiteral("c"), index));
  EXPECT_EQ(index, 2);
  defs.GetItem(QStringLiteral("A"))->Deleted = true;
  defs.Add(QStringLiteral("D"), QStringLiteral("Campo D"), QStringLiteral("B"));
  defs.Save();
  EXPECT_EQ(D081Rows(folder), QStringLiteral("ART1 U AB 3 0 0\n"));
  EXPECT_EQ(ptest::Python(QStringLiteral("import sys, dbfread\n"
                                         "for r in dbfread.DBF(sys.argv[1], encoding='utf-8'):\n"
                                         "    print(r['CLS_ID'], r['COD_TIP'], r['COD_ORD'])\n"),
                          {folder + QStringLiteral("/Database/d_083.dbf")}),
            QStringLiteral("AB S 1\nC I 2\nD B 3\n"));

  // The prefix find takes the id itself before one that only begins with it.
  defs.Add(QStringLiteral("E1"), QStringLiteral("Campo E1"), QStringLiteral("S"));
  defs.Add(QStringLiteral("E"), QStringLiteral("Campo E"), QStringLiteral("S"));
  ASSERT_TRUE(defs.StartsWith(QStringLiteral("e"), index));
  EXPECT_EQ(defs.GetItem(index)->Desc, QStringLiteral("Campo E"));
  EXPECT_FALSE(defs.StartsWith(QStringLiteral("Z"), index));
}

// ---- symbol library ----

TEST(SymbolLibrary, RecordsReadFamilyNumbersBlockTypesAndThePreview) {
  UseFolders(QStringLiteral("symbols"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenLib001(t, c, DB_OPEN_CREATE));
  const struct {
    const char* famiglia;
    const char* blockType;
    int number;
    bool morsetto;
  } cases[] = {{"12", "M", 12, true}, {"AB", "MM", 0, false}, {"   ", "m", 0, false}, {"7", "J", 7, false}};
  for (const auto& k : cases) {
    Append(t, {QStringLiteral("FAMIGLIA=") + k.famiglia, QStringLiteral("TIP_BLO=") + k.blockType, "LETTERA=K",
               "PERCORSO=P01  ", "TIP_SIM#3"});
    const QByteArray preview("\x00\x01SLD\xfe", 6);
    DbfSetMemoBytes(t, QStringLiteral("FIL_SLD"), preview.constData(), preview.size());
    TRecordL01 record;
    ReadLib001Record(record, t, true);
    EXPECT_EQ(record.FAMIGLIA, k.number) << k.famiglia;
    EXPECT_EQ(record.IsMorsetto(), k.morsetto) << k.blockType;
    EXPECT_EQ(record.IsConnettore(), QByteArray(k.blockType) == "J");
    EXPECT_EQ(record.TIP_SIM, 3);
    EXPECT_EQ(win::TextFromBuffer(record.PERCORSO, kSymbolTextSize), QStringLiteral("P01"));
    EXPECT_EQ(record.SlideData, preview);
    TRecordL01 withoutPreview;
    ReadLib001Record(withoutPreview, t, false);
    EXPECT_TRUE(withoutPreview.SlideData.isEmpty());
  }
  DbfClose(t, c);
}

TEST(SymbolLibrary, ADamagedMemoFileReadsAsNoPreview) {
  const QString folder = UseFolders(QStringLiteral("symbols_damaged"));
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenLib001(t, c, DB_OPEN_CREATE));
  Append(t, {"FAMIGLIA=3"});
  DbfSetMemoBytes(t, QStringLiteral("FIL_SLD"), QByteArray(600, 'x').constData(), 600);
  d4flush(t);
  DbfClose(t, c);
  const QStringList memo = QDir(folder + QStringLiteral("/Lib")).entryList({QStringLiteral("*.fpt"), QStringLiteral("*.FPT")});
  ASSERT_EQ(memo.size(), 1);
  QFile file(folder + QStringLiteral("/Lib/") + memo[0]);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(520);  // the block cut off in the middle
  file.close();
  win::ScriptedMessagePresenter presenter;
  ASSERT_TRUE(OpenLib001(t, c, 0));
  ASSERT_EQ(d4top(t), 0);
  TRecordL01 record;
  ReadLib001Record(record, t, true);
  EXPECT_EQ(record.FAMIGLIA, 3);  // the record itself reads whole
  EXPECT_TRUE(record.SlideData.isEmpty()) << record.SlideData.size();
  DbfClose(t, c);
}

TEST(SymbolLibrary, FamiliesAreBuiltInUntilTheUserFamiliesAreLoaded) {
  const QString folder = UseFolders(QStringLiteral("families"));
  ReloadFamilies();
  FreeFamilies();
  EXPECT_EQ(FindFamily(QStringLiteral("A")), nullptr);
  BuildFamilies();
  EXPECT_EQ(FamilyCount(), 25);
  const TFamily* a = FindFamily(QStringLiteral("A"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Name, QStringLiteral("Complessi, unità"));
  EXPECT_EQ(a->DisplayText, QStringLiteral("A  Complessi, unità"));
  EXPECT_EQ(FindFamily(QStringLiteral("AD")), nullptr);
  EXPECT_EQ(FindFamily(QStringLiteral("a")), nullptr);
  EXPECT_NE(FindFamily(QStringLiteral("FF")), nullptr);
  EXPECT_EQ(FindFamily(QStringLiteral("3")), nullptr);
  QFile ini(folder + QStringLiteral("/Dalvoro.ini"));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  ini.write("[UserFamily]\r\nF3=Quadri speciali\r\n");
  ini.close();
  ReloadFamilies();
  EXPECT_EQ(FamilyCount(), 35);
  EXPECT_EQ(FindFamily(QStringLiteral("3"))->Name, QStringLiteral("Quadri speciali"));
  EXPECT_EQ(FindFamily(QStringLiteral("4"))->Name, QStringLiteral("Fam. utente (4)"));
}

// ---- titles and values ----

TEST(ArticleTitles, BillOfMaterialsColumnsTitlesAndOrdering) {
  UseFolders(QStringLiteral("titles"));
  DefineUserFields({"COLORE|Colore|S", "DESC|Doppione|S"});
  TTitleManager list(false);
  TTitleManager bom(true);
  EXPECT_EQ(bom.Count() - list.Count(), 6);
  EXPECT_EQ(list.GetTitle(QStringLiteral("COD_CAT")), QStringLiteral("Gruppo/fam. statistica"));
  EXPECT_EQ(list.GetTitle(QStringLiteral("TEM_ESE")), QStringLiteral("Temp. massima"));
  EXPECT_EQ(list.GetTitle(QStringLiteral("DESC")), QStringLiteral("Descrizione"));
  EXPECT_EQ(list.GetTitle(QStringLiteral("COLORE")), QStringLiteral("Colore"));
  EXPECT_EQ(list.GetField(QStringLiteral("Doppione")), QStringLiteral("DESC"));
  EXPECT_EQ(bom.GetTitle(QStringLiteral("PARENT")), QStringLiteral("Codice padre"));
  try {
    list.GetTitle(QStringLiteral("PARENT"));
    ADD_FAILURE() << "no error";
  } catch (const EQnError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("TitleManager: PARENT not found"));
  }
  EXPECT_EQ(list.GetTTitle(QStringLiteral("PARENT")), nullptr);
  EXPECT_EQ(list.GetField(QStringLiteral("nessuno")), QString());

  TTitleManager sorted(false);
  const int first = 0;
  const int positions[] = {3, -1, 1, 2};
  for (int i = 0; i < 4; ++i) sorted.Items(first + i)->SetIdx(positions[i]);
  for (int i = 4; i < sorted.Count(); ++i) sorted.Items(i)->SetIdx(0);
  sorted.Sort();
  EXPECT_EQ(sorted.Items(0)->Idx(), 1);
  EXPECT_EQ(sorted.Items(1)->Idx(), -1);
  EXPECT_EQ(sorted.Items(2)->Idx(), 2);
  EXPECT_EQ(sorted.Items(3)->Idx(), 3);
}

TEST(ArticleTitles, GetValuesFormatsEveryKindOfColumn) {
  const QString folder = UseFolders(QStringLiteral("values"));
  ItalianSettings italian;
  DefineUserFields({"COLORE|Colore|S"});
  DBDATA t = nullptr;
  void* c = nullptr;
  ASSERT_TRUE(OpenD070(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART1", "DESC=Interruttore", "OUT_DAT#1", "POT_DIS#12.5", "FAM_MAT=K", "DAT_PRE=20240131"});
  Append(t, {"CODICE2=ART2", "DESC=Relè", "OUT_DAT#0", "FAM_MAT=3"});
  DbfClose(t, c);
  ASSERT_TRUE(OpenD071(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART1", "FUN_MAT=Protezione", "TEM_ESE#40"});
  DbfClose(t, c);
  ASSERT_TRUE(OpenD081(t, c, DB_OPEN_CREATE));
  Append(t, {"CODICE2=ART2", "TIP_DSB=U", "DOC_ALL=COLORE", "DOC_GRP=rosso"});
  DbfClose(t, c);
  TTitleManager titles(false);
  TTitle unknown;
  unknown.Field = QStringLiteral("NESSUNO");
  TDbItem070 item;
  ASSERT_TRUE(item.Init(QStringLiteral("ART1")));
  EXPECT_TRUE(item.FoundIn071());
  EXPECT_FALSE(item.FoundIn080());
  const auto value = [&](const char* field) { return item.GetValues(*titles.GetTTitle(QString::fromLatin1(field))); };
  EXPECT_EQ(value("DESC"), QStringLiteral("Interruttore"));
  EXPECT_EQ(value("OUT_DAT"), QStringLiteral("Sì"));
  EXPECT_EQ(value("POT_DIS"), QStringLiteral("12,5 W"));
  EXPECT_EQ(value("DESC_FAM"), QStringLiteral("Relè e contattori"));
  EXPECT_EQ(value("FUN_MAT"), QStringLiteral("Protezione"));
  EXPECT_EQ(value("TEM_ESE"), QStringLiteral("40 °"));
  EXPECT_EQ(value("DAT_PRE"), QStringLiteral("31/01/2024"));
  EXPECT_EQ(value("COLORE"), QString());
  EXPECT_EQ(item.GetValues(unknown), QString());
  ASSERT_TRUE(item.Init(QStringLiteral("ART2")));
  EXPECT_FALSE(item.FoundIn071());
  EXPECT_EQ(value("OUT_DAT"), QStringLiteral("No"));
  EXPECT_EQ(value("DAT_PRE"), QString());  // no date shows nothing
  EXPECT_EQ(value("DESC_FAM"), QStringLiteral("Fam. utente (3)"));
  EXPECT_EQ(value("FUN_MAT"), QString());
  EXPECT_EQ(value("COLORE"), QStringLiteral("rosso"));
  EXPECT_FALSE(item.Init(QStringLiteral("NESSUNO")));
}

TEST(ArticleTitles, MissingTablesGiveEmptyValuesAndDetails) {
  const QString folder = UseFolders(QStringLiteral("values_missing"));
  TPathTable paths = Paths();
  paths.DatabaseDir += QStringLiteral("/nowhere");
  SetPaths(paths);
  win::ScriptedMessagePresenter presenter;
  TDbItem070 item;
  EXPECT_FALSE(item.Init(QStringLiteral("ART1")));
  TTitle title;
  title.Field = QStringLiteral("DESC");
  EXPECT_EQ(item.GetValues(title), QString());
  TDb070Details details;
  details.Load(QStringLiteral("ART1"));
  details.AddSymbol(QStringLiteral("S"));
  details.Save(QStringLiteral("ART1"), QStringLiteral("ART2"), QString());
  EXPECT_EQ(details.GetVoce(QStringLiteral("ART1"), {}, {}, true), nullptr);
}

}  // namespace

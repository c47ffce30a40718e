// The dispatcher's macro operations on the library's own machinery and tables: the profiles
// of a macro and their variables, the order of a drawing's variables, and the insertion
// instruction written for the drawing engine.
#include "common/paths/path_table.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/entry/macro_dispatcher.h"
#include "components/macros/macro_database.h"
#include "components/macros/macro_library_services.h"
#include "qn_test_env.h"

#include <QProcess>
#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

QString TextOf(const qn_attr_char* text) { return QString::fromUtf16(text); }

QStringList Tags(TAttr* chain) {
  QStringList tags;
  for (TAttr* node = chain; node; node = node->Next) tags << TextOf(node->Tag) + u'=' + qn::AttrValue(*node);
  return tags;
}

struct InstalledLibrary {
  InstalledLibrary() { qn::macros::SetMacroServices(&LibraryMacroServices()); }
  ~InstalledLibrary() { qn::macros::SetMacroServices(nullptr); }
};

}  // namespace

TEST(LibraryMacroServices, DispatcherOperationsRunOnTheTables) {
  const QString dir = qntest::freshDir("services");
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = dir;
  paths.LocalCommonDir = dir;
  paths.LibMacroDir = dir + "/LibMacro";
  qn::SetPaths(paths);
  TMacro macro;
  macro.NOM_MAC = "MOTORE";
  macro.TIP_MAC = 0;
  macro.AddData(mdtVariant, "V1");
  TMacroData* profiled = macro.AddData(mdtVariable, "P");
  profiled->SetProfiledVariable(true);
  profiled->VAL_VAR = "default";
  macro.AddData(mdtVariable, "Q")->IND_VAR = 1;
  macro.AddData(mdtProfile, "PRB")->DES_VAR = "Secondo";
  TMacroData* first = macro.AddData(mdtProfile, "PRA");
  first->DES_VAR = "Primo";
  first->IND_VAR = 1;
  first->MAS_TER = 1;
  macro.SetProfileValue("PRA", "P", "of A");
  {
    TMacroDatabase database;
    ASSERT_TRUE(database.Save(&macro));
  }
  InstalledLibrary installed;
  qn_attr_char text[PARTKIT_MACROUTILS_TEXT_CHARS] = {};
  const auto setText = [&](const QString& value) {
    std::copy_n(value.utf16(), value.size() + 1, reinterpret_cast<char16_t*>(text));
  };
  TAttr* chain = nullptr;

  // Op 10: the profiles by sort key, the default one marked.
  setText(macro.CID_MAC);
  ASSERT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 10, text, &chain), 1);
  EXPECT_EQ(Tags(chain), (QStringList{"PRA=Primo", "PRB=Secondo"}));
  EXPECT_EQ(chain->Visible, 1);
  qn::TextListFree(chain);
  chain = nullptr;
  // Op 11: a profile's variables, with the values stored for it and no fallback.
  setText(macro.CID_MAC + QChar(0xA6) + "PRB");
  ASSERT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 11, text, &chain), 1);
  EXPECT_EQ(Tags(chain), (QStringList{"P="}));
  qn::TextListFree(chain);
  chain = nullptr;
  setText("UNKNOWN");
  EXPECT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 10, text, &chain), 0);

  // Op 3: the drawing's variables in the macro's order.
  TAttr* drawing = qn::partkit::NewAttr();
  qn::partkit::SetAttrText(drawing->Tag, "P");
  qn::partkit::AppendAttr(qn::partkit::AppendAttr(drawing, "#PROFILE", ""), "Q", "");
  setText(macro.CID_MAC + QChar(0xA6) + "MOTORE");
  ASSERT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 3, text, &drawing), 1);
  EXPECT_EQ(Tags(drawing), (QStringList{"#PROFILE=", "Q=", "P="}));
  EXPECT_EQ(drawing->Visible, 2) << "the macro's profiles";
  qn::TextListFree(drawing);

  // Op 14: the insertion instruction at the engine's position, not sent.
  TAttr* request = qn::partkit::NewAttr();
  qn::AttrSetValue(*request, macro.CID_MAC);
  TAttr* last = qn::partkit::AppendAttr(request, "", "");
  last = qn::partkit::AppendAttr(last, "", "10.5");
  last = qn::partkit::AppendAttr(last, "", "20");
  qn::partkit::AppendAttr(last, "Q", "from the engine");
  ASSERT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 14, text, &request), 1);
  qn::TextListFree(request);
  const QString ini = qntest::iniReadByPython(dir + "/drag01.ini");
  for (const QString& line : {QString("General/Operation=17"), "General/FileName=" + dir + "/LibMacro/V1.dwg",
                              QString("General/X=10.5"), QString("General/Abs=1"), QString("Variables/Value_0=PRA"),
                              QString("Variables/Value_3=of A"), QString("Variables/Value_4=from the engine")})
    EXPECT_TRUE(ini.contains(line)) << line.toStdString() << "\n" << ini.toStdString();
}

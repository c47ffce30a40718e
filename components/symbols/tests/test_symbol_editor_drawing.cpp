// The symbol editor on a real drawing: a host reads the attribute definitions of a block of a
// sample DWG into a chain, opens the editor with a profile that changes prompt and height,
// fetches op 3, writes the chain back into the definitions and saves a DXF that ezdxf reads.
#include "common/paths/path_table.h"
#include "common/startup/runtime_init.h"
#include "components/entry/kept_forms.h"
#include "components/symbols/symbol_editor.h"
#include "partkit.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTreeWidget>

namespace {

using namespace qn::partkit;

TEST(SymbolEditorDrawing, ProfileValuesReachTheBlockDefinitions) {
  qn::InitRuntime(0);
  const QString root = qntest::freshDir(QStringLiteral("drawing"));
  qn::TPathTable paths = qn::Paths();
  paths.CommonDir = root;
  paths.LocalCommonDir = root;
  qn::SetPaths(paths);
  QDir().mkpath(root + QStringLiteral("/Template"));
  QFile profileFile(root + QStringLiteral("/Template/AttrProfiles.ini"));
  ASSERT_TRUE(profileFile.open(QIODevice::WriteOnly));
  profileFile.write("\xEF\xBB\xBF[Blocco]\nName=Blocco\n"
                    "ATTR_0=0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "0\xC2\xA6" "42.5\xC2\xA6"
                    "ETIKEDO\xC2\xA6Nuovo messaggio\xC2\xA6valoro\xC2\xA6Standard\n");
  profileFile.close();

  const QString dwg = QStringLiteral(QN_DWG_SAMPLES "/example_2000.dwg");
  std::unique_ptr<dk::DkDatabase> db = dk::readDrawingFile(dwg);
  ASSERT_TRUE(db);
  auto* block = dynamic_cast<dk::DkBlockTableRecord*>(db->recordNamed(db->blockTableId().handle, QStringLiteral("bloko")));
  ASSERT_NE(block, nullptr);

  // The host's chain of the block's definitions.
  std::vector<PAttrEx> host;
  std::vector<dk::DkAttributeDefinition*> definitions;
  for (dk::DkHandle h : block->entities()) {
    auto* def = dynamic_cast<dk::DkAttributeDefinition*>(db->peekMutable(h));
    if (!def) continue;
    PAttrEx attr = NewAttrEx();
    attr->Index = int(host.size());
    attr->HAlign = def->hAlign;
    attr->VAlign = def->vAlign;
    attr->Color = def->colorIndex();
    attr->Invisible = def->isInvisible() ? -1 : 0;
    attr->Height = def->height;
    SetAttrExText(attr->Tag, def->tag);
    SetAttrExText(attr->Prompt, def->prompt);
    SetAttrExText(attr->Value, def->text);
    SetAttrExText(attr->Style, def->style);
    SetAttrExText(attr->Handle, QString::number(h, 16).toUpper());
    SetAttrExText(attr->Drawing, dwg);
    if (!host.empty()) host.back()->Next = attr;
    host.push_back(attr);
    definitions.push_back(def);
  }
  ASSERT_EQ(host.size(), 1u);
  EXPECT_EQ(AttrExText(host[0]->Prompt), QStringLiteral("invitilo"));

  TAttrEx* chain = host.front();
  ASSERT_EQ(QnSymbolEditor(0, 0, 0, u"", &chain), -1);
  auto* editor = KeptFormAs<TFormSymbolEditor>(TKeptFormSlot::SymbolEditor);
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(editor->ListView->topLevelItemCount(), 1);
  editor->ListView->topLevelItem(0)->setSelected(true);
  chain = nullptr;
  ASSERT_EQ(QnSymbolEditor(0, 0, 3, nullptr, &chain), -1);

  // Written back by handle, as the host does.
  for (TAttrEx* attr = chain; attr; attr = attr->Next) {
    const dk::DkHandle handle = AttrExText(attr->Handle).toULongLong(nullptr, 16);
    auto* def = dynamic_cast<dk::DkAttributeDefinition*>(db->peekMutable(handle));
    ASSERT_NE(def, nullptr);
    def->prompt = AttrExText(attr->Prompt);
    def->height = attr->Height;
  }
  FreeKeptForm(TKeptFormSlot::SymbolEditor);
  for (PAttrEx attr : host) FreeAttrEx(attr);

  const QString dxf = root + QStringLiteral("/bloko.dxf");
  dk::writeDxfFile(*db, dxf, dk::DkDxfVersion::kAC1015);
  QProcess python;
  python.start(QStringLiteral("/usr/bin/python3"),
               {QStringLiteral("-c"),
                QStringLiteral("import ezdxf,sys\n"
                               "d=ezdxf.readfile(sys.argv[1])\n"
                               "for e in d.blocks.get('bloko'):\n"
                               "  if e.dxftype()=='ATTDEF': print(e.dxf.tag, e.dxf.prompt, e.dxf.height, sep='|')\n"),
                dxf});
  ASSERT_TRUE(python.waitForFinished(60000));
  EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
  EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), QStringLiteral("ETIKEDO|Nuovo messaggio|42.5"));
}

}  // namespace

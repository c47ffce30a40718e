// The correlated-database export of a drawing with the real connector and utilities
// libraries: a recorder stands in front of the utilities library, shows the test what the
// export hands over during the call and passes it on.
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "engine/env/drawing_setup.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/entity_utils.h"
#include "engine/objects/xdata_record.h"
#include "engine/util/named_dictionaries.h"
#include "engine/view/dwg_write.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/library_loader.h"

#include "drawcore.h"
#include "project_table_writer.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using namespace engine;

// What the utilities library was handed, seen during the call.
struct TSeen {
  // Zero and -1 mark what has not been seen: a call that never came leaves -1 in entities,
  // fileOnly and noDialog, which no expected value of 3 or 1 can match.
  int calls = 0;
  QString schema;
  int32_t entities = -1;
  QStringList terminals;
  int32_t fileOnly = -1, noDialog = -1;
  QByteArray scratch;  // Tmp.exc as the utilities library finds it
  bool current = false;  // the drawing read was the current headless one
};
// Global because Observe is a plain function pointer with no argument to carry the fixture; SetUp
// refills both for each test.
TSeen g_seen;
QString g_scratch;

// Runs inside CmdExportCorrelatedDb and copies what it needs at once. The scratch file is gone and
// the current drawing is switched back once the export returns, so neither could be checked
// afterwards.
void Observe(uintptr_t, const char16_t* schema, void* connector, void* terminals, int32_t fileOnly, int32_t noDialog) {
  ++g_seen.calls;
  g_seen.schema = QString::fromUtf16(schema);
  using TDbcCount = int32_t (*)(void*);
  // The handle is looked up, not loaded, so the count comes from the connector library already in
  // the process. A null connector or a missing DbcCount leaves -1 instead of a crash.
  auto count = reinterpret_cast<TDbcCount>(win::GetProcAddress(win::GetModuleHandle(QStringLiteral("Linkbase122.so")), "DbcCount"));
  g_seen.entities = connector && count ? count(connector) : -1;
  // Keeps the chain's order, which the test compares as well; a null chain gives an empty list.
  for (const TAttr* node = static_cast<const TAttr*>(terminals); node; node = node->Next)
    g_seen.terminals << qn::AttrTag(*node) + u'=' + qn::AttrValue(*node);
  g_seen.fileOnly = fileOnly;
  g_seen.noDialog = noDialog;
  g_seen.scratch = qntest::readFile(g_scratch);
  // With no current drawing the null check comes first and the result is false.
  g_seen.current = CurrentDrxDb() && CurrentDrxDb()->fileName().endsWith(QStringLiteral("Quadro.dwg"));
}

class CorrelatedExport : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine_test::UseFreshCommonFolder();
    // Loaded first, the recorder is the utilities library the engine finds.
    recorder = win::LoadLibrary(QStringLiteral(QN_EXCHANGE_RECORDER));
    // A failed load returns here, before the null handle is used to find the setter.
    ASSERT_TRUE(recorder) << win::LastLoadError().toStdString();
    using TSetObserver = void (*)(decltype(&Observe));
    // Set once for the whole suite; decltype keeps the setter's parameter in step with Observe's
    // signature.
    reinterpret_cast<TSetObserver>(win::GetProcAddress(recorder, "SetCorrelatedExportObserver"))(&Observe);
  }
  void SetUp() override {
    // The observer stays installed between tests, so without this the call count would carry over.
    g_seen = TSeen{};
    dir = qntest::freshDir(QStringLiteral("export"));
    g_scratch = dir + QStringLiteral("/Tmp.exc");
  }

  // A drawing with a duct and terminals x1, X1 and x2, saved as Quadro.dwg beside its schema.
  QString Drawing() {
    auto db = dk::DkDatabase::create();
    // Extended data hangs on an application name registered in the drawing, so the name goes in
    // before the record is written.
    EnsureRegApp(QStringLiteral("QnConductId"), db.get());
    auto line = std::make_unique<dk::DkLine>();
    line->end = {1000, 0, 0};
    const dk::DkObjectId duct = AppendToModelSpace(std::move(line), db.get());
    {
      // The duct record reads its entity through the current drawing.
      SetCurrentDrxDb(db.get());
      CDuctData record;
      record.SetValue(QStringLiteral("TYPE"), QStringLiteral("1"));
      record.SetValue(QStringLiteral("ID"), QStringLiteral("D1"));
      record.WriteXData(duct);
      // Cleared before db goes out of scope, or the global would point to a destroyed drawing.
      SetCurrentDrxDb(nullptr);
    }
    auto* blocks = db->open<dk::DkSymbolTable>(db->blockTableId(), dk::DkOpenMode::kForWrite);
    // The definition has to be in the block table first, as each reference below stores its
    // handle. It holds no geometry.
    auto definition = std::make_unique<dk::DkBlockTableRecord>();
    definition->setName(QStringLiteral("MORSETTO"));
    const dk::DkObjectId block = blocks->add(std::move(definition));
    blocks->close();
    // x1 and X1 differ in case alone: three references, but the export is expected to give two
    // terminals.
    for (const char* code : {"x1", "X1", "x2"}) {
      auto reference = std::make_unique<dk::DkBlockReference>();
      reference->block = block.handle;
      const dk::DkObjectId id = AppendToModelSpace(std::move(reference), db.get());
      auto* opened = db->open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QStringLiteral("COD_MOR");
      attribute->text = QString::fromLatin1(code);
      opened->appendAttribute(std::move(attribute));
      opened->close();
    }
    const QString path = dir + QStringLiteral("/Quadro.dwg");
    WriteDwgFile(*db, path, 25);
    // Empty, with the drawing's base name: the test checks the path handed over, not the content.
    qntest::writeFile(dir + QStringLiteral("/Quadro.sch"), QByteArray());
    return path;
  }

  static inline win::HMODULE recorder = nullptr;
  QString dir;
};

TEST_F(CorrelatedExport, AnUnreadableDrawingGivesZeroAndCallsNothing) {
  EXPECT_EQ(CmdExportCorrelatedDb(nullptr, nullptr), 0);
  const QString missing = dir + QStringLiteral("/none.dwg");
  EXPECT_EQ(CmdExportCorrelatedDb(nullptr, reinterpret_cast<const char16_t*>(missing.utf16())), 0);
  const QString damaged = dir + QStringLiteral("/damaged.dwg");
  // Starts with a DWG version mark but has no body, so the file exists and fails only when it is
  // read.
  qntest::writeFile(damaged, "AC1018 but nothing after it");
  // A marker: an export that replaced or deleted the scratch file before reading the drawing would
  // change it.
  qntest::writeFile(g_scratch, "old");
  EXPECT_EQ(CmdExportCorrelatedDb(nullptr, reinterpret_cast<const char16_t*>(damaged.utf16())), 0);
  EXPECT_EQ(g_seen.calls, 0);
  EXPECT_EQ(qntest::readFile(g_scratch), QByteArray("old")) << "nothing written";
}

TEST_F(CorrelatedExport, ToolbenchGetsTheSchemaTheConnectorAndTheTerminals) {
  const QString drawing = Drawing();
  qntest::writeFile(g_scratch, "an old scratch file\r\n");
  // An empty drawing made current beforehand, so that its return after the export can be told by
  // its pointer.
  auto before = dk::DkDatabase::create();
  SetCurrentDrxDb(before.get());
  ASSERT_EQ(CmdExportCorrelatedDb(nullptr, reinterpret_cast<const char16_t*>(drawing.utf16())), 1);
  ASSERT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.schema, dir + QStringLiteral("/Quadro.sch"));
  // x1, X1 and x2 each count here; the duct, a line, does not.
  EXPECT_EQ(g_seen.entities, 3) << "the connector holds the drawing's block references";
  // X1 has merged into x1, and x2 stands first although it was added last.
  EXPECT_EQ(g_seen.terminals, (QStringList{"M:x2=1", "M:x1=1"}));
  EXPECT_EQ(g_seen.fileOnly, 1);
  EXPECT_EQ(g_seen.noDialog, 1);
  EXPECT_TRUE(g_seen.current) << "the drawing is the current headless one during the call";
  EXPECT_FALSE(g_seen.scratch.startsWith("an old")) << "the old scratch file was replaced";
  // D1 is the ID written to the duct's record, so the new scratch file comes from this drawing's
  // data.
  EXPECT_TRUE(g_seen.scratch.contains("D1")) << g_seen.scratch.toStdString();
  EXPECT_FALSE(QFileInfo::exists(g_scratch)) << "the utilities library deleted it";
  EXPECT_EQ(CurrentDrxDb(), before.get()) << "the headless drawing of before is back";
  // Reset while before still lives, so later tests find no dangling current drawing.
  SetCurrentDrxDb(nullptr);
}

}  // namespace

// Document labels and the calls into the document editor module, against a recording
// module written in C that reads the records by their published layout.
#include <gtest/gtest.h>

#include "common/files/global_stream.h"
#include "common/paths/path_table.h"
#include "platform/win/global_memory.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/headers/etic_manager.h"

#include <QMenu>

#include <dlfcn.h>

namespace {

using namespace qn;

TEST(EticManager, IndexesValuesAndLookups) {
  TEticManager m;
  EXPECT_FALSE(m.Enabled());
  EXPECT_EQ(m.Add(0, QStringLiteral("$A$"), QStringLiteral("A"), true)->Index, 1024);
  EXPECT_EQ(m.Add(0, QStringLiteral("$B$"), QStringLiteral("B"), true)->Index, 1025);
  EXPECT_EQ(m.Add(0, QStringLiteral("$C$"), QStringLiteral("C"), QStringLiteral("menu"), false)->Index, 1026);
  EXPECT_EQ(m.Add(7, 0, QStringLiteral("Gruppo"), QString(), true)->Index, 7);
  m.SetValue(QStringLiteral("$a$"), QStringLiteral("valore"));  // case ignored
  EXPECT_EQ(m.GetValue(QStringLiteral("$A$")), QStringLiteral("valore"));
  EXPECT_EQ(m.GetValue(1024), QStringLiteral("valore"));
  EXPECT_EQ(m.Find(QStringLiteral("$a$")), nullptr);  // case counts
  EXPECT_NE(m.Find(QStringLiteral("$A$")), nullptr);
  m.SetValue(QStringLiteral("$A$"), QString());
  EXPECT_EQ(m.Find(QStringLiteral("$A$"))->ValueEx, nullptr);
  m.SetValue(QStringLiteral("$B$"), QStringLiteral("copiato"));
  TEticManager copy;
  copy.Assign(m.List());
  EXPECT_EQ(copy.GetValue(QStringLiteral("$B$")), QStringLiteral("copiato"));
  EXPECT_NE(copy.Find(QStringLiteral("$B$"))->ValueEx, m.Find(QStringLiteral("$B$"))->ValueEx);
  EXPECT_EQ(copy.GetDesc(7), QStringLiteral("Gruppo"));
  // Texts over 255 characters are cut.
  const TEtichetta* longOne = m.Add(0, QString(300, QLatin1Char('x')), QStringLiteral("L"), true);
  EXPECT_EQ(EtichettaText(longOne->Tag).size(), 255);
}

TEST(EticManager, MenusCutLongCaptionsAndLeaveHiddenGroupsOut) {
  TEticManager m;
  m.Add(1, 0, QStringLiteral("Visibile"), QString(), true);
  m.Add(2, 0, QStringLiteral("Nascosto"), QString(), false);
  m.Add(1, QStringLiteral("$X$"), QString(45, QLatin1Char('d')), true);
  m.Add(2, QStringLiteral("$Y$"), QStringLiteral("Figlio"), true);
  m.Add(1, QStringLiteral("$Z$"), QStringLiteral("Z"), QStringLiteral("  Voce  "), true);
  QMenu menu;
  const TEtichetta* clicked = nullptr;
  m.OnMenuClick = [&](TEtichetta* e) { clicked = e; };
  ASSERT_EQ(m.CreateMenu(&menu, 0), 1);
  QMenu* group = menu.actions()[0]->menu();
  ASSERT_EQ(group->actions().size(), 2);
  EXPECT_EQ(group->actions()[0]->text(), QString(37, QLatin1Char('d')) + QStringLiteral("..."));
  EXPECT_EQ(group->actions()[1]->text(), QStringLiteral("  Voce  "));  // only a cut caption is trimmed
  group->actions()[1]->trigger();
  ASSERT_NE(clicked, nullptr);
  EXPECT_EQ(EtichettaText(clicked->Tag), QStringLiteral("$Z$"));
}

TEST(EticManager, ChangeTagsFollowsChainedValuesAndEnds) {
  TEticManager m;
  m.Add(0, QStringLiteral("<A>"), QStringLiteral("A"), true);
  m.Add(0, QStringLiteral("<B>"), QStringLiteral("B"), true);
  m.Add(0, QStringLiteral("<SELF>"), QStringLiteral("S"), true);
  m.Add(0, QStringLiteral("<GROW>"), QStringLiteral("G"), true);
  m.SetValue(QStringLiteral("<A>"), QStringLiteral("uno <B>"));
  m.SetValue(QStringLiteral("<B>"), QStringLiteral("due"));
  m.SetValue(QStringLiteral("<SELF>"), QStringLiteral("<SELF>"));
  m.SetValue(QStringLiteral("<GROW>"), QStringLiteral("x<GROW>"));
  struct {
    const char* text;
    const char* changed;
  } cases[] = {
      {"<A> e <B>", "uno due e due"},
      {"<SELF> <ignoto> <A>", "<SELF> <ignoto> uno due"},
      {"senza", "senza"},
      {"<A", "<A"},
  };
  for (const auto& c : cases) {
    QString text = QString::fromLatin1(c.text);
    m.ChangeTags(text, 0);
    EXPECT_EQ(text, QString::fromLatin1(c.changed));
  }
  QString tail = QStringLiteral("<B> x");
  m.ChangeTags(tail, 1);
  EXPECT_EQ(tail, QStringLiteral("<B> x"));  // the scan starts at the index
  // A value holding its own token in a longer text: bounded.
  QString grow = QStringLiteral("<GROW>");
  m.ChangeTags(grow, 0);
  EXPECT_EQ(grow, QString(TEticManager::kMaxReplacementsPerToken, QLatin1Char('x')) + QStringLiteral("<GROW>"));
}

// ---- the bridge ----

struct Stub {
  Stub() {
    TPathTable t = Paths();
    t.ModulesDir = QStringLiteral(QN_DOCWRITER_STUB_DIR);
    SetPaths(t);
    handle = dlopen(QN_DOCWRITER_STUB_DIR "/Docwriter122.so", RTLD_NOW);
  }
  ~Stub() {
    if (handle) dlclose(handle);
  }
  template <class F>
  F sym(const char* name) {
    return reinterpret_cast<F>(dlsym(handle, name));
  }
  void* handle;
};

QByteArray g_probed[2];
void ProbeStreams(uintptr_t a, uintptr_t b) {
  for (int i = 0; i < 2; ++i) {
    const win::HGLOBAL block = i ? b : a;
    void* bytes = win::GlobalLock(block);
    g_probed[i] = bytes ? QByteArray(static_cast<const char*>(bytes), qsizetype(win::GlobalSize(block))) : "none";
    if (bytes) win::GlobalUnlock(block);
  }
}

TEST(DocwriterBridge, TheRequestTheLabelsAndTheStreamsAsTheModuleSeesThem) {
  Stub stub;
  ASSERT_NE(stub.handle, nullptr) << dlerror();
  TEticManager m;
  m.Add(1, 0, QStringLiteral("Dati"), QString(), true);
  m.Add(1, QStringLiteral("$02$"), QStringLiteral("Impianto"), false);
  m.SetValue(QStringLiteral("$02$"), QStringLiteral("Linea è"));

  TDocEditorParams params = MakeDocEditorParams(0x1122334455667788ull, 0x99, true, false, m.List());
  int32_t index = 0;
  EXPECT_EQ(EditorShowEx(params, index), uintptr_t(0x5150));
  EXPECT_EQ(index, 7);
  const unsigned char* seen = stub.sym<const unsigned char* (*)()>("DocwriterStubParams")();
  const QByteArray bytes(reinterpret_cast<const char*>(seen), 32);
  QByteArray expected = QByteArray::fromHex("8877665544332211" "9900000000000000" "0100010000010000");
  const auto address = reinterpret_cast<uintptr_t>(m.List());
  for (int i = 0; i < 8; ++i) expected += char((address >> (8 * i)) & 0xFF);
  EXPECT_EQ(bytes.toHex(), expected.toHex());
  EXPECT_EQ(stub.sym<int (*)()>("DocwriterStubLabels")(), 2);
  EXPECT_EQ(QString::fromUtf16(stub.sym<const char16_t* (*)()>("DocwriterStubLastTag")()), QStringLiteral("$02$"));
  EXPECT_EQ(QString::fromUtf16(stub.sym<const char16_t* (*)()>("DocwriterStubLastValue")()), QStringLiteral("Linea è"));
  EXPECT_EQ(stub.sym<int32_t (*)()>("DocwriterStubLastIndex")(), 1024 * 10000 + 1 * 10 + 1);

  stub.sym<void (*)(void (*)(uintptr_t, uintptr_t))>("DocwriterStubSetProbe")(&ProbeStreams);
  QBuffer a, empty;
  a.setData("{\\rtf1 ciao}");
  EXPECT_EQ(EditorOperation(7, QN_EDITOR_LOAD_KIND16, QStringLiteral("/tmp/doc.rtf"), 3, 4, &a, &empty), 716);
  EXPECT_EQ(g_probed[0], QByteArray("{\\rtf1 ciao}"));
  EXPECT_EQ(g_probed[1], QByteArray("none"));  // an empty stream gives no block
  EXPECT_EQ(stub.sym<int32_t (*)()>("DocwriterStubOperation")(), 16 * 10000 + 3 * 100 + 4);
  EXPECT_EQ(QString::fromUtf16(stub.sym<const char16_t* (*)()>("DocwriterStubText")()), QStringLiteral("/tmp/doc.rtf"));
  const win::HGLOBAL passed = stub.sym<uintptr_t (*)(int)>("DocwriterStubStream")(0);
  EXPECT_NE(passed, 0u);
  EXPECT_EQ(win::GlobalSize(passed), 0u);  // freed after the call
  stub.sym<void (*)(void (*)(uintptr_t, uintptr_t))>("DocwriterStubSetProbe")(nullptr);

  EditorFree(7);
  EXPECT_EQ(stub.sym<int32_t (*)()>("DocwriterStubFreed")(), 7);
}

TEST(DocwriterBridge, AMissingModuleIsNamedAndEveryCallAnswersNothing) {
  TPathTable t = Paths();
  t.ModulesDir = qntest::freshDir(QStringLiteral("nomodules"));
  SetPaths(t);
  win::ScriptedMessagePresenter boxes;
  TDocEditorParams params = MakeDocEditorParams(0, 0, false, true, nullptr);
  int32_t index = -1;
  EXPECT_EQ(EditorShowEx(params, index), 0u);
  EXPECT_EQ(EditorOperation(1, QN_EDITOR_MODIFIED, QString(), 0, 0, nullptr, nullptr), 0);
  ASSERT_FALSE(boxes.shown().empty());
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Docwriter122.dll: file non trovato."));
}

}  // namespace

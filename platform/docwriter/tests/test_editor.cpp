// The document editor module driven by a C host over dlopen: embedded in the host control with
// the label menu, RTF loaded and saved (read back by our reader), the change flag, a failed
// save reported as 0 with the old file kept.
#include <gtest/gtest.h>

#include "docwriter.h"
#include "platform/win/window.h"
#include "qn_test_env.h"

#include <QFile>
#include <dlfcn.h>
#include <QMenu>
#include <QTextEdit>
#include <QToolButton>
#include <QWidget>

extern "C" int DocwriterHostRun(const char* library, uint64_t hostWindow, const char16_t* source,
                                const char16_t* target, int keepOpen, int32_t* results, int32_t* indexOut);

namespace {

QByteArray Library() { return (qntest::binDir() + QStringLiteral("/Docwriter122.so")).toUtf8(); }

const char16_t* U(const QString& s) { return reinterpret_cast<const char16_t*>(s.utf16()); }

}  // namespace

TEST(DocwriterEditor, EmbeddedEditorLoadsAndSavesRtf) {
  const QString dir = qntest::freshDir(QStringLiteral("docwriter"));
  const QString source = dir + QStringLiteral("/a_H.rtf"), target = dir + QStringLiteral("/b_H.rtf");
  qntest::writeFile(source, "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Intestazione \\b grassetto\\b0\\par}");
  QWidget host;
  host.resize(400, 300);
  int32_t results[4] = {}, index = 0;
  const QString s = source, t = target;
  ASSERT_EQ(DocwriterHostRun(Library().constData(), win::WindowForWidget(&host), U(s), U(t), 1, results, &index), 0);
  EXPECT_EQ(results[0], 1);
  EXPECT_EQ(results[1], 1);
  EXPECT_EQ(results[2], 0);
  EXPECT_EQ(results[3], 1);
  auto* edit = host.findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->parentWidget()->geometry(), host.rect());
  EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("Intestazione grassetto")));
  // The label chain as a menu: the group opens a submenu with its tag.
  auto* labels = host.findChild<QToolButton*>(QStringLiteral("Etichette"));
  ASSERT_NE(labels, nullptr);
  ASSERT_EQ(labels->menu()->actions().size(), 1);
  QMenu* group = labels->menu()->actions().first()->menu();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->title(), QStringLiteral("Dati commessa/progetto"));
  group->actions().first()->trigger();
  EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<$02$>")));
  EXPECT_TRUE(edit->document()->isModified());
  const QByteArray saved = qntest::readFile(target);
  EXPECT_TRUE(saved.startsWith("{\\rtf1"));
  EXPECT_TRUE(saved.contains("grassetto"));

  // Saving into a folder that does not exist fails and leaves nothing.
  using OperationProc = QnEditorOperationProc;
  void* module = dlopen(Library().constData(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  auto operation = reinterpret_cast<OperationProc>(dlsym(module, "QnEditorOperation"));
  auto release = reinterpret_cast<QnEditorFreeProc>(dlsym(module, "QnEditorFree"));
  const QString bad = dir + QStringLiteral("/missing/c_H.rtf");
  EXPECT_EQ(operation(index, QN_EDITOR_SAVE_RTF, U(bad), 0, 0, 0, 0), 0);
  EXPECT_EQ(operation(index, QN_EDITOR_MODIFIED, nullptr, 0, 0, 0, 0), 1);
  // Our typed documents are RTF as well: saved with 14, read back with 17.
  const QString typed = dir + QStringLiteral("/doc.rvf");
  EXPECT_EQ(operation(index, QN_EDITOR_SAVE_KIND16, U(typed), 0, 0, 0, 0), 1);
  EXPECT_EQ(operation(index, QN_EDITOR_LOAD_KIND17, U(typed), 0, 0, 0, 0), 1);
  EXPECT_TRUE(edit->toPlainText().contains(QStringLiteral("<$02$>")));
  EXPECT_EQ(operation(index, 99, nullptr, 0, 0, 0, 0), 0);
  const QString missing = dir + QStringLiteral("/none.rtf");
  EXPECT_EQ(operation(index, QN_EDITOR_LOAD_RTF, U(missing), 0, 0, 0, 0), 0);
  release(index);
  EXPECT_EQ(host.findChild<QTextEdit*>(), nullptr);
  EXPECT_EQ(operation(index, QN_EDITOR_MODIFIED, nullptr, 0, 0, 0, 0), 0);
  dlclose(module);
}

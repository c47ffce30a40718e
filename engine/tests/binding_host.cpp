// The engine loaded by a program whose folder holds stand-ins of the sibling libraries: no
// connector library at all ("nolinkbase"), or one lacking DbcInspector and a utilities library
// without the usage counter ("stubs"). Every missing library or function shows its box at
// every binding; the language module of this program is loaded by the first drawing set-up.
#include "engine/tests/drawcore_host.h"

#include "common/settings/registry_routines.h"
#include "platform/win/library_loader.h"

#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QString kFolder = QStringLiteral(QN_STUB_FOLDER);

QString StubRecord() {
  void* stub = dlopen(QFile::encodeName(win::ProgramFolder() + QStringLiteral("/Toolbench122.so")).constData(), RTLD_NOW | RTLD_NOLOAD);
  if (!stub) return QStringLiteral("not loaded");
  auto record = reinterpret_cast<const char* (*)()>(dlsym(stub, "StubRecord"));
  const QString text = record ? QString::fromLatin1(record()) : QStringLiteral("no record");
  dlclose(stub);
  return text;
}

TEST(QN_BINDING_SUITE, MissingLibrariesAndFunctionsShowTheirBoxes) {
  qn::RegWriteMachineStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("MachineDataDir"),
                         qntest::freshDir(QStringLiteral("machine")), false);
  dctest::BoxLog boxes;
  ASSERT_NE(dctest::Module(), nullptr);
  const QString missing = QStringLiteral("[Norvane] Impossibile trovare il modulo Linkbase122.dll nei percorsi predefiniti di sistema. -> 1");
  if (kFolder == QLatin1String("nolinkbase")) {
    EXPECT_EQ(boxes.boxes, QStringList(8, missing)) << "once for each of the manager's functions";
  } else {
    EXPECT_EQ(boxes.boxes, QStringList({QStringLiteral("[Norvane] Punto di ingresso alla funzione \"DbcInspector\" non trovato. -> 1")}));
  }
  boxes.boxes.clear();

  // The host program's language module, in folders whose names differ in case (only one of
  // the two programs, so that they never share the folder).
  const bool withLanguage = kFolder == QLatin1String("stubs");
  const QString suite = QFileInfo(win::ProgramFolder()).path();
  const QString folder = suite + QStringLiteral("/SHARED/En");
  const bool madeShared = !QFileInfo::exists(suite + QStringLiteral("/SHARED"));
  if (withLanguage) {
    ASSERT_TRUE(QDir().mkpath(folder));
  }
  const QString lng = folder + QLatin1Char('/') + QFileInfo(win::ProgramFilePath()).fileName().toUpper() + QStringLiteral(".lng");
  if (withLanguage) {
    qntest::writeFile(lng, QStringLiteral(R"({"Punto di ingresso alla funzione \"%s\" non trovato.": "Entry point \"%s\" not found."})").toUtf8());
    qn::RegWriteStr(QStringLiteral("Software\\Norvane\\R12.2\\All Products"), QStringLiteral("Localization"), QStringLiteral("en"));
  }

  const std::u16string path = dctest::U(dctest::Sample(QStringLiteral("example_2018.dwg")));
  dctest::NotifyLog log;
  for (int open = 0; open < 2; ++open) {
    DcView* view = DC_SYM(OpenDwg)(path.c_str(), nullptr, 0, 0, &log, &dctest::NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DC_SYM(FreeDwg)(view);
  }
  if (withLanguage) {
    QFile::remove(lng);
    QDir().rmdir(folder);
  }
  if (withLanguage && madeShared) QDir().rmdir(suite + QStringLiteral("/SHARED"));

  const QString infos = QStringLiteral("info 1\ninfo 2\ninfo 3\n");
  if (kFolder == QLatin1String("nolinkbase")) {
    EXPECT_TRUE(boxes.boxes.isEmpty()) << boxes.boxes.join('\n').toStdString();
    EXPECT_EQ(StubRecord(), QStringLiteral("counter Voltrane 2026 [ODA]\n") + infos + QStringLiteral("counter Voltrane 2026 [ODA]\n") + infos);
  } else {
    // The count is skipped after the box; the language module is in force from the first set-up on.
    EXPECT_EQ(boxes.boxes, QStringList({QStringLiteral("[Norvane] Punto di ingresso alla funzione \"QnCadCounterInc\" non trovato. -> 1"),
                                        QStringLiteral("[Norvane] Entry point \"QnCadCounterInc\" not found. -> 1")}));
    EXPECT_EQ(StubRecord(), infos + infos);
  }
}

}  // namespace

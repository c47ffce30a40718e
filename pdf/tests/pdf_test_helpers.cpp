// Shared parts of the Pagepress tests.
#include "common/forms/modal_script.h"
#include "pdf_test_helpers.h"

#include "common/paths/install_root.h"
#include "common/settings/registry_routines.h"
#include "platform/novapdf/nova_options.h"
#include "platform/win/atom_table.h"
#include "testsupport/qn_test_env.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>

#include <gtest/gtest.h>

namespace pdftest {

namespace {

QString g_install;
void* g_module = nullptr;

void Link(const QString& target, const QString& link) { ASSERT_TRUE(QFile::link(target, link)) << link.toStdString(); }

}  // namespace

void OnNextWindow(const char* className, std::function<void(QWidget*)> act) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, timer, [timer, className, act = std::move(act)] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (!w->isVisible() || (!w->inherits(className) && w->objectName() != QLatin1String(className))) continue;
      timer->stop();
      timer->deleteLater();
      act(w);
      return;
    }
  });
  timer->start(10);
}

void OnNextWidget(const char* className, std::function<void(QWidget*)> act) {
  qn::OnNextModal(std::move(act), [className](QWidget* modal) {
    return modal->inherits(className) || modal->objectName() == QLatin1String(className);
  });
}


std::u16string U(const QString& text) { return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), text.size()); }

QString Install(bool withDriver) {
  if (!g_install.isEmpty()) return g_install;
  g_install = qntest::freshDir("install");
  const QString bin = qntest::binDir();
  const QString stubs = QStringLiteral(QN_PDF_STUBS);
  Link(bin + "/Pagepress122.so", g_install + "/Pagepress122.so");
  Link(bin + "/Filepicker122.so", g_install + "/Filepicker122.so");
  Link(stubs + "/Linkbase122.so", g_install + "/Linkbase122.so");
  Link(stubs + "/NovaOptions.so", g_install + "/NovaOptions.so");
  if (withDriver) Link(stubs + "/CDINTF600_64.so", g_install + "/CDINTF600_64.so");
  win::AddAtom(QString::fromLatin1(qn::ROOT_MARKER_ATOM));
  win::AddAtom(QString::fromLatin1(qn::ROOT_ATOM_PREFIX) + g_install);
  qn::RegWriteMachineStr(QStringLiteral("Software\\Classes\\CLSID\\%1\\InprocServer32").arg(QLatin1String(NOVA_OPTIONS_CLASS)),
                         QString(), g_install + "/NovaOptions.so", false);
  // Documents open through a recorder.
  const QString tools = qntest::freshDir("tools");
  QFile opener(tools + "/xdg-open");
  opener.open(QIODevice::WriteOnly);
  opener.write(QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1/opened.txt'\n").arg(tools).toUtf8());
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("PATH", (tools + ":" + qgetenv("PATH")).toLocal8Bit());
  qputenv("QN_FAKE_RECORD", QFile::encodeName(qntest::root() + "/record.txt"));
  return g_install;
}

QString Opened() {
  QFile file(qntest::root() + "/t/tools/opened.txt");
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

void* Module() {
  if (!g_module) {
    Install();
    g_module = dlopen(QFile::encodeName(g_install + "/Pagepress122.so").constData(), RTLD_NOW | RTLD_LOCAL);
    EXPECT_NE(g_module, nullptr) << dlerror();
  }
  return g_module;
}

void* Stub(const char* fileName) {
  Module();
  return dlopen(QFile::encodeName(g_install + "/" + fileName).constData(), RTLD_NOW | RTLD_LOCAL);
}

void MakePdf(const QString& path, int pages, const std::vector<pdf::TOutline>& outlines) {
  {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int p = 1; p <= pages; ++p) {
      if (p > 1) writer.newPage();
      painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
      painter.drawText(60, 120, QStringLiteral("Pagina %1").arg(p));
    }
  }
  if (outlines.empty()) return;
  pdf::PdfPack pack;
  ASSERT_EQ(pack.Load(path), pdf::TLoadResult::Ok);
  ASSERT_TRUE(pack.SetOutlines(outlines));
  ASSERT_TRUE(pack.Save(path));
}

int RunTool(const QString& program, const QStringList& arguments, QString* output) {
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(30000)) return -1;
  process.waitForFinished(120000);
  if (output) *output = QString::fromUtf8(process.readAllStandardOutput());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

QString OutlinesByPypdf(const QString& path) {
  const QString script = QStringLiteral(
      "import sys, pypdf\n"
      "r = pypdf.PdfReader(sys.argv[1])\n"
      "def walk(items, depth):\n"
      "    for o in items:\n"
      "        if isinstance(o, list):\n"
      "            walk(o, depth + 1)\n"
      "        else:\n"
      "            p = r.get_destination_page_number(o)\n"
      "            print('  ' * depth + o.title + '>' + str(p + 1 if p is not None else 0))\n"
      "walk(r.outline, 0)\n");
  QString out;
  RunTool(QStringLiteral(PYTHON), {QStringLiteral("-c"), script, path}, &out);
  return out;
}

}  // namespace pdftest

// QnPageSetup as a host calls it through dlopen: OK writes the profile's section key for key
// (against a golden copy), the page numbering under the key given, the watermarks as WM-01
// on, and answers 1; "Annulla" answers 2; Param 1 hides the sheet tab, Param 2 the templates.
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QTabWidget>

namespace {

QString MainIni() {
  QDirIterator it(qntest::root(), {QStringLiteral("Dalvoro.ini")}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

template <class T>
T* Child(QWidget* w, const char* name) {
  return w->findChild<T*>(QLatin1String(name));
}

}  // namespace

TEST(PageSetupExport, OkWritesTheProfileAndAnnullaNothing) {
  tbtest::UseFreshCommonFolder(QStringLiteral("page_setup_common"));
  tbtest::Toolbench tb;
  auto setup = TB_BIND(tb, QnPageSetup);
  ASSERT_NE(setup, nullptr);
  const QString key = QStringLiteral("Software\\Norvane\\Prova\\Numeri");

  qn::OnNextModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Imposta pagina"));
    Child<QDoubleSpinBox>(w, "EditNSuperiore")->setValue(20);
    Child<QDoubleSpinBox>(w, "EditNInferiore")->setValue(12);
    Child<QDoubleSpinBox>(w, "EditNSinistro")->setValue(18);
    Child<QDoubleSpinBox>(w, "EditNDestro")->setValue(9);
    Child<QDoubleSpinBox>(w, "CEditUpDownLogo")->setValue(40);
    Child<QAbstractButton>(w, "CheckBoxStampaColori")->click();
    Child<QAbstractButton>(w, "CheckBoxFiligrana")->click();
    Child<QAbstractButton>(w, "RadioButtonPaginaDa")->click();
    Child<QDoubleSpinBox>(w, "EditPagina")->setValue(4);
    Child<QAbstractButton>(w, "ButtonNew")->click();
    Child<QAbstractButton>(w, "ButtonOK")->click();
  });
  EXPECT_EQ(setup(0, 0, nullptr, tbtest::U16(key)), 1);
  const QString ini = MainIni();
  ASSERT_FALSE(ini.isEmpty());
  QStringList section;
  for (const QString& line : qntest::iniReadByPython(ini).split('\n'))
    if (line.startsWith(QStringLiteral("Page Setup/")) || line.startsWith(QStringLiteral("WM-"))) section << line;
  const QString golden = QString::fromUtf8(
      qntest::readFile(qntest::sourceDir() + QStringLiteral("/utilities/tests/data/page_setup_golden.txt")));
  EXPECT_EQ(section.join('\n') + '\n', golden) << section.join('\n').toStdString();
  EXPECT_EQ(qn::RegReadInt(key, QStringLiteral("Inizia"), 0, false), 4);
  EXPECT_FALSE(qn::RegReadBool(key, QStringLiteral("Totale"), true));

  // "Annulla" writes nothing; the parameters hide the sheet tab or the template group.
  const QByteArray before = qntest::readFile(ini);
  qn::OnNextModal([](QWidget* w) {
    EXPECT_FALSE(Child<QTabWidget>(w, "Tabs")->isTabVisible(0));
    Child<QDoubleSpinBox>(w, "EditNSuperiore")->setValue(50);
    Child<QAbstractButton>(w, "ButtonAnnulla")->click();
  });
  EXPECT_EQ(setup(0, 1, nullptr, nullptr), 2);
  qn::OnNextModal([](QWidget* w) {
    EXPECT_TRUE(Child<QTabWidget>(w, "Tabs")->isTabVisible(0));
    EXPECT_TRUE(Child<QGroupBox>(w, "GroupTemplates")->isHidden());
    w->close();
  });
  EXPECT_EQ(setup(0, 2, nullptr, nullptr), 2);
  EXPECT_EQ(qntest::readFile(ini), before);
}

// The tips of the day as another module shows them: the first tip, stepping both ways, the
// rotation and the flag written back in the encoding read, the start-up exports following
// the flag once per process, and files that are missing or too short left alone.
#include "common/forms/modal_script.h"
#include "qn_test_env.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

#include "common/paths/install_root.h"
#include "platform/win/atom_table.h"
#include "platform/win/message_presenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include <dlfcn.h>

namespace {

const QString kTitle = QStringLiteral("Il consiglio di oggi");

// Runs `act` on the tip window once it is shown; counts the showings.
int g_shown = 0;
void WhenShown(const std::function<void(QWidget*)>& act) {
  qn::OnNextModal(
      [act](QWidget* w) {
        ++g_shown;
        act(w);
      },
      [](QWidget* modal) { return modal->windowTitle() == kTitle; });
}

void Click(QWidget* window, const QString& text) {
  for (QPushButton* b : window->findChildren<QPushButton*>())
    if (b->text() == text) return b->click();
  ADD_FAILURE() << "no button " << qPrintable(text);
}

QString TipShown(QWidget* window) {
  for (QLabel* label : window->findChildren<QLabel*>())
    if (label->wordWrap()) return label->text();
  return QStringLiteral("?");
}

// The text as UTF-16 big-endian after its byte-order mark.
QByteArray Utf16Be(const QString& text) {
  QByteArray bytes("\xFE\xFF");
  for (QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  return bytes;
}

QString UseInstallRoot() {
  static const QString root = [] {
    const QString dir = qntest::freshDir(QStringLiteral("install_root"));
    win::AddAtom(QString::fromLatin1(qn::ROOT_MARKER_ATOM));
    win::AddAtom(QString::fromLatin1(qn::ROOT_ATOM_PREFIX) + dir);
    return dir;
  }();
  return root;
}

}  // namespace

TEST(TipExports, StepsRotationEncodingsAndStartUp) {
  tbtest::Toolbench tb;
  ASSERT_NE(tb.handle, nullptr);
  auto menu = TB_BIND(tb, QnTesrinSuggerimenti);
  auto atStart = TB_BIND(tb, QnTesrinTipOfDay);
  auto pralixAtStart = TB_BIND(tb, QnPralixTipOfDay);
  ASSERT_TRUE(menu && atStart && pralixAtStart);
  const QString file = UseInstallRoot() + QStringLiteral("/Tesrin.tip");

  struct Fixture {
    const char* name;
    QByteArray bytes;
    QByteArray afterNextOk;
  } const fixtures[] = {
      {"windows-1252", "True\r\nA \xe8\r\nB\r\nC\r\n", "True\r\nC\r\nA \xe8\r\nB\r\n"},
      {"utf-8 with BOM", "\xEF\xBB\xBFTrue\r\nA \xC3\xA8\r\nB\r\nC\r\n", "\xEF\xBB\xBFTrue\r\nC\r\nA \xC3\xA8\r\nB\r\n"},
      {"utf-16 big-endian with BOM", Utf16Be("True\r\nA \u00e8\r\nB\r\nC\r\n"), Utf16Be("True\r\nC\r\nA \u00e8\r\nB\r\n")},
  };
  for (const Fixture& f : fixtures) {
    qntest::writeFile(file, f.bytes);
    WhenShown([](QWidget* w) {
      // A dialog border with neither a maximise nor a close box.
      EXPECT_FALSE(w->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint));
      EXPECT_EQ(TipShown(w), QStringLiteral("A \u00e8"));
      EXPECT_TRUE(w->findChild<QCheckBox*>()->isChecked());
      Click(w, QStringLiteral("&Successivo"));
      EXPECT_EQ(TipShown(w), QStringLiteral("B"));
      Click(w, QStringLiteral("OK"));
    });
    menu();
    EXPECT_EQ(qntest::readFile(file), f.afterNextOk) << f.name;
  }

  // Stepping back from the first tip shows the last; unticking stores "False".
  qntest::writeFile(file, "True\r\nA\r\nB\r\nC\r\n");
  WhenShown([](QWidget* w) {
    Click(w, QStringLiteral("&Precedente"));
    EXPECT_EQ(TipShown(w), QStringLiteral("C"));
    w->findChild<QCheckBox*>()->setChecked(false);
    Click(w, QStringLiteral("OK"));
  });
  menu();
  EXPECT_EQ(qntest::readFile(file), QByteArray("False\r\nA\r\nB\r\nC\r\n"));

  // "False": the start-up export shows nothing.
  const int before = g_shown;
  atStart();
  QApplication::processEvents();
  EXPECT_EQ(g_shown, before);

  // "True": shown once per process, whichever product asks.
  qntest::writeFile(file, "True\r\nA\r\nB\r\n");
  qntest::writeFile(UseInstallRoot() + QStringLiteral("/Pralix.tip"), "True\r\nP\r\nQ\r\n");
  WhenShown([](QWidget* w) { Click(w, QStringLiteral("OK")); });
  atStart();
  EXPECT_EQ(g_shown, before + 1);
  atStart();
  pralixAtStart();
  EXPECT_EQ(g_shown, before + 1);
}

TEST(TipExports, MissingAndShortFilesAreLeftAlone) {
  tbtest::Toolbench tb;
  auto pralix = TB_BIND(tb, QnPralixSuggerimenti);
  auto infoProd = TB_BIND(tb, QnInfoProd);
  ASSERT_TRUE(pralix && infoProd);
  const QString file = UseInstallRoot() + QStringLiteral("/Pralix.tip");
  QFile::remove(file);
  WhenShown([](QWidget* w) {
    EXPECT_EQ(TipShown(w), QString());
    Click(w, QStringLiteral("OK"));
  });
  pralix();
  EXPECT_FALSE(QFile::exists(file));

  qntest::writeFile(file, "True\r\n");
  WhenShown([](QWidget* w) {
    EXPECT_EQ(TipShown(w), QString());
    Click(w, QStringLiteral("&Successivo"));
    Click(w, QStringLiteral("OK"));
  });
  pralix();
  EXPECT_EQ(qntest::readFile(file), QByteArray("True\r\n"));

  // The information library is taken from the installation folder, not the program's: there
  // the stand-in records the call; once it is gone again nothing happens and nothing is said.
  const QString about = UseInstallRoot() + QStringLiteral("/Aboutbox122.so");
  QFile::remove(about);
  ASSERT_TRUE(QFile::copy(QStringLiteral(QN_ABOUTBOX_STUB), about));
  void* kept = dlopen(QFile::encodeName(about).constData(), RTLD_NOW);  // keeps what it records
  ASSERT_NE(kept, nullptr);
  infoProd();
  auto calls = reinterpret_cast<const char* (*)()>(dlsym(kept, "AboutStubCalls"));
  ASSERT_NE(calls, nullptr);
  EXPECT_STREQ(calls(), "GetFilesInfo;");
  dlclose(kept);
  QFile::remove(about);
  win::ScriptedMessagePresenter boxes;
  infoProd();
  EXPECT_TRUE(boxes.shown().empty());
}

// The style unit: the user's StyleName picks the look of the module's windows, an empty name
// keeps the system's, and "QnStyleChanged" of this process (only) applies the setting again,
// once per change.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QWidget>

#include <unistd.h>

#include "common/forms/message_capture.h"
#include "common/forms/system_style.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"
#include "office/vcl_styles.h"
#include "platform/win/message_presenter.h"
#include "platform/win/window.h"

using namespace qn;

namespace {

QString GeneralKey() { return UserRegKey() + QStringLiteral("\\General"); }

void SetStyleName(const QString& name) { RegWriteStr(GeneralKey(), QStringLiteral("StyleName"), name); }

bool PaletteIsDark() { return QApplication::palette().color(QPalette::Button).lightness() < 128; }

// Posts "QnStyleChanged" from the given process id to every top-level window and lets the
// event loop deliver it.
void PostStyleChanged(qint64 processId) {
  const win::UINT message = win::RegisterWindowMessage(QStringLiteral("QnStyleChanged"));
  for (win::HWND window : win::TopLevelWindows())
    win::PostMessage(window, message, static_cast<win::WPARAM>(processId), 0);
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

TEST(VclStyles, NamesAndDarkness) {
  for (const char* name : {"CARBON", "GLOSSY", "LUNA", "WINDOWSBLACKPEARL", "WINDOWSMODERNDARK", "carbon"})
    EXPECT_TRUE(IsKnownStyleName(QLatin1String(name))) << name;
  EXPECT_FALSE(IsKnownStyleName(QStringLiteral("AQUA")));
  EXPECT_TRUE(IsDarkStyleName(QStringLiteral("CARBON")));
  EXPECT_TRUE(IsDarkStyleName(QStringLiteral("WINDOWSBLACKPEARL")));
  EXPECT_TRUE(IsDarkStyleName(QStringLiteral("WINDOWSMODERNDARK")));
  EXPECT_FALSE(IsDarkStyleName(QStringLiteral("GLOSSY")));
  EXPECT_FALSE(IsDarkStyleName(QStringLiteral("LUNA")));
}

TEST(VclStyles, LoadAppliesOnceAndListensToThisProcessOnly) {
  const QString systemStyle = QApplication::style()->name();
  const int before = StyleApplicationCount();

  // No StyleName yet: it is created empty and the system style stays.
  StartStyleUnit();
  EXPECT_EQ(StyleApplicationCount(), before);
  EXPECT_EQ(QApplication::style()->name(), systemStyle);
  EXPECT_TRUE(RegReadStr(GeneralKey(), QStringLiteral("StyleName"), QStringLiteral("?"), false).isEmpty());

  // Two announcements of the same change apply it once.
  SetStyleName(QStringLiteral("WINDOWSMODERNDARK"));
  PostStyleChanged(::getpid());
  PostStyleChanged(::getpid());
  EXPECT_EQ(StyleApplicationCount(), before + 1);
  EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
  EXPECT_TRUE(PaletteIsDark());
  {
    // A window that always shows the system's look (the report preview) keeps it.
    QWidget window;
    auto* child = new QWidget(&window);
    UseSystemStyle(&window);
    EXPECT_EQ(window.style()->name(), systemStyle);
    EXPECT_EQ(child->style()->name(), systemStyle);
    EXPECT_GE(window.palette().color(QPalette::Button).lightness(), 128);
  }

  // Another process's announcement changes nothing here.
  SetStyleName(QStringLiteral("LUNA"));
  PostStyleChanged(::getpid() + 1);
  EXPECT_EQ(StyleApplicationCount(), before + 1);
  EXPECT_TRUE(PaletteIsDark());

  // Back to the empty name: the system's own style and palette return.
  SetStyleName(QString());
  PostStyleChanged(::getpid());
  EXPECT_EQ(StyleApplicationCount(), before + 2);
  EXPECT_EQ(QApplication::style()->name(), systemStyle);

  // An unknown name keeps the current look, and says so.
  win::ScriptedMessagePresenter boxes;
  SetStyleName(QStringLiteral("AQUA"));
  ApplyStyleSetting();
  EXPECT_EQ(StyleApplicationCount(), before + 2);
  EXPECT_EQ(QApplication::style()->name(), systemStyle);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Stile \"AQUA\" non disponibile"));

  StopStyleUnit();
  // After unload nothing listens.
  SetStyleName(QStringLiteral("CARBON"));
  PostStyleChanged(::getpid());
  EXPECT_EQ(StyleApplicationCount(), before + 2);
}

// The reindex progress: which reports show the form and with what text, the form shown
// offscreen, and a rebuild that reports through the module's event.
#include <gtest/gtest.h>

#include <QDir>

#include "project_helpers.h"
#include "qn_test_env.h"
#include "tables/project/db_defs.h"
#include "tables/project/db_open.h"
#include "tables/project/db_version.h"
#include "tables/project/reindex_progress.h"
#include "tables/project/ui/reindex_form.h"
#include "common/messages/app_message_box.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QThread>

#include <thread>

using namespace qn;

namespace {

TEST(ReindexProgress, ReportsAndWhatTheyShow) {
  using A = TReindexProgress::TAction;
  const std::u16string longName = u"/data/progetti/impianto/archivi/comuni/database/d_020.dbf";
  const struct {
    const char16_t* name;
    int32_t count;
    A action;
    const char* text;
  } cases[] = {
      {u"d_020.dbf", 1, A::Ignore, ""},
      {u"d_020.dbf", 999, A::Ignore, ""},
      {u"d_020.dbf", 1000, A::Show, "d_020.dbf\n(1000 elementi)"},
      {u"d_020.dbf", -1, A::Show, "d_020.dbf"},
      {longName.c_str(), -1, A::Show, "...pianto/archivi/comuni/database/d_020.dbf"},
      {longName.c_str(), 1000, A::Show, "...pianto/archivi/comuni/database/d_020.dbf\n(1000 elementi)"},
      {u"/data/progetti/impianto/archivi/d_02.dbf", -1, A::Show, "/data/progetti/impianto/archivi/d_02.dbf"},
      {u"x/data/progetti/impianto/archivi/d_02.dbf", -1, A::Show, ".../data/progetti/impianto/archivi/d_02.dbf"},
      {u"d_020.dbf", -7, A::Show, "d_020.dbf\n(-7 elementi)"},
      {u"d_%1%2.dbf", 1000, A::Show, "d_%1%2.dbf\n(1000 elementi)"},  // a name is text, not a pattern
      {u"d_020.dbf", 0, A::Free, ""},
      {nullptr, 5000, A::Free, ""},
  };
  for (const auto& c : cases) {
    const auto step = TReindexProgress::Step(c.name, c.count);
    EXPECT_EQ(step.Action, c.action) << c.count;
    EXPECT_EQ(step.Text, QString::fromUtf8(c.text)) << c.count;
  }
  EXPECT_EQ(TReindexProgress::Step(longName.c_str(), -1).Text.size(), 43);
}

TEST(ReindexProgress, TheFormComesAndGoes) {
  ReindexProgress(u"d_020.dbf", 500);
  EXPECT_EQ(ReindexForm(), nullptr);
  ReindexProgress(u"d_020.dbf", 25000);
  ASSERT_NE(ReindexForm(), nullptr);
  EXPECT_TRUE(ReindexForm()->isVisible());
  EXPECT_EQ(ReindexForm()->Text(), QStringLiteral("d_020.dbf\n(25000 elementi)"));
  const QString dir = qntest::binDir() + QStringLiteral("/../test-output/project");
  QDir().mkpath(dir);
  EXPECT_TRUE(ReindexForm()->grab().save(dir + QStringLiteral("/reindex_progress.png"), "PNG"));
  ReindexProgress(nullptr, 0);
  EXPECT_EQ(ReindexForm(), nullptr);
}

TEST(ReindexProgress, AClosingCallFromAnotherThreadFreesTheFormOnItsOwn) {
  ReindexProgress(u"d_020.dbf", 25000);
  ASSERT_NE(ReindexForm(), nullptr);
  QThread* freedOn = nullptr;
  QObject::connect(ReindexForm(), &QObject::destroyed, [&freedOn] { freedOn = QThread::currentThread(); });
  std::thread closer([] { ReindexProgress(nullptr, 0); });
  closer.join();
  EXPECT_EQ(ReindexForm(), nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(freedOn, QThread::currentThread());
  // A form still open when the application quits goes with it.
  ReindexProgress(u"d_020.dbf", 25000);
  ASSERT_NE(ReindexForm(), nullptr);
  QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit", Qt::DirectConnection);
  EXPECT_EQ(ReindexForm(), nullptr);
}

// What the form showed while Tablekit rebuilt a real table's index.
struct TSeen {
  bool Shown = false;
  QString Text, Title;
  QSize Size;
  Qt::WindowFlags Flags;
  int Frames = 0;
};
TSeen g_seen;
int g_firstFrame = -1;

void WatchReindex(const char16_t* fileName, int32_t count) {
  ReindexProgress(fileName, count);
  TFormReindex* form = ReindexForm();
  if (!form) return;
  g_seen.Shown = form->isVisible();
  g_seen.Text = form->LabelFileName->text();
  g_seen.Title = form->windowTitle();
  g_seen.Size = form->size();
  g_seen.Flags = form->windowFlags();
  if (g_firstFrame < 0) g_firstFrame = form->Frame();
  g_seen.Frames = form->Frame() - g_firstFrame;
  const QString dir = qntest::binDir() + QStringLiteral("/../test-output/project");
  QDir().mkpath(dir);
  form->grab().save(dir + QStringLiteral("/reindex_real_table.png"), "PNG");
}

TEST(ReindexProgress, ARealTableOf1000RecordsShowsTheWindowAnd999DoesNot) {
  static const FIELD4INFO fields[] = {{"CODE"_def, 'C', 10, 0, 0}, {nullptr, 0, 0, 0, 0}};
  static const TAG4INFO tags[] = {{"TAG01"_def, "CODE"_def, nullptr, 0, 0}, {nullptr, nullptr, nullptr, 0, 0}};
  const QString folder = qntest::freshDir(QStringLiteral("reindex"));
  SetModuleReindexEvent(WatchReindex);
  for (int records : {999, 1000}) {
    const QString data = folder + QStringLiteral("/d_%1.dbf").arg(records);
    const QString index = folder + QStringLiteral("/d_%1.cdx").arg(records);
    {
      ptest::Table table(data, fields, tags, index);
      for (int i = 0; i < records; ++i) table.append({QStringLiteral("CODE=%1").arg(records - i)});
    }
    g_seen = {};
    g_firstFrame = -1;
    ASSERT_TRUE(DbfReindexFile(data, index, tags)) << records;
    EXPECT_EQ(ReindexForm(), nullptr) << records;  // the closing call freed it
    if (records == 999) {
      EXPECT_FALSE(g_seen.Shown);
      continue;
    }
    EXPECT_TRUE(g_seen.Shown);
    EXPECT_EQ(g_seen.Size, QSize(TFormReindex::WIDTH, TFormReindex::HEIGHT));
    EXPECT_TRUE(g_seen.Flags.testFlag(Qt::Tool));
    EXPECT_FALSE(g_seen.Flags.testFlag(Qt::WindowSystemMenuHint) || g_seen.Flags.testFlag(Qt::WindowCloseButtonHint) ||
                 g_seen.Flags.testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(g_seen.Title, AppTitle());
    // Tablekit names the index it rebuilds.
    const QString name = index.size() > 40 ? QStringLiteral("...") + index.right(40) : index;
    EXPECT_EQ(g_seen.Text.toStdString(), (name + QStringLiteral("\n(1000 elementi)")).toStdString());
  }
  SetModuleReindexEvent(ReindexProgress);
}

TEST(ReindexProgress, TheFormsLabelsAndItsAnimationRun) {
  TFormReindex form;
  EXPECT_EQ(form.LabelRiorganizza->text(), QStringLiteral("Riorganizzazione indice:"));
  EXPECT_EQ(form.LabelFileName->text(), QStringLiteral("Nome del file"));
  EXPECT_TRUE(form.LabelFileName->wordWrap());
  EXPECT_EQ(form.LabelFileName->size(), QSize(265, 33));
  EXPECT_EQ(form.AnimateReindex->size(), QSize(256, 40));
  const int before = form.Frame();
  form.ShowText(QStringLiteral("d_020.dbf"));
  form.ShowText(QStringLiteral("d_020.dbf"));
  EXPECT_EQ(form.Frame(), (before + 2) % TFormReindex::ANIMATION_FRAMES);
  EXPECT_NE(TFormReindex::AnimationFrame(0).toImage(), TFormReindex::AnimationFrame(1).toImage());
}

TEST(ReindexProgress, IsTheModulesReindexEvent) {
  EXPECT_EQ(ModuleReindexEvent(), &ReindexProgress);
}

}  // namespace

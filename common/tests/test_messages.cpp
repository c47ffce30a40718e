#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/messages/ui_language.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qn;

namespace {

// Sets the application title for one test.
class TitleScope {
 public:
  explicit TitleScope(const QString& title) { SetApplicationTitle(title); }
  ~TitleScope() { SetApplicationTitle(QString()); }
};

// A language module whose word for yes is `yes`.
class LanguageScope {
 public:
  explicit LanguageScope(const QString& yes) {
    SetResourceTranslator([yes](const QString& builtIn) {
      return builtIn == QStringLiteral("Sì") ? yes : QString();
    });
  }
  ~LanguageScope() { SetResourceTranslator({}); }
};

// A print system that lists the given printers (a fake "lpstat" first on PATH).
class PrintersScope {
 public:
  explicit PrintersScope(const QStringList& printers, bool available = true) : old_(qgetenv("PATH")) {
    const QString dir = qntest::freshDir("lpstat");
    if (available) {
      QFile f(dir + "/lpstat");
      f.open(QIODevice::WriteOnly);
      f.write("#!/bin/sh\ncat <<'EOF'\n" + printers.join('\n').toUtf8() + "\nEOF\n");
      f.close();
      ::chmod(QFile::encodeName(f.fileName()).constData(), 0755);
    }
    // Without it, only a folder with no lpstat at all is searched.
    qputenv("PATH", available ? QFile::encodeName(dir) + ":" + old_ : QFile::encodeName(dir));
  }
  ~PrintersScope() { qputenv("PATH", old_); }
 private:
  QByteArray old_;
};

}  // namespace

TEST(ProductTitle, FromTheHostingProgram) {
  const struct { const char* application; const char* product; } cases[] = {
      {"acad", "Voltrane"}, {"ACAD", "Voltrane"}, {"aclt", "Brevix"},  {"Hrvl", "Harvel"},
      {"tovik", "Tovik"},   {"qx", "Quexal"},     {"Patchrun", "Update"}, {"plotview", "Norvane"},
      {"acad2", "Norvane"}, {"", "Norvane"},
  };
  for (const auto& c : cases) EXPECT_EQ(ProductTitleFor(c.application), QString(c.product)) << c.application;

  // By default the running program's name: this test program is not a listed host.
  EXPECT_EQ(ApplicationTitle(), "common_messages");
  EXPECT_EQ(AppTitle(), "Norvane");
  TitleScope title("acad");
  EXPECT_EQ(AppTitle(), "Voltrane");
}

TEST(AppMessageBox, CaptionOwnerAndModality) {
  TitleScope title("acad");
  win::ScriptedMessagePresenter script;
  script.queueAnswer(win::IDNO);

  EXPECT_EQ(AppMessageBox("Sovrascrivere?", win::MB_ICONQUESTION | win::MB_YESNO), win::IDNO);
  ASSERT_EQ(script.shown().size(), 1u);
  EXPECT_EQ(script.shown()[0].caption, "Voltrane");
  EXPECT_EQ(script.shown()[0].flags, win::MB_ICONQUESTION | win::MB_YESNO | win::MB_TASKMODAL);
  EXPECT_EQ(script.shown()[0].owner, 0u);  // no foreground window in the tests

  AppMessageBox("Testo", win::MB_ICONINFORMATION, 42, "Titolo proprio");
  EXPECT_EQ(script.shown()[1].caption, "Titolo proprio");
  EXPECT_EQ(script.shown()[1].owner, 42u);
  EXPECT_EQ(script.shown()[1].flags, win::MB_ICONINFORMATION | win::MB_TASKMODAL);

  // System-modal: unowned, and not made task-modal.
  AppMessageBox("Errore", win::MB_ICONERROR | win::MB_SYSTEMMODAL);
  EXPECT_EQ(script.shown()[2].owner, 0u);
  EXPECT_EQ(script.shown()[2].flags, win::MB_ICONERROR | win::MB_SYSTEMMODAL);

  TaskModalMessageBox("Percorso o nome del file troppo lunghi.", win::MB_ICONERROR, 0);
  EXPECT_EQ(script.shown()[3].caption, "Voltrane");
  EXPECT_EQ(script.shown()[3].flags, win::MB_ICONERROR | win::MB_TASKMODAL);
}

TEST(UiLanguage, FromTheTranslatedWordForYes) {
  const struct { const char* yes; int language; const char* code; bool italian, brazilian, foreign; } cases[] = {
      {nullptr, 0, "it", true, false, false},  // built-in "Sì"
      {"Yes", 1, "en", false, false, true},
      {"Oui", 2, "it", false, false, true},
      {"Sim", 5, "br", false, true, false},
      {"Ja", 0, "it", true, false, false},
      {"YES", 0, "it", true, false, false},    // exact, case-sensitive
  };
  for (const auto& c : cases) {
    LanguageScope language(c.yes ? QString(c.yes) : QString());
    EXPECT_EQ(UiLanguage(), c.language) << (c.yes ? c.yes : "built-in");
    EXPECT_EQ(UiLanguageCode(), QString(c.code));
    EXPECT_EQ(IsItalianUi(), c.italian);
    EXPECT_EQ(IsBrazilianUi(), c.brazilian);
    EXPECT_EQ(IsForeignUi(), c.foreign);
  }
}

TEST(CheckPrinterInstalled, WarnsOnlyWhenThePrintSystemListsNoPrinter) {
  TitleScope title("acad");
  win::ScriptedMessagePresenter script;
  {
    PrintersScope none({});
    CheckPrinterInstalled();
    CheckPrinterInstalled();
  }
  ASSERT_EQ(script.shown().size(), 2u);  // once per call
  EXPECT_EQ(script.shown()[0].text,
            "Nessuna stampante predefinita.\rPer installare e selezionare una stampante "
            "predefinita, fare clic su Impostazioni nel menu di Avvio, su Stampanti, quindi "
            "doppio clic su Aggiungi stampante.");
  EXPECT_EQ(script.shown()[0].icon(), win::MB_ICONWARNING);
  EXPECT_EQ(script.shown()[0].caption, "acad");  // the application title, not the product title

  script.clear();
  {
    PrintersScope one({"Ufficio"});
    CheckPrinterInstalled();
  }
  {
    QStringList many;  // more than the enumeration buffer holds
    for (int i = 0; i < 300; ++i) many << QStringLiteral("Stampante_di_rete_%1").arg(i);
    PrintersScope tooMany(many);
    CheckPrinterInstalled();
  }
  {
    PrintersScope unavailable({}, false);
    CheckPrinterInstalled();
  }
  EXPECT_TRUE(script.shown().empty());
}

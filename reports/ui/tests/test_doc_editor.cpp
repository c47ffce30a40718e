// "Editor documento" over our document editor module: a new template opens empty and OK
// creates it (LibreOffice reads it); a failed save is reported and the window comes back;
// read-only disables OK and the close box asks about changes; "Annulla" saves nothing; no
// module means nothing edited; a missing template is reported.
#include <gtest/gtest.h>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "reports/ui/form_doc_editor.h"

#include <QDir>
#include <dlfcn.h>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTextEdit>

using namespace qn;

namespace {

TFormDocEditor* Form(QWidget* w) { return dynamic_cast<TFormDocEditor*>(w); }

void Type(QWidget* w, const QString& text) {
  auto* edit = Form(w)->Panel()->findChild<QTextEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->insertPlainText(text);
}

QString Dir() {
  return qntest::freshDir(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
}

// The text LibreOffice reads from the file.
QString OfficeText(const QString& rtf) {
  const QString out = qntest::freshDir(QStringLiteral("office-out"));
  QProcess office;
  office.start(QStringLiteral("soffice"),
               {QStringLiteral("-env:UserInstallation=file://") + qntest::freshDir(QStringLiteral("office-profile")),
                QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--convert-to"),
                QStringLiteral("txt:Text (encoded):UTF8"), QStringLiteral("--outdir"), out, rtf});
  if (!office.waitForFinished(180000) || office.exitCode() != 0) return QStringLiteral("soffice failed");
  return QString::fromUtf8(qntest::readFile(out + '/' + QFileInfo(rtf).completeBaseName() + QStringLiteral(".txt")));
}

}  // namespace

TEST(DocEditor, NewTemplateIsCreatedOnOk) {
  const QString file = Dir() + QStringLiteral("/Nuovo_H.rtf");
  OnNextModal([](QWidget* w) {
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Editor documento"));
    auto* edit = Form(w)->Panel()->findChild<QTextEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->toPlainText().isEmpty());
    Type(w, QStringLiteral("Intestazione di prova àè"));
    Form(w)->ButtonOk()->click();
  });
  EXPECT_TRUE(EditTemplateDocument(file, QString(), false, nullptr, kDocKindRtf, false));
  ASSERT_TRUE(QFileInfo::exists(file));
  EXPECT_TRUE(OfficeText(file).contains(QStringLiteral("Intestazione di prova àè")));
}

TEST(DocEditor, FailedSaveShowsTheWindowAgain) {
  win::ScriptedMessagePresenter boxes;
  const QString file = Dir() + QStringLiteral("/manca/X_H.rtf");
  int shown = 0;
  std::function<void(QWidget*)> answer = [&](QWidget* w) {
    if (++shown == 1) {
      Type(w, QStringLiteral("testo"));
      OnNextModal(answer);
      Form(w)->ButtonOk()->click();
    } else {
      Form(w)->ButtonAnnulla()->click();
    }
  };
  OnNextModal(answer);
  EXPECT_FALSE(EditTemplateDocument(file, QString(), false, nullptr, kDocKindRtf, false));
  EXPECT_EQ(shown, 2);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Impossibile salvare il file \"%1\".").arg(file));
  EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONWARNING);
}

TEST(DocEditor, ReadOnlyAndTheCloseBox) {
  win::ScriptedMessagePresenter boxes;
  const QString file = Dir() + QStringLiteral("/R_H.rtf");
  qntest::writeFile(file, "{\\rtf1\\ansi Vecchio\\par}");
  // Cancel keeps the window, Yes closes it as OK does.
  boxes.queueAnswer(win::IDCANCEL);
  boxes.queueAnswer(win::IDYES);
  OnNextModal([](QWidget* w) {
    EXPECT_FALSE(Form(w)->ButtonOk()->isEnabled());
    Type(w, QStringLiteral("Nuovo "));
    w->close();
    EXPECT_TRUE(w->isVisible());
    w->close();
  });
  EXPECT_TRUE(EditTemplateDocument(file, QString(), true, nullptr, kDocKindRtf, true));
  ASSERT_EQ(boxes.shown().size(), 2u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Il documento è stato modificato. Salvare le modifiche?"));
  EXPECT_EQ(boxes.shown()[0].buttons(), win::MB_YESNOCANCEL);
  EXPECT_TRUE(qntest::readFile(file).contains("Nuovo"));
}

TEST(DocEditor, AnnullaSavesNothing) {
  win::ScriptedMessagePresenter boxes;
  const QString file = Dir() + QStringLiteral("/A_H.rtf");
  const QByteArray old = "{\\rtf1\\ansi Vecchio\\par}";
  qntest::writeFile(file, old);
  OnNextModal([](QWidget* w) {
    Type(w, QStringLiteral("cambiato"));
    Form(w)->ButtonAnnulla()->click();
  });
  EXPECT_FALSE(EditTemplateDocument(file, QString(), false, nullptr, kDocKindRtf, true));
  EXPECT_TRUE(boxes.shown().empty());
  EXPECT_EQ(qntest::readFile(file), old);
}

TEST(DocEditor, MissingFileOrModule) {
  win::ScriptedMessagePresenter boxes;
  const QString dir = Dir();
  EXPECT_FALSE(EditTemplateDocument(dir + QStringLiteral("/No_H.rtf"), QString(), false, nullptr, kDocKindRtf, true));
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Il file '%1' non esiste").arg(dir + QStringLiteral("/No_H.rtf")));
  EXPECT_FALSE(EditTemplateDocument(dir + QStringLiteral("/No_H.rtf"), QString(), false, nullptr, 5, false));
  // Without the module nothing is edited (a module once loaded stays loaded: this part needs
  // a process of its own, as ctest runs each test).
  if (void* loaded = dlopen((qntest::binDir() + QStringLiteral("/Docwriter122.so")).toUtf8().constData(),
                            RTLD_NOW | RTLD_NOLOAD)) {
    dlclose(loaded);
    GTEST_SKIP() << "the document editor module is already loaded";
  }
  TPathTable paths = Paths();
  paths.ModulesDir = dir;
  SetPaths(paths);
  boxes.clear();
  const QString file = dir + QStringLiteral("/B_H.rtf");
  EXPECT_FALSE(EditTemplateDocument(file, QString(), false, nullptr, kDocKindRtf, false));
  EXPECT_FALSE(QFileInfo::exists(file));
}

// QnTranslator as another module calls it: a text list of phrases in, the translations
// chosen in the dialog written into the nodes' values; the service is the loopback stand-in.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QSslConfiguration>

#include "cloud_stub.h"
#include "common/forms/modal_script.h"
#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "toolbench.h"
#include "toolbench_helpers.h"

namespace {

const QString kSettings = QStringLiteral("Software\\Norvane\\R12.2\\Toolbench\\Translator");

// The dialog's button with that caption.
// The button of that caption, its accelerator mark left out.
QPushButton* Button(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (QString(button->text()).remove(u'&') == caption) return button;
  return nullptr;
}

TEST(TranslatorExports, TheNodesReceiveTheTranslationsOnImport) {
  tbtest::UseFreshCommonFolder();
  cloudtest::CloudStub stub;
  ASSERT_TRUE(stub.ok()) << stub.error().toStdString();
  QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
  ASSERT_TRUE(tls.addCaCertificates(stub.caFile()));
  QSslConfiguration::setDefaultConfiguration(tls);
  qn::RegWriteStr(kSettings, "Endpoint", QStringLiteral("127.0.0.1:%1").arg(stub.port("main")));
  qn::RegWriteStr(kSettings, "ProbeUrl", "");
  ASSERT_TRUE(qn::RegWriteProtectedStr(kSettings, "SubscriptionKey", "0123456789abcdef0123456789abcdef"));
  stub.setFaults(QJsonArray{QJsonObject{{"match", "/translate"},
                                        {"kind", "status"},
                                        {"status", 200},
                                        {"body", "[{\"translations\":[{\"text\":\"switch\",\"to\":\"en\"}]}]"}}});

  tbtest::Toolbench tb;
  ASSERT_TRUE(tb.handle) << dlerror();
  auto translator = TB_BIND(tb, QnTranslator);
  ASSERT_TRUE(translator);
  EXPECT_EQ(translator(0, nullptr), 0);

  // Built back to front, as the callers do: the head names the two languages.
  TAttr* list = nullptr;
  qn::TextListAdd(list, "", "Italiano", "Inglese");
  qn::TextListAdd(list, "7", "interruttore", "");
  qn::TextListAdd(list, "9", "sezionatore", "");
  qn::TextListReverse(list);

  for (const bool import : {false, true}) {
    qn::OnNextModal([import](QWidget* dialog) {
      if (!import) {
        Button(dialog, "Annulla")->click();
        return;
      }
      Button(dialog, "Avvia")->click();
      QDeadlineTimer deadline(30000);
      while (!Button(dialog, "Importa")->isEnabled() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      Button(dialog, "Importa")->click();
    });
    EXPECT_EQ(translator(0, list), import ? 1 : 0);
    EXPECT_EQ(qn::AttrValue(*list->Next), import ? "switch" : "");
  }
  EXPECT_EQ(qn::AttrValue(*list), "Inglese");
  EXPECT_EQ(qn::AttrTag(*list->Next), "7");
  EXPECT_EQ(qn::AttrValue(*list->Next->Next), "switch");
  EXPECT_EQ(stub.requests().size(), 2);
  qn::TextListFree(list);
}

}  // namespace

// The online translator against the loopback HTTPS stand-in: the exact request, rows
// already translated left alone, the service's failures ending the job with the results so
// far kept, and the answers read in document order. The worker is a thread of its own
// (this program also runs under ThreadSanitizer).
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTableWidget>

#include "cloud_stub.h"
#include "common/settings/protected_values.h"
#include "common/settings/registry_routines.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "qn_test_print.h"
#include "utilities/online/translator.h"
#include "utilities/online/ui/form_translator.h"

namespace {

using namespace qn;

const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef");

TEST(TranslatorAnswers, TheFirstStringAfterTheFirstTextPropertyInDocumentOrder) {
  const struct {
    const char* json;
    bool valid;
    const char* translation;
  } cases[] = {
      {R"([{"detectedLanguage":{"language":"it"},"translations":[{"text":"Hello","to":"en"}]}])", true, "Hello"},
      {R"({"to":"en","Text":"prima"})", true, "prima"},
      {R"({"TEXT": 5, "other": "dopo", "x": "no"})", true, "dopo"},
      {R"({"text": {"a": "dentro"}})", true, "dentro"},  // a property name is not a value
      {R"({"tex\u0074":"escaped \"q\""})", true, "escaped \"q\""},
      {R"({"translations":[]})", true, ""},
      {R"({"text": "x")", false, ""},
      {"<html>busy</html>", false, ""},
  };
  for (const auto& c : cases) {
    QString translation = "old";
    EXPECT_EQ(ParseTranslation(c.json, translation), c.valid) << c.json;
    EXPECT_EQ(translation, QString::fromUtf8(c.translation)) << c.json;
  }
  EXPECT_EQ(TranslateRequestBody(QString::fromUtf8("a \"b\" \\ c è")),
            QByteArray("[{\"Text\":\"a \\\"b\\\" \\\\ c \xc3\xa8\"}]"));
}

struct TranslatorTest : ::testing::Test {
  // One stand-in for the suite: started before any worker thread, as ThreadSanitizer wants
  // no process started once threads ran.
  static void SetUpTestSuite() { server = new cloudtest::CloudStub; }
  static void TearDownTestSuite() {
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(stub.ok()) << stub.error().toStdString();
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    ASSERT_TRUE(tls.addCaCertificates(stub.caFile()));
    QSslConfiguration::setDefaultConfiguration(tls);
    RegWriteStr(kTranslatorSettingsKey, "Endpoint", QStringLiteral("127.0.0.1:%1").arg(stub.port("main")));
    RegWriteStr(kTranslatorSettingsKey, "ProbeUrl", "");
    ASSERT_TRUE(RegWriteProtectedStr(kTranslatorSettingsKey, "SubscriptionKey", kKey));
    italian = all.FindById(1);
    english = all.FindById(2);
  }
  static QJsonObject Answer(const QString& text, int times = 0) {
    QJsonObject rule{{"match", "/translate"},
                     {"kind", "status"},
                     {"status", 200},
                     {"body", QString("[{\"translations\":[{\"text\":\"%1\",\"to\":\"en\"}]}]").arg(text)}};
    if (times) rule["times"] = times;
    return rule;
  }
  // Starts the job and waits until it and its worker ended.
  static void Run(TFormTranslator& form) {
    form.StartOrStop();
    QDeadlineTimer deadline(30000);
    while (form.Busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(form.Busy());
  }
  static QStringList Translations(const TFormTranslator& form) {
    QStringList texts;
    for (int row = 0; row < form.Grid()->rowCount(); ++row)
      texts << (form.Grid()->item(row, 1) ? form.Grid()->item(row, 1)->text() : QString());
    return texts;
  }

  static cloudtest::CloudStub* server;
  cloudtest::CloudStub& stub = *server;
  TLanguageCodes all{false, false};
  const TLanguageCode* italian = nullptr;
  const TLanguageCode* english = nullptr;
};

cloudtest::CloudStub* TranslatorTest::server = nullptr;

TEST_F(TranslatorTest, EachEmptyRowIsPostedOnceAndTranslatedRowsAreSkipped) {
  win::ScriptedMessagePresenter boxes;
  stub.setFaults(QJsonArray{Answer("Hello")});
  TTranslatorManager manager;
  manager.AddPhrase(QString::fromUtf8("Ciao \"mondo\" \\ è"), "");
  manager.AddPhrase("fatto", "done  ");
  manager.AddPhrase("terzo", "");
  manager.FromLanguage = italian;
  manager.ToLanguage = english;
  TFormTranslator form;
  form.Init(manager);
  EXPECT_EQ(form.FromBox()->currentText(), "Italiano");
  EXPECT_EQ(form.ToBox()->currentText(), "Inglese");
  Run(form);
  EXPECT_EQ(Translations(form), (QStringList{"Hello", "done  ", "Hello"}));
  EXPECT_TRUE(boxes.shown().empty());

  const auto requests = stub.requests();
  ASSERT_EQ(requests.size(), 2);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, "/translate?api-version=3.0&from=it&to=en");
  EXPECT_EQ(requests[0].header("Accept"), "application/json");
  EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=UTF-8");
  EXPECT_EQ(requests[0].header("Ocp-Apim-Subscription-Key"), kKey.toUtf8());
  EXPECT_EQ(requests[0].body, QByteArray("[{\"Text\":\"Ciao \\\"mondo\\\" \\\\ \xc3\xa8\"}]"));
  EXPECT_EQ(requests[1].body, QByteArray("[{\"Text\":\"terzo\"}]"));

  // "Importa": trimmed on both sides, tabs removed.
  form.Grid()->item(2, 1)->setText(" \tuno\tdue \r\n");
  form.Import();
  EXPECT_EQ(manager.Phrases()[0].Translation, "Hello");
  EXPECT_EQ(manager.Phrases()[1].Translation, "done");
  EXPECT_EQ(manager.Phrases()[2].Translation, "unodue");
}

TEST_F(TranslatorTest, AStopLetsTheRequestUnderWayFinishAndWriteItsRow) {
  win::ScriptedMessagePresenter boxes;
  stub.setFaults(QJsonArray{Answer("fatto")});
  TTranslatorManager manager;
  for (const char* phrase : {"a", "b", "c"}) manager.AddPhrase(phrase, "");
  manager.FromLanguage = italian;
  manager.ToLanguage = english;
  TFormTranslator form;
  form.Init(manager);
  auto* progress = form.findChild<QProgressBar*>();
  ASSERT_TRUE(progress);
  form.StartOrStop();
  EXPECT_EQ(form.GoButton()->text(), "Annulla");
  EXPECT_FALSE(form.ImportButton()->isEnabled());
  // The first phrase has been read: its request is on its way when the stop comes.
  QDeadlineTimer deadline(30000);
  while (progress->value() < 1 && !deadline.hasExpired()) QCoreApplication::processEvents();
  form.StartOrStop();
  EXPECT_FALSE(form.GoButton()->isEnabled());
  form.done(2);  // refused while the worker runs
  while (form.Busy() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_FALSE(form.Busy());
  EXPECT_EQ(Translations(form), (QStringList{"fatto", "", ""}));
  EXPECT_EQ(stub.requests().size(), 1);
  EXPECT_EQ(form.GoButton()->text(), "&Avvia");
  EXPECT_EQ(form.ImportButton()->text(), "&Importa");
  EXPECT_TRUE(form.ImportButton()->isEnabled());
  EXPECT_TRUE(boxes.shown().empty());
}

TEST_F(TranslatorTest, TheServicesFailuresEndTheJobKeepingTheRowsDone) {
  win::ScriptedMessagePresenter boxes;
  const QJsonObject unreadable{{"match", "/translate"}, {"kind", "status"}, {"status", 200}, {"body", "{not json"}};
  const QJsonObject refused{{"match", "/translate"}, {"kind", "status"}, {"status", 503}, {"body", "busy"}};
  for (const QJsonObject& failure : {Answer("quota exceeded"), unreadable, refused}) {
    stub.setFaults(QJsonArray{Answer("uno", 1), failure});
    TTranslatorManager manager;
    for (const char* phrase : {"a", "b", "c"}) manager.AddPhrase(phrase, "");
    manager.FromLanguage = italian;
    manager.ToLanguage = english;
    TFormTranslator form;
    form.Init(manager);
    boxes.clear();
    Run(form);
    EXPECT_EQ(Translations(form), (QStringList{"uno", "", ""}));
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.shown()[0].text, "Servizio non disponibile.");
    EXPECT_EQ(stub.requests().size(), 2);
    // Started again, the job goes on with the rows still empty.
    stub.setFaults(QJsonArray{Answer("ancora")});
    Run(form);
    EXPECT_EQ(Translations(form), (QStringList{"uno", "ancora", "ancora"}));
    EXPECT_EQ(stub.requests().size(), 2);
  }
  // The same language on both sides starts nothing.
  TTranslatorManager manager;
  manager.AddPhrase("a", "");
  manager.FromLanguage = manager.ToLanguage = italian;
  TFormTranslator form;
  form.Init(manager);
  boxes.clear();
  form.StartOrStop();
  EXPECT_FALSE(form.Busy());
  EXPECT_EQ(boxes.shown().at(0).text,
            "La lingua di destinazione della traduzione deve essere diversa dalla lingua di origine.");
}

}  // namespace

// The header-tag table: positions, descriptions, values from job and company data, user
// tags, menus, and the preview and printed forms of template texts.
#include <gtest/gtest.h>

#include "common/messages/resource_text.h"
#include "common/startup/user_tags.h"
#include "common/text/string_lists.h"
#include "header_fixture_helpers.h"
#include "qn_test_env.h"
#include "reports/headers/header_tags.h"
#include "reports/headers/job_data.h"

#include <QApplication>
#include <QMenu>

namespace {

using namespace qn;

// What reaches QnTranslate: every text, and each translated as "[text]".
QStringList g_translated;
void RecordingTranslate(char16_t* buffer, int language, int detail) {
  const QString text = QString::fromUtf16(buffer);
  g_translated << QStringLiteral("%1:%2:%3").arg(language).arg(detail).arg(text);
  const QString out = QLatin1Char('[') + text + QLatin1Char(']');
  for (qsizetype i = 0; i < out.size() && i < 255; ++i) buffer[i] = out[i].unicode();
  buffer[std::min<qsizetype>(out.size(), 255)] = 0;
}

struct HeaderTags : ::testing::Test {
  void SetUp() override {
    f = headertest::UseFreshInstallation(QStringLiteral("tags"));
    SetQnTranslateBinder([] { return &RecordingTranslate; });
    g_translated.clear();
  }
  void TearDown() override { SetQnTranslateBinder(nullptr); }
  headertest::TFixture f;
  THeaderTags& tags = GlobalHeaderTags();
};

TEST_F(HeaderTags, PositionsDescriptionsAndKinds) {
  EXPECT_EQ(tags.GetTag(0), QStringLiteral("$01$"));
  EXPECT_EQ(tags.GetTag(1), QStringLiteral("$011$"));
  for (int n = 2; n <= 58; ++n) EXPECT_EQ(tags.GetTag(n), QStringLiteral("$%1$").arg(n, 2, 10, QLatin1Char('0')));
  const struct {
    const char* tag;
    const char* desc;
  } descs[] = {{"$011$", "Frontespizio"}, {"$02$", "Impianto"}, {"$15$", "E-mail"},
               {"$18$", "N° Registrazione Trib"}, {"$22$", "Redatto da"}, {"$09$", "Percorso completo del file"}};
  for (const auto& d : descs) EXPECT_EQ(tags.Find(QString::fromUtf8(d.tag))->Desc, QString::fromUtf8(d.desc)) << d.tag;
  EXPECT_EQ(tags.Find(QStringLiteral("$10$"))->TagKind, TTagKind::tPage);
  EXPECT_EQ(tags.Find(QStringLiteral("$30$"))->TagKind, TTagKind::TRvf);
  EXPECT_EQ(tags.Find(QStringLiteral("$1$")), nullptr);
}

TEST_F(HeaderTags, JobDataEmptyTheCompanyTagsAndPrintingSetsThem) {
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Impianto.ini"),
                    "[Firm]\r\nValid=1\r\nCompany=Norvane Srl\r\nRepresentative=Anna\r\nAddress=Via Roma 1\r\n"
                    "PostalCode=10100\r\nCountry=Torino\r\nDistrict=TO\r\nEmail=info@norvane.it\r\n"
                    "[Customer]\r\nValid=1\r\nCompany=Cliente Spa\r\nSector=Chimica\r\nRepresentative=Bruno\r\n"
                    "LastName=Verdi\r\n");
  tags.LoadDittaData(f.Project);
  EXPECT_EQ(tags.Find(QStringLiteral("$11$"))->Value, QStringLiteral("Norvane Srl  "));  // empty sector
  RDatiCommessa job;
  LoadDatiCommessa(f.Project, job);
  EXPECT_EQ(tags.Find(QStringLiteral("$11$"))->Value, QString());
  EXPECT_EQ(tags.Find(QStringLiteral("$01$"))->Value, QStringLiteral("-"));
  tags.LoadDittaData(f.Project);
  EXPECT_EQ(tags.Find(QStringLiteral("$11$"))->Value, QStringLiteral("Norvane Srl  "));
  EXPECT_EQ(tags.Find(QStringLiteral("$12$"))->Value, QStringLiteral("Via Roma 1  10100  Torino  TO"));
  EXPECT_EQ(tags.Find(QStringLiteral("$16$"))->Value, QStringLiteral("Anna"));  // no trailing blank
  EXPECT_EQ(tags.Find(QStringLiteral("$34$"))->Value, QStringLiteral("Cliente Spa  Chimica"));
  EXPECT_EQ(tags.Find(QStringLiteral("$39$"))->Value, QStringLiteral("Bruno Verdi"));
  EXPECT_EQ(tags.EticManager().GetValue(QStringLiteral("$15$")), QStringLiteral("info@norvane.it"));
  // An empty field keeps the tag's value; its label is emptied.
  tags.SetTagValue(QStringLiteral("$15$"), QString());
  EXPECT_EQ(tags.Find(QStringLiteral("$15$"))->Value, QStringLiteral("info@norvane.it"));
  EXPECT_EQ(tags.EticManager().GetValue(QStringLiteral("$15$")), QString());
}

TEST_F(HeaderTags, PreviewAndPrintedForms) {
  tags.SetTagValue(QStringLiteral("$02$"), QStringLiteral("L4"));
  tags.SetTagValue(QStringLiteral("$03$"), QStringLiteral("Quadro"));
  EXPECT_EQ(tags.Parse(QStringLiteral("$02$ e $99$")), QStringLiteral("<Impianto> e $99$"));

  struct Case {
    const char* text;
    const char* printed;
    QStringList translated;
    bool pagina, titolo;
  } cases[] = {
      {"$02$ - $03$", "L4 - Quadro", {}, false, false},
      {"Impianto: $02$", "[Impianto]: L4", {"3:1:Impianto"}, false, false},
      {"Pag. $10$ di $23$", "[Pag.] - [di] ", {"3:1:Pag.", "3:1:di"}, false, false},
      {"$10$", "-", {}, true, false},
      {"$01$ $1$", "- [$1$]", {"3:1:$1$"}, false, true},
      {"a $parola$ b", "[a $parola$ b]", {"3:1:a $parola$ b"}, false, false},
  };
  tags.SetTagValue(QStringLiteral("$10$"), QStringLiteral("-"));
  tags.SetTagValue(QStringLiteral("$23$"), QString());
  tags.Find(QStringLiteral("$23$"))->Value.clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    g_translated.clear();
    bool pagina = true, titolo = true;
    EXPECT_EQ(tags.ParseData(QString::fromUtf8(c.text), pagina, titolo, 3), QString::fromUtf8(c.printed));
    EXPECT_EQ(g_translated, c.translated);
    EXPECT_EQ(pagina, c.pagina);
    EXPECT_EQ(titolo, c.titolo);
  }
}

TEST_F(HeaderTags, AUserTagIsAppendedWithItsLabelUnderDatiUtente) {
  qntest::writeFile(f.MainIni, "[UserTags]\r\nU0=LOTTO|Lotto di produzione\r\n");
  qntest::writeFile(f.Folder + QStringLiteral("/Impianto/Commessa.ini"),
                    "[Commessa]\r\nCommessa=X\r\n[UserTags]\r\nTAG0=LOTTO=L-77\r\n");
  RDatiCommessa job;
  LoadDatiCommessa(f.Project, job);
  THeaderTagInfo* lotto = tags.Find(QStringLiteral("$LOTTO$"));
  ASSERT_NE(lotto, nullptr);
  EXPECT_EQ(tags.GetTag(tags.TagListCount() - 1), QStringLiteral("$LOTTO$"));
  EXPECT_EQ(lotto->Desc, QStringLiteral("Lotto di produzione"));
  EXPECT_EQ(lotto->Value, QStringLiteral("L-77"));
  const TEtichetta* label = tags.EticManager().Find(QStringLiteral("$LOTTO$"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->ParentIndex, THeaderTags::gUtente);
  EXPECT_EQ(EtichettaValue(*label), QStringLiteral("L-77"));
  bool p = false, t = false;
  EXPECT_EQ(tags.ParseData(QStringLiteral("$LOTTO$"), p, t, 0), QStringLiteral("L-77"));
}

TEST_F(HeaderTags, MenusHoldTheFourGroups) {
  QMenu popup;
  int clicked = -1;
  tags.MenuItemClick = [&](int index) { clicked = index; };
  tags.AddMenuList(&popup);
  const QList<QAction*> groups = popup.actions();
  ASSERT_EQ(groups.size(), 4);
  const int counts[] = {20, 14, 11, 11};
  const char* names[] = {"Commessa", "Ditta", "Cliente", "Esecutore"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(groups[i]->menu()->actions().size(), counts[i]);
    EXPECT_EQ(groups[i]->menu()->objectName(), QString::fromLatin1(names[i]));
  }
  EXPECT_EQ(groups[0]->text(), QStringLiteral("Dati commessa/progetto"));
  QAction* impianto = groups[0]->menu()->actions()[1];
  EXPECT_EQ(impianto->text(), QStringLiteral("Impianto"));  // "$011$" is a label only
  impianto->trigger();
  EXPECT_EQ(clicked, 2);
  tags.MenuItemClick = nullptr;

  // The document labels: five groups with their tags; logo and QR only there.
  QMenu labels;
  EXPECT_EQ(tags.EticManager().CreateMenu(&labels, 0), 5);
  EXPECT_EQ(labels.actions()[1]->menu()->actions().size(), 16);
}

// With another interface language the descriptions, group labels and menus are the module's
// translations of the built-in texts (the cleaned ones cleaned after translation).
TEST_F(HeaderTags, DescriptionsGroupsAndMenusSpeakTheInterfaceLanguage) {
  SetResourceTranslator([](const QString& text) {
    if (text == QStringLiteral("Impianto:")) return QStringLiteral("&Plant:");
    if (text == QStringLiteral("Cliente")) return QStringLiteral("Customer");
    if (text == QStringLiteral("Dati ditta")) return QStringLiteral("Company data");
    return QString();
  });
  THeaderTags translated;
  QMenu popup;
  translated.AddMenuList(&popup);
  QMenu labels;
  translated.EticManager().CreateMenu(&labels, 0);
  SetResourceTranslator({});
  EXPECT_EQ(translated.Find(QStringLiteral("$02$"))->Desc, QStringLiteral("Plant"));
  EXPECT_EQ(translated.Find(QStringLiteral("$04$"))->Desc, QStringLiteral("Customer"));
  EXPECT_EQ(translated.Find(QStringLiteral("$03$"))->Desc, QStringLiteral("Descrizione"));  // no translation
  EXPECT_EQ(popup.actions()[1]->text(), QStringLiteral("Company data"));
  EXPECT_EQ(labels.actions()[1]->text(), QStringLiteral("Company data"));
}

}  // namespace

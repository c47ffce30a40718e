// The translation window's logic over real d_051, d_052 and d_053 tables: load, filters,
// copy, paste with its messages, save.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>

#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "platform/win/message_presenter.h"
#include "reports/translation/form_traduzione.h"
#include "reports/translation/form_traduzione_logic.h"
#include "project_test_helpers.h"
#include "translation_helpers.h"

namespace {

using qn::TFormTraduzioneLogic;

// Runs the logic on freshly made tables and checks what it shows, what it writes and which
// messages it gives. The fixture stores two titles and two report texts before each test, and its
// presenter records the message boxes, so a test queues its answer before a paste that reaches the
// question. Results are mostly read back from the tables, not from the logic's own rows. The last
// test uses the window itself and the registry values it leaves behind.
std::vector<QString> Texts(const win::ScriptedMessagePresenter& boxes) {
  std::vector<QString> texts;
  for (const auto& box : boxes.shown()) texts.push_back(box.text);
  return texts;
}

// Keeps the order of the rows, so a comparison with its result checks the sorting as well as the
// filter.
QStringList ShownKeys(TFormTraduzioneLogic& logic, TFormTraduzioneLogic::TPage page) {
  QStringList keys;
  for (const qn::TRecTrad* row : logic.VisibleRows(page)) keys << TFormTraduzioneLogic::ShownKey(*row);
  return keys;
}

// Zeta is stored before Elenco, so the titles come out in order only if they are sorted.
// Descrizione is the one row without an English text, which the filter on missing texts and the
// translation test need.
struct TranslationWindow : ::testing::Test {
  void SetUp() override {
    projecttest::UseFreshDatabaseDir("trdialog");
    trtest::Put051("Zeta", "1", "Zeta", "Zed");
    trtest::Put051("Elenco", "1", "Elenco", "List");
    trtest::Put051("Codice", "0", "Codice", "Code");
    trtest::Put051("Descrizione", "0", "Descrizione", "");
  }
  win::ScriptedMessagePresenter boxes;
};

TEST_F(TranslationWindow, LoadsBothPagesSortedAndFiltersOnKeyAndMissingTexts) {
  TFormTraduzioneLogic logic;
  logic.Load();
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Titles), QStringList({"Elenco", "Zeta"}));
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Texts), QStringList({"Codice", "Descrizione"}));
  const QStringList choices = logic.EmptyColumnChoices();
  // An assertion rather than an expectation, because index 2 is read just below.
  ASSERT_GE(choices.size(), 3);
  EXPECT_EQ(choices[0], "Nessuna");
  EXPECT_EQ(choices[2], "Inglese");
  // Choice 2 is the second language, since choice 0 is "Nessuna"; it tests Msgs[1], which is empty
  // for Descrizione alone.
  logic.Filter(TFormTraduzioneLogic::Texts, "", 2);  // "Desc. mancanti in:" English
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Texts), QStringList({"Descrizione"}));
  // "enc" stands in the middle of "Elenco", so the search is not tied to the start of the key.
  logic.Filter(TFormTraduzioneLogic::Titles, "enc", 0);
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Titles), QStringList({"Elenco"}));
  logic.Filter(TFormTraduzioneLogic::Titles, "", 0);
  logic.FilterDetails({"codice"});
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Texts), QStringList({"Codice"}));
  logic.Filter(TFormTraduzioneLogic::Texts, "desc", 0);  // a search looks through every text
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Texts), QStringList({"Descrizione"}));
  // Narrows the page first, so that the empty list that follows has something to undo.
  logic.FilterDetails({"codice"});
  logic.FilterDetails({});
  EXPECT_EQ(ShownKeys(logic, TFormTraduzioneLogic::Texts).size(), 2);
}

TEST_F(TranslationWindow, CopyIsTheHeaderLineAndTheShownRowsWithTabsAndCrLf) {
  TFormTraduzioneLogic logic;
  logic.Load();
  logic.Filter(TFormTraduzioneLogic::Titles, "zeta", 0);
  // The header has eight titles, the key and seven languages, and the row has seven tabs for its
  // eight fields, five of them empty.
  const QString copied = logic.CopyText(TFormTraduzioneLogic::Titles);
  EXPECT_EQ(copied,
            "<#Predefinito>\t<#Italiano>\t<#Inglese>\t<#Francese>\t<#Tedesco>\t<#Spagnolo>\t<#Generico>\t<#Brasiliano>\r\n"
            "Zeta\tZeta\tZed\t\t\t\t\t\r\n");
  // No key contains "none", so the one line break left belongs to the header.
  logic.Filter(TFormTraduzioneLogic::Titles, "none", 0);
  EXPECT_EQ(logic.CopyText(TFormTraduzioneLogic::Titles).count("\r\n"), 1);
}

TEST_F(TranslationWindow, PastingTheOwnCopyBackAfterAnEditChangesEveryRow) {
  TFormTraduzioneLogic logic;
  logic.Load();
  QString copied = logic.CopyText(TFormTraduzioneLogic::Titles);
  // The tabs on both sides make sure that a whole cell is replaced.
  copied.replace("\tZed\t", "\tZed edited\t");
  boxes.queueAnswer(win::IDYES);
  EXPECT_TRUE(logic.Paste(TFormTraduzioneLogic::Titles, copied));
  // Both rows count as changed although only Zeta was edited, because the import counts the rows
  // it finds, not the differences.
  EXPECT_EQ(Texts(boxes), std::vector<QString>({"Rilevate 2 righe da importare nella pagina Titoli. Attenzione, "
                                                "operazione non reversibile. Proseguire?",
                                                "Voci modificate: 2\nOperazione conclusa."}));
  EXPECT_EQ(trtest::Text051("Zeta", "1", 2), "Zed edited");
  // Still two rows: the reload after the import replaces the page and does not add to it.
  EXPECT_EQ(logic.Rows(TFormTraduzioneLogic::Titles).size(), 2u);
}

TEST_F(TranslationWindow, PasteReportsWhatItCannotUse) {
  TFormTraduzioneLogic logic;
  logic.Load();
  // From top to bottom: an empty clipboard ends silently, a header alone has no rows, a header
  // without the key column names the missing field, and two unknown fields are each reported
  // before that same message. None gets as far as the question, so no answer is queued.
  const struct {
    QString clipboard;
    std::vector<QString> messages;
  } cases[] = {
      {"", {}},
      {"<#Predefinito>\t<#Inglese>\r\n", {"Copiare negli appunti la riga dei titoli e almeno una riga di traduzioni."}},
      {"<#Inglese>\r\nx\r\n", {"Campo di ricerca KEY_ITA non trovato."}},
      {"Chiave\t<#Klingon>\r\nx\ty\r\n",
       {"Campo non riconosciuto: Chiave.", "Campo non riconosciuto: Klingon.", "Campo di ricerca KEY_ITA non trovato."}},
  };
  for (const auto& c : cases) {
    // Forgets the boxes of the previous case, so that each list of messages stands for one paste.
    boxes.clear();
    EXPECT_FALSE(logic.Paste(TFormTraduzioneLogic::Texts, c.clipboard));
    EXPECT_EQ(Texts(boxes), c.messages) << c.clipboard.toStdString();
  }
  // Refused at the question: nothing written.
  boxes.clear();
  boxes.queueAnswer(win::IDNO);
  EXPECT_FALSE(logic.Paste(TFormTraduzioneLogic::Texts, "<#Predefinito>\t<#Inglese>\r\nCodice\tNew\r\n"));
  EXPECT_EQ(trtest::Text051("Codice", "0", 2), "Code");
}

TEST_F(TranslationWindow, PasteTakesColumnsByTheirHeaderPosition) {
  TFormTraduzioneLogic logic;
  logic.Load();
  boxes.queueAnswer(win::IDYES);
  // Key, an unknown column, English; a blank key is skipped; an empty field clears.
  EXPECT_TRUE(logic.Paste(TFormTraduzioneLogic::Texts,
                          "<#Predefinito>\t<#Klingon>\t<#Inglese>\r\n"
                          "Codice\tqa'\tCode 2\r\n"
                          "   \tx\ty\r\n"
                          "Nuovo\t\tNew\r\n"
                          "Descrizione\t\t\r\n"));
  // The question counts all four lines after the header. The report adds up to three, one new and
  // two changed, because the line with the blank key is skipped.
  EXPECT_EQ(Texts(boxes), std::vector<QString>({"Campo non riconosciuto: Klingon.",
                                                "Rilevate 4 righe da importare nella pagina Descrizioni. Attenzione, "
                                                "operazione non reversibile. Proseguire?",
                                                "Nuove voci aggiunte: 1\nVoci modificate: 2\nOperazione conclusa."}));
  EXPECT_EQ(trtest::Text051("Codice", "0", 2), "Code 2");
  EXPECT_EQ(trtest::Text051("Nuovo", "0", 2), "New");
  // The pasted header has no Italian column, so the new record's Italian text stays empty.
  EXPECT_EQ(trtest::Text051("Nuovo", "0", 1), "");
  EXPECT_EQ(trtest::Text051("Descrizione", "0", 2), "");
  // English first, the key second.
  boxes.clear();
  boxes.queueAnswer(win::IDYES);
  // Here the key is at header position 1 and English at position 0, so the fields must be matched
  // through the header and not by a fixed order.
  EXPECT_TRUE(logic.Paste(TFormTraduzioneLogic::Titles, "<#Inglese>\t<#Predefinito>\r\nThe list\tElenco\r\n"));
  EXPECT_EQ(trtest::Text051("Elenco", "1", 2), "The list");
  // The Italian text was not among the pasted columns and must survive.
  EXPECT_EQ(trtest::Text051("Elenco", "1", 1), "Elenco");
}

TEST_F(TranslationWindow, SaveWritesTheEditedRowsIntoBothTables) {
  // Must come before the logic is created, since its constructor fills the language list.
  trtest::ActivateLanguage(101);
  trtest::Put053("Elenco", 101, "Lijst");
  TFormTraduzioneLogic logic;
  // The seven base languages and the one just activated, which therefore has list index 7.
  ASSERT_EQ(logic.Languages().Count(), 8);
  logic.Load();
  auto& titles = logic.Rows(TFormTraduzioneLogic::Titles);
  ASSERT_EQ(titles.size(), 2u);
  EXPECT_EQ(titles[0]->Msgs[7], "Lijst");
  TFormTraduzioneLogic::SetText(*titles[0], 1, "Listing");
  // Zeta has no d_053 record for this language yet, so the save has to append one.
  TFormTraduzioneLogic::SetText(*titles[1], 7, "Zet");
  // A text that looks like a marker must be stored as plain text.
  TFormTraduzioneLogic::SetText(*titles[1], 2, "<NULL>");
  logic.Save();
  // The helpers number the languages from 1, while SetText counts from 0: index 1 above is
  // language 2 here.
  EXPECT_EQ(trtest::Text051("Elenco", "1", 2), "Listing");
  EXPECT_EQ(trtest::Text053("Zeta", 101), "Zet");
  // Only the English text of Elenco was edited, but the save writes all its languages, so this one
  // must come back unchanged.
  EXPECT_EQ(trtest::Text053("Elenco", 101), "Lijst");
  EXPECT_EQ(trtest::Text051("Zeta", "1", 3), "<NULL>");
  EXPECT_EQ(trtest::Text051("Codice", "0", 2), "Code");
}

}  // namespace

namespace {

TEST_F(TranslationWindow, TranslateSendsTheChosenRowsAndTakesTheTranslationsAsEdits) {
  TFormTraduzioneLogic logic;
  logic.Load();
  // Texts page: "Codice" (English "Code"), "Descrizione" (no English): English into French.
  QStringList sent;
  // Plays the translator: it notes the two language names from the first node, then each phrase,
  // and puts an answer into each phrase's value.
  const auto translator = [&sent](TAttr* chain) {
    sent << qn::AttrPrompt(*chain) + ">" + qn::AttrValue(*chain);
    for (TAttr* node = chain->Next; node; node = node->Next) {
      sent << qn::AttrPrompt(*node);
      qn::AttrSetValue(*node, "fr:" + qn::AttrPrompt(*node));
    }
    return true;
  };
  // Columns count the key as 0, so 2 is English and 3 is French, whose text is Msgs[2].
  EXPECT_TRUE(logic.Translate(TFormTraduzioneLogic::Texts, {0, 1}, 2, 3, translator));
  EXPECT_EQ(sent, QStringList({"Inglese>Francese", "Code"}));  // an empty source text is not sent
  const auto& texts = logic.Rows(TFormTraduzioneLogic::Texts);
  EXPECT_EQ(texts[0]->Msgs[2], "fr:Code");
  EXPECT_TRUE(texts[0]->Modified);
  // Descrizione had no English text to send, so it gets no translation and is not marked.
  EXPECT_FALSE(texts[1]->Modified);
  logic.Save();
  EXPECT_EQ(trtest::Text051("Codice", "0", 3), "fr:Code");

  // From the key column; into the key column nothing is written; a translator that did not
  // run changes nothing.
  sent.clear();
  // Row 1 is Zeta in the sorted page. The call succeeds because the translator ran, though the key
  // column takes nothing.
  EXPECT_TRUE(logic.Translate(TFormTraduzioneLogic::Titles, {1}, 0, 0, translator));
  EXPECT_EQ(sent, QStringList({"Predefinito>Predefinito", "Zeta"}));
  EXPECT_FALSE(logic.Rows(TFormTraduzioneLogic::Titles)[1]->Modified);
  EXPECT_FALSE(logic.Translate(TFormTraduzioneLogic::Titles, {0}, 1, 2, [](TAttr*) { return false; }));
  EXPECT_FALSE(logic.Rows(TFormTraduzioneLogic::Titles)[0]->Modified);
  // None of the translations so far opened a message box, not even the one whose translator
  // returned false.
  EXPECT_TRUE(boxes.shown().empty());

  // No row chosen.
  EXPECT_FALSE(logic.Translate(TFormTraduzioneLogic::Titles, {}, 1, 2, translator));
  EXPECT_EQ(Texts(boxes), std::vector<QString>({"Selezionare le righe da tradurre."}));
}

}  // namespace

namespace {

TEST_F(TranslationWindow, TheWindowReopensOnItsPageWithItsFirstColumns) {
  const QString key = "Software\\Norvane\\R12.2\\Ruzirede\\Settings\\TitRep";
  {
    // The inner block destroys the window before the registry is read, so the checks after it see
    // what closing the window stored.
    qn::TFormTraduzione form;
    EXPECT_EQ(form.PageControlDescrizioni->currentIndex(), 0);  // nothing stored yet
    // The read falls back to -1, so a 1 proves that the value really exists.
    EXPECT_EQ(qn::RegReadInt(key, "LeftColH", -1, false), 1);  // created with its default
    form.PageControlDescrizioni->setCurrentIndex(1);
  }
  EXPECT_EQ(qn::RegReadInt(key, "Page", -1, false), 1);
  EXPECT_EQ(qn::RegReadInt(key, "LeftColD", -1, false), 1);
  qn::RegWriteInt(key, "LeftColD", 0);  // below 2: no column scrolled away
  // A second window has to find its page in the registry alone, as the first one is gone.
  qn::TFormTraduzione again;
  EXPECT_EQ(again.PageControlDescrizioni->currentIndex(), 1);
  EXPECT_EQ(again.StringGridDetail->horizontalScrollBar()->value(), 0);
}

}  // namespace

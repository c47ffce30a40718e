// "Traduttore": the record loaded and written back, the languages it activates, the scopes,
// the separators, the dictionary chosen and the translation profiles with their pair editor.
#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/settings/ini_routines.h"
#include "common/settings/registry_routines.h"
#include "components/common/archive_launchers.h"
#include "components/entry/export_startup.h"
#include "components/tables/translator_form.h"
#include "components_test_helpers.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "platform/win/window.h"
#include "tables/project/db_fields.h"
#include "tables/project/db_open.h"
#include "tables/project/dict_data.h"
#include "tables/project/dictionary_list.h"
#include "tables/project/language_codes.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>

using namespace qn::partkit;

namespace {

// A database folder and main settings file of the test's own; the record of a drawing with
// `count` languages described "Lingua <i>", ids 0 (to be filled in).
struct TTranslatorFixture {
  std::unique_ptr<STradParams> rec = std::make_unique<STradParams>();
  QString mainIni;
  explicit TTranslatorFixture(int count = 3) {
    InitExportCall();  // once: the paths below stay
    qn::TPathTable paths = qn::Paths();
    paths.DatabaseDir = qntest::freshDir("database");
    paths.DefDir = qntest::freshDir("def");
    mainIni = qntest::freshDir("settings") + "/Dalvoro.ini";
    paths.MainIniFile = mainIni;
    qn::SetPaths(paths);
    rec->LingueAttive = count;
    rec->DictIndex = -1;
    for (int i = 0; i < count; ++i) {
      SetFieldText(rec->A_Lingua_Desc[i], PARTKIT_TRAD_TEXT_CHARS, QStringLiteral("Lingua %1").arg(i));
      SetFieldText(rec->A_Lingua_Layer[i], PARTKIT_TRAD_TEXT_CHARS, QStringLiteral("LNG_%1").arg(i));
    }
  }
  int Show(std::function<void(TFormTradUtils*)> act) {
    qn::OnNextModal([act](QWidget* dialog) { act(dynamic_cast<TFormTradUtils*>(dialog)); });
    const int result = Traduttore(0, rec.get());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the script's timer
    return result;
  }
  void WriteIni(const QString& text) { qntest::writeFile(mainIni, text.toUtf8()); }
};

void Ok(TFormTradUtils* form) { form->ButtonOk()->click(); }

// Types the text into the focused line as a user does, key by key.
void TypeInto(QLineEdit* edit, const QString& text) {
  for (const QChar c : text) {
    const int key = c == u'\n' ? Qt::Key_Return : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\n' ? QString() : QString(c));
    QCoreApplication::sendEvent(edit, &press);
  }
}

}  // namespace

TEST(Translator, SelectedSheetsArePreselectedWhateverTheStoredScope) {
  TTranslatorFixture fixture;
  qn::RegWriteInt(kTranslatorKey, "Selection", 3);
  fixture.rec->SheetsSelCount = 3;
  QString text;
  EXPECT_EQ(fixture.Show([&](TFormTradUtils* f) {
              text = f->Scopes()->button(1)->text();
              EXPECT_TRUE(f->Scopes()->button(1)->isChecked());
              Ok(f);
            }),
            4);
  EXPECT_EQ(text, "Fogli selezionati (3)");
  fixture.rec->SheetsSelCount = 0;
  EXPECT_EQ(fixture.Show([](TFormTradUtils* f) {
              EXPECT_EQ(f->Scopes()->button(1)->text(), "&Foglio corrente");
              EXPECT_TRUE(f->Scopes()->button(1)->isChecked());  // the scope OK stored
              f->Scopes()->button(3)->setChecked(true);
              Ok(f);
            }),
            6);
}

TEST(Translator, CancelKeepsTheRecordButTheIdsSetDialogFillsIn) {
  TTranslatorFixture fixture(7);
  fixture.rec->A_Lingua_ID[1] = 2;
  const auto before = std::make_unique<STradParams>(*fixture.rec);
  qint32 primary = 0;
  EXPECT_EQ(fixture.Show([&](TFormTradUtils* f) {
              primary = f->ComboLangFrom()->currentData().toInt();
              f->reject();
            }),
            2);
  EXPECT_EQ(primary, qn::TLanguageCodes(false, false).GetPrimaryLanguageId());  // no "Lingua" in Setup.ini
  EXPECT_EQ(fixture.rec->Da_Lingua_ID, primary);
  // Every id of 0 becomes its position counted from 1, the sixth and seventh too.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(fixture.rec->A_Lingua_ID[i], i + 1) << i;
  before->Da_Lingua_ID = fixture.rec->Da_Lingua_ID;
  std::memcpy(before->A_Lingua_ID, fixture.rec->A_Lingua_ID, sizeof before->A_Lingua_ID);
  EXPECT_EQ(std::memcmp(before.get(), fixture.rec.get(), sizeof(STradParams)), 0);
}

TEST(Translator, ALanguageNotYetActiveIsActivatedAndReportedOnce) {
  TTranslatorFixture fixture(2);
  fixture.rec->A_Lingua_ID[0] = 1;
  fixture.rec->A_Lingua_ID[1] = 130;
  win::ScriptedMessagePresenter messages;
  fixture.Show([](TFormTradUtils* f) { f->reject(); });
  ASSERT_EQ(messages.shown().size(), 1u);
  const QString name = qn::TLanguageCodes(false, false).GetLanguageName(130);
  EXPECT_EQ(messages.shown()[0].text, "Rilevate ed attivate le lingue: \n" + name);
  EXPECT_TRUE(qn::TLanguageCodes(true, false).FindById(130));
  fixture.Show([](TFormTradUtils* f) { f->reject(); });
  EXPECT_EQ(messages.shown().size(), 1u);
}

TEST(Translator, OkWritesTheChoicesIntoTheRecordAndTheRegistry) {
  TTranslatorFixture fixture(3);
  qn::RegWriteInt(kTranslatorKey, "UnderLine", 1);
  fixture.rec->A_Lingua_Sel[2] = 1;
  fixture.rec->A_Lingua_Layer_Status[2] = 1;
  fixture.rec->LinguaOnIdx = 42;
  const auto choose = [&fixture](int sepFrase) {
    return fixture.Show([sepFrase](TFormTradUtils* f) {
      EXPECT_TRUE(f->CheckUnderline()->isChecked());
      f->CheckUnderline()->setChecked(false);
      EXPECT_EQ(f->ListLangTo()->item(2)->checkState(), Qt::Checked);
      f->ListLangTo()->item(0)->setCheckState(Qt::Checked);
      f->ListLangTo()->item(2)->setCheckState(Qt::Unchecked);
      f->ComboSepFrase()->setCurrentIndex(sepFrase);
      f->ComboSeparator()->setCurrentIndex(3);
      f->CheckOffset()->setChecked(true);
      f->EditOffset()->setValue(2.5);
      Ok(f);
    });
  };
  EXPECT_EQ(choose(2), 3);
  const STradParams& r = *fixture.rec;
  EXPECT_EQ(r.Sottolinea, 0);
  EXPECT_EQ(qn::RegReadInt(kTranslatorKey, "UnderLine", -1, false), 0);
  EXPECT_EQ(FieldText(r.SepFrase, 256), "/");
  EXPECT_EQ(FieldText(r.Separatore, 256), " / ");
  EXPECT_EQ((std::vector<int32_t>{r.A_Lingua_Sel[0], r.A_Lingua_Sel[1], r.A_Lingua_Sel[2]}),
            (std::vector<int32_t>{1, 0, 0}));
  EXPECT_EQ(FieldText(r.A_Lingua_Layer[2], 256), "LNG_2");
  EXPECT_EQ(r.A_Lingua_Layer_Status[2], 1);
  EXPECT_EQ(r.LinguaOnIdx, 42);
  EXPECT_EQ(r.OffsetOn, 1);
  double offset = 0;
  std::memcpy(&offset, reinterpret_cast<const char*>(&r) + 105716, sizeof offset);
  EXPECT_DOUBLE_EQ(offset, 2.5);
  EXPECT_EQ(FieldText(r.Profile, 256), "Predefinito");  // made when there was no profile
  EXPECT_EQ(qn::IniReadStr(fixture.mainIni, "TRAD_Predefinito", "FromAttr_0", ""), "FUNZIONE");
  qn::RegWriteInt(kTranslatorKey, "UnderLine", 1);
  fixture.rec->A_Lingua_Sel[0] = 0;
  fixture.rec->A_Lingua_Sel[2] = 1;
  EXPECT_EQ(choose(0), 3);
  EXPECT_EQ(FieldText(fixture.rec->SepFrase, 256), "");  // "Nessuno"
}

TEST(Translator, AProfileLoadsItsPairsUpToTheFirstGap) {
  TTranslatorFixture fixture;
  fixture.WriteIni("[TRAD_Quadri]\nFromAttr_0=DESC\nToAttr_0=DESC_EN\nFromAttr_2=NOTE\nToAttr_2=NOTE\n"
                   "[TRAD_Altro]\nFromAttr_0=A\nToAttr_0=B\n");
  SetFieldText(fixture.rec->Profile, PARTKIT_TRAD_TEXT_CHARS, "Quadri");
  fixture.Show([](TFormTradUtils* f) {
    EXPECT_EQ(f->ComboProfile()->currentText(), "Quadri");
    EXPECT_EQ(f->ComboProfile()->count(), 2);
    ASSERT_EQ(f->ListPairs()->topLevelItemCount(), 1);
    EXPECT_EQ(f->ListPairs()->topLevelItem(0)->text(1), "DESC_EN");
    f->reject();
  });
  EXPECT_EQ(LoadTradProfile("Quadri"), (QList<TTradPair>{{"DESC", "DESC_EN"}}));
}

TEST(Translator, ThePairEditorRefusesGapsAndKeepsSectionNamesWhole) {
  TTranslatorFixture fixture;
  win::ScriptedMessagePresenter messages;
  fixture.Show([](TFormTradUtils* f) {
    qn::OnNextModal([](QWidget* dialog) {
      auto* editor = dynamic_cast<TFormAddAttr*>(dialog);
      EXPECT_EQ(editor->windowTitle(), "Gestione profili");
      editor->ButtonOk()->click();  // all empty: refused, still open
      EXPECT_TRUE(editor->isVisible());
      editor->EditProfile()->setFocus();
      TypeInto(editor->EditProfile(), "Pan]nelli\n");
      EXPECT_EQ(editor->EditProfile()->text(), "Pannelli");
      editor->EditFrom()->setText("  SIGLA ");
      editor->ButtonOk()->click();
    });
    f->NewProfile();
    EXPECT_EQ(f->ComboProfile()->currentText(), "Pannelli");
    f->reject();
  });
  ASSERT_GE(messages.shown().size(), 1u);
  EXPECT_EQ(messages.shown()[0].text, "Tutti i campi devono essere compilati!");
  EXPECT_EQ(LoadTradProfile("Pannelli"), (QList<TTradPair>{{"SIGLA", "SIGLA"}}));
}

TEST(Translator, ModesAndRecordsFromTheHostThatDoNotHoldTogether) {
  TTranslatorFixture fixture(0);
  fixture.rec->LingueAttive = 5000;  // held to the 100 entries of the arrays
  fixture.Show([](TFormTradUtils* f) {
    EXPECT_EQ(f->ListLangTo()->count(), PARTKIT_TRAD_LANGUAGES);
    f->ComboMode()->setCurrentIndex(0);
    EXPECT_TRUE(f->ComboSeparator()->isEnabled());
    EXPECT_FALSE(f->ComboSepFrase()->isEnabled());
    EXPECT_EQ(f->ListPairs()->columnCount(), 2);
    f->ComboMode()->setCurrentIndex(1);
    EXPECT_EQ(f->ListPairs()->columnCount(), 1);
    EXPECT_TRUE(f->LabelHint()->text().startsWith("In questa modalità le voci tradotte"));
    f->reject();
  });
  fixture.rec->LingueAttive = -4;
  fixture.Show([](TFormTradUtils* f) {
    EXPECT_EQ(f->ListLangTo()->count(), 0);
    EXPECT_EQ(f->ComboLangFrom()->count(), 1);  // the primary language alone
    f->reject();
  });
  EXPECT_EQ(Traduttore(0, nullptr), 2);
}

TEST(Translator, Screenshots) {
  TTranslatorFixture fixture(3);
  fixture.rec->A_Lingua_Sel[1] = 1;
  fixture.Show([](TFormTradUtils* f) {
    parttest::Screenshot(f, "general");
    f->Tabs()->setCurrentIndex(1);
    parttest::Screenshot(f, "options");
    f->Tabs()->setCurrentIndex(2);
    parttest::Screenshot(f, "profiles");
    f->reject();
  });
}

TEST(Translator, TheChosenDictionaryIsStoredAndAnnounced) {
  TTranslatorFixture fixture;
  DBDATA table = nullptr;
  ASSERT_TRUE(qn::OpenDictionaryIndexTable(table, 0));
  for (int i = 0; i < 3; ++i) {
    qn::DbfAppendBlank(table);
    qn::DbfSetInt(table, "DCT_IDX", i);
    qn::DbfSetStr(table, "DCT_NAM", QStringLiteral("Dizionario %1").arg(i));
    d4append(table);
  }
  qn::DbfClose(table);
  // Another window of the user that follows the dictionary settings.
  qn::TDictData peer;
  int announced = 0;
  win::WindowCreateParams params;
  params.className = "TPeerForm";
  params.proc = [&](win::HWND window, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) -> win::LRESULT {
    if (message == peer.DictMsg()) ++announced;
    return win::DefWindowProc(window, message, wParam, lParam);
  };
  const win::HWND peerForm = win::CreateWindow(params);
  peer.AddNotification(peerForm);

  fixture.rec->DictIndex = 2;
  EXPECT_EQ(fixture.Show([&](TFormTradUtils* f) {
              EXPECT_EQ(f->ComboDict()->currentData().toInt(), 2);
              EXPECT_EQ(qn::GetSelectedDictionaryIndex(), 2);
              EXPECT_GE(announced, 1);
              announced = 0;
              f->ComboDict()->setCurrentIndex(1);
              emit f->ComboDict()->activated(1);
              EXPECT_EQ(qn::GetSelectedDictionaryIndex(), 1);
              EXPECT_GE(announced, 1);
              Ok(f);
            }),
            3);
  EXPECT_EQ(fixture.rec->DictIndex, 1);
  peer.DelNotification(peerForm);
  win::DestroyWindow(peerForm);
}

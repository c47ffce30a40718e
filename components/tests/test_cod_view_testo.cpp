// "CodView dizionario": the record loaded and written back, the styles offered, the two
// text operations, and the owner window the host passes in 32 bits.
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"
#include "components/dialogs/cod_view_testo.h"
#include "controls/cedit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

using namespace qn::partkit;

namespace {

// A record filled with known values, plus its style chain, which this object owns and frees. The
// dialog gets a pointer to rec, so the tests read the outcome straight from it.
struct TRecord {
  TRecCodView rec{};
  explicit TRecord(const QStringList& styles, const QString& style, int operazioni) {
    for (const QString& name : styles) qn::TextListAdd(rec.ListaStili, "", "", name);
    qn::TextListReverse(rec.ListaStili);
    SetFieldText(rec.Stile, 256, style);
    rec.Altezza = 2.5;
    rec.Rotazione = 90;
    rec.Allineamento = 2;
    rec.Carattere = 1;
    rec.Operazioni = operazioni;
  }
  ~TRecord() { qn::TextListFree(rec.ListaStili); }
  // Registers the script, then opens the dialog; act has to end in OK or reject, or the call would
  // not return. The result is 1 for OK and 2 for cancel.
  int Show(std::function<void(TFormCodViewTesto*)> act, int32_t owner = 0) {
    qn::OnNextModal([act](QWidget* dialog) { act(dynamic_cast<TFormCodViewTesto*>(dialog)); });
    const int result = ShowCodViewTesto(owner, &rec);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the script's timer
    return result;
  }
};

}  // namespace

TEST(CodViewTesto, LoadsTheRecordAndWritesTheOperations) {
  TRecord record({"Standard", "ISO", "Standard"}, "Standard", 1);
  const int result = record.Show([](TFormCodViewTesto* f) {
    EXPECT_EQ(f->windowTitle(), "CodView dizionario");
    // Both 0 and 2 are named "Standard", so equal names are all listed and the search settles on
    // the last.
    EXPECT_EQ(f->ComboStile()->currentIndex(), 2);  // the last of equal names
    EXPECT_DOUBLE_EQ(f->EditAltezza()->Value(), 2.5);
    EXPECT_EQ(f->EditAltezza()->DisplayFormat(), "#,###.##;(#,###.##);0");
    EXPECT_EQ(f->Allineamento()->checkedId(), 2);
    EXPECT_EQ(f->Carattere()->checkedId(), 1);
    EXPECT_TRUE(f->CheckSopralinea()->isChecked());
    // Operazioni was 1, which ticked the overline box. With both boxes ticked the record gets 2,
    // the value for underline, and not a sum of the two.
    f->CheckSottolinea()->setChecked(true);  // both ticked: underline
    f->ComboStile()->setCurrentIndex(1);
    f->ButtonOk()->click();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(record.rec.Operazioni, 2);
  EXPECT_EQ(FieldText(record.rec.Stile, 256), "ISO");

  record.rec.Operazioni = 1;
  record.Show([](TFormCodViewTesto* f) {
    f->CheckSopralinea()->setChecked(false);
    f->ButtonOk()->click();
  });
  // With neither box ticked the value goes back to 0.
  EXPECT_EQ(record.rec.Operazioni, 0);
}

TEST(CodViewTesto, AStyleNotOfferedSelectsNoneAndIsKept) {
  TRecord record({"Standard"}, "Corsivo", 0);
  record.Show([](TFormCodViewTesto* f) {
    EXPECT_EQ(f->ComboStile()->currentIndex(), -1);
    // OK without a selected style leaves the field alone, so a name the host did not offer is not
    // wiped out.
    f->ButtonOk()->click();
  });
  EXPECT_EQ(FieldText(record.rec.Stile, 256), "Corsivo");
  TRecord empty({}, "Standard", 0);
  empty.Show([](TFormCodViewTesto* f) {
    EXPECT_EQ(f->ComboStile()->count(), 0);
    f->reject();
  });
}

TEST(CodViewTesto, CancelLeavesTheRecordAndTheOwnerComesWidenedWithItsSign) {
  TRecord record({"Standard"}, "Standard", 2);
  TRecCodView before;
  // A byte copy of the whole record, list pointer included, so that the comparison below notices a
  // change in any field.
  std::memcpy(&before, &record.rec, sizeof before);
  EXPECT_EQ(record.Show(
                [](TFormCodViewTesto* f) {
                  f->EditAltezza()->SetValue(9);
                  f->reject();
                },
                int32_t(0xFFFFFFFF)),
            2);
  EXPECT_EQ(std::memcmp(&before, &record.rec, sizeof before), 0);
  // 0xFFFFFFFF is -1 as a 32-bit int and must stay -1 in the wider window id; widened without its
  // sign it would become 4294967295.
  EXPECT_EQ(qn::HandleDll(), win::WindowId(-1));
  // A null record answers 2, like a cancel, and no script is needed because no dialog opens.
  EXPECT_EQ(ShowCodViewTesto(0, nullptr), 2);
}

TEST(CodViewTesto, NumbersBeyondTheStepsOrWithMoreDecimalsGoBackAsTheyCame) {
  TRecord record({"Standard"}, "Standard", 0);
  record.rec.Rotazione = 270;
  // 2.125 has an exact binary form, so the comparison at the end can ask for equality without a
  // tolerance.
  record.rec.Altezza = 2.125;
  record.Show([](TFormCodViewTesto* f) {
    const QChar dot = f->EditAltezza()->DecSeparator();
    EXPECT_EQ(f->EditRotazione()->text(), "270");
    // The separator is asked of the control because it can differ between locales.
    EXPECT_EQ(f->EditAltezza()->text(), QString("2") + dot + "13");  // only the text is rounded
    EXPECT_EQ(f->EditRotazione()->UpDown()->Max, 100 * 100);       // the steps stay within 0-100
    // The fields were not edited, so OK has to write back the numbers held behind the text: 2.125
    // and not 2.13, 270 and not the 100 where the steps end.
    f->ButtonOk()->click();
  });
  EXPECT_EQ(record.rec.Rotazione, 270);
  EXPECT_EQ(record.rec.Altezza, 2.125);
}

// "Utilità attributi" as the host drives it: the result of every action, the flags written
// as the boxes change, the tag values, and the settings kept between dialogs.
#include "common/forms/modal_script.h"
#include "common/settings/registry_routines.h"
#include "common/trees/text_list.h"
#include "components/common/archive_launchers.h"
#include "components/tables/attr_utils_form.h"
#include "components_test_helpers.h"
#include "controls/acad_color_combo_box.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qn::partkit;

namespace {

// The host's record with the tags of a sample block, its styles and its layers. The chains
// are built apart: the record's pointer fields are packed, off their natural alignment.
struct THostRecord {
  SAttrUtilsVar rec{};
  TAttr *tags = nullptr, *styles = nullptr, *layers = nullptr;
  // A chain is reversed before its head goes into the record, because reversing changes which node
  // comes first. After it the order of the literals holds: row 0 of the dialog is ETIKEDO, row 1
  // PRIX, row 2 NOMO, each with the value "0", which is unchecked.
  THostRecord() {
    for (const char* tag : {"ETIKEDO", "PRIX", "NOMO"}) qn::TextListAdd(tags, tag, QString(tag) + "?", "0");
    qn::TextListReverse(tags);
    for (const char* style : {"Standard", "ISO"}) qn::TextListAdd(styles, "", "", style);
    qn::TextListReverse(styles);
    for (const char* layer : {"Tavolo 2", "0", "Muri"}) qn::TextListAdd(layers, "", "", layer);
    rec.ListaTags = tags;
    rec.ListaStili = styles;
    rec.ListaLayer = layers;
  }
  // The chains belong to this object; the record only borrows their heads, so a record must not be
  // used after its host is gone.
  ~THostRecord() {
    qn::TextListFree(tags);
    qn::TextListFree(styles);
    qn::TextListFree(layers);
  }
  // Reads the same nodes the dialog was given, so it shows what the dialog has written back into
  // them.
  QString TagValue(const QString& tag) { return qn::TextListValue(tags, tag); }
};

// Runs one call of the dialog and returns its result. The script is registered first because
// AttrUtils does not return while the dialog is open; act therefore has to end with something that
// closes it, such as a click on Apply or Close. The host goes by reference so that the test reads
// the very record the dialog writes.
int ShowDialog(THostRecord& host, std::function<void(TFormAttrUtils*)> act) {
  qn::OnNextModal([act](QWidget* dialog) { act(dynamic_cast<TFormAttrUtils*>(dialog)); });
  return AttrUtils(0, &host.rec);
}

// Ticks through the item's check state in column 0, as a user's click would change it; row counts
// from 0 in the order of the host's chain.
void CheckTag(TFormAttrUtils* form, int row, bool on) {
  form->ListTags()->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

}  // namespace

TEST(AttrUtils, EveryActionAnswersItsResult) {
  THostRecord host;
  struct Case {
    const char* action;
    std::function<void(TFormAttrUtils*)> act;
    int result;
  };
  // Builds a script for one scope. The inner lambda copies scope, since it runs long after apply
  // has returned. The scope is set before the click because it decides the answer: the same button
  // gives 12 for scope 0 and 7 for scope 4.
  const auto apply = [](int scope) {
    return [scope](TFormAttrUtils* f) {
      f->SetScope(scope);
      f->ButtonApply()->click();
    };
  };
  // The order matters to the checks after the loop: scope 4 is the last one applied, and the later
  // picks and the close leave it in the record.
  const Case cases[] = {
      {"Corr&ente", apply(0), 12},
      {"Ma&nuale", apply(1), 5},
      {"Ti&po", apply(2), 6},
      {"Si&gla", apply(3), 10},
      {"T&utto il disegno", apply(4), 7},
      {"Seleziona da &disegno", [](TFormAttrUtils* f) { f->ButtonPickBlock()->click(); }, 4},
      {"Foglio indietro", [](TFormAttrUtils* f) { f->ButtonSheetBack()->click(); }, 13},
      {"Foglio avanti", [](TFormAttrUtils* f) { f->ButtonSheetForward()->click(); }, 14},
      {"displacement", [](TFormAttrUtils* f) { f->ButtonPickSlide()->click(); }, 8},
      {"rotation", [](TFormAttrUtils* f) { f->ButtonPickRotation()->click(); }, 11},
      {"Altri colori...", [](TFormAttrUtils* f) { f->ComboColor()->ListSelectionChanged(9); }, 9},
      {"Chiudi", [](TFormAttrUtils* f) { f->ButtonClose()->click(); }, 2},
  };
  TFormAttrUtils* first = nullptr;
  for (const Case& c : cases) {
    EXPECT_EQ(ShowDialog(host, c.act), c.result) << c.action;
    // The form exists only once the first call has created it, so its address is taken here and
    // each later call is compared with it.
    if (!first) first = KeptAttrUtilsForm();
    EXPECT_EQ(KeptAttrUtilsForm(), first) << "one dialog kept between calls";
  }
  EXPECT_EQ(host.rec.SlideEnabled, 1);     // the displacement pick checks its box first
  // No script ticks the rotation box, so the flag can only come from the pick button; it also
  // survives the calls that follow.
  EXPECT_EQ(host.rec.RotationEnabled, 1);
  EXPECT_EQ(host.rec.SelectionType, 4);    // written by the last apply
  // The scope is stored in the registry as well as in the record. The default of -1 would show up
  // if nothing had been written.
  EXPECT_EQ(qn::RegReadInt(kAttrUtilsScopeKey, "SelectionType", -1, false), 4);
  // This has to be read before the call with a null record below, which drops the kept dialog that
  // first points to.
  EXPECT_EQ(first->GroupScope()->title(), "Tipo di selezione - Selezione di tutti i blocchi");
  // A null record shows no dialog: it releases the kept one and answers 2, the same as "Chiudi".
  EXPECT_EQ(AttrUtils(0, nullptr), 2);
  EXPECT_EQ(KeptAttrUtilsForm(), nullptr);
}

TEST(AttrUtils, TheRecordIsWrittenAsTheDialogChanges) {
  THostRecord host;
  ShowDialog(host, [](TFormAttrUtils* f) {
    EXPECT_EQ(f->windowTitle(), "Utilità attributi");
    EXPECT_EQ(f->ListTags()->topLevelItem(0)->text(1), "ETIKEDO?");
    EXPECT_EQ(f->ComboLayer()->itemText(0), "0");  // sorted
    f->CheckColor()->setChecked(true);
    f->ComboColor()->SetColorSelect(1);
    f->CheckLayer()->setChecked(true);
    // The spaces are there on purpose: the record must receive the name trimmed, "Tavolo 2".
    f->ComboLayer()->setEditText("  Tavolo 2 ");
    f->CheckStyle()->setChecked(true);
    // Index 1 is ISO because the styles keep the host's order, unlike the layers, which are
    // sorted.
    f->ComboStyle()->setCurrentIndex(1);
    CheckTag(f, 0, true);
    f->SetScope(0);
    f->ButtonApply()->click();
  });
  EXPECT_EQ(host.rec.ColorEnabled, 1);
  EXPECT_EQ(host.rec.ColorIndex, 1);
  EXPECT_EQ(host.rec.LayerEn, 1);
  EXPECT_EQ(FieldText(host.rec.Layer, 256), "Tavolo 2");
  EXPECT_EQ(FieldText(host.rec.Style, 256), "ISO");
  // A ticked tag comes back as "1" and an unticked one as "0", in the host's own nodes.
  EXPECT_EQ(host.TagValue("ETIKEDO"), "1");
  EXPECT_EQ(host.TagValue("PRIX"), "0");

  // Swapping needs exactly two tags; emptying and searching exclude each other.
  ShowDialog(host, [&host](TFormAttrUtils* f) {
    // ETIKEDO is still ticked from the call before, so this second tick makes the two tags that
    // swapping needs.
    CheckTag(f, 1, true);
    EXPECT_TRUE(f->CheckSwap()->isEnabled());
    f->CheckSwap()->setChecked(true);
    // Read while the dialog is still open: the flag is written at the change itself, not on
    // closing.
    EXPECT_EQ(host.rec.Swap, 1);
    // With a third tag ticked the swap box is disabled and its flag goes back to 0 by itself, so
    // the host never sees a swap of three tags.
    CheckTag(f, 2, true);
    EXPECT_FALSE(f->CheckSwap()->isEnabled());
    EXPECT_EQ(host.rec.Swap, 0);
    f->CheckSearch()->setChecked(true);
    // Ticking this box second must clear the search box and its flag in the record, not only
    // refuse the combination.
    f->CheckEmpty()->setChecked(true);
    EXPECT_FALSE(f->CheckSearch()->isChecked());
    EXPECT_EQ(host.rec.SearchEnabled, 0);
    EXPECT_EQ(host.rec.EmptyEnabled, 1);
    CheckTag(f, 0, false);
    f->ButtonClose()->click();  // writes nothing else, but the tags still come back
  });
  EXPECT_EQ(host.TagValue("ETIKEDO"), "0");
  EXPECT_EQ(host.TagValue("NOMO"), "1");
}

TEST(AttrUtils, TheSearchButtonSearchesOnlyForThatCall) {
  THostRecord host;
  const int result = ShowDialog(host, [](TFormAttrUtils* f) {
    EXPECT_FALSE(f->ButtonSearch()->isEnabled());
    f->CheckSearch()->setChecked(true);
    f->EditSearch()->setText("M1");
    EXPECT_TRUE(f->ButtonSearch()->isEnabled());
    f->SetScope(2);
    // Answers 6, just as Apply does for scope 2; the host can tell the two apart only by
    // OnlySearchEnabled.
    f->ButtonSearch()->click();
  });
  EXPECT_EQ(result, 6);
  EXPECT_EQ(host.rec.OnlySearchEnabled, 1);
  EXPECT_EQ(FieldText(host.rec.Search, 256), "M1");
  // Same record, opened again without a search: the flag must not linger from the previous call,
  // or the host would go on searching only.
  ShowDialog(host, [](TFormAttrUtils* f) { f->ButtonClose()->click(); });
  EXPECT_EQ(host.rec.OnlySearchEnabled, 0);
  AttrUtils(0, nullptr);
}

TEST(AttrUtils, SettingsAreKeptUnlessMemorizingIsOff) {
  THostRecord host;
  ShowDialog(host, [](TFormAttrUtils* f) {
    EXPECT_TRUE(f->CheckSaveSettings()->isChecked());  // the default
    f->CheckHeight()->setChecked(true);
    f->EditHeight()->setValue(3.5);
    f->ButtonClose()->click();
  });
  EXPECT_EQ(AttrUtils(0, nullptr), 2);  // frees the dialog and stores its settings
  // The defaults passed here, 0 and false, differ from the expected values, so a setting that was
  // not stored cannot pass.
  EXPECT_DOUBLE_EQ(qn::RegReadFloat(kAttrUtilsKey, "Height", 0), 3.5);
  EXPECT_TRUE(qn::RegReadBool(kAttrUtilsKey, "HeightEn", false));

  // A new dialog takes them over the record...
  ShowDialog(host, [](TFormAttrUtils* f) {
    EXPECT_TRUE(f->CheckHeight()->isChecked());
    EXPECT_DOUBLE_EQ(f->EditHeight()->value(), 3.5);
    f->CheckSaveSettings()->setChecked(false);
    f->ButtonClose()->click();
  });
  AttrUtils(0, nullptr);
  // The switch itself is stored even when it is turned off; the default of true would otherwise
  // hide a missing value.
  EXPECT_FALSE(qn::RegReadBool(kAttrUtilsKey, "SaveSettings", true));
  // ...and with memorizing off shows the record exactly.
  host.rec.HeightEnabled = 0;
  // These values differ from the 3.5 and the ticked box stored earlier, so the dialog can show
  // them only by taking them from the record.
  host.rec.Height = 7.25;
  host.rec.HMode = 9;  // refused by the list: no selection
  ShowDialog(host, [](TFormAttrUtils* f) {
    EXPECT_FALSE(f->CheckHeight()->isChecked());
    EXPECT_DOUBLE_EQ(f->EditHeight()->value(), 7.25);
    EXPECT_EQ(f->ComboHMode()->currentIndex(), -1);
    f->ButtonClose()->click();
  });
  AttrUtils(0, nullptr);
}

TEST(AttrUtils, RecordsWithoutTagsShowNothing) {
  SAttrUtilsVar empty{};
  // No script is registered because no dialog may appear; the answer is the one for closing, and
  // no form is left behind.
  EXPECT_EQ(AttrUtils(0, &empty), 2);
  EXPECT_EQ(KeptAttrUtilsForm(), nullptr);
}

TEST(AttrUtils, Screenshot) {
  THostRecord host;
  ShowDialog(host, [](TFormAttrUtils* f) {
    CheckTag(f, 0, true);
    f->CheckColor()->setChecked(true);
    // The picture is taken inside the script, while the dialog is open with a tag and the colour
    // box ticked.
    parttest::Screenshot(f, "attr_utils");
    f->ButtonClose()->click();
  });
  AttrUtils(0, nullptr);
}

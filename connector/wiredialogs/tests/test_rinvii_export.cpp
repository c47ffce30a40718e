// QnRinvii called as the CAD host calls it, over the returns of a drawing fed through
// DbcUpdate; the dialog answered by script.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <memory>

#include "common/forms/modal_script.h"
#include "common/paths/path_table.h"
#include "common/text/format_settings.h"
#include "connector/ent_record.h"
#include "connector/ui/tests/ui_test_host.h"
#include "connector/wiredialogs/form_rinvii.h"
#include "controls/sedit.h"
#include "tables/project/dictionary.h"
#include "tables/project/dictionary_list.h"
#include "linkbase_module.h"
#include "returns_drawing.h"
#include "wire_host_helpers.h"

using qn::FieldText;
using qn::SetField;
using qntest_wire::TRec;
using qntest_wiredialogs::ReturnsDrawing;

namespace {

// The record as the host allocates it, exactly its size, so that reads past it are caught.
std::unique_ptr<RRinvioData> NewRecord(int count, const QString& block, std::initializer_list<QString> phases = {}) {
  auto data = std::make_unique<RRinvioData>();
  std::memset(data.get(), 0, sizeof(RRinvioData));
  data->Count = count;
  SetField(data->Block, block);
  int i = 0;
  for (const QString& p : phases) SetField(data->Phase[i++], p);
  return data;
}

template <typename T>
T* Child(QWidget* dialog, const char* name) {
  T* child = dialog->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

void Click(QWidget* dialog, const char* button) { Child<QAbstractButton>(dialog, button)->click(); }

class RinviiExport : public qntest_wire::LinkbaseModule {
 protected:
  std::vector<TRec> Records() override { return ReturnsDrawing(); }
  void SetUp() override {
    LinkbaseModule::SetUp();
    if (HasFatalFailure()) return;
    rinvii = Bind<decltype(&QnRinvii)>("QnRinvii");
    ASSERT_TRUE(rinvii);
  }
  int Run(RRinvioData* data, const char16_t* sheet = u"1") { return rinvii(nullptr, data, dbc, sheet, u"A.dwg"); }
  decltype(&QnRinvii) rinvii = nullptr;
};

}  // namespace

TEST_F(RinviiExport, CountEnablesItsSlotsAndAReferenceLocksThePhase) {
  auto data = NewRecord(2, QStringLiteral("NPRIF1"), {QStringLiteral("Reference=L1#2")});
  SetField(data->Descr[0], QStringLiteral("Linea"));
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rinvii filo"));
    auto* phase1 = Child<QComboBox>(dialog, "ComboBoxFase1");
    EXPECT_EQ(phase1->currentText(), QStringLiteral("L1"));
    EXPECT_FALSE(phase1->isEnabled());
    EXPECT_EQ(phase1->palette().color(QPalette::Base), QColor(Qt::yellow));
    EXPECT_EQ(Child<QLineEdit>(dialog, "Edit1")->text(), QStringLiteral("2"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "SEdit1")->text(), QStringLiteral("Linea"));
    for (const char* name : {"Edit1", "SEdit1", "ComboBoxFase2", "Edit2", "SEdit2"})
      EXPECT_TRUE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    for (const char* name : {"ComboBoxFase3", "Edit3", "SEdit3", "ComboBoxFase4", "Edit4", "SEdit4"})
      EXPECT_FALSE(Child<QWidget>(dialog, name)->isEnabled()) << name;
    uitest::SaveScreenshot(dialog, QStringLiteral("rinvii_slots"));
    Click(dialog, "ButtonCancel");
  });
  EXPECT_EQ(Run(data.get()), 2);
  // Cancel writes nothing back, but the prefix is gone from the record.
  EXPECT_EQ(FieldText(data->Phase[0]), QStringLiteral("L1#2"));
  SetField(data->Phase[0], QStringLiteral("Reference=L1#2"));
  qn::OnNextModal([](QWidget* dialog) { Click(dialog, "ButtonOK"); });
  EXPECT_EQ(Run(data.get()), 1);
  EXPECT_EQ(FieldText(data->Phase[0]), QStringLiteral("L1#2"));
  EXPECT_EQ(FieldText(data->Phase[1]), QString());
  EXPECT_EQ(FieldText(data->Descr[0]), QStringLiteral("Linea"));
  EXPECT_EQ(FieldText(data->Block), QStringLiteral("NPRIF1"));
}

TEST_F(RinviiExport, OneLevelForAllSlotsAndTheBlockOfDirectionAndSuffix) {
  // The suffix catalogue wherever the library layout puts it.
  for (const QString& dir : {common + QStringLiteral("/Lib0"), common + QStringLiteral("/Library/Lib0")}) {
    QDir().mkpath(dir);
    qntest::writeFile(dir + QStringLiteral("/NPRIF1A.DWG"), "");
  }
  qn::RegWriteInt(qn::SuiteRegKey() + QStringLiteral("\\Linkbase\\Links"), QStringLiteral("SuffixIndex"), 0);
  auto data = NewRecord(2, QStringLiteral("NPRIF1"), {QStringLiteral("L1"), QStringLiteral("L2")});
  qn::OnNextModal([](QWidget* dialog) {
    auto* suffix = Child<QComboBox>(dialog, "ComboBoxSuffix");
    ASSERT_EQ(suffix->count(), 2);
    EXPECT_EQ(suffix->itemText(0), QStringLiteral("Blocco rinvio predefinito"));
    EXPECT_EQ(suffix->itemText(1), QStringLiteral("Blocco rinvio suffisso \"A\""));
    suffix->setCurrentIndex(1);
    Child<QLineEdit>(dialog, "EditLivello")->setText(QStringLiteral("5"));
    EXPECT_EQ(Child<QLineEdit>(dialog, "Edit4")->text(), QStringLiteral("5"));
    Click(dialog, "SpeedButtonUsc2");
    Click(dialog, "ButtonOK");
  });
  ASSERT_EQ(Run(data.get()), 1);
  EXPECT_EQ(FieldText(data->Phase[0]), QStringLiteral("L1#5"));
  EXPECT_EQ(FieldText(data->Phase[1]), QStringLiteral("L2#5"));
  // A slot without a phase takes no level.
  EXPECT_EQ(FieldText(data->Phase[2]), QString());
  EXPECT_EQ(FieldText(data->Block), QStringLiteral("NPRIF2A"));
  // The suffix chosen is the next dialog's.
  EXPECT_EQ(qn::RegReadInt(qn::SuiteRegKey() + QStringLiteral("\\Linkbase\\Links"), QStringLiteral("SuffixIndex"), 0,
                           false),
            1);
}

TEST_F(RinviiExport, TheBlockPressesItsDirectionAndAnEmptyOneKeepsThePrevious) {
  struct TCase {
    QString Block;
    const char* Pressed;
  };
  for (const TCase& c : {TCase{QStringLiteral("NARIF1"), "SpeedButtonEnt2"}, TCase{QString(), "SpeedButtonEnt2"},
                         TCase{QStringLiteral("narif2_x"), "SpeedButtonEnt1"}, TCase{QString(), "SpeedButtonEnt1"},
                         TCase{QStringLiteral("XYZ"), "SpeedButtonUsc1"}}) {
    auto data = NewRecord(1, c.Block);
    const char* pressed = c.Pressed;
    qn::OnNextModal([pressed](QWidget* dialog) {
      EXPECT_TRUE(Child<QToolButton>(dialog, pressed)->isChecked()) << pressed;
      Click(dialog, "ButtonCancel");
    });
    EXPECT_EQ(Run(data.get()), 2);
  }
}

TEST_F(RinviiExport, DoubleClickedReturnsFillTheSlotsInTurn) {
  auto data = NewRecord(4, QStringLiteral("NPRIF1"));
  qn::OnNextModal([](QWidget* dialog) {
    auto* list = Child<QTreeWidget>(dialog, "ListView");
    if (!list->isVisible()) Click(dialog, "ButtonDetail");
    ASSERT_TRUE(list->isVisible());
    auto* showAll = Child<QCheckBox>(dialog, "CheckBoxShowAll");
    if (showAll->isChecked()) showAll->click();
    // Arrivals of this sheet and the later ones, isolated only.
    auto captions = [list] {
      QStringList out;
      for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
      return out;
    };
    EXPECT_EQ(captions(), (QStringList{"L1#1", "L2", "L3"}));
    showAll->click();
    EXPECT_EQ(captions(), (QStringList{"L1#1", "X1", "X1", "L2", "L3"}));
    showAll->click();
    Child<QComboBox>(dialog, "ComboBoxFase1")->setFocus();
    for (int i = 0; i < 3; ++i) {
      const QRect r = list->visualItemRect(list->topLevelItem(i));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
    uitest::SaveScreenshot(dialog, QStringLiteral("rinvii_list"));
    // An incoming block is offered the departures before this sheet, nearest first.
    Click(dialog, "SpeedButtonEnt1");
    EXPECT_EQ(captions(), QStringList{});
    Click(dialog, "SpeedButtonUsc1");
    Click(dialog, "ButtonOK");
  });
  ASSERT_EQ(Run(data.get()), 1);
  EXPECT_EQ(FieldText(data->Phase[0]), QStringLiteral("L1#1"));
  EXPECT_EQ(FieldText(data->Descr[0]), QStringLiteral("Fase 1"));
  EXPECT_EQ(FieldText(data->Phase[1]), QStringLiteral("L2"));
  EXPECT_EQ(FieldText(data->Phase[2]), QStringLiteral("L3"));
  EXPECT_EQ(FieldText(data->Phase[3]), QString());
}

// Fields filled to the end without a terminator are read within the field; a Count outside
// 0 to 4 is clamped; nothing written back runs past 255 characters and its terminator.
TEST_F(RinviiExport, BadRecordsAreReadWithinTheirFields) {
  auto data = NewRecord(9, QString());
  for (auto& field : data->Descr) std::fill(std::begin(field), std::end(field), u'D');
  std::fill(std::begin(data->Block), std::end(data->Block), u'B');
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_TRUE(Child<QWidget>(dialog, "ComboBoxFase4")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(dialog, "SEdit1")->text(), QString(64, u'D'));
    Click(dialog, "ButtonOK");
  });
  ASSERT_EQ(Run(data.get()), 1);
  EXPECT_EQ(FieldText(data->Descr[3]), QString(64, u'D'));
  EXPECT_EQ(FieldText(data->Block), QStringLiteral("NPRIF1"));
  data = NewRecord(-3, QString(), {QStringLiteral("L1")});
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_FALSE(Child<QWidget>(dialog, "ComboBoxFase1")->isEnabled());
    EXPECT_FALSE(Child<QWidget>(dialog, "SEdit1")->isEnabled());
    Click(dialog, "ButtonOK");
  });
  ASSERT_EQ(Run(data.get()), 1);
  EXPECT_EQ(FieldText(data->Phase[0]), QStringLiteral("L1"));
  // Without a connector the list opens empty.
  data = NewRecord(1, QString());
  qn::OnNextModal([](QWidget* dialog) {
    auto* list = Child<QTreeWidget>(dialog, "ListView");
    if (!list->isVisible()) Click(dialog, "ButtonDetail");
    EXPECT_EQ(list->topLevelItemCount(), 0);
    Click(dialog, "ButtonCancel");
  });
  EXPECT_EQ(rinvii(nullptr, data.get(), nullptr, nullptr, nullptr), 2);
  EXPECT_EQ(rinvii(nullptr, nullptr, dbc, u"1", u"A.dwg"), 2);
}

// From the call on, the module writes numbers and dates the Italian way, Cancel or not.
TEST(Rinvii, TheModuleTakesTheItalianFormats) {
  qn::FormatSettings().DecimalSeparator = u'.';
  qn::FormatSettings().ShortDateFormat = QStringLiteral("yyyy-mm-dd");
  RRinvioData data{};
  qn::OnNextModal([](QWidget* dialog) {
    EXPECT_EQ(qn::FormatSettings().DecimalSeparator, u',');
    EXPECT_EQ(qn::FormatSettings().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
    Click(dialog, "ButtonCancel");
  });
  EXPECT_EQ(qn::RunRinvii(&data, nullptr, QString(), QString()), 2);
  EXPECT_EQ(qn::FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(qn::FormatSettings().ShortDateFormat, QStringLiteral("dd/mm/yyyy"));
}

// The ellipsis of a description box takes a text of the dictionary archive (the utilities
// stand-in answers QN_ARCHIVE_CHOICE); a cancelled pick leaves the box as it was.
TEST(Rinvii, TheDescriptionEllipsisPicksADictionaryText) {
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = qntest::freshDir(QStringLiteral("dictionaries"));
  paths.ModulesDir = QStringLiteral(QN_CONNECTOR_STUBS);
  qn::SetPaths(paths);
  qn::TDbDictionary dictionary;
  dictionary.AddText(1, QStringLiteral("sezionatore"), QStringLiteral("S1"))->SetText(2, QStringLiteral("disconnector"));
  QString dataPath, indexPath;
  qn::DictionaryFilePaths(4, QString(), dataPath, indexPath);
  ASSERT_TRUE(dictionary.Save(dataPath));
  for (const char* choice : {"S1;en;4", ""}) {
    SCOPED_TRACE(choice);
    qputenv("QN_ARCHIVE_CHOICE", choice);
    RRinvioData data{};
    data.Count = 1;
    qn::OnNextModal([](QWidget* dialog) {
      auto* box = Child<qn::TSEdit>(dialog, "SEdit1");
      box->setText(QStringLiteral("typed"));
      box->OnEClick(box);
      Click(dialog, "ButtonOK");
    });
    EXPECT_EQ(qn::RunRinvii(&data, nullptr, QString(), QString()), 1);
    EXPECT_EQ(FieldText(data.Descr[0]), *choice ? QStringLiteral("disconnector") : QStringLiteral("typed"));
  }
  qunsetenv("QN_ARCHIVE_CHOICE");
}

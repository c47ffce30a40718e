// The options of a price list: every value survives a registry and ini round trip, the grid
// flags text and its older form, the form's place, the bounded rich-view height, the export
// template, and values of the wrong type or out of range.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <algorithm>
#include <iterator>

#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "qn_test_env.h"
#include "tables/project/articles/price_list_db.h"

using namespace qn;

namespace {

// A registry key and an ini file of their own for each test.
struct OptionsPlace {
  explicit OptionsPlace(const QString& name)
      : key(QStringLiteral("Software\\Norvane\\R12.2\\Database\\Settings\\") + name),
        ini(qntest::freshDir(name) + QStringLiteral("/Listino/db110.ini")) {}
  QString key;
  QString ini;
};

}  // namespace

TEST(PriceListOptions, EveryValueRoundTripsThroughRegistryAndIni) {
  const OptionsPlace place(QStringLiteral("options_round_trip"));
  {
    TOptions options(place.key, place.ini);
    // Defaults are written into the registry at the first load; the ini's folder is made.
    EXPECT_EQ(RegReadInt(place.key, QStringLiteral("PanelEditHeight"), -1, false), 300);
    EXPECT_EQ(RegReadStr(place.key, QStringLiteral("ExportFields"), QString(), false), QStringLiteral("0|1|2|3|6|"));
    EXPECT_TRUE(QFileInfo(QFileInfo(place.ini).absolutePath()).isDir());
    EXPECT_TRUE(options.FSetGridFilter);
    options.FDBGridShowImage = false;
    options.FPanelTreeViewFindWidth = 321;
    options.FFormLeft = 12;
    options.FFormWidth = 900;
    options.FExportModels = QStringLiteral("A|B");
    options.FUtili = 12.5;
    options.FSpese = 7.25;
    options.FNascondiCapitoli = true;
    options.FQnCellListRichViewHeightEsteso = 77;
    options.SetGridFields(QStringLiteral("0;1;0;1;0;1;0;1;0;1;0;1;0;1"));
    options.FLevelSeparator = QLatin1Char('-');
    options.FStructuredCode = false;
    options.FFiltroPer = 2;
    options.FIncidenzaManodoperaTotale = false;
    options.FRoundPrezzi.UpTo1 = 100;
    options.FRoundPrezzi.RoundTo1 = 0.5;
    options.SaveAll(QString(), QString());
  }
  // The ini as an outside reader sees it.
  const QString read = qntest::iniReadByPython(place.ini, QStringLiteral("cp1252"));
  EXPECT_TRUE(read.contains(QStringLiteral("Work/LevelSeparator=-"))) << qPrintable(read);
  EXPECT_TRUE(read.contains(QStringLiteral("Work/FilterBy=2"))) << qPrintable(read);

  TOptions again(place.key, place.ini);
  EXPECT_FALSE(again.FDBGridShowImage);
  EXPECT_EQ(again.FPanelTreeViewFindWidth, 321);
  EXPECT_EQ(again.FFormLeft, 12);
  EXPECT_EQ(again.FFormWidth, 900);
  EXPECT_EQ(again.FExportModels, QStringLiteral("A|B"));
  EXPECT_DOUBLE_EQ(again.FUtili, 12.5);
  EXPECT_DOUBLE_EQ(again.FSpese, 7.25);
  EXPECT_TRUE(again.FNascondiCapitoli);
  EXPECT_EQ(again.FQnCellListRichViewHeightEsteso, 77);
  EXPECT_EQ(again.GridFields(), QStringLiteral("0;1;0;1;0;1;0;1;0;1;0;1;0;1"));
  EXPECT_EQ(again.LevelSeparator(), QLatin1Char('-'));
  EXPECT_FALSE(again.FStructuredCode);
  EXPECT_EQ(again.FFiltroPer, 2);
  EXPECT_FALSE(again.FIncidenzaManodoperaTotale);
  EXPECT_TRUE(again.FIncidenzaSicurezzaTotale);
  EXPECT_DOUBLE_EQ(again.FRoundPrezzi.UpTo1, 100);
  EXPECT_DOUBLE_EQ(again.FRoundPrezzi.RoundTo1, 0.5);
  EXPECT_EQ(again.FRoundImporti.FTPrezzo, TPrezzo::tpImporto);
}

TEST(PriceListOptions, GridFieldsText) {
  struct Case {
    const char* text;
    const char* flags;
  } const cases[] = {
      {"1;0;1", "1;0;1;1;1;1;1;1;1;1;1;1;1;1"},
      {"0;0;0;0;0;0;0;0;0;0;0;0;0;0", "0;0;0;0;0;0;0;0;0;0;0;0;0;0"},
      {"0;0|0", "1;1;1;1;1;1;1;1;1;1;1;1;1;1"},
      {"", "1;1;1;1;1;1;1;1;1;1;1;1;1;1"},
      {"x;1;0", "0;1;0;1;1;1;1;1;1;1;1;1;1;1"},
  };
  TOptions options{QString(), QString()};
  for (const Case& c : cases) {
    options.SetGridFields(QString::fromLatin1("0;0;0;0;0;0;0;0;0;0;0;0;0;0"));
    options.SetGridFields(QString::fromLatin1(c.text));
    EXPECT_EQ(options.GridFields(), QString::fromLatin1(c.flags)) << c.text;
  }
  options.SetGridFields(QStringLiteral("1;0;1"));
  EXPECT_TRUE(options.FPrezzo1);
  EXPECT_FALSE(options.FPrezzo2);
  EXPECT_TRUE(options.FPrezzo3);
  EXPECT_TRUE(options.FDescrizioneEstesa);
}

TEST(PriceListOptions, FormPlaceBoundsAndWrongTypes) {
  const OptionsPlace place(QStringLiteral("options_form"));
  RegWriteInt(place.key, QStringLiteral("FormLeft"), -20);
  RegWriteInt(place.key, QStringLiteral("FormTop"), 30);
  // Values of the wrong type give the defaults.
  RegWriteStr(place.key, QStringLiteral("PanelEditHeight"), QStringLiteral("tall"));
  RegWriteInt(place.key, QStringLiteral("ExportModels"), 3);
  RegWriteStr(place.key, QStringLiteral("Utili"), QStringLiteral("many"));
  {
    TOptions options(place.key, QString());
    EXPECT_EQ(options.FFormLeft, 0);
    EXPECT_EQ(options.FFormTop, 30);
    EXPECT_EQ(options.FPanelEditHeight, 300);
    EXPECT_EQ(options.FExportModels, QStringLiteral("Tabella"));
    EXPECT_DOUBLE_EQ(options.FUtili, 10);

    // A form never shown keeps the stored place.
    options.FFormWidth = 0;
    options.FFormTop = 99;
    options.SaveToReg(QString());
    EXPECT_EQ(RegReadInt(place.key, QStringLiteral("FormTop"), -1, false), 30);
    EXPECT_EQ(RegReadInt(place.key, QStringLiteral("FormWidth"), -1, false), 640);
    options.FFormWidth = 800;
  }
  // Destruction saves the registry values.
  EXPECT_EQ(RegReadInt(place.key, QStringLiteral("FormTop"), -1, false), 99);
  EXPECT_EQ(RegReadInt(place.key, QStringLiteral("FormWidth"), -1, false), 800);

  TOptions options{QString(), QString()};
  options.SetQnCellListRichViewHeight(120);
  for (int refused : {40, 400, 49, 301}) {
    options.SetQnCellListRichViewHeight(refused);
    EXPECT_EQ(options.QnCellListRichViewHeight(), 120) << refused;
  }
  options.SetQnCellListRichViewHeight(300);
  EXPECT_EQ(options.QnCellListRichViewHeight(), 300);
}

TEST(PriceListOptions, ExportModelTemplates) {
  TPathTable paths = Paths();
  paths.CommonDir = QStringLiteral("/c/common");
  paths.LocalCommonDir = QStringLiteral("/c/local");
  SetPaths(paths);
  TOptions options{QString(), QString()};
  EXPECT_EQ(options.getExportModel(), QStringLiteral("/c/local/Template/Tabella.htm"));
  options.FExportModels = QStringLiteral("Uno|Due|Tre|Quattro");
  options.FUseExportModel = 2;
  EXPECT_EQ(options.getExportModel(), QStringLiteral("/c/common/Template/Tre.htm"));
  for (int beyond : {9, -1, -7}) {
    options.FUseExportModel = beyond;
    EXPECT_EQ(options.getExportModel(), QStringLiteral("/c/common/Template/Quattro.htm")) << beyond;
  }
}

TEST(PriceListOptions, LevelSeparatorComesFromWork) {
  const OptionsPlace place(QStringLiteral("options_separator"));
  QDir().mkpath(QFileInfo(place.ini).absolutePath());
  struct Case {
    const char* ini;
    char separator;
  } const cases[] = {
      {"[Work]\r\nLevelSeparator=/x\r\n", '/'},
      {"[General]\r\nLevelSeparator=/\r\n", '.'},
      {"[Work]\r\nLevelSeparator=\r\n", '.'},
  };
  RegWriteStr(place.key, QStringLiteral("LevelSeparator"), QStringLiteral("_"));
  for (const Case& c : cases) {
    qntest::writeFile(place.ini, QByteArray(c.ini));
    TOptions options(place.key, place.ini);
    EXPECT_EQ(options.LevelSeparator(), QLatin1Char(c.separator)) << c.ini;
  }
  // A folder that does not exist is not made by a save.
  TOptions options{QString(), QString()};
  const QString elsewhere = qntest::freshDir(QStringLiteral("options_nowhere")) + QStringLiteral("/none/db110.ini");
  options.SaveToFile(elsewhere);
  EXPECT_FALSE(QFileInfo::exists(QFileInfo(elsewhere).absolutePath()));
}

TEST(PriceListOptions, ColumnSharesOfTheGridWidth) {
  TOptions options{QString(), QString()};
  double percent[101];
  std::fill(std::begin(percent), std::end(percent), -1.0);
  // Widths 60, (hidden 40), 28; lines between all three columns and the indicator: 60 + 28 +
  // 3 + 11 = 102.
  const TGridColumnsLayout grid{{{60, true}, {40, false}, {28, true}}, true, true};
  options.LoadFieldNamePercent(grid, percent);
  EXPECT_EQ(percent[1], -1.0);  // only with automatic sizing
  options.FAutomaticColumnSize = true;
  options.LoadFieldNamePercent(grid, percent);
  EXPECT_EQ(percent[0], -1.0);
  EXPECT_DOUBLE_EQ(percent[1], 61.0 / 102);
  EXPECT_EQ(percent[2], -1.0);  // hidden
  EXPECT_DOUBLE_EQ(percent[3], 29.0 / 102);
  EXPECT_EQ(percent[4], -1.0);

  // Without lines nor indicator the widths alone; a grid without width changes nothing.
  options.LoadFieldNamePercent({{{30, true}, {10, true}}, false, false}, percent);
  EXPECT_DOUBLE_EQ(percent[1], 0.75);
  EXPECT_DOUBLE_EQ(percent[2], 0.25);
  options.LoadFieldNamePercent({{{0, true}, {50, false}}, false, false}, percent);
  EXPECT_DOUBLE_EQ(percent[1], 0.75);
  // Columns past the array's end are left out.
  const TGridColumnsLayout wide{std::vector<TGridColumnsLayout::Column>(150, {2, true}), false, false};
  options.LoadFieldNamePercent(wide, percent);
  EXPECT_DOUBLE_EQ(percent[100], 1.0 / 150);
}

// Sheets: entities moving between sheets with their events, the active list, title blocks,
// grid descriptors and their texts, sort keys.
#include <gtest/gtest.h>

#include "connector/dbc_events.h"
#include "connector/ent_record.h"
#include "connector/linkbase_core.h"
#include "connector/sheets.h"
#include "ent_helpers.h"

using namespace qn;
using namespace qntest_lb;

namespace {

// Only the sheet number is set here. The lookups below pair it with "A.dwg", so that drawing name
// has to come from Record. The defaults, S and Z, give an entity that the tests treat as neither a
// title block nor a descriptor.
REntData OnSheet(const QString& key, const QString& sheet, const QString& kind = QStringLiteral("S"),
                 const QString& type = QStringLiteral("Z")) {
  REntData e = Record(key, kind, type);
  SetField(e.FOG_RIF, sheet);
  return e;
}

// Kind Y makes the entity speak for the sheet itself: the sheet's LayerID takes its key and Sigla
// its SIG_RIF. For sheet "1" the fields become "D_1" and "S1", and IsComando says whether the
// sheet is active.
REntData SheetEntity(const QString& key, const QString& sheet, bool active) {
  REntData e = OnSheet(key, sheet, QStringLiteral("Y"));
  SetField(e.POS_RIF, QStringLiteral("D_") + sheet);
  SetField(e.SIG_RIF, QStringLiteral("S") + sheet);
  e.IsComando = active;
  return e;
}

// Kept at file level because OnSheets is a plain function that ignores both its arguments; a test
// must zero it before it counts.
int g_sheetCallbacks = 0;
void OnSheets(void*, void*) { ++g_sheetCallbacks; }

}  // namespace

TEST(Sheets, AnEntityMovesWithItsEvents) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  QStringList events;
  TQnSheetsList& list = *dbc.SheetsList();
  // Both handlers append to one list, so the checks cover the order between update and modify
  // events as well as their number. The last argument is the counter given to Apply, hence "update
  // 1 5" for the call with 5.
  list.OnUpdateSheet = [&](TQnSheet* s, bool, int counter) {
    events << QStringLiteral("update %1 %2").arg(FieldText(s->PageData.Foglio)).arg(counter);
  };
  list.OnModifySheet = [&](TQnSheet* s, bool, int) { events << QStringLiteral("modify %1").arg(FieldText(s->PageData.Foglio)); };
  Apply(dbc, OnSheet(QStringLiteral("A"), QStringLiteral("1")), DBC_NOTIFY, 5);
  EXPECT_EQ(events, (QStringList{"update 1 5", "modify 1"}));
  events.clear();
  // A move updates the sheet left behind first, then the one entered, and reports a single modify,
  // for the new sheet.
  Apply(dbc, OnSheet(QStringLiteral("A"), QStringLiteral("2")), DBC_NOTIFY, 6);
  EXPECT_EQ(events, (QStringList{"update 1 6", "update 2 6", "modify 2"}));
  // The sheet left behind stays in the list, since Find is dereferenced here, but it no longer
  // holds the entity.
  EXPECT_FALSE(list.Find(QStringLiteral("1"), QStringLiteral("A.dwg"))->HasEntity(dbc.Find(QStringLiteral("A"), false)));
  events.clear();
  // DBC_NO_SHEET_EVENTS silences both handlers even though DBC_NOTIFY is set.
  Apply(dbc, OnSheet(QStringLiteral("A"), QStringLiteral("2")), DBC_NOTIFY | DBC_NO_SHEET_EVENTS, 7);
  EXPECT_TRUE(events.isEmpty());
}

TEST(Sheets, ActiveSheetsAndTheirCallbacks) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  // The callback is registered outside the linkbase, so it has to be taken out again at the end or
  // it would go on counting in later tests.
  SheetsEvents().Add(OnSheets);
  g_sheetCallbacks = 0;
  const QString key = TQnSheetsList::GetKey(QStringLiteral("1"), QStringLiteral("A.dwg"));
  // Sending the same active sheet twice calls back twice, yet the active list holds its key once.
  Apply(dbc, SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), true));
  Apply(dbc, SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), true));
  EXPECT_EQ(g_sheetCallbacks, 2);
  EXPECT_EQ(dbc.SheetsList()->ActiveSheets().count(key), 1u);
  TQnSheet* sheet = dbc.SheetsList()->Find(key);
  EXPECT_EQ(sheet->LayerID, QStringLiteral("L1"));
  EXPECT_EQ(FieldText(sheet->PageData.Sigla), QStringLiteral("S1"));
  // Turning the sheet inactive takes its key off the list without a callback, so the counter stays
  // at 2.
  Apply(dbc, SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), false));
  EXPECT_EQ(dbc.SheetsList()->ActiveSheets().count(key), 0u);
  EXPECT_EQ(g_sheetCallbacks, 2);
  // Made active again so that the erased record starts from a listed sheet: erasing must both
  // blank LayerID and drop the key, while the sheet object itself remains.
  Apply(dbc, SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), true));
  REntData erased = SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), true);
  erased.Erased = 1;
  Apply(dbc, erased);
  EXPECT_EQ(sheet->LayerID, QString());
  EXPECT_EQ(dbc.SheetsList()->ActiveSheets().count(key), 0u);
  SheetsEvents().Remove(OnSheets);
}

// Kind C entities are title blocks. The first to arrive gives the sheet its texts, and a later one
// only waits; when the first is erased the next becomes current and brings its own title and
// Impianto.
TEST(Sheets, TitleBlocksAndDescriptors) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData first = OnSheet(QStringLiteral("C1"), QStringLiteral("1"), QStringLiteral("C"));
  SetField(first._DES_RIF, QStringLiteral("Primo"));
  REntData second = OnSheet(QStringLiteral("C2"), QStringLiteral("1"), QStringLiteral("C"));
  SetField(second._DES_RIF, QStringLiteral("Secondo"));
  SetField(second._DE2_RIF, QStringLiteral("Impianto 2"));
  Apply(dbc, first);
  Apply(dbc, second);
  TQnSheet* sheet = dbc.SheetsList()->Find(QStringLiteral("1"), QStringLiteral("A.dwg"));
  EXPECT_EQ(sheet->Titolo, QStringLiteral("Primo"));
  first.Erased = 1;
  Apply(dbc, first);
  EXPECT_EQ(sheet->CartiglioCorrente(), dbc.Find(QStringLiteral("C2"), false));
  EXPECT_EQ(sheet->Titolo, QStringLiteral("Secondo"));
  EXPECT_EQ(sheet->Impianto, QStringLiteral("Impianto 2"));

  // Two column descriptors of one column: the first gives the texts until it leaves.
  for (const char* key : {"DC_A", "DC_B"}) {
    REntData d = OnSheet(QString::fromLatin1(key), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("DC"));
    SetField(d.COL_RIF, QStringLiteral("3"));
    SetField(d._DES_RIF, QString::fromLatin1(key));
    Apply(dbc, d);
  }
  REntData symbol = OnSheet(QStringLiteral("K1"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("Z"));
  SetField(symbol.COL_RIF, QStringLiteral("3"));
  Apply(dbc, symbol);
  // A reference into the entity's own record, so the later check sees the descriptor's change
  // without K1 being sent again.
  const REntData& kept = dbc.Find(QStringLiteral("K1"), false)->FData;
  EXPECT_EQ(GetDesRif(kept), QStringLiteral("DC_A"));
  REntData gone = OnSheet(QStringLiteral("DC_A"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("DC"));
  gone.Erased = 1;
  Apply(dbc, gone);
  EXPECT_EQ(GetDesRif(kept), QStringLiteral("DC_B"));
  // A descriptor-like block type gets no texts of its own column.
  SetField(symbol.TIP_BLO, QStringLiteral("DX"));
  Apply(dbc, symbol);
  EXPECT_EQ(GetDesRif(dbc.Find(QStringLiteral("K1"), false)->FData), QString());
}

TEST(Sheets, SortKeys) {
  TLinkbase dbc(QStringLiteral("S"), nullptr);
  REntData layer = SheetEntity(QStringLiteral("L1"), QStringLiteral("1"), false);
  // An index of -1 stands for no position: the first eight characters of the sort key must then be
  // blanks, not a number.
  layer.UBI_IDX = uint32_t(-1);
  Apply(dbc, layer);
  Apply(dbc, OnSheet(QStringLiteral("A"), QStringLiteral("1")));
  TQnSheet* sheet = dbc.SheetsList()->Find(QStringLiteral("1"), QStringLiteral("A.dwg"));
  EXPECT_EQ(sheet->GetSortKey(false, false), SheetNameKey(QStringLiteral("1")));
  EXPECT_EQ(sheet->GetSortKey(false, false).size(), 64);
  EXPECT_EQ(sheet->GetSortKey(true, false).left(8), QString(8, u' '));
  const QString key = EntSortKey(dbc.Find(QStringLiteral("A"), false), false, false, false);
  // With no leading parts to show, the entity's key starts with 67 blanks; the 64 characters of
  // the sheet name key follow at offset 67.
  EXPECT_EQ(key.left(67), QString(67, u' '));
  EXPECT_EQ(key.mid(67, 64), SheetNameKey(QStringLiteral("1")));
}

// Grid keys: each field filled on the left to three characters, a full four-character field
// kept whole, rows first when ordered by row.
TEST(Sheets, GridKeys) {
  // Four fields of three characters make 12; each full field adds one, so "1234" and "WXYZ" give
  // 14. Ordering by row swaps column and row inside each pair, while the order of the two pairs
  // stays.
  const struct {
    const char *col, *row, *colP, *rowP;
    bool byRow;
    const char* key;
  } cases[] = {{"", "", "", "", false, "            "},
               {"1", "A", "12", "B", false, "  1  A 12  B"},
               {"1", "A", "12", "B", true, "  A  1  B 12"},
               {"1234", "ABC", "", "WXYZ", false, "1234ABC   WXYZ"},
               {"1234", "ABC", "", "WXYZ", true, "ABC1234WXYZ   "}};
  for (const auto& c : cases) {
    // Zeroed first, because put writes no terminator: "12" is ended by the zeros already there,
    // and "1234" fills the array to its last unit.
    REntData e{};
    // Written as a record from outside may hold them: a full field has no terminator.
    const auto put = [](lb_char(&field)[4], const char* text) {
      for (size_t i = 0; i < 4 && text[i]; ++i) field[i] = lb_char(text[i]);
    };
    put(e.COL_RIF, c.col);
    put(e.RIG_RIF, c.row);
    put(e.COL_PRC, c.colP);
    put(e.RIG_PRC, c.rowP);
    EXPECT_EQ(EntGridKey(e, c.byRow), QString::fromLatin1(c.key)) << c.col << c.row << c.byRow;
  }
}

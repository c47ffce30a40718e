// The plant-type menu: its items, the mask its checks give, and clicks on "<Tutti>" and types.
#include "components/macros/macro_plant_type_menu.h"

#include <gtest/gtest.h>

using namespace qn::macrolib;

namespace {

QStringList Checked(const QMenu& menu) {
  QStringList names;
  for (const QAction* item : menu.actions())
    if (item->isChecked()) names << item->text();
  return names;
}

}  // namespace

TEST(PlantTypeMenu, ItemsMaskAndClicks) {
  TPlantTypeMenu menu;
  QStringList texts;
  for (const QAction* item : menu.actions()) texts << item->text();
  EXPECT_EQ(texts, (QStringList{"<Tutti>", "Generico", "Schemi funzionali ausiliari", "Sinottici MT", "PLC"}));
  EXPECT_EQ(menu.GetPlantTypeMask(), 0);
  int reloads = 0, last = -1;
  menu.OnMaskChanged = [&](int mask) { ++reloads, last = mask; };

  const QList<QAction*> items = menu.actions();
  items[2]->trigger();  // unchecks "Schemi funzionali ausiliari"
  EXPECT_EQ(last, 0b1101);
  EXPECT_EQ(Checked(menu), (QStringList{"Generico", "Sinottici MT", "PLC"})) << "<Tutti> unchecked under a mask";
  for (int i : {1, 3}) items[i]->trigger();
  EXPECT_EQ(last, 0b1000);
  items[4]->trigger();  // the last checked one
  EXPECT_EQ(last, 0) << "none checked gives mask 0";
  EXPECT_EQ(Checked(menu).size(), 5) << "and every item checked again";

  menu.SetPlantTypeMask(0b0010);
  items[0]->trigger();
  EXPECT_EQ(last, 0);
  EXPECT_EQ(Checked(menu).size(), 5);
  EXPECT_EQ(reloads, 5);
}

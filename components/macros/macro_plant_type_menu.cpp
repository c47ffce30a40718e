#include "components/macros/macro_plant_type_menu.h"

#include "components/common/macro_table_routines.h"
#include "components/macros/macro_library_filter.h"

namespace qn::macrolib {

TPlantTypeMenu::TPlantTypeMenu(QWidget* parent) : QMenu(QStringLiteral("Tipi d'impiego visualizzati"), parent) {
  for (int tag = -1; tag <= 3; ++tag) {
    QAction* item = addAction(tag < 0 ? QStringLiteral("<Tutti>") : partkit::MacroPlantTypeText(tag));
    item->setData(tag);
    item->setCheckable(true);
    item->setChecked(true);
  }
  connect(this, &QMenu::triggered, this, [this](QAction* item) { ItemClicked(item); });
}

int TPlantTypeMenu::GetPlantTypeMask() const {
  std::vector<std::pair<int, bool>> checks;
  for (const QAction* item : actions())
    if (item->data().toInt() >= 0) checks.emplace_back(item->data().toInt(), item->isChecked());
  return PlantTypeMaskOfChecks(checks);
}

void TPlantTypeMenu::SetPlantTypeMask(int mask) {
  for (QAction* item : actions()) item->setChecked(PlantTypeShown(item->data().toInt(), mask));
}

void TPlantTypeMenu::ItemClicked(QAction* item) {
  const int mask = item->data().toInt() < 0 ? 0 : GetPlantTypeMask();
  SetPlantTypeMask(mask);
  if (OnMaskChanged) OnMaskChanged(mask);
}

}  // namespace qn::macrolib

// The browser's menu "Tipi d'impiego visualizzati": "<Tutti>" and one checkable item per plant
// type 0-3. Its checks read as a mask (0 when every type is checked).
#pragma once

#include <QMenu>

#include <functional>

namespace qn::macrolib {

class TPlantTypeMenu : public QMenu {
 public:
  explicit TPlantTypeMenu(QWidget* parent = nullptr);

  int GetPlantTypeMask() const;
  // Every item checked whose tag the mask shows ("<Tutti>", tag -1, only with mask 0).
  void SetPlantTypeMask(int mask);
  // After a click on an item (already toggled): "<Tutti>" gives mask 0, a type the mask of
  // the checks; then the owner reloads.
  std::function<void(int mask)> OnMaskChanged;

 private:
  void ItemClicked(QAction* item);
};

}  // namespace qn::macrolib

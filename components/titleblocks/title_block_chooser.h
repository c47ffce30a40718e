// The title-block manager "Gestione cartigli" (TFormCartigli): the title blocks defined here,
// the read-only definition of the selected one, and the commands that pick, create,
// duplicate or delete one. Its result tells the CAD host what to edit next.
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QStringList>

class QAction;
class QTreeWidget;

namespace qn::partkit {

class TTitleBlockGridView;

// The chooser's results.
constexpr int kCartigliClosed = 2;
constexpr int kCartigliNew = 100;
constexpr int kCartigliEdit = 101;
constexpr int kCartigliDuplicate = 103;  // NuovoCartiglio's mode for a duplication

class TFormCartigli : public TQnDlgForm {
 public:
  explicit TFormCartigli(QWidget* owner = nullptr);

  QString Cartiglio;     // the selected, new or duplicated title block
  QString CartiglioOld;  // the source of a duplication

  // Lists the definitions of DefDir and selects `cartName` (any letter case).
  void SetDialog(const QString& cartName);
  // The names listed, in list order.
  QStringList ListedNames() const;
  // Asks for a name (proposing the first free CART<n>) and registers it with the mode.
  void NuovoCartiglio(int mode);
  void AddCartiglio(const QString& cartName, int mode);
  // Asks, then deletes the selected title block's definition and drawing.
  void EliminaCartiglio();

  QTreeWidget* List() const { return list_; }
  TTitleBlockGridView* FrameDatiCartiglio() const { return frame_; }
  QAction *ActionNuovoCartiglio, *ActionEditaCartiglio, *ActionDuplicaCartiglio, *ActionEliminaCartiglio,
      *ActionChiudi;

 private:
  void OnSelect();
  void UpdateActions();

  QTreeWidget* list_;
  TTitleBlockGridView* frame_;
};

// QnCartigli: with a buffer of PARTKIT_CARTNAME_CHARS units, a choice (the kept chooser
// only shown when one lives); without, the kept chooser freed.
int RunCartigli(quintptr owner, char16_t* cartName);

}  // namespace qn::partkit

// "Rinvii filo" over one return block: its direction and block suffix, up to four phases
// with level and description, and the drawing's compatible returns to copy them from. The
// block-suffix routines here serve every window that inserts return blocks.
#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

#include <memory>

#include "common/forms/qn_dlg_form.h"
#include "linkbase.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QGroupBox;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qn {

class TLinkbase;
class TQnLinkManager;
class TSEdit;

// The suffix catalogue of the return drawings in the library, the default (empty) entry
// first.
QStringList LoadBlockSuffixes();
// The stored suffix index of the Links key (written as 0 when missing) and its writer.
int ReadSuffixIndex();
void WriteSuffixIndex(int index);
// "Blocco rinvio predefinito" for the empty entry, else the suffix's caption.
QString BlockSuffixCaption(const QString& suffix);
// The catalogue at the stored index; empty for the default entry or an index outside it.
QString StoredBlockSuffix(const QStringList& suffixes);
// The combo lists the captions of the catalogue with the stored index selected (nothing
// selected for an index outside the list: the default block).
void FillSuffixCombo(const QStringList& suffixes, QComboBox* combo);

// The icon of a return by its role: 0 start and forward, 1 forward only, 2 start only, 3
// neither.
int LinkImageIndex(bool start, bool forward);
// The picture of that index: an arrow that leaves (start) or arrives, pointing right
// (forward) or left.
QIcon LinkIcon(int imageIndex);

class TFormRinvii : public TQnDlgForm {
 public:
  static constexpr int kSlots = 4;
  // `slotCount` phase slots (0 to 4) can be edited.
  explicit TFormRinvii(int slotCount);
  ~TFormRinvii() override;

  // Presses the direction button whose block prefix the block name starts with (in upper
  // case); anything else presses the outgoing one.
  void SetDirectionFromBlock(const QString& block);
  // The pressed direction's prefix and the selected suffix.
  QString BuildBlockName() const;
  QString SelectedSuffix() const;
  // The phase of the slot: its "#" level goes to the level box; a locked slot's phase box
  // is read-only and yellow.
  void SetSlot(int slot, const QString& phase, const QString& description, bool locked);
  // The phase with "#" and its level when one was given; the description.
  QString SlotPhase(int slot) const;
  QString SlotDescription(int slot) const;
  // Fills the current slot with a return's text and description, then moves to the next.
  void FillSlot(const QString& text, const QString& description);
  void ShowDetail();
  void RefreshList();
  int ComboIndex() const { return FComboIndex; }

  TLinkbase* FDbc = nullptr;
  QString FFoglio, FDisegno;

  QGroupBox *GroupBoxDirezione = nullptr, *GroupBoxSegnale = nullptr;
  QToolButton *SpeedButtonEnt1 = nullptr, *SpeedButtonUsc1 = nullptr, *SpeedButtonEnt2 = nullptr,
              *SpeedButtonUsc2 = nullptr;
  QComboBox* ComboBoxFase[kSlots] = {};
  QLineEdit* Edit[kSlots] = {};
  TSEdit* SEdit[kSlots] = {};
  QLineEdit* EditLivello = nullptr;
  QComboBox* ComboBoxSuffix = nullptr;
  QPushButton *ButtonDetail = nullptr, *ButtonOK = nullptr, *ButtonCancel = nullptr;
  QTreeWidget* ListView = nullptr;
  QCheckBox* CheckBoxShowAll = nullptr;

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;
  void done(int result) override;

 private:
  // The ellipsis of a description box: a text of the dictionary archive, none chosen first.
  void PickDescription(TSEdit* box);
  void FormActivate();
  void EnterBox(QWidget* now);
  void ListViewDblClick(QTreeWidgetItem* item);

  int FSlotCount;
  QStringList FListaSuffissi;
  int FComboIndex = 0;
  bool FFilling = false;  // the list moves the focus itself: no slot is entered by the user
  std::unique_ptr<TQnLinkManager> FLinkManager;
  bool FDetailOn = false;
  QWidget* FDetailPanel = nullptr;
  QButtonGroup* FDirection = nullptr;
  QColor FPhaseColor[kSlots];
};

// The dialog over the exchange record (Count slots, Block, phases, descriptions): 1 for OK
// with the record filled, 2 for Cancel. The module's short date format becomes "dd/mm/yyyy"
// and its decimal separator ",".
int RunRinvii(RRinvioData* data, TLinkbase* dbc, const QString& sheet, const QString& drawing);
// The block of the last call (an empty Block starts from it).
QString& CurrentReturnBlock();

}  // namespace qn

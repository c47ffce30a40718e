// The logic of the table setup dialog: the record's live values, the checks, applying the
// controls' values, the profiles of the kind and the column wrappers of the chooser. The
// widget TFormSetupTabella is a view over it.
#pragma once

#include "components/tables/table_settings.h"
#include "platform/win/window.h"
#include "partkit.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace qn::partkit {

// The results the dialog closes with.
enum TSetupResult {
  srOk = 1,
  srCancel = 2,
  srPickTextHeight = 3,
  srPickRowHeight = 4,
  srPickPosition = 5,
  srPickMinWidth = 6,
  srPickColOffset = 7,
  srSheetBack = 13,
  srSheetForward = 14,
  srSheetNew = 15,
};

// The wrappers as the column chooser walks them: a property Count and Items(int).
class TAttrWrapperList : public QObject {
  Q_OBJECT
  Q_PROPERTY(int Count READ Count)

 public:
  int Count() const { return static_cast<int>(items_.size()); }
  Q_INVOKABLE QObject* Items(int index) const { return items_[static_cast<size_t>(index)].get(); }
  QObject* Add();
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<QObject>> items_;
};

// A column node as the column chooser reads and writes it: the dynamic properties Title,
// CustomTitle, Index (position, 0 hidden) and Size (width, 0 automatic).
class TAttrWrapper {
 public:
  TAttrWrapper(TAttrWrapperList& list, const TAttr& attr);
  QString Title() const;
  QString CustomTitle() const;
  void SetCustomTitle(const QString& title);
  int Index() const;
  void SetIndex(int index);
  double Size() const;
  void SetSize(double size);
  // Tag := Index; Prompt := trimmed custom title '¦' size, cut to 255.
  void Save(TAttr& attr) const;

 private:
  QObject* object_;
};

class TSetupTabella {
 public:
  TSetupTabella();
  ~TSetupTabella();

  // Takes the record; `light` when the dialog was already alive. Answers false when the
  // caller must stop (Rendering on a first call).
  bool Setup(RTableOptions* options, bool light);
  RTableOptions& Options() const { return *options_; }
  bool Light() const { return light_; }
  const QString& RegKey() const { return regKey_; }

  // Profiles: item 0 is "<nessun profilo>" or "<profilo memorizzato>".
  QStringList ProfileItems() const;
  int SelectedProfile() const { return selected_; }
  TTableProfile* Profile() const;
  // Selects an item and loads its profile into the record.
  void SelectProfile(int item);
  QString ProposedProfileName() const;
  // The save action with its questions; false when it ended without saving.
  bool SaveProfile();
  bool DeleteProfile();
  bool ResetColumns();

  // The column wrappers and the list the chooser is bound to.
  TAttrWrapperList& WrapList() { return wrapList_; }
  const std::vector<std::unique_ptr<TAttrWrapper>>& Wrappers() const { return wrappers_; }
  void RebuildWrappers();

  // Live values.
  void SetRows(double value);
  void SetRowsAuto(bool value);
  void SetNrColumns(int index);
  void SetAlignment(int index);
  void SetCharCase(int index);
  void SetSelection(int index);
  void SetRowHeight(double value);
  void SetColOffset(double value);
  void SetMinWidth(double value);
  void SetEnableMinWidth(bool value);
  void SetPosX(double value);
  void SetPosY(double value);
  void SetAutoPosChecked(bool checked);
  void SetTitleChecks(bool title, bool centred);
  // The style's name goes to the record; answers the style's fixed height (0: none).
  double SelectStyle(int index);
  // A typed text height: lf_altez when the height is free; the row height follows at 2.5.
  void SetTextHeight(double value, bool heightEditable);
  QStringList StyleNames() const;
  int StyleIndexOfRecord() const;

  // The values that reach the record only through OK or an export.
  struct TPending {
    int tableColor = 0, titleColor = 0, fontColor = 0;
    QString title;
    bool titleChecked = false, filter = false, onlyCVPort = false;
    QString layer;
  };
  TPending Pending;
  // Pending := the record's values.
  void FillPending();

  // Checks (each shows its warning); applying; the confirmed ends.
  bool ColumnCheck(const std::function<bool()>& saveChooser);
  bool AutoSetupCheck(bool selectionVisible, int selectionIndex);
  void ApplyControls();
  void Confirm(int exportTo);
  // The CSV file: through the common save dialog, or the standard one without that module.
  bool ChooseCsvFile(win::HWND owner);

 private:
  RTableOptions* options_ = nullptr;
  bool light_ = false;
  QString regKey_;
  TTableProfiles profiles_;
  int selected_ = 0;
  TAttr* origCols_ = nullptr;
  TAttrWrapperList wrapList_;
  std::vector<std::unique_ptr<TAttrWrapper>> wrappers_;
};

}  // namespace qn::partkit

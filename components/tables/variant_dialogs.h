// The dialogs of a comparison drawing (a variant): the modal one that takes the earlier
// drawing, the variant's name and the options for the host, and the kept window with which
// the user shows or hides each kind of difference and marks elements in the drawing.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "platform/win/window.h"

#include <QString>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qn::partkit {

extern const QString kVariantKey;

// Modal results of the variant dialog.
enum TVariantResult { vrGenerate = 1, vrCancel = 2, vrOpen = 4 };

// `path` as shown in a label of `width` pixels: when it is too wide, its first five
// characters, "..." and its end from the seventh character, with leading characters of the
// end dropped until it fits.
QString ElidedPath(const QString& path, const QFontMetrics& metrics, int width);

class TFormVariant : public TQnDlgForm {
 public:
  explicit TFormVariant(QWidget* owner = nullptr);
  void Init(const QString& dwgFileName);

  const QString& OutDwg() const { return FOutDwg; }
  const QString& PrevDwg() const { return FPrevDwg; }
  // The path a label shows in full (its tooltip), whatever fits.
  static QString LabelPath(const QLabel* label);

  QLabel *LabelCurrDwg, *LabelPrevDwg, *LabelOutDwg, *LabelOutExc;
  QLineEdit* EditName;
  QDoubleSpinBox* EditOffset;
  QCheckBox *CheckOpen, *CheckExc;
  QPushButton *ButtonSfoglia, *ButtonOpzioni, *ButtonOk, *ButtonApri, *ButtonAnnulla, *ButtonHelp;

 private:
  void NameChanged();
  void Browse();
  void Confirm(int result);
  void ShowPath(QLabel* label, const QString& path);
  void resizeEvent(QResizeEvent* event) override;

  QString FCurrDwg, FPrevDwg, FOutDwg;
};

// A variant name usable as a file name: not blank, no folder separators, no "..".
bool VariantNameAllowed(const QString& name);

class TFormEditVariant : public TQnDlgForm {
 public:
  explicit TFormEditVariant(QWidget* owner = nullptr);
  // "a|b|c": each entry checked when its value is "0"; a text without "|" changes nothing.
  void Init(const QString& message);
  // Sends "MarkAsVariant" with the type ("1", "-1", "0").
  void MarkAs(const QString& type);

  QListWidget* Entries;
  QPushButton* ButtonChiudi;

 private:
  void SendVisibility();
  bool FLoading = false;
};

// The export's work: op 0 the modal dialog on the current drawing `text` (its result), op 1
// the kept window on the state `text` (0); 0 for other operations.
int RunVariant(win::HWND owner, int op, const QString& text);
// The kept window of op 1, nullptr when none is open (CloseDll frees it).
TFormEditVariant* KeptEditVariant();

}  // namespace qn::partkit

// The "Opzioni" dialogs of three groups of table kinds: duct options (kinds 20, 31 and 32,
// kept in the registry under the key of kind 20), symbol-list options (kind 7, the flags
// UserQta of the record) and revision options (kinds 4, 5 and 36, the text UserString).
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "partkit.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace qn::partkit {

// The duct values; Read creates missing ones with their defaults.
struct TDuctOptions {
  QString LanePrefix = QStringLiteral("Tr");
  bool AlwaysMarker = false;
  int LaneStartWith = 1;
  int LaneFormat = 0;
  void Read(const QString& regKey);
  void Write(const QString& regKey) const;
};

class TFormDuctUtOptions : public TQnDlgForm {
 public:
  explicit TFormDuctUtOptions(QWidget* owner = nullptr);
  void Show(const TDuctOptions& options);
  TDuctOptions Values() const;
  QLineEdit* EditPrefix = nullptr;
  QCheckBox* CheckBoxAlways = nullptr;
  QSpinBox* UpDownStart = nullptr;
  QComboBox* ComboBoxFormat = nullptr;
};

class TFormElSimbOptions : public TQnDlgForm {
 public:
  explicit TFormElSimbOptions(QWidget* owner = nullptr);
  void ShowFlags(int32_t flags);
  // The flags with bits 1-3 and 8-15 taken from the controls, the others kept.
  int32_t Flags(int32_t flags) const;
  QCheckBox* CheckBox[3] = {};
  QComboBox* ComboBoxSuffix = nullptr;
};

class TFormRevisOptions : public TQnDlgForm {
 public:
  explicit TFormRevisOptions(QWidget* owner = nullptr);
  void Setup(const RTableOptions& options);
  // "indicator¦first column¦second column", cut to 255.
  QString RevisionText() const;
  QLineEdit* EditIndicator = nullptr;
  QComboBox* ComboBoxFirst = nullptr;
  QComboBox* ComboBoxSecond = nullptr;
  QPushButton* ButtonOk = nullptr;
  QString CompositionCaption;
};

// The options of the record's kind, modally; nothing for other kinds. Kind 16 opens page 5
// of the suite's preferences.
void ShowTableOptions(win::HWND owner, RTableOptions& options, const QString& regKey);

}  // namespace qn::partkit

// Dialogs built in code that every module uses: the input box, the question with a
// "do not ask again" check box, the dictionary properties; and list-view column widths
// kept in the registry.
#pragma once

#include "common/forms/qn_dlg_form.h"

#include <QString>

class QAbstractItemView;
class QCheckBox;
class QPushButton;

namespace qn {

// An input box owned by HandleDll, in the platform style, sized from its font's letters; the
// entry takes at most 255 characters. True and `value` set on OK; false and `value`
// unchanged otherwise. `width` is the client width in dialog units (a quarter of the
// average letter width); the edit and the buttons follow it.
bool InputQueryOwned(const QString& caption, const QString& prompt, QString& value, int width = 250);

// A Yes/No question with a title AppTitle(), a main instruction, content and an optional
// footer; with `dontAskAgain` a check box (`verificationText`, or "Non ripetere la
// richiesta") whose state it receives. win::IDYES or win::IDNO. Without a GUI the message
// box of the module asks the content instead and `dontAskAgain` is false.
int TaskDialogMessage(win::HWND owner, const QString& mainInstruction, const QString& content,
                      const QString& footer, bool* dontAskAgain, const QString& verificationText);

// A task dialog with the caption, a main instruction, the content and an icon (win::MB_ICON...)
// whose only buttons are `choices`, left to right; the index of the one pressed, -1 when the
// dialog was closed otherwise or cannot be shown (no GUI).
int TaskDialogChoice(win::HWND owner, const QString& caption, const QString& mainInstruction, const QString& content,
                     unsigned icon, const QStringList& choices);

// An information task dialog with the caption, a main instruction, the OK button and a
// verification check box (`verificationText`) that starts as `verified` and gives back its
// state. Without a GUI nothing is shown and `verified` stays as it was.
void TaskDialogVerify(win::HWND owner, const QString& caption, const QString& mainInstruction,
                      const QString& verificationText, bool& verified);

// Column widths and sort column of a list view under `<base>\ListView\<n>` (values "Tag",
// "0", "1", ...). Loading writes missing widths with the current ones and, with
// `reapplySort`, sorts again by the stored column when the view sorts; saving needs a
// visible view unless `evenHidden` (a view whose widths were set while it was hidden).
bool LoadListViewColumns(QAbstractItemView* listView, const QString& base, int n, bool reapplySort);
bool SaveListViewColumns(QAbstractItemView* listView, const QString& base, int n, bool evenHidden = false);
QString ListViewColumnsKey(const QString& base, int n);
// The sort column kept with a list view (its tag).
int ListViewTag(const QAbstractItemView* listView);
void SetListViewTag(QAbstractItemView* listView, int tag);

// The dictionary window's grid settings: whether it stores column widths and the
// highlighted language, and that language's id.
struct RPropDict {
  bool DBGridColumns = true;
  qint32 DBIndex = 0;
};
inline const QString kPropDictKey = QStringLiteral("Software\\Norvane\\R12.2\\Ruzirede\\Settings\\Dizionari");
// Reads both values, writing a missing one with its default (True, 0) first.
RPropDict LoadPropDict();
void SavePropDict(const RPropDict& prop);

// The dictionary-properties dialog: one page "Impostazioni" with the check box that keeps
// the grid's settings. "OK" stores the check box with the DBIndex read at creation (modal
// result 1), "&Predefinito" ticks it, "Annulla" stores nothing (2).
class TFormPropDict : public TQnDlgForm {
 public:
  explicit TFormPropDict(QWidget* owner = nullptr);
  QPushButton* ButtonOk() const { return buttonOk_; }
  QPushButton* ButtonAnnulla() const { return buttonAnnulla_; }
  QCheckBox* SaveGridBox() const { return saveGrid_; }

 private:
  RPropDict prop_;
  QCheckBox* saveGrid_;
  QPushButton* buttonOk_;
  QPushButton* buttonAnnulla_;
};

// Shows TFormPropDict modally, owned by HandleDll; true when confirmed with OK.
bool ShowDictionaryPropertiesDialog();

}  // namespace qn

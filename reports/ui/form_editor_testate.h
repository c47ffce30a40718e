// "Editor intestazione e piè di pagina": the modal editor of band templates (headers, footers
// and frontispieces of labels and pictures). Labels and pictures are placed on a white page
// strip with rulers and a snap grid, edited in an inspector (positions, sizes, fonts,
// alignment, anchoring, header tags from a menu) and saved under a name.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "controls/cedit_updown.h"
#include "reports/headers/custom_band.h"
#include "reports/ui/preview_panel.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QToolButton;

namespace qn {

class TSEdit;
class TDatiUtente;

enum class TOpenedAs { toNew, toEdit };

class TFormEditorTestate : public TQnDlgForm {
 public:
  TFormEditorTestate();
  ~TFormEditorTestate() override;

  // False when the file exists but does not load (the editor may be shown all the same).
  bool OpenHeader(const QString& name, const QString& fileName, const QString& projectName, bool readOnly,
                  TOpenedAs openedAs);
  // Writes the template (whole, beside it, then renamed over); false with the reason shown.
  bool Save();
  void UpdateProperties();
  // Deletes the selected entities.
  void Clear();
  void SetText(const QString& text);
  void SetPosition(double x, double y);
  void SetWidth(double w);
  void SetHeight(double h);
  void SetHeaderHeight(double height);
  void ApplyZoom();
  // A click on the page strip in strip coordinates: places the pending label or picture, or
  // deselects everything.
  void StripClicked(QPoint point);
  void InsertTag(int tagIndex);

  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  QString FileName() const { return FFileName; }
  TCustomBand& Band() { return *CustomBand; }
  TPreviewPanel* PreviewPanel() const { return FPreviewPanel; }
  TPreviewPanel* PanelRulerLeft() const { return FPanelRulerLeft; }
  TPreviewPanel* PanelRulerTop() const { return FPanelRulerTop; }

  QToolButton *ToolButtonEtichetta, *ToolButtonImmagine, *ToolButtonElimina, *ToolButtonSalva, *ToolButtonChiudi;
  QToolButton *ToolButtonBold, *ToolButtonItalic, *ToolButtonUnderline;
  QToolButton *ToolButtonLeftJustify, *ToolButtonCenterJustify, *ToolButtonRightJustify;
  QToolButton *ToolButtonFromTop, *ToolButtonFromBottom, *ToolButtonFromLeft, *ToolButtonFromCenter,
      *ToolButtonFromRight;
  QComboBox *ComboBoxFontName, *CComboBoxFontSize, *CComboBoxZoom, *ComboBoxOrientamento;
  QLineEdit* EditName;
  TCEditUpDown *CEditHeaderHeight, *CEditSnap, *CEditLeft, *CEditTop, *CEditWidth, *CEditHeight, *CEditTextWidth;
  QGroupBox *GroupBoxPosizione, *GroupBoxImmagine, *GroupBoxTesto;
  QLabel *LabelLeft, *LabelTop, *StatusText;
  QCheckBox *CheckBoxAdjust, *CheckBoxImage, *CheckBoxAutoSize;
  TSEdit* SEditText;
  QMenu* PopupMenuTags;

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  template <class T, class F>
  void ForSelected(F f);
  void Changed();
  QString ChoosePicture();
  void LoadPictureInto(const QString& file, bool onlySelected);
  void ApplyRatio(bool fromWidth);
  void LoadUserTags();
  void SetAnchors(bool fromBottom);
  void SetAnchorsLR(TAnchorsLR anchors);
  void SetAlignment(TAlignment alignment);
  void SetFontStyle(int bit, bool on);

  TOpenedAs FOpenedAs = TOpenedAs::toNew;
  TPreviewPanel* FPreviewPanel;
  TPreviewPanel* FPanelRulerLeft;
  TPreviewPanel* FPanelRulerTop;
  QWidget* FScrollContent;
  QWidget* FShapeHandle;
  QScrollArea* FScrollBox;
  std::unique_ptr<TCustomBand> CustomBand;
  bool UpdatingControls = false;
  QString PreviousImagePath;
  QString FFileName;
  QString FProjectFileName;
  bool FModified = false;
  bool FOpening = false;
  std::unique_ptr<TDatiUtente> DatiUtente;
  bool ShapeDrag = false;
  int FShapeDragY = 0;
};

// Opens the editor modally on the template and frees it.
void EditHeaderTemplate(const QString& name, const QString& fileName, const QString& projectName, bool readOnly,
                        TOpenedAs openedAs);

}  // namespace qn

// The chooser of headers, footers and frontispieces: the templates of one kind, rich-text and
// band templates in one sorted list, with a preview of the checked one (the band at half size,
// the rich text as the report engine prints it), and commands to create, edit, rename,
// duplicate, delete and import templates.
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "reports/headers/custom_band.h"
#include "reports/headers/page_setup.h"

#include <QPicture>

#include <memory>

class QListWidget;
class QPushButton;
class QScrollBar;
class QStackedWidget;

namespace qn {

class TPreviewPanel;
namespace reports {
class TReport;
}

// One prepared report page drawn at a zoom (percent); the wheel changes it by 10 a notch.
class TRichPagePreview : public QWidget {
 public:
  explicit TRichPagePreview(QWidget* parent = nullptr);
  void SetPage(const QPicture& page);
  int Zoom() const { return FZoom; }
  void SetZoom(int zoom);
  const QPicture& Page() const { return FPage; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPicture FPage;
  int FZoom = 100;
};

class TFormPreviewHF : public TQnDlgForm {
 public:
  TFormPreviewHF();
  ~TFormPreviewHF() override;
  void Init(const QString& selectedHeader, const QString& projectFile, const QString& ext1, const QString& ext2);
  void LoadList();
  void ShowPreview();

  void Nuovo();
  void Modifica();
  void Rinomina();
  void Duplica();
  void Elimina();
  void Importa();

  QString FSelected;
  QListWidget* CheckListBoxHeader;
  TRichPagePreview* QRPreviewHeader;
  QWidget* PanelBackGroundHeader;
  TPreviewPanel* PreviewPanel;
  QPushButton *ButtonNuovoHeader, *ButtonModificaHeader, *ButtonRinominaHeader, *ButtonCopiaHeader,
      *ButtonEliminaHeader, *ButtonImporta, *ButtonOk, *ButtonAnnulla;
  const THeaderInfo* CheckedHeader() const { return FHeaderInfo; }

 private:
  // The template folder's path of a new title without suffix; empty for none.
  QString AskTitle();
  bool ImportOne(const QString& folder, const QString& ext);
  void CheckRow(int row);

  std::unique_ptr<TCustomBand> CustomBand;
  QScrollBar* HorizScrollBar;
  QStackedWidget* FStack;
  QString Ext1, Ext2, ProjectFile;
  THeaderList HeaderList;
  std::unique_ptr<reports::TReport> FPreviewHeader;
  const THeaderInfo* FHeaderInfo = nullptr;
  QString FLastTitle;
};

// The name an imported template takes from the project's "Hdr" folder: the folder holding
// it, or "<Template>" when that is the root.
QString ImportBaseName(const QString& hdrFolder);

// Shows the chooser of one kind modally; true with `selected` the chosen name after OK.
bool ChooseHeaderTemplate(QString& selected, const QString& projectFile, const QString& ext1, const QString& ext2);

}  // namespace qn

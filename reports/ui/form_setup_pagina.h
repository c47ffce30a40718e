// "Imposta pagina": how the suite's printed reports look, one named page-setup profile at a
// time (margins, header, footer and frontispiece templates, language, colours, logo width,
// page numbering, PDF/A, the four report fonts, the watermarks).
#pragma once

#include "common/forms/qn_dlg_form.h"
#include "controls/cedit_updown.h"
#include "reports/headers/page_setup.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace qn {

class TFrameProfiles;
class TLanguageCodes;

class TFormSetupPagina : public TQnDlgForm {
 public:
  TFormSetupPagina();
  ~TFormSetupPagina() override;

  void Setup(const QString& projectFileName, int param, const QString& regSettings);
  void LoadProfile(const QString& id);
  // Every setting of the dialog into the page-setup section of the profile.
  void ScriviSetupPagina(const QString& profileId);
  void LoadSetupPagina(const TRecPagina& rec);
  void SaveSetupPagina(TRecPagina& rec) const;
  void LoadTemplateLists();
  void UpdateTemplateControls();
  // The chosen template names into the profile edited in the frame (and, for local templates,
  // the template files copied into the project).
  void SaveHeaders();
  void LoadWatermarkList();
  // The header and footer fit on the page; otherwise the message on the "Foglio" tab.
  bool CheckPageHeight();
  void SaveAll();
  void UpdatePageNumbering();
  void ShowWatermark();
  void NewWatermark();
  void DeleteWatermark();
  void UpdateAngleControls();
  // "Seleziona" and "Modifica" of a kind: 0 header, 1 footer, 2 frontispiece.
  void SelectTemplate(int kind);
  void EditTemplate(int kind);
  void Anteprima();
  void GestLanguages();

  TFrameProfiles* Frame() const { return FFrameProfiles; }
  TWatermarkList& Watermarks() { return *WatermarkList; }

  QTabWidget* Tabs;
  TCEditUpDown *EditNSuperiore, *EditNInferiore, *EditNSinistro, *EditNDestro;
  QGroupBox *GroupTemplates, *GroupAltro, *GroupFooterFont;
  QRadioButton *RadioButtonArchivio, *RadioButtonCommessa;
  QCheckBox *CheckBoxIntestazione, *CheckBoxPiePagina, *CheckBoxFrontespizio;
  QLabel *StaticTextIntestazione, *StaticTextPiePagina, *StaticTextFrontespizio;
  QPushButton *ButtonMH, *ButtonSH, *ButtonMF, *ButtonSF, *ButtonMR, *ButtonSR;
  QComboBox* ComboBoxTraduzioni;
  QPushButton *ButtonTraduzioni, *ButtonGestLanguages;
  QCheckBox* CheckBoxStampaColori;
  QPushButton* PanelColor;
  TCEditUpDown *EditSpessoreFiletti, *CEditUpDownLogo;
  QRadioButton *RadioButtonPaginaNo, *RadioButtonPaginaDa;
  TCEditUpDown *EditPagina, *EditTotalePagine;
  QCheckBox *CheckBoxTotale, *CheckBoxForzaTotale, *CheckBoxPDFA;
  QLabel *StaticTextTitoliEsempio, *StaticTextSottotitoliEsempio, *StaticTextCorpoEsempio, *StaticTextFooterEsempio;
  QCheckBox *CheckBoxTitoli, *CheckBoxFooter, *CheckBoxFiligrana;
  QListWidget* ListBoxWatermarks;
  QLineEdit* EditWName;
  QPushButton *ButtonNew, *ButtonDelete, *ButtonFont;
  QGroupBox* GroupInclinazione;
  QRadioButton *RadioButtonVert, *RadioButtonHorz, *RadioButtonAngle, *RadioButtonDiag;
  TCEditUpDown* CEditWAngle;
  QPushButton *ButtonStampante, *ButtonAnteprima, *ButtonOK, *ButtonAnnulla;
  QWidget* PanelProfiles;

  RSetupPagina Pagina;
  TRecPagina RecPagina;
  QString RecPaginaRegSettings;
  QString SelectedHeader, SelectedFooter, SelectedFrontespizio;
  const THeaderInfo *HeaderInfoHeader = nullptr, *HeaderInfoFooter = nullptr, *HeaderInfoFrontespizio = nullptr;

 private:
  void Reload(const QString& id);
  TWatermark* SelectedWatermark() const;
  void FillWatermarkList(const QString& selectName);
  // The profile the frame edits ("*" for the default one).
  QString EditedProfile() const;

  std::unique_ptr<TWatermarkList> WatermarkList;
  std::unique_ptr<THeaderList> HeaderList, FooterList, FrontespizioList;
  QString FProjectFileName;
  std::unique_ptr<TLanguageCodes> FLangs;
  TFrameProfiles* FFrameProfiles = nullptr;
  TReportFont FTitleFont, FHeaderFont, FBodyFont, FFooterFont;
  int32_t FFrameColour = 0;  // the panel's colour, red in the low byte
  void SetFrameColour(int32_t colour);
  bool FUpdatingNumbering = false;
  bool FFillingWatermarks = false;
};

// The dialog modally: 1 after "OK", 2 after "Annulla" or closing.
int RunPageSetup(const QString& projectFileName, int param, const QString& regSettings);

}  // namespace qn

#include "reports/ui/form_setup_pagina.h"

#include "common/debug/debug_log.h"
#include "common/forms/control_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/debug_module.h"
#include "common/paths/path_table.h"
#include "common/pdf/pdf_hook.h"
#include "common/settings/ini_routines.h"
#include "common/settings/profiles.h"
#include "common/startup/user_tags.h"
#include "controls/profiles_frame.h"
#include "platform/win/message_presenter.h"
#include "reports/engine/header_print.h"
#include "reports/engine/qn_report.h"
#include "reports/engine/rich_view_form.h"
#include "reports/headers/header_tags.h"
#include "reports/translation/form_traduzione.h"
#include "reports/ui/form_doc_editor.h"
#include "reports/ui/form_editor_testate.h"
#include "reports/ui/form_preview_hf.h"
#include "tables/project/language_codes.h"
#include "tables/project/ui/language_combo.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qn {

namespace {

const QString kPageSetupKind = QStringLiteral("Page Setup");
const QString kCorrente = QStringLiteral("<Corrente>");
const QString kDelProgetto = QStringLiteral("<del progetto corrente>");
constexpr int kActiveLanguagesPage = 118;

struct TKind {
  const char* BandExt;
  const char* RtfExt;
  const char* Key;
};
constexpr TKind kKinds[3] = {{".header", "_H.rtf", "Header"}, {".footer", "_F.rtf", "Footer"},
                             {".frontispiece", "_R.rtf", "Frontespizio"}};

TCEditUpDown* Spin(QWidget* parent, double min, double max, const QString& suffix = QString()) {
  auto* edit = new TCEditUpDown(parent);
  edit->setRange(min, max);
  edit->setSuffix(suffix);
  return edit;
}

TReportFont FromQFont(const QFont& font, TReportFont base) {
  base.Name = font.family();
  base.Size = std::max(1, font.pointSize());
  base.Height = -qRound(base.Size * 96.0 / 72.0);
  base.Bold = font.bold();
  base.Italic = font.italic();
  base.Underline = font.underline();
  base.StrikeOut = font.strikeOut();
  return base;
}

void ShowFont(QLabel* sample, const TReportFont& font) { sample->setFont(reports::ReportFontToQFont(font)); }

}  // namespace

TFormSetupPagina::TFormSetupPagina()
    : WatermarkList(std::make_unique<TWatermarkList>()),
      HeaderList(std::make_unique<THeaderList>()),
      FooterList(std::make_unique<THeaderList>()),
      FrontespizioList(std::make_unique<THeaderList>()),
      FLangs(std::make_unique<TLanguageCodes>(true, true)) {
  setWindowTitle(QStringLiteral("Imposta pagina"));
  // The long hints need at least 5 s on screen: Qt's tool tips already stay 10 s or more
  // (no control here shortens them), so the pause is not raised.

  auto* root = new QVBoxLayout(this);
  PanelProfiles = new QWidget(this);
  PanelProfiles->setObjectName(QStringLiteral("PanelProfiles"));
  PanelProfiles->setMinimumHeight(28);
  root->addWidget(PanelProfiles);
  Tabs = new QTabWidget(this);
  root->addWidget(Tabs, 1);

  // "Foglio"
  auto* sheet = new QWidget;
  auto* sheetLayout = new QVBoxLayout(sheet);
  auto* margins = new QGroupBox(QStringLiteral("Margini"), sheet);
  auto* marginsForm = new QFormLayout(margins);
  EditNSuperiore = Spin(margins, 0, 100, QStringLiteral(" mm"));
  EditNInferiore = Spin(margins, 0, 100, QStringLiteral(" mm"));
  EditNSinistro = Spin(margins, 0, 100, QStringLiteral(" mm"));
  EditNDestro = Spin(margins, 0, 100, QStringLiteral(" mm"));
  marginsForm->addRow(QStringLiteral("S&uperiore:"), EditNSuperiore);
  marginsForm->addRow(QStringLiteral("&Inferiore:"), EditNInferiore);
  marginsForm->addRow(QStringLiteral("Si&nistro:"), EditNSinistro);
  marginsForm->addRow(QStringLiteral("&Destro:"), EditNDestro);
  sheetLayout->addWidget(margins);
  GroupTemplates = new QGroupBox(QStringLiteral("Frontespizio, intestazione e piè di pagina"), sheet);
  auto* templates = new QGridLayout(GroupTemplates);
  RadioButtonArchivio = new QRadioButton(QStringLiteral("Utilizza modelli globali di archivio"), GroupTemplates);
  RadioButtonCommessa = new QRadioButton(QStringLiteral("Utilizza modelli locali per progetto"), GroupTemplates);
  templates->addWidget(RadioButtonArchivio, 0, 0, 1, 4);
  templates->addWidget(RadioButtonCommessa, 1, 0, 1, 4);
  const auto templateRow = [this, templates](int row, const QString& caption, QCheckBox*& check, QLabel*& text,
                                             QPushButton*& edit, QPushButton*& select) {
    check = new QCheckBox(caption, GroupTemplates);
    text = new QLabel(GroupTemplates);
    text->setFrameShape(QFrame::StyledPanel);
    edit = new QPushButton(QStringLiteral("Modifica"), GroupTemplates);
    select = new QPushButton(QStringLiteral("Seleziona"), GroupTemplates);
    templates->addWidget(check, row, 0);
    templates->addWidget(text, row, 1);
    templates->addWidget(edit, row, 2);
    templates->addWidget(select, row, 3);
  };
  templateRow(2, QStringLiteral("Stampa l'intestazione di pagina"), CheckBoxIntestazione, StaticTextIntestazione, ButtonMH,
              ButtonSH);
  templateRow(3, QStringLiteral("Stampa il piè di pagina"), CheckBoxPiePagina, StaticTextPiePagina, ButtonMF, ButtonSF);
  templateRow(4, QStringLiteral("Stampa il frontespizio"), CheckBoxFrontespizio, StaticTextFrontespizio, ButtonMR, ButtonSR);
  sheetLayout->addWidget(GroupTemplates);
  sheetLayout->addStretch(1);
  Tabs->addTab(sheet, QStringLiteral("Foglio"));

  // "Layout"
  auto* layoutTab = new QWidget;
  auto* layoutLayout = new QVBoxLayout(layoutTab);
  auto* languages = new QGroupBox(QStringLiteral("Lingue"), layoutTab);
  auto* languagesLayout = new QHBoxLayout(languages);
  ComboBoxTraduzioni = new QComboBox(languages);
  ButtonTraduzioni = new QPushButton(QStringLiteral("&Traduzioni..."), languages);
  ButtonGestLanguages = new QPushButton(QStringLiteral("Attiva lingue aggiuntive"), languages);
  languagesLayout->addWidget(new QLabel(QStringLiteral("&Corrente:"), languages));
  languagesLayout->addWidget(ComboBoxTraduzioni, 1);
  languagesLayout->addWidget(ButtonTraduzioni);
  languagesLayout->addWidget(ButtonGestLanguages);
  layoutLayout->addWidget(languages);
  GroupAltro = new QGroupBox(QStringLiteral("Altro"), layoutTab);
  auto* altro = new QFormLayout(GroupAltro);
  CheckBoxStampaColori = new QCheckBox(QStringLiteral("S&tampa a colori"), GroupAltro);
  PanelColor = new QPushButton(GroupAltro);
  PanelColor->setFixedSize(40, 20);
  EditSpessoreFiletti = Spin(GroupAltro, 0, 100);
  CEditUpDownLogo = Spin(GroupAltro, 0, 300, QStringLiteral(" mm"));
  CEditUpDownLogo->setSpecialValueText(QStringLiteral("(auto)"));
  altro->addRow(CheckBoxStampaColori, PanelColor);
  altro->addRow(QStringLiteral("Sp&essore filetti (pixel):"), EditSpessoreFiletti);
  altro->addRow(QStringLiteral("Larghezza logo:"), CEditUpDownLogo);
  layoutLayout->addWidget(GroupAltro);
  auto* numbering = new QGroupBox(QStringLiteral("Numero pagina"), layoutTab);
  auto* numberingLayout = new QGridLayout(numbering);
  RadioButtonPaginaNo = new QRadioButton(QStringLiteral("&Nessuno"), numbering);
  RadioButtonPaginaDa = new QRadioButton(QStringLiteral("Inizia d&a:"), numbering);
  EditPagina = Spin(numbering, 0, 32767);
  CheckBoxTotale = new QCheckBox(QStringLiteral("Stampa &totale pagine"), numbering);
  CheckBoxForzaTotale = new QCheckBox(QStringLiteral("&Forza totale pagine"), numbering);
  EditTotalePagine = Spin(numbering, 0, 100);
  numberingLayout->addWidget(RadioButtonPaginaNo, 0, 0);
  numberingLayout->addWidget(RadioButtonPaginaDa, 1, 0);
  numberingLayout->addWidget(EditPagina, 1, 1);
  numberingLayout->addWidget(CheckBoxTotale, 2, 0, 1, 2);
  numberingLayout->addWidget(CheckBoxForzaTotale, 3, 0);
  numberingLayout->addWidget(EditTotalePagine, 3, 1);
  layoutLayout->addWidget(numbering);
  CheckBoxPDFA = new QCheckBox(QStringLiteral("Salva pdf in formato PDF/A"), layoutTab);
  layoutLayout->addWidget(CheckBoxPDFA);
  layoutLayout->addStretch(1);
  Tabs->addTab(layoutTab, QStringLiteral("Layout"));

  // "Caratteri"
  auto* fontsTab = new QWidget;
  auto* fontsLayout = new QVBoxLayout(fontsTab);
  const auto fontGroup = [this, fontsTab, fontsLayout](const QString& caption, QLabel*& sample, TReportFont* font,
                                                       QCheckBox** enable, const QString& hint) {
    auto* group = new QGroupBox(caption, fontsTab);
    auto* row = new QHBoxLayout(group);
    sample = new QLabel(QStringLiteral("AaBbYyZz"), group);
    auto* button = new QPushButton(QStringLiteral("&Carattere..."), group);
    row->addWidget(sample, 1);
    if (enable) {
      *enable = new QCheckBox(group);
      (*enable)->setToolTip(hint);
      row->addWidget(*enable);
    }
    row->addWidget(button);
    fontsLayout->addWidget(group);
    connect(button, &QPushButton::clicked, this, [this, sample, font] {
      QFont chosen = reports::ReportFontToQFont(*font);
      if (!qn::ChooseFont(chosen, this)) return;
      *font = FromQFont(chosen, *font);
      ShowFont(sample, *font);
    });
    return group;
  };
  fontGroup(QStringLiteral("Titoli"), StaticTextTitoliEsempio, &FTitleFont, &CheckBoxTitoli,
            QStringLiteral("Imponi sempre il carattere indicato per la stampa dei titoli."));
  fontGroup(QStringLiteral("Sottotitoli"), StaticTextSottotitoliEsempio, &FHeaderFont, nullptr, QString());
  fontGroup(QStringLiteral("Corpo"), StaticTextCorpoEsempio, &FBodyFont, nullptr, QString());
  GroupFooterFont = fontGroup(QStringLiteral("Intestazione e Piè di pagina"), StaticTextFooterEsempio, &FFooterFont,
                              &CheckBoxFooter,
                              QStringLiteral("Imponi sempre il carattere indicato per la stampa dei piè di pagina."));
  fontsLayout->addStretch(1);
  Tabs->addTab(fontsTab, QStringLiteral("Caratteri"));

  // "Filigrana"
  auto* watermarkTab = new QWidget;
  auto* watermarkLayout = new QGridLayout(watermarkTab);
  CheckBoxFiligrana = new QCheckBox(QStringLiteral("Stampa filigrana"), watermarkTab);
  ListBoxWatermarks = new QListWidget(watermarkTab);
  EditWName = new QLineEdit(watermarkTab);
  ButtonNew = new QPushButton(QStringLiteral("Nuovo"), watermarkTab);
  ButtonDelete = new QPushButton(QStringLiteral("Elimina"), watermarkTab);
  ButtonFont = new QPushButton(QStringLiteral("Carattere"), watermarkTab);
  GroupInclinazione = new QGroupBox(QStringLiteral("Inclinazione"), watermarkTab);
  auto* angles = new QGridLayout(GroupInclinazione);
  RadioButtonVert = new QRadioButton(QStringLiteral("Verticale"), GroupInclinazione);
  RadioButtonHorz = new QRadioButton(QStringLiteral("Orizzontale"), GroupInclinazione);
  RadioButtonAngle = new QRadioButton(QStringLiteral("Inclinazione"), GroupInclinazione);
  RadioButtonDiag = new QRadioButton(QStringLiteral("Diagonale"), GroupInclinazione);
  CEditWAngle = Spin(GroupInclinazione, -1, 90, QStringLiteral("°"));
  angles->addWidget(RadioButtonVert, 0, 0);
  angles->addWidget(RadioButtonHorz, 1, 0);
  angles->addWidget(RadioButtonDiag, 2, 0);
  angles->addWidget(RadioButtonAngle, 3, 0);
  angles->addWidget(CEditWAngle, 3, 1);
  watermarkLayout->addWidget(CheckBoxFiligrana, 0, 0, 1, 3);
  watermarkLayout->addWidget(new QLabel(QStringLiteral("Filigrane:"), watermarkTab), 1, 0);
  watermarkLayout->addWidget(ListBoxWatermarks, 2, 0, 4, 1);
  watermarkLayout->addWidget(new QLabel(QStringLiteral("Tes&to:"), watermarkTab), 2, 1);
  watermarkLayout->addWidget(EditWName, 2, 2);
  watermarkLayout->addWidget(GroupInclinazione, 3, 1, 1, 2);
  watermarkLayout->addWidget(ButtonNew, 4, 1);
  watermarkLayout->addWidget(ButtonDelete, 4, 2);
  watermarkLayout->addWidget(ButtonFont, 5, 1);
  Tabs->addTab(watermarkTab, QStringLiteral("Filigrana"));

  auto* bottom = new QHBoxLayout;
  ButtonStampante = new QPushButton(QStringLiteral("&Stampante..."), this);
  ButtonAnteprima = new QPushButton(QStringLiteral("Anteprima"), this);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
  bottom->addWidget(ButtonStampante);
  bottom->addStretch(1);
  bottom->addWidget(ButtonAnteprima);
  bottom->addWidget(ButtonOK);
  bottom->addWidget(ButtonAnnulla);
  root->addLayout(bottom);

  // Named, so that hosts and tests find the controls in another module's copy of the class.
  const std::pair<QWidget*, const char*> names[] = {
      {Tabs, "Tabs"}, {EditNSuperiore, "EditNSuperiore"}, {EditNInferiore, "EditNInferiore"},
      {EditNSinistro, "EditNSinistro"}, {EditNDestro, "EditNDestro"}, {GroupTemplates, "GroupTemplates"},
      {CheckBoxStampaColori, "CheckBoxStampaColori"}, {EditSpessoreFiletti, "EditSpessoreFiletti"},
      {CEditUpDownLogo, "CEditUpDownLogo"}, {RadioButtonPaginaDa, "RadioButtonPaginaDa"},
      {RadioButtonPaginaNo, "RadioButtonPaginaNo"}, {EditPagina, "EditPagina"}, {CheckBoxTotale, "CheckBoxTotale"},
      {CheckBoxPDFA, "CheckBoxPDFA"}, {CheckBoxFiligrana, "CheckBoxFiligrana"}, {ListBoxWatermarks, "ListBoxWatermarks"},
      {ButtonNew, "ButtonNew"}, {ButtonOK, "ButtonOK"}, {ButtonAnnulla, "ButtonAnnulla"}};
  for (const auto& [widget, name] : names) widget->setObjectName(QLatin1String(name));

  FLangs->Init();
  FillLanguageCombo(*FLangs, ComboBoxTraduzioni, 0);
  LoadWatermarkList();
  Tabs->setCurrentIndex(0);
  RecPaginaRegSettings = kReportsRegKey;

  // Handlers.
  connect(RadioButtonArchivio, &QRadioButton::clicked, this, [this] { UpdateTemplateControls(); });
  connect(RadioButtonCommessa, &QRadioButton::clicked, this, [this] { UpdateTemplateControls(); });
  connect(ButtonSH, &QPushButton::clicked, this, [this] { SelectTemplate(0); });
  connect(ButtonSF, &QPushButton::clicked, this, [this] { SelectTemplate(1); });
  connect(ButtonSR, &QPushButton::clicked, this, [this] { SelectTemplate(2); });
  connect(ButtonMH, &QPushButton::clicked, this, [this] { EditTemplate(0); });
  connect(ButtonMF, &QPushButton::clicked, this, [this] { EditTemplate(1); });
  connect(ButtonMR, &QPushButton::clicked, this, [this] { EditTemplate(2); });
  connect(ButtonTraduzioni, &QPushButton::clicked, this, [] { ShowTranslationPreferences(); });
  connect(ButtonGestLanguages, &QPushButton::clicked, this, [this] { GestLanguages(); });
  connect(CheckBoxStampaColori, &QCheckBox::toggled, PanelColor, &QWidget::setVisible);
  connect(PanelColor, &QPushButton::clicked, this, [this] {
    const int c = FFrameColour;
    QColor color(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    if (qn::ChooseColor(color, this)) SetFrameColour(color.red() | (color.green() << 8) | (color.blue() << 16));
  });
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{RadioButtonPaginaNo, RadioButtonPaginaDa,
                                                                    CheckBoxTotale, CheckBoxForzaTotale})
    connect(b, &QAbstractButton::clicked, this, [this] { UpdatePageNumbering(); });
  connect(EditPagina, &QDoubleSpinBox::valueChanged, this, [this] { UpdatePageNumbering(); });
  connect(ListBoxWatermarks, &QListWidget::currentRowChanged, this, [this] {
    if (!FFillingWatermarks) ShowWatermark();
  });
  for (QRadioButton* r : {RadioButtonVert, RadioButtonHorz, RadioButtonAngle, RadioButtonDiag})
    connect(r, &QRadioButton::clicked, this, [this] { UpdateAngleControls(); });
  connect(CEditWAngle, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (TWatermark* w = SelectedWatermark()) {
      w->Angle = int(std::trunc(v));
      w->Escapement = w->Angle * 10;
    }
  });
  connect(EditWName, &QLineEdit::textEdited, this, [this](const QString& text) {
    TWatermark* w = SelectedWatermark();
    if (!w) return;
    w->Name = text;
    ListBoxWatermarks->currentItem()->setText(text);
  });
  connect(ButtonNew, &QPushButton::clicked, this, [this] { NewWatermark(); });
  connect(ButtonDelete, &QPushButton::clicked, this, [this] { DeleteWatermark(); });
  connect(ButtonFont, &QPushButton::clicked, this, [this] {
    TWatermark* w = SelectedWatermark();
    if (!w) return;
    QFont chosen = reports::ReportFontToQFont(w->Font);
    if (qn::ChooseFont(chosen, this)) w->Font = FromQFont(chosen, w->Font);
  });
  connect(ButtonStampante, &QPushButton::clicked, this, [this] {
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    qn::ExecModal(dialog);
  });
  connect(ButtonAnteprima, &QPushButton::clicked, this, [this] { Anteprima(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] {
    if (!CheckPageHeight()) return;
    SaveAll();
    done(1);
  });
  connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { done(2); });
}

TFormSetupPagina::~TFormSetupPagina() = default;

QString TFormSetupPagina::EditedProfile() const {
  const QString id = FFrameProfiles ? FFrameProfiles->CurrentId() : QString();
  return id.isEmpty() ? QStringLiteral("*") : id;
}

void TFormSetupPagina::Setup(const QString& projectFileName, int param, const QString& regSettings) {
  FProjectFileName = projectFileName;
  FFrameProfiles = CreateFrameProfiles(PanelProfiles);
  const QString current = ProjectProfile(projectFileName, kPageSetupKind);
  FFrameProfiles->Init(kPageSetupKind, current.isEmpty() ? QStringLiteral("*") : current, 0);
  FFrameProfiles->OnChange = [this](const QString& id) { Reload(id.isEmpty() ? QStringLiteral("*") : id); };
  FFrameProfiles->OnSave = [this](const QString& id, bool& result) {
    ScriviSetupPagina(id.isEmpty() ? QStringLiteral("*") : id);
    result = true;
  };
  if (!regSettings.isEmpty()) RecPaginaRegSettings = regSettings;
  if (!projectFileName.isEmpty() && DebugEnabled()) setWindowTitle(projectFileName);
  if (param == 1) {
    Tabs->setTabVisible(0, false);
    CheckBoxFrontespizio->setEnabled(false);
    EditSpessoreFiletti->setEnabled(false);
    for (QWidget* w : GroupAltro->findChildren<QWidget*>()) w->setEnabled(false);
    for (QWidget* w : GroupFooterFont->findChildren<QWidget*>()) w->setEnabled(false);
  }
  if (param == 2) GroupTemplates->hide();
  Reload(EditedProfile());
  TDatiUtente userTags(false, true);
  userTags.LoadTags();
  if (!projectFileName.isEmpty()) userTags.LoadFromDat(projectFileName, QString());
  GlobalHeaderTags().LoadDatiUtente(userTags);
}

void TFormSetupPagina::Reload(const QString& id) {
  LoadProfile(id);
  qn::LoadRecPagina(RecPaginaRegSettings, RecPagina);
  LoadSetupPagina(RecPagina);
  LoadTemplateLists();
}

void TFormSetupPagina::LoadProfile(const QString& id) {
  qn::LoadSetupPagina(Pagina, FProjectFileName, false, id, true);
  EditNSuperiore->setValue(Pagina.Top);
  EditNInferiore->setValue(Pagina.Bottom);
  EditNSinistro->setValue(Pagina.Left);
  EditNDestro->setValue(Pagina.Right);
  SelectLanguageItem(ComboBoxTraduzioni, Pagina.Title);
  CheckBoxStampaColori->setChecked(Pagina.Color);
  PanelColor->setVisible(Pagina.Color);
  SetFrameColour(Pagina.FFrameColor);
  CheckBoxIntestazione->setChecked(Pagina.PrintHeader);
  CheckBoxPiePagina->setChecked(Pagina.PrintFooter);
  CheckBoxFrontespizio->setChecked(Pagina.TitleHeader);
  EditSpessoreFiletti->setValue(Pagina.Thickness);
  CEditUpDownLogo->setValue(Pagina.LogoWidth);
  RadioButtonCommessa->setChecked(Pagina.LocalHeaders);
  RadioButtonArchivio->setChecked(!Pagina.LocalHeaders);
  RadioButtonCommessa->setVisible(Pagina.LocalHeaders);
  RadioButtonArchivio->setVisible(Pagina.LocalHeaders);
  const QString section = PageSetupSection(id);
  FTitleFont = DefaultTitleFont();
  FHeaderFont = DefaultHeaderFont();
  FBodyFont = DefaultBodyFont();
  FFooterFont = DefaultFooterFont();
  CheckBoxTitoli->setChecked(ReadTitleFont(section, FTitleFont, false));
  ReadHeaderFont(section, FHeaderFont);
  ReadBodyFont(section, FBodyFont);
  CheckBoxFooter->setChecked(ReadFooterFont(section, FFooterFont, false));
  ShowFont(StaticTextTitoliEsempio, FTitleFont);
  ShowFont(StaticTextSottotitoliEsempio, FHeaderFont);
  ShowFont(StaticTextCorpoEsempio, FBodyFont);
  ShowFont(StaticTextFooterEsempio, FFooterFont);
  SelectedHeader = Pagina.Header;
  SelectedFooter = Pagina.Footer;
  SelectedFrontespizio = Pagina.Frontespizio;
  CheckBoxFiligrana->setChecked(Pagina.PrintWatermark);
  FillWatermarkList(Pagina.Watermark);
  CheckBoxPDFA->setChecked(Pagina.PDFA);
}

void TFormSetupPagina::SetFrameColour(int32_t colour) {
  FFrameColour = colour;
  const QColor shown(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  PanelColor->setStyleSheet(QStringLiteral("background: %1").arg(shown.name()));
}

void TFormSetupPagina::LoadSetupPagina(const TRecPagina& rec) {
  RadioButtonPaginaDa->setChecked(rec.Active);
  RadioButtonPaginaNo->setChecked(!rec.Active);
  EditPagina->setValue(rec.Inizia);
  CheckBoxTotale->setChecked(rec.Totale);
  CheckBoxForzaTotale->setChecked(rec.ForzaTotale);
  EditTotalePagine->setValue(rec.TotalePagine);
  UpdatePageNumbering();
}

void TFormSetupPagina::SaveSetupPagina(TRecPagina& rec) const {
  rec.Active = RadioButtonPaginaDa->isChecked();
  rec.Inizia = int(std::trunc(EditPagina->value()));
  rec.Totale = CheckBoxTotale->isChecked();
  rec.ForzaTotale = CheckBoxForzaTotale->isChecked();
  rec.TotalePagine = int(std::trunc(EditTotalePagine->value()));
}

void TFormSetupPagina::UpdatePageNumbering() {
  if (FUpdatingNumbering || !RadioButtonPaginaNo->isEnabled()) return;
  FUpdatingNumbering = true;
  const bool from = RadioButtonPaginaDa->isChecked();
  // Qt's enabled and disabled look shows the state; no colours of their own.
  EditPagina->setEnabled(from);
  CheckBoxTotale->setEnabled(from);
  CheckBoxForzaTotale->setEnabled(from);
  if (EditPagina->value() != 1) CheckBoxTotale->setEnabled(false);
  if (!CheckBoxTotale->isEnabled()) CheckBoxTotale->setChecked(false);
  if (!CheckBoxForzaTotale->isEnabled()) CheckBoxForzaTotale->setChecked(false);
  EditTotalePagine->setEnabled(CheckBoxForzaTotale->isChecked());
  FUpdatingNumbering = false;
}

void TFormSetupPagina::LoadTemplateLists() {
  HeaderList->Load(QStringLiteral(".header"), QStringLiteral("_H.rtf"));
  FooterList->Load(QStringLiteral(".footer"), QStringLiteral("_F.rtf"));
  FrontespizioList->Load(QStringLiteral(".frontispiece"), QStringLiteral("_R.rtf"));
  HeaderInfoHeader = HeaderList->GetHeader(SelectedHeader);
  HeaderInfoFooter = FooterList->GetHeader(SelectedFooter);
  HeaderInfoFrontespizio = FrontespizioList->GetHeader(SelectedFrontespizio);
  UpdateTemplateControls();
}

void TFormSetupPagina::UpdateTemplateControls() {
  const bool withProject = !FProjectFileName.isEmpty();
  ButtonMH->setEnabled(withProject || (RadioButtonArchivio->isChecked() && HeaderInfoHeader));
  ButtonMF->setEnabled(ButtonMH->isEnabled() && HeaderInfoFooter);
  ButtonMR->setEnabled(ButtonMH->isEnabled() && HeaderInfoFrontespizio);
  const bool local = RadioButtonCommessa->isChecked();
  const auto show = [local](QLabel* text, const THeaderInfo* info) {
    text->setText(local || !info ? kDelProgetto : info->Name);
  };
  show(StaticTextIntestazione, HeaderInfoHeader);
  show(StaticTextPiePagina, HeaderInfoFooter);
  show(StaticTextFrontespizio, HeaderInfoFrontespizio);
}

void TFormSetupPagina::SaveHeaders() {
  QString files[3];
  if (!FProjectFileName.isEmpty()) LocalHeaderFiles(FProjectFileName, files[0], files[1], files[2]);
  std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
  // Into the profile being edited in the frame, not the project's current one: OK writes
  // the frame's profile without its template names and makes it the current one, so a
  // template chosen while another profile is shown would otherwise be lost from it.
  const QString section = PageSetupSection(EditedProfile());
  const QString names[3] = {SelectedHeader, SelectedFooter, SelectedFrontespizio};
  const THeaderInfo* infos[3] = {HeaderInfoHeader, HeaderInfoFooter, HeaderInfoFrontespizio};
  for (int k = 0; k < 3; ++k) {
    if (names[k] == kCorrente) continue;
    ini->WriteString(section, QLatin1String(kKinds[k].Key), names[k]);
    if (!RadioButtonCommessa->isChecked() || !infos[k] || FProjectFileName.isEmpty()) continue;
    const QString hdr = QFileInfo(files[k]).absolutePath();
    QFile::remove(hdr + QStringLiteral("/Current") + QLatin1String(kKinds[k].BandExt));
    QFile::remove(hdr + QStringLiteral("/Current") + QLatin1String(kKinds[k].RtfExt));
    QFile::copy(infos[k]->FileName, hdr + QStringLiteral("/Current") + infos[k]->Ext());
  }
  IniUpdateFile(*ini);
}

void TFormSetupPagina::SelectTemplate(int kind) {
  QString* names[3] = {&SelectedHeader, &SelectedFooter, &SelectedFrontespizio};
  QString chosen = *names[kind];
  if (!ChooseHeaderTemplate(chosen, FProjectFileName, QLatin1String(kKinds[kind].RtfExt),
                            QLatin1String(kKinds[kind].BandExt)))
    return;
  *names[kind] = chosen;
  LoadTemplateLists();
  SaveHeaders();
}

void TFormSetupPagina::EditTemplate(int kind) {
  QString files[3];
  if (!FProjectFileName.isEmpty()) {
    LocalHeaderFiles(FProjectFileName, files[0], files[1], files[2]);
    // The project's current template files are made when one of them is missing.
    if (!std::all_of(std::begin(files), std::end(files), [](const QString& f) { return QFileInfo::exists(f); })) {
      SaveHeaders();
      LocalHeaderFiles(FProjectFileName, files[0], files[1], files[2]);
    }
  }
  const THeaderInfo* infos[3] = {HeaderInfoHeader, HeaderInfoFooter, HeaderInfoFrontespizio};
  const THeaderInfo* info = infos[kind];
  if (!info) return;
  QString file = info->FileName;
  if (RadioButtonCommessa->isChecked() && !FProjectFileName.isEmpty()) {
    file = QFileInfo(files[kind]).absolutePath() + QStringLiteral("/Current") + info->Ext();
    if (!QFileInfo::exists(file)) QFile::copy(info->FileName, file);
  }
  if (file.contains(QLatin1String(".header")) || file.contains(QLatin1String(".footer")) ||
      file.contains(QLatin1String(".frontispiece")))
    EditHeaderTemplate(info->Name, file, FProjectFileName, true, TOpenedAs::toEdit);
  else
    EditTemplateDocument(file, QString(), false, GlobalHeaderTags().EticManager().List(), kDocKindRtf, true);
}

void TFormSetupPagina::GestLanguages() {
  ShowPreferencesPlus(kActiveLanguagesPage);
  FLangs->Init();
  FillLanguageCombo(*FLangs, ComboBoxTraduzioni, 0);
}

// ---- watermarks ----

void TFormSetupPagina::LoadWatermarkList() {
  WatermarkList->Load(Paths().MainIniFile);
  FillWatermarkList(Pagina.Watermark);
}

void TFormSetupPagina::FillWatermarkList(const QString& selectName) {
  FFillingWatermarks = true;
  ListBoxWatermarks->clear();
  int selected = WatermarkList->Count() > 0 ? 0 : -1;
  for (qsizetype i = 0; i < WatermarkList->Count(); ++i) {
    ListBoxWatermarks->addItem(WatermarkList->Items(i).Name);
    if (WatermarkList->Items(i).Name == selectName) selected = int(i);
  }
  ListBoxWatermarks->setCurrentRow(selected);
  FFillingWatermarks = false;
  ShowWatermark();
}

TWatermark* TFormSetupPagina::SelectedWatermark() const {
  const int row = ListBoxWatermarks->currentRow();
  return row >= 0 && row < WatermarkList->Count() ? &WatermarkList->Items(row) : nullptr;
}

void TFormSetupPagina::ShowWatermark() {
  TWatermark* w = SelectedWatermark();
  ButtonDelete->setEnabled(w);
  EditWName->setEnabled(w);
  GroupInclinazione->setEnabled(w);
  ButtonFont->setEnabled(w);
  if (!w) return;
  EditWName->setText(w->Name);
  const QSignalBlocker block(CEditWAngle);
  CEditWAngle->setValue(w->Angle);
  QRadioButton* radio = w->Angle == -1  ? RadioButtonDiag
                        : w->Angle == 0  ? RadioButtonHorz
                        : w->Angle == 90 ? RadioButtonVert
                                         : RadioButtonAngle;
  radio->setChecked(true);
  CEditWAngle->setVisible(!RadioButtonDiag->isChecked());
}

void TFormSetupPagina::UpdateAngleControls() {
  CEditWAngle->setVisible(!RadioButtonDiag->isChecked());
  const auto fixed = [this](double value) {
    CEditWAngle->setReadOnly(true);
    CEditWAngle->setValue(value);
  };
  if (RadioButtonVert->isChecked()) fixed(90);
  else if (RadioButtonHorz->isChecked()) fixed(0);
  else if (RadioButtonDiag->isChecked()) CEditWAngle->setValue(-1);
  else CEditWAngle->setReadOnly(false);
}

void TFormSetupPagina::NewWatermark() {
  const QString base = QStringLiteral("Senza nome");
  QString name = base;
  for (int n = 1; WatermarkList->Find(name); ++n) name = QStringLiteral("%1 %2").arg(base, QString::number(n));
  WatermarkList->Add(std::make_unique<TWatermark>(name));
  FillWatermarkList(name);
  EditWName->setFocus();
}

void TFormSetupPagina::DeleteWatermark() {
  const int row = ListBoxWatermarks->currentRow();
  if (row < 0) return;
  if (AppMessageBox(QStringLiteral("Eliminare la filigrana selezionata?"),
                    win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2, Handle()) != win::IDYES)
    return;
  WatermarkList->Delete(row);
  FFillingWatermarks = true;
  delete ListBoxWatermarks->takeItem(row);
  ListBoxWatermarks->setCurrentRow(std::min(row, ListBoxWatermarks->count() - 1));
  FFillingWatermarks = false;
  ShowWatermark();
}

// ---- checks and saving ----

bool TFormSetupPagina::CheckPageHeight() {
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  const auto measure = [](const THeaderInfo* info, bool printed, const char* rtfExt) {
    if (!info || !printed || info->Ext() != QLatin1String(rtfExt)) return 0.0;
    reports::TFormRichView richView;
    QByteArray stream;
    richView.LoadFile(info->FileName, GlobalHeaderTags().EticManager().List(), stream, false, false);
    return reports::TReportHeight().GetBandHeight(stream, true) / 10.0;
  };
  const double header = measure(HeaderInfoHeader, CheckBoxIntestazione->isChecked(), "_H.rtf");
  const double footer = measure(HeaderInfoFooter, CheckBoxPiePagina->isChecked(), "_F.rtf");
  QGuiApplication::restoreOverrideCursor();
  if (210.0 - header - footer - EditNSuperiore->value() - EditNInferiore->value() > 0.0) return true;
  Tabs->setCurrentIndex(0);
  AppMessageBox(QStringLiteral("L'intestazione e/o il piè di pagina superano l'altezza massima consentita."),
                win::MB_ICONWARNING, Handle());
  return false;
}

void TFormSetupPagina::ScriviSetupPagina(const QString& profileId) {
  const QString section = PageSetupSection(profileId);
  {
    std::unique_ptr<TMemIniFile> ini = CreateMemIni(Paths().MainIniFile);
    const auto integer = [&](const char* key, double value) {
      ini->WriteInteger(section, QLatin1String(key), int(std::trunc(value)));
    };
    const auto boolean = [&](const char* key, bool value) { ini->WriteBool(section, QLatin1String(key), value); };
    integer("Top", EditNSuperiore->value());
    integer("Bottom", EditNInferiore->value());
    integer("Left", EditNSinistro->value());
    integer("Right", EditNDestro->value());
    integer("Title", SelectedLanguageId(ComboBoxTraduzioni) + 1);
    boolean("Color", CheckBoxStampaColori->isChecked());
    integer("FrameColor", FFrameColour);
    boolean("TitleHeader", CheckBoxFrontespizio->isChecked());
    boolean("PrintHeader", CheckBoxIntestazione->isChecked());
    boolean("PrintFooter", CheckBoxPiePagina->isChecked());
    integer("Thickness", EditSpessoreFiletti->value());
    integer("LogoWidth", CEditUpDownLogo->value());
    boolean("LocalHeaders", RadioButtonCommessa->isChecked());
    boolean("PrintWatermark", CheckBoxFiligrana->isChecked());
    const TWatermark* w = SelectedWatermark();
    ini->WriteString(section, QStringLiteral("Watermark"), w ? w->Name : QString());
    boolean("PDFA", CheckBoxPDFA->isChecked());
    SetPdfAReg(CheckBoxPDFA->isChecked());
    WatermarkList->Save(*ini);
    IniUpdateFile(*ini);
  }
  WriteHeaderFont(section, FHeaderFont);
  WriteTitleFont(section, FTitleFont, CheckBoxTitoli->isChecked());
  WriteBodyFont(section, FBodyFont);
  WriteFooterFont(section, FFooterFont, CheckBoxFooter->isChecked());
}

void TFormSetupPagina::SaveAll() {
  ScriviSetupPagina(EditedProfile());
  SaveSetupPagina(RecPagina);
  SaveRecPagina(RecPaginaRegSettings, RecPagina);
  SaveProjectProfile(FProjectFileName, kPageSetupKind, FFrameProfiles ? FFrameProfiles->CurrentId() : QString());
}

void TFormSetupPagina::Anteprima() {
  if (!CheckPageHeight()) return;
  SaveAll();
  reports::TQnReport report(QString(), FProjectFileName, reports::TPrinterOrientation::poLandscape);
  report.Preview();
}

int RunPageSetup(const QString& projectFileName, int param, const QString& regSettings) {
  TFormSetupPagina form;
  form.Setup(projectFileName, param, regSettings);
  const int result = qn::ExecModal(form);
  return result == 1 ? 1 : 2;
}

}  // namespace qn

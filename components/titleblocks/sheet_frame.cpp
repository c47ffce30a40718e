// The sheet-frame parameters dialog, its frame-block settings and its export's rules.
#include "components/titleblocks/sheet_frame.h"

#include "common/forms/dialog_routines.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "components/entry/export_startup.h"
#include "components/titleblocks/title_block_grid.h"
#include "controls/cedit.h"
#include "partkit.h"
#include "platform/win/ini_file.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace qn::partkit {

namespace {

// The position in this array is the format's number: it is what SQD_POS_COL and the key Posizione
// hold and what SetData compares with, so "Colonna (01)" is 4. Reordering or inserting entries
// would change the meaning of values already stored; a new format at the end also needs a look at
// the conditions in SetData.
const char* const kFormats[] = {
    "Foglio (es. 1)",
    "Foglio/Colonna (es. 1/01)",
    "Foglio/RigaColonna (es. 1/A01)",
    "Foglio/Riga numerica (es. 1/1)",
    "Colonna (01)",
    "Foglio/RigaColonna senza I (es. 1/A01)",
    "Foglio/RigaColonna (es. 1/a01)",
    "Foglio/RigaColonna senza i  (es. 1/a01)",
    "Foglio/Colonna lettera (es. 1/A)",
    "Foglio/Colonna lettera senza IO (es. 1/A)",
    "Foglio/Riga numerica Colonna (es. 1/1A)",
};

// The edit keeps the value it is given: only its text is rounded by the display format.
TCEdit* NewNumber(QWidget* parent, const char* format = "#,##0.##;-#,##0.##;0") {
  // The parent has to be the group box that holds the row, because the label is created in the
  // edit's parent and LabelOf searches there.
  auto* edit = new TCEdit(parent);
  edit->SetDisplayFormat(QString::fromLatin1(format));
  return edit;
}

QPushButton* NewPick(QWidget* parent, const char* hint) {
  auto* button = new QPushButton(QStringLiteral("..."), parent);
  // All these buttons show the same "...", so the hint is the only text that tells them apart.
  button->setToolTip(ResourceText(hint));
  button->setFixedWidth(28);
  return button;
}

// The form's label of a control, found by its buddy.
QLabel* LabelOf(QWidget* control) {
  // Works only for controls whose label got them as buddy, as the row helper in the constructor
  // does; for others the result is null, which the caller has to check.
  for (QLabel* label : control->parentWidget()->findChildren<QLabel*>())
    if (label->buddy() == control) return label;
  return nullptr;
}

// The numeric controls and the chain's tags they show.
const std::pair<TCEdit* TFormSquadratura::*, const char*> kNumberTags[] = {
    {&TFormSquadratura::CEditLarghezzaFoglio, "SQD_XMAX"},     {&TFormSquadratura::CEditAltezzaFoglio, "SQD_YMAX"},
    {&TFormSquadratura::CEditSpessoreSquadratura, "SQD_SQD"}, {&TFormSquadratura::CEditLarghezzaColonne, "SQD_LCOL"},
    {&TFormSquadratura::CEditAltezzaRighe, "SQD_LRIGA"},      {&TFormSquadratura::CEditSquadraturaX, "SQD_XRIF"},
    {&TFormSquadratura::CEditSquadraturaY, "SQD_YRIF"},
};

TFormSquadratura* g_keptDialog = nullptr;  // from the first call with a chain to the call without

}  // namespace

// Builds the three groups and the button row, then connects the signals. Nearly every button ends
// the dialog with a number of its own, which RunSquadratura hands to the host; only "Crea blocco"
// and the help button do their work with the dialog still open.
TFormSquadratura::TFormSquadratura(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Parametri squadratura"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);

  auto* zoneBox = new QGroupBox(ResourceText("Individuazione zone del foglio"), this);
  auto* zoneLayout = new QHBoxLayout(zoneBox);
  auto* posLabel = new QLabel(ResourceText("&Posizione:"), zoneBox);
  ComboBoxPosizioni = new QComboBox(zoneBox);
  // The first addItem moves the current index from -1 to 0. No slot is connected yet, so SetData
  // does not run while the edits it touches are still unset pointers.
  for (const char* format : kFormats) ComboBoxPosizioni->addItem(ResourceText(format));
  posLabel->setBuddy(ComboBoxPosizioni);
  zoneLayout->addWidget(posLabel);
  zoneLayout->addWidget(ComboBoxPosizioni, 1);
  layout->addWidget(zoneBox);

  // Lays out one line: label in column 0, edit in column 1, pick button in column 2. The buddy
  // gives the caption's shortcut its target and is also how LabelOf finds the label again.
  auto row = [](QGridLayout* grid, int r, const char* caption, QWidget* edit, QPushButton* pick) {
    auto* label = new QLabel(ResourceText(caption), edit->parentWidget());
    label->setBuddy(edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    if (pick) grid->addWidget(pick, r, 2);
  };

  auto* sizesBox = new QGroupBox(ResourceText("Dimensioni delle zone"), this);
  auto* sizes = new QGridLayout(sizesBox);
  CEditLarghezzaColonne = NewNumber(sizesBox, "#,##0.##;;0");
  CEditAltezzaRighe = NewNumber(sizesBox, "#,##0.##;;0");
  CEditSquadraturaX = NewNumber(sizesBox);
  CEditSquadraturaY = NewNumber(sizesBox);
  PickLarghezzaColonne = NewPick(sizesBox, "Seleziona la larghezza delle colonne");
  PickAltezzaRighe = NewPick(sizesBox, "Seleziona l'altezza delle righe");
  PickZona = NewPick(sizesBox, "Seleziona larghezza ed altezza delle colonne");
  PickInizio = NewPick(sizesBox, "Seleziona il punto d'inizio della squadratura");
  row(sizes, 0, "Larghezza &colonne:", CEditLarghezzaColonne, PickLarghezzaColonne);
  row(sizes, 1, "Alt&ezza righe:", CEditAltezzaRighe, PickAltezzaRighe);
  // Spans rows 0 and 1, since one pick gives both the column width and the row height.
  sizes->addWidget(PickZona, 0, 3, 2, 1);
  row(sizes, 2, "Punto inizio sq&uadratura X:", CEditSquadraturaX, PickInizio);
  // No button of its own: PickInizio on the line above picks the point, and so both coordinates.
  row(sizes, 3, "Punto inizio squa&dratura Y:", CEditSquadraturaY, nullptr);
  CheckBoxNumerazione = new QCheckBox(ResourceText("Inizia nu&merazione da 1"), sizesBox);
  sizes->addWidget(CheckBoxNumerazione, 4, 0, 1, 2);
  ButtonAnteprimaZone = new QPushButton(ResourceText("&Anteprima"), sizesBox);
  sizes->addWidget(ButtonAnteprimaZone, 4, 2, 1, 2);
  layout->addWidget(sizesBox);

  auto* sheetBox = new QGroupBox(ResourceText("Dimensioni del foglio"), this);
  auto* sheet = new QGridLayout(sheetBox);
  CEditLarghezzaFoglio = NewNumber(sheetBox);
  CEditAltezzaFoglio = NewNumber(sheetBox);
  CEditSpessoreSquadratura = NewNumber(sheetBox);
  PickLarghezzaFoglio = NewPick(sheetBox, "Seleziona la larghezza del foglio");
  PickAltezzaFoglio = NewPick(sheetBox, "Seleziona l'altezza del foglio");
  PickFoglio = NewPick(sheetBox, "Seleziona larghezza ed altezza del foglio");
  PickSpessore = NewPick(sheetBox, "Seleziona lo spessore della squadratura");
  row(sheet, 0, "Larg&hezza foglio:", CEditLarghezzaFoglio, PickLarghezzaFoglio);
  row(sheet, 1, "Alte&zza foglio:", CEditAltezzaFoglio, PickAltezzaFoglio);
  sheet->addWidget(PickFoglio, 0, 3, 2, 1);
  row(sheet, 2, "Spe&ssore squadratura:", CEditSpessoreSquadratura, PickSpessore);
  ButtonAnteprimaFoglio = new QPushButton(ResourceText("A&nteprima"), sheetBox);
  ButtonCreaBlocco = new QPushButton(ResourceText("Crea &blocco"), sheetBox);
  sheet->addWidget(ButtonAnteprimaFoglio, 3, 0);
  sheet->addWidget(ButtonCreaBlocco, 3, 1);
  layout->addWidget(sheetBox);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonAnnulla = new QPushButton(ResourceText("Annulla"), this);
  ButtonHelp = new QPushButton(ResourceText("&?"), this);
  ButtonOk->setDefault(true);
  for (QPushButton* button : {ButtonOk, ButtonAnnulla, ButtonHelp}) buttons->addWidget(button);
  layout->addLayout(buttons);

  // The buttons that write the controls back to the chain before closing. Cancel is left out
  // because it must not touch the chain, and "Crea blocco" because it may keep the dialog open.
  const std::pair<QPushButton*, int> closing[] = {
      {ButtonOk, srOk},
      {ButtonAnteprimaZone, srPreviewZones},
      {ButtonAnteprimaFoglio, srPreviewSheet},
      {PickLarghezzaFoglio, srPickSheetWidth},
      {PickAltezzaFoglio, srPickSheetHeight},
      {PickFoglio, srPickSheetSize},
      {PickLarghezzaColonne, srPickColumnWidth},
      {PickAltezzaRighe, srPickRowHeight},
      {PickSpessore, srPickThickness},
      {PickZona, srPickZoneSize},
      {PickInizio, srPickStart},
  };
  // The result is copied into the lambda by the init capture, as the slot runs long after this
  // loop and its array are gone.
  for (const auto& [button, result] : closing)
    connect(button, &QPushButton::clicked, this, [this, result = result] { CloseWith(result); });
  // Closes without SetParams, so the host's chain keeps the values it came with.
  connect(ButtonAnnulla, &QPushButton::clicked, this, [this] { done(srCancel); });
  connect(ButtonCreaBlocco, &QPushButton::clicked, this, [this] { CreaBlocco(); });
  // As every help call of the suite: a missing help module shows the loader's message.
  connect(ButtonHelp, &QPushButton::clicked, this, [] { ShowHelpTopic(64); });
  // Connected last, when every control SetData uses exists.
  connect(ComboBoxPosizioni, &QComboBox::currentIndexChanged, this, [this] { SetData(); });
}

void TFormSquadratura::SetDialog(TAttr* params) {
  // The dialog is kept between calls; without this the name prompt would offer the path saved in
  // an earlier call.
  FileNameBlocco.clear();
  Dati = params;
  for (const auto& [edit, tag] : kNumberTags) (this->*edit)->SetValue(TextListFloat(params, QLatin1String(tag)));
  CheckBoxNumerazione->setChecked(TextListFloat(params, QStringLiteral("SQD_OFFSET")) != 0);
  bool isInteger = false;
  const int format = TextListValue(params, QStringLiteral("SQD_POS_COL")).trimmed().toInt(&isInteger);
  // "7" selects 7; a missing tag or "abc" is no integer and selects 2; "11" is an integer past the
  // last entry, 10, and leaves nothing selected.
  ComboBoxPosizioni->setCurrentIndex(!isInteger ? 2 : format >= 0 && format < ComboBoxPosizioni->count() ? format : -1);
  // Needed besides the signal, which comes only when the index changes: a new dialog already
  // stands at 0, so a chain with format 0 would otherwise leave all controls enabled.
  SetData();
}

void TFormSquadratura::SetParams() {
  // Each number is written, edited or not, so a text that could not be read, such as "abc", goes
  // back as 0.
  for (const auto& [edit, tag] : kNumberTags) TextListSetFloat(Dati, QLatin1String(tag), (this->*edit)->Value());
  TextListSetValue(Dati, QStringLiteral("SQD_OFFSET"), CheckBoxNumerazione->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
  // With nothing selected this writes "-1", which SetDialog reads as an integer out of range and
  // shows as no selection again.
  TextListSetValue(Dati, QStringLiteral("SQD_POS_COL"), QString::number(ComboBoxPosizioni->currentIndex()));
}

// Formats 1 and 4 use only columns, 3 only rows, 0 neither, and the rest both. No selection (-1)
// counts as using both, so nothing is locked while the format is unknown.
void TFormSquadratura::SetData() {
  const int format = ComboBoxPosizioni->currentIndex();
  const bool any = format < 0;
  const bool columns = any || (format != 0 && format != 3);
  const bool rows = any || (format != 0 && format != 1 && format != 4);
  for (QWidget* control : {static_cast<QWidget*>(CEditLarghezzaColonne), static_cast<QWidget*>(PickLarghezzaColonne)})
    control->setEnabled(columns);
  for (QWidget* control : {static_cast<QWidget*>(CEditAltezzaRighe), static_cast<QWidget*>(PickAltezzaRighe)})
    control->setEnabled(rows);
  // Disabling an edit does not grey its label, which is a sibling and not a child, so the labels
  // are set to follow.
  for (TCEdit* edit : {CEditLarghezzaColonne, CEditAltezzaRighe})
    if (QLabel* label = LabelOf(edit)) label->setEnabled(edit->isEnabled());
  CheckBoxNumerazione->setEnabled(columns);
  // One pick fills both sizes, so it is offered only when both are in use.
  PickZona->setEnabled(PickLarghezzaColonne->isEnabled() && PickAltezzaRighe->isEnabled());
}

void TFormSquadratura::SaveSquadIni() {
  // Written through key by key, as the host reads it; a new file is Unicode.
  win::TIniFile ini(Paths().DefDir + QStringLiteral("/Squad.ini"));
  // Must still be the bare block name here; CreaBlocco replaces it with the full path only after
  // this method has returned.
  const QString& section = FileNameBlocco;
  ini.WriteInteger(section, QStringLiteral("Posizione"), ComboBoxPosizioni->currentIndex());
  // The two zone sizes are stored as whole numbers with the fraction cut off, so 12.7 becomes 12,
  // while the other measures keep their decimals as text, such as 10.5. The chain still gets the
  // full 12.7.
  ini.WriteInteger(section, QStringLiteral("LargColonne"), int(std::trunc(CEditLarghezzaColonne->Value())));
  ini.WriteInteger(section, QStringLiteral("AltRighe"), int(std::trunc(CEditAltezzaRighe->Value())));
  ini.WriteString(section, QStringLiteral("SquadX"), FloatToStrDot(CEditSquadraturaX->Value()));
  ini.WriteString(section, QStringLiteral("SquadY"), FloatToStrDot(CEditSquadraturaY->Value()));
  ini.WriteBool(section, QStringLiteral("Numerazione"), CheckBoxNumerazione->isChecked());
  ini.WriteString(section, QStringLiteral("LargFoglio"), FloatToStrDot(CEditLarghezzaFoglio->Value()));
  ini.WriteString(section, QStringLiteral("AltFoglio"), FloatToStrDot(CEditAltezzaFoglio->Value()));
  ini.UpdateFile();
}

void TFormSquadratura::CreaBlocco() {
  // The values are written back here because this path ends with done() and not through CloseWith.
  SetParams();
  QString name = FileNameBlocco;
  // Asks again until CheckBlockName accepts the name; cancelling the prompt returns to the open
  // dialog.
  do {
    if (!InputQueryOwned(ResourceText("Salva blocco squadratura"), ResourceText("Nome blocco squadratura:"), name)) return;
  } while (!CheckBlockName(name));
  const QString block = Paths().LibMainDir + u'/' + name;
  // Asked only when the drawing file exists. No is the default button, and any answer but Yes
  // leaves before Squad.ini is touched, with the dialog still open.
  if (QFile::exists(block + QStringLiteral(".dwg")) &&
      AppMessageBox(ResourceText("Il blocco %s esiste già. Sovrascrivere?").replace(QStringLiteral("%s"), name),
                    win::MB_YESNO | win::MB_ICONWARNING | win::MB_DEFBUTTON2) != win::IDYES)
    return;
  // FileNameBlocco has two meanings in turn: first the name, "SQ_A3", as the section for
  // SaveSquadIni, then the path <LibMainDir>/SQ_A3 for RunSquadratura to copy out. Swapping the
  // steps would put a path into the section name.
  FileNameBlocco = name;
  try {
    SaveSquadIni();
  } catch (const std::exception& error) {
    // Caught here because an exception must not leave a Qt slot; the user sees the reason and the
    // dialog stays open.
    AppMessageBox(QString::fromUtf8(error.what()), win::MB_OK | win::MB_ICONERROR);
    return;
  }
  FileNameBlocco = block;
  // Asked once the settings are on disk; the answer only chooses between 17 and 16, and acting on
  // it is left to the host.
  const bool makeDefault =
      AppMessageBox(ResourceText("Impostare il blocco come squadratura predefinita per il disegno corrente?"),
                    win::MB_YESNO | win::MB_ICONQUESTION | win::MB_DEFBUTTON2) == win::IDYES;
  done(makeDefault ? srBlockSavedDefault : srBlockSaved);
}

void TFormSquadratura::CloseWith(int result) {
  SetParams();
  done(result);
}

TFormAnteprima::TFormAnteprima(QWidget* owner) : TQnDlgForm(owner) {
  SetBorderStyle(bsToolWindow);
  auto* layout = new QVBoxLayout(this);
  ButtonChiudi = new QPushButton(ResourceText("Chiudi anteprima"), this);
  layout->addWidget(ButtonChiudi);
  connect(ButtonChiudi, &QPushButton::clicked, this, [this] { done(srPreviewClosed); });
}

int RunSquadratura(quintptr owner, TAttr* params, int mode, char16_t* blockName) {
  // Tested before the chain, so a mode above 0 shows the preview window whatever `params` is.
  if (mode > 0) {
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return srCancel;
    std::unique_ptr<TFormAnteprima> preview(NewForm<TFormAnteprima>());
    const int result = qn::ExecModal(*preview);
    // Closing the window by its frame or Esc gives QDialog's 0, which the host gets as cancel (2).
    return result == srPreviewClosed ? srPreviewClosed : srCancel;
  }
  if (!params) {
    // Deleting null does nothing, so a call without a chain is fine before any dialog was made,
    // and may be repeated.
    delete g_keptDialog;
    g_keptDialog = nullptr;
    return 1;
  }
  if (!g_keptDialog) {
    // Comes before the form is made, since a widget needs a running Qt application; where no
    // dialog can be shown the host gets cancel and its chain and buffer stay untouched.
    if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return srCancel;
    InitExportCall();
    StoreOwnerWindow(owner);
    g_keptDialog = NewForm<TFormSquadratura>();
  }
  TFormSquadratura* dialog = g_keptDialog;
  dialog->SetDialog(params);
  int result = qn::ExecModal(*dialog);
  // Esc or the window's close button ends with 0, while the "Annulla" button gives 2; both reach
  // the host as 2.
  if (result == QDialog::Rejected) result = srCancel;
  // Only the two block results fill the buffer; after any other the host finds it as it was, and
  // it may pass null.
  if ((result == srBlockSaved || result == srBlockSavedDefault) && blockName)
    CopyToBuffer(blockName, PARTKIT_BLOCKNAME_CHARS, dialog->FileNameBlocco);
  dialog->Dati = nullptr;  // the chain is the host's and lives only for the call
  return result;
}

}  // namespace qn::partkit

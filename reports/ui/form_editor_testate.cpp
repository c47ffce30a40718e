/*
 * Builds the window that edits a page header or footer: a drawing strip with rulers, an inspector
 * beside it and a toolbar above, all working on one TCustomBand. An input handler changes the
 * selected entities, then has FPreviewPanel redraw them; a change of selection runs the other way,
 * through OnSelChanged to UpdateProperties, which fills the inspector. UpdatingControls keeps that
 * second path from setting off the first. FModified records unsaved work for closeEvent. A form is
 * constructed, given its file by OpenHeader and then run modally.
 */
#include "reports/ui/form_editor_testate.h"

#include "common/files/path_routines.h"
#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/startup/user_tags.h"
#include "controls/sedit.h"
#include "filepicker.h"
#include "platform/win/message_presenter.h"
#include "reports/headers/header_tags.h"
#include "reports/headers/page_setup.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace qn {

namespace {

constexpr int kInspectorWidth = 250;
constexpr double kRulerMm = 10;

QToolButton* ToolButton(QToolBar* bar, const QString& name, const QString& caption, const QString& hint,
                        bool checkable = false) {
  auto* button = new QToolButton(bar);
  button->setObjectName(name);
  button->setText(caption);
  button->setToolTip(hint);
  button->setCheckable(checkable);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(button);
  return button;
}

TCEditUpDown* MmEdit(QWidget* parent, const QString& suffix = QStringLiteral(" mm")) {
  auto* edit = new TCEditUpDown(parent);
  // The range starts at -1 because UpdateProperties shows -1 when the selected entities differ,
  // and SetPosition, SetWidth and SetHeight leave the entities alone at that value. Fields that
  // have no mixed state narrow the range after the call.
  edit->setRange(-1, 9999);
  edit->setSuffix(suffix);
  return edit;
}

}  // namespace

// Calls f for each selected entity of type T and passes over those of another kind, so a label
// setting applied to a mixed selection leaves the images as they are. The count is read again at
// each step, so f must not change the selection.
template <class T, class F>
void TFormEditorTestate::ForSelected(F f) {
  for (qsizetype i = 0; i < CustomBand->SelCount(); ++i)
    if (auto* entity = dynamic_cast<T*>(CustomBand->GetSelectItems(i))) f(entity);
}

// The order matters: widgets first, then the band's callback and the panels that draw the band,
// and the signal connections last. The starting values set before the connections therefore reach
// no handler.
TFormEditorTestate::TFormEditorTestate() : CustomBand(std::make_unique<TCustomBand>()) {
  setWindowTitle(QStringLiteral("Editor intestazione e piè di pagina"));
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  auto* bar = new QToolBar(this);
  root->addWidget(bar);
  ToolButtonEtichetta = ToolButton(bar, QStringLiteral("ToolButtonEtichetta"), QStringLiteral("Inserisci testo"),
                                   QStringLiteral("Aggiunge un'etichetta sul pannello"), true);
  ToolButtonImmagine = ToolButton(bar, QStringLiteral("ToolButtonImmagine"), QStringLiteral("Inserisci immagine"),
                                  QStringLiteral("Aggiunge un'immagine sul pannello"), true);
  ToolButtonElimina = ToolButton(bar, QStringLiteral("ToolButtonElimina"), QStringLiteral("Elimina"),
                                 QStringLiteral("Elimina gli oggetti selezionati"));
  ToolButtonSalva = ToolButton(bar, QStringLiteral("ToolButtonSalva"), QStringLiteral("Salva"),
                               QStringLiteral("Salva la configurazione corrente"));
  ToolButtonChiudi = ToolButton(bar, QStringLiteral("ToolButtonChiudi"), QStringLiteral("Chiudi"), QString());
  bar->addSeparator();
  ComboBoxFontName = new QComboBox(bar);
  ComboBoxFontName->setToolTip(QStringLiteral("Tipo di carattere"));
  ComboBoxFontName->addItems(QFontDatabase::families());
  ComboBoxFontName->setCurrentIndex(ComboBoxFontName->findText(QStringLiteral("Arial")));
  bar->addWidget(ComboBoxFontName);
  CComboBoxFontSize = new QComboBox(bar);
  CComboBoxFontSize->setToolTip(QStringLiteral("Dimensione carattere"));
  CComboBoxFontSize->setEditable(true);
  // 0 passes the validator because UpdateProperties writes it for labels of different sizes; the
  // handler below ignores it.
  CComboBoxFontSize->setValidator(new QIntValidator(0, 999, CComboBoxFontSize));
  for (int size : {6, 8, 10, 12, 14, 16, 18, 20, 22, 24}) CComboBoxFontSize->addItem(QString::number(size));
  CComboBoxFontSize->setCurrentText(QStringLiteral("8"));
  bar->addWidget(CComboBoxFontSize);
  ToolButtonBold = ToolButton(bar, QStringLiteral("ToolButtonBold"), QStringLiteral("G"), QStringLiteral("Grassetto"), true);
  ToolButtonItalic = ToolButton(bar, QStringLiteral("ToolButtonItalic"), QStringLiteral("C"), QStringLiteral("Corsivo"), true);
  ToolButtonUnderline =
      ToolButton(bar, QStringLiteral("ToolButtonUnderline"), QStringLiteral("S"), QStringLiteral("Sottolineato"), true);
  ToolButtonLeftJustify = ToolButton(bar, QStringLiteral("ToolButtonLeftJustify"), QStringLiteral("⇤"),
                                     QStringLiteral("Allinea a sinistra"), true);
  ToolButtonCenterJustify = ToolButton(bar, QStringLiteral("ToolButtonCenterJustify"), QStringLiteral("≡"), QString(), true);
  ToolButtonRightJustify = ToolButton(bar, QStringLiteral("ToolButtonRightJustify"), QStringLiteral("⇥"),
                                      QStringLiteral("Allinea a destra"), true);
  ToolButtonFromTop = ToolButton(bar, QStringLiteral("ToolButtonFromTop"), QStringLiteral("↓"),
                                 QStringLiteral("Distanza dall'alto"), true);
  ToolButtonFromBottom = ToolButton(bar, QStringLiteral("ToolButtonFromBottom"), QStringLiteral("↑"),
                                    QStringLiteral("Distanza dal basso"), true);
  ToolButtonFromLeft = ToolButton(bar, QStringLiteral("ToolButtonFromLeft"), QStringLiteral("→"),
                                  QStringLiteral("Distanza da sinistra"), true);
  ToolButtonFromCenter =
      ToolButton(bar, QStringLiteral("ToolButtonFromCenter"), QStringLiteral("↔"), QStringLiteral("Centrato"), true);
  ToolButtonFromRight = ToolButton(bar, QStringLiteral("ToolButtonFromRight"), QStringLiteral("←"),
                                   QStringLiteral("Distanza da destra"), true);

  auto* body = new QHBoxLayout;
  root->addLayout(body, 1);
  auto* inspector = new QWidget(this);
  inspector->setFixedWidth(kInspectorWidth);
  auto* column = new QVBoxLayout(inspector);
  body->addWidget(inspector);

  auto* groupHeader = new QGroupBox(QStringLiteral("Intestazione"), inspector);
  auto* headerForm = new QFormLayout(groupHeader);
  EditName = new QLineEdit(groupHeader);
  CEditHeaderHeight = MmEdit(groupHeader);
  // A header always has one definite height, so the -1 of the other fields is shut out. The upper
  // limit is the long side of an A4 sheet.
  CEditHeaderHeight->setRange(1, 297);
  CEditSnap = MmEdit(groupHeader);
  CEditSnap->setRange(0, 100);
  ComboBoxOrientamento = new QComboBox(groupHeader);
  ComboBoxOrientamento->addItems({QStringLiteral("Verticale"), QStringLiteral("Orizzontale")});
  CComboBoxZoom = new QComboBox(groupHeader);
  CComboBoxZoom->setToolTip(QStringLiteral("Zoom"));
  // The bare number is kept as item data, where ApplyZoom reads it; the visible text carries a
  // percent sign and would not convert to a number.
  for (int zoom : {50, 75, 100, 150, 200, 300}) CComboBoxZoom->addItem(QStringLiteral("%1 %").arg(zoom), zoom);
  CComboBoxZoom->setCurrentIndex(2);
  headerForm->addRow(QStringLiteral("&Nome:"), EditName);
  headerForm->addRow(QStringLiteral("&Altezza:"), CEditHeaderHeight);
  headerForm->addRow(QStringLiteral("&Snap:"), CEditSnap);
  headerForm->addRow(QStringLiteral("Orienta&mento:"), ComboBoxOrientamento);
  headerForm->addRow(QStringLiteral("&Zoom:"), CComboBoxZoom);
  column->addWidget(groupHeader);

  GroupBoxPosizione = new QGroupBox(QStringLiteral("Posizione"), inspector);
  auto* positionForm = new QFormLayout(GroupBoxPosizione);
  CEditLeft = MmEdit(GroupBoxPosizione);
  CEditTop = MmEdit(GroupBoxPosizione);
  LabelLeft = new QLabel(QStringLiteral("Da sinis&tra:"), GroupBoxPosizione);
  LabelTop = new QLabel(QStringLiteral("Dall'alt&o:"), GroupBoxPosizione);
  LabelLeft->setBuddy(CEditLeft);
  LabelTop->setBuddy(CEditTop);
  positionForm->addRow(LabelLeft, CEditLeft);
  positionForm->addRow(LabelTop, CEditTop);
  column->addWidget(GroupBoxPosizione);

  GroupBoxImmagine = new QGroupBox(QStringLiteral("Immagine"), inspector);
  auto* imageForm = new QFormLayout(GroupBoxImmagine);
  CEditWidth = MmEdit(GroupBoxImmagine);
  CEditHeight = MmEdit(GroupBoxImmagine);
  auto* buttonOpen = new QToolButton(GroupBoxImmagine);
  buttonOpen->setObjectName(QStringLiteral("ButtonOpen"));
  buttonOpen->setText(QStringLiteral("Apr&i..."));
  CheckBoxAdjust = new QCheckBox(QStringLiteral("A&datta"), GroupBoxImmagine);
  CheckBoxImage = new QCheckBox(QStringLiteral("Usa immagine &ditta corrente"), GroupBoxImmagine);
  imageForm->addRow(QStringLiteral("Larghe&zza:"), CEditWidth);
  imageForm->addRow(QStringLiteral("Alt&ezza:"), CEditHeight);
  imageForm->addRow(buttonOpen, CheckBoxAdjust);
  imageForm->addRow(CheckBoxImage);
  column->addWidget(GroupBoxImmagine);

  GroupBoxTesto = new QGroupBox(QStringLiteral("Testo"), inspector);
  auto* textForm = new QFormLayout(GroupBoxTesto);
  auto* buttonFont = new QToolButton(GroupBoxTesto);
  buttonFont->setObjectName(QStringLiteral("SpeedButtonFont"));
  buttonFont->setText(QStringLiteral("..."));
  SEditText = new TSEdit(GroupBoxTesto);
  CheckBoxAutoSize = new QCheckBox(QStringLiteral("Larghe&zza automatica"), GroupBoxTesto);
  CEditTextWidth = MmEdit(GroupBoxTesto);
  textForm->addRow(QStringLiteral("&Carattere:"), buttonFont);
  textForm->addRow(QStringLiteral("Tes&to:"), SEditText);
  textForm->addRow(CheckBoxAutoSize);
  textForm->addRow(QStringLiteral("Larghe&zza:"), CEditTextWidth);
  column->addWidget(GroupBoxTesto);
  column->addStretch(1);

  FScrollBox = new QScrollArea(this);
  // Made without a parent, because setWidget hands it over to the scroll area, which then deletes
  // it.
  FScrollContent = new QWidget;
  FScrollContent->setStyleSheet(QStringLiteral("background: white"));
  FScrollBox->setWidget(FScrollContent);
  body->addWidget(FScrollBox, 1);
  StatusText = new QLabel(this);
  root->addWidget(StatusText);

  // The tags: the header tags and the project's user tags.
  PopupMenuTags = new QMenu(this);
  // The tag list is shared by the whole program and outlives this window, so the callback, which
  // holds this form, has to be taken back in the destructor.
  GlobalHeaderTags().MenuItemClick = [this](int index) { InsertTag(index); };
  GlobalHeaderTags().AddMenuList(PopupMenuTags);
  SEditText->OnEClick = [this](TSEdit* edit) { PopupMenuTags->popup(edit->mapToGlobal(edit->rect().bottomLeft())); };

  // Selecting on the strip ends up here, which is how the inspector follows the selection. While
  // FOpening is set a selection change does not count as an edit.
  CustomBand->OnSelChanged = [this](TCustomBand&) {
    UpdateProperties();
    if (!FOpening) FModified = true;
  };
  FPanelRulerLeft = new TPreviewPanel(FScrollContent);
  FPanelRulerLeft->SetShowGrid(false);
  FPanelRulerLeft->ShowRuler = true;
  FPanelRulerLeft->AxisRuler = TAxis::axHorizontal;
  FPanelRulerLeft->SetCustomBand(CustomBand.get());
  // The left ruler starts at the top of the content, one ruler width above the strip, and is given
  // that width in millimetres as its offset.
  FPanelRulerLeft->SetOffSet(int(kRulerMm));
  FPanelRulerTop = new TPreviewPanel(FScrollContent);
  FPanelRulerTop->SetShowGrid(false);
  FPanelRulerTop->ShowRuler = true;
  FPanelRulerTop->AxisRuler = TAxis::axVertical;
  FPanelRulerTop->SetCustomBand(CustomBand.get());
  FPreviewPanel = new TPreviewPanel(FScrollContent);
  FPreviewPanel->SetCustomBand(CustomBand.get());
  // The Delete key reaches eventFilter only while the strip has the focus, so a click must be able
  // to give it.
  FPreviewPanel->setFocusPolicy(Qt::ClickFocus);
  FPreviewPanel->installEventFilter(this);
  FShapeHandle = new QWidget(FScrollContent);
  FShapeHandle->setObjectName(QStringLiteral("ShapeDrag"));
  FShapeHandle->setStyleSheet(QStringLiteral("background: #808080"));
  FShapeHandle->setCursor(Qt::SizeVerCursor);
  FShapeHandle->installEventFilter(this);

  CEditHeaderHeight->setValue(CustomBand->Height());
  CEditSnap->setValue(1);
  FPreviewPanel->SetSnap(1);
  // Wide enough for the inspector and the full sheet width at the starting zoom, with 40 pixels to
  // spare; the next line makes that the smallest width too.
  resize(kInspectorWidth + FPreviewPanel->Mm2Pixel(CustomBand->SheetWidth()) + 40, 520);
  setMinimumWidth(width());

  // Inserting.
  connect(ToolButtonEtichetta, &QToolButton::toggled, this, [this](bool down) {
    if (!down) return;
    ToolButtonImmagine->setChecked(false);
    GroupBoxTesto->show();
    GroupBoxImmagine->hide();
    StatusText->setText(QStringLiteral("Fare click sulla griglia per inserire un'etichetta."));
  });
  connect(ToolButtonImmagine, &QToolButton::toggled, this, [this](bool down) {
    if (!down) return;
    ToolButtonEtichetta->setChecked(false);
    GroupBoxImmagine->show();
    GroupBoxTesto->hide();
    StatusText->setText(QStringLiteral("Fare click sulla griglia per inserire un'immagine."));
  });
  connect(ToolButtonElimina, &QToolButton::clicked, this, [this] { Clear(); });
  connect(ToolButtonSalva, &QToolButton::clicked, this, [this] { Save(); });
  connect(ToolButtonChiudi, &QToolButton::clicked, this, [this] { close(); });
  connect(buttonOpen, &QToolButton::clicked, this, [this] {
    // LoadPictureInto writes to each selected image, so the button works only when exactly one
    // entity is selected.
    if (CustomBand->SelCount() != 1) return;
    const QString file = ChoosePicture();
    if (!file.isEmpty()) LoadPictureInto(file, true);
  });

  // Editing: nothing while the inspector is being filled.
  const auto guarded = [this](auto f) {
    return [this, f](auto&&... args) {
      if (UpdatingControls) return;
      f(args...);
    };
  };
  connect(CEditHeaderHeight, &QDoubleSpinBox::valueChanged, this, [this](double v) {
    if (!UpdatingControls) SetHeaderHeight(v);
  });
  // Each field passes -1 for the other axis, which SetPosition takes as leave it alone.
  connect(CEditLeft, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) { SetPosition(v, -1); }));
  connect(CEditTop, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) { SetPosition(-1, v); }));
  // The width is stored first, since ApplyRatio(true) works out the height from the image's stored
  // width. The height field below does the same in the other direction.
  connect(CEditWidth, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) {
            SetWidth(v);
            if (CheckBoxAdjust->isChecked()) ApplyRatio(true);
            Changed();
          }));
  connect(CEditHeight, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) {
            SetHeight(v);
            if (CheckBoxAdjust->isChecked()) ApplyRatio(false);
            Changed();
          }));
  connect(CEditTextWidth, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) {
            ForSelected<TCBLabel>([v](TCBLabel* l) { l->Width = v; });
            FPreviewPanel->RenderEntities();
          }));
  connect(CEditSnap, &QDoubleSpinBox::valueChanged, this, guarded([this](double v) {
            // The snap step is a whole number, so the fraction is dropped: 2.75 gives 2.
            FPreviewPanel->SetSnap(int(std::trunc(v)));
            FPreviewPanel->update();
            Changed();
          }));
  connect(CComboBoxZoom, &QComboBox::currentIndexChanged, this, guarded([this](int) {
            ApplyZoom();
            Changed();
          }));
  connect(ComboBoxOrientamento, &QComboBox::currentIndexChanged, this, guarded([this](int index) {
            // The list order fixes the meaning: index 0 is portrait, index 1 landscape. ApplyZoom
            // follows because the sheet's width and the rulers change with the orientation.
            CustomBand->SetOrientation(index == 1 ? TOrientation::orLandscape : TOrientation::orPortrait);
            ApplyZoom();
            Changed();
          }));
  connect(EditName, &QLineEdit::textEdited, this, guarded([this](const QString&) { Changed(); }));
  connect(SEditText, &QLineEdit::textChanged, this, guarded([this](const QString& text) { SetText(text); }));
  connect(ComboBoxFontName, &QComboBox::currentTextChanged, this, guarded([this](const QString& name) {
            ForSelected<TCBLabel>([&name](TCBLabel* l) { l->Font.Name = name; });
            FPreviewPanel->RenderEntities();
            Changed();
          }));
  // The box is editable, so this runs at each keystroke. An empty or half-typed entry, and the 0
  // that stands for mixed sizes, must leave the labels unchanged.
  connect(CComboBoxFontSize, &QComboBox::currentTextChanged, this, guarded([this](const QString& size) {
            bool ok = false;
            const int value = size.toInt(&ok);
            if (!ok || value <= 0) return;
            ForSelected<TCBLabel>([value](TCBLabel* l) { l->Font.Size = value; });
            FPreviewPanel->RenderEntities();
            Changed();
          }));
  // The three styles are independent switches, so toggled is enough; the argument is the bit
  // number, not the mask. The justify and anchor buttons use clicked instead, since there one
  // choice replaces another.
  connect(ToolButtonBold, &QToolButton::toggled, this, guarded([this](bool on) { SetFontStyle(0, on); }));
  connect(ToolButtonItalic, &QToolButton::toggled, this, guarded([this](bool on) { SetFontStyle(1, on); }));
  connect(ToolButtonUnderline, &QToolButton::toggled, this, guarded([this](bool on) { SetFontStyle(2, on); }));
  connect(ToolButtonLeftJustify, &QToolButton::clicked, this, guarded([this](bool) { SetAlignment(TAlignment::taLeftJustify); }));
  connect(ToolButtonRightJustify, &QToolButton::clicked, this,
          guarded([this](bool) { SetAlignment(TAlignment::taRightJustify); }));
  connect(ToolButtonCenterJustify, &QToolButton::clicked, this, guarded([this](bool) { SetAlignment(TAlignment::taCenter); }));
  connect(ToolButtonFromTop, &QToolButton::clicked, this, guarded([this](bool) { SetAnchors(false); }));
  connect(ToolButtonFromBottom, &QToolButton::clicked, this, guarded([this](bool) { SetAnchors(true); }));
  connect(ToolButtonFromLeft, &QToolButton::clicked, this, guarded([this](bool) { SetAnchorsLR(TAnchorsLR::akLeft); }));
  connect(ToolButtonFromCenter, &QToolButton::clicked, this, guarded([this](bool) { SetAnchorsLR(TAnchorsLR::akCenter); }));
  connect(ToolButtonFromRight, &QToolButton::clicked, this, guarded([this](bool) { SetAnchorsLR(TAnchorsLR::akRight); }));
  connect(buttonFont, &QToolButton::clicked, this, [this] {
    // With several labels selected the last one gives the dialog its starting name and size, and
    // the font chosen then goes to all of them.
    TBandFont current;
    ForSelected<TCBLabel>([&current](TCBLabel* l) { current = l->Font; });
    QFont font(current.Name, current.Size);
    if (qn::ChooseFont(font, this)) {
      ForSelected<TCBLabel>([&font](TCBLabel* l) {
        l->Font.Name = font.family();
        // QFont reports -1 points for a font sized in pixels; the lower limit keeps the label at a
        // valid size.
        l->Font.Size = std::max(1, font.pointSize());
        // The style is a sum of bits, 1 bold, 2 italic, 4 underline and 8 strikeout, so bold and
        // underlined gives 5. SetFontStyle and UpdateProperties use the same values.
        l->Font.Style = (font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0) |
                        (font.strikeOut() ? 8 : 0);
      });
      FPreviewPanel->RenderEntities();
    }
    FModified = true;
  });
  connect(CheckBoxAutoSize, &QCheckBox::clicked, this, guarded([this](bool on) {
            ForSelected<TCBLabel>([on](TCBLabel* l) { l->AutoSize = on; });
            // An automatic width leaves nothing to type, so the width field is open only while the
            // box is off.
            CEditTextWidth->setEnabled(!on);
            FPreviewPanel->RenderEntities();
            Changed();
          }));
  connect(CheckBoxAdjust, &QCheckBox::clicked, this, guarded([this](bool on) {
            ApplyRatio(true);
            ForSelected<TCBImage>([on](TCBImage* i) { i->ImageAdjust = on; });
            Changed();
          }));
  connect(CheckBoxImage, &QCheckBox::clicked, this, guarded([this](bool on) {
            // Ticking the box copies the logo of the project's firm into the image at once; when
            // the logo file does not exist the present picture stays. Clearing the box only drops
            // the flag and keeps the picture.
            if (on) {
              RDatiDitta ditta;
              LoadFirm(ditta, FProjectFileName);
              if (QFileInfo::exists(ditta.Logo)) LoadPictureInto(ditta.Logo, true);
            }
            ForSelected<TCBImage>([on](TCBImage* i) { i->UseCurrentFirmImage = on; });
            Changed();
          }));

  ApplyZoom();
  UpdateProperties();
  FModified = false;
  // Stays set until OpenHeader has finished, so that selection changes during loading do not mark
  // the header as modified.
  FOpening = true;
}

// The callback holds a pointer to this form; left in place, a later menu click would call into a
// destroyed object.
TFormEditorTestate::~TFormEditorTestate() { GlobalHeaderTags().MenuItemClick = nullptr; }

// Marks the header as unsaved and repaints the strip. It does not lay out the entities again, so a
// handler that changes their font, anchors or alignment calls RenderEntities first.
void TFormEditorTestate::Changed() {
  FModified = true;
  FPreviewPanel->update();
}

// Reads the user tags, adds the project's values when a project is given, and puts them in the
// shared tag list and in a submenu. Each call that finds tags adds another submenu, so it belongs
// to the opening of a form, which happens once in EditHeaderTemplate.
void TFormEditorTestate::LoadUserTags() {
  DatiUtente = std::make_unique<TDatiUtente>(false, true);
  DatiUtente->LoadTags();
  if (!FProjectFileName.isEmpty()) DatiUtente->LoadFromDat(FProjectFileName, QString());
  THeaderTags& tags = GlobalHeaderTags();
  tags.LoadDatiUtente(*DatiUtente);
  const qsizetype n = DatiUtente->Count();
  if (n == 0) return;
  QMenu* menu = PopupMenuTags->addMenu(QStringLiteral("Dati utente"));
  menu->setObjectName(QStringLiteral("Utente"));
  for (qsizetype i = 0; i < n; ++i) {
    // The user tags are taken to be the last n of the shared list. With 20 tags in all and 3 of
    // them from the user, the items get 17, 18 and 19, the indexes InsertTag passes to GetTag.
    const int number = int(i + tags.TagListCount() - n);
    QAction* item = menu->addAction(DatiUtente->Tag(i)->Prompt);
    item->setData(number);
    connect(item, &QAction::triggered, this, [this, number] { InsertTag(number); });
  }
}

// Loads the band from its file and copies its settings into the inspector. The project name is
// stored before LoadUserTags, which reads it. With readOnly only the name field is locked, and
// Save then writes to the given file without renaming.
bool TFormEditorTestate::OpenHeader(const QString& name, const QString& fileName, const QString& projectName,
                                    bool readOnly, TOpenedAs openedAs) {
  FOpenedAs = openedAs;
  FFileName = fileName;
  FProjectFileName = projectName;
  LoadUserTags();
  // A file that does not exist is not a failure: the band keeps its defaults and the header starts
  // out empty. Only an existing file that cannot be loaded gives false.
  if (QFileInfo::exists(fileName) && !CustomBand->LoadFromFile(fileName)) return false;
  FOpening = true;
  EditName->setText(name);
  EditName->setEnabled(!readOnly);
  CustomBand->ProjectFile = projectName;
  // Filling these fields would otherwise run their handlers, which change the band and mark it as
  // modified.
  UpdatingControls = true;
  CEditHeaderHeight->setValue(CustomBand->Height());
  CEditSnap->setValue(CustomBand->Snap);
  ComboBoxOrientamento->setCurrentIndex(CustomBand->Orientation() == TOrientation::orLandscape ? 1 : 0);
  UpdatingControls = false;
  FPreviewPanel->SetSnap(CustomBand->Snap);
  ApplyZoom();
  FOpening = false;
  FModified = false;
  return true;
}

// Lays out the rulers, the strip and the drag handle for the present zoom, orientation and height,
// then draws the band. It has to run after a change to any of the three, since the panels have
// fixed sizes.
void TFormEditorTestate::ApplyZoom() {
  const int zoom = CComboBoxZoom->currentData().toInt();
  // With no current item the data converts to 0, and a zoom of 0 would shrink the whole layout to
  // nothing.
  if (zoom <= 0) return;
  // Set before the first Mm2Pixel call, because the sizes below are meant to be those of the new
  // zoom.
  CustomBand->Zoom = zoom;
  const bool landscape = CustomBand->Orientation() == TOrientation::orLandscape;
  TPreviewPanel* strip = FPreviewPanel;
  const int ruler = strip->Mm2Pixel(kRulerMm);
  // The rulers run along a whole A4 sheet, 210 by 297 mm, swapped for landscape, while the strip
  // is as wide as the sheet but only as high as the header.
  FPanelRulerLeft->setFixedSize(ruler, strip->Mm2Pixel(landscape ? 210 : 297));
  FPanelRulerLeft->move(0, 0);
  FPanelRulerTop->setFixedSize(strip->Mm2Pixel(landscape ? 297 : 210), ruler);
  FPanelRulerTop->move(ruler, 0);
  strip->setFixedSize(FPanelRulerTop->width(), strip->Mm2Pixel(CustomBand->Height()));
  strip->move(ruler, ruler);
  // The handle is a bar 4 pixels high right under the strip. With a ruler of 38 pixels and a strip
  // of 150 it starts at 188, and the content ends at 192.
  FShapeHandle->setGeometry(ruler, ruler + strip->height(), strip->width(), 4);
  FScrollContent->setFixedSize(ruler + FPanelRulerTop->width(), ruler + strip->height() + 4);
  // Errors while drawing leave the strip as it is.
  try {
    RenderBand(*CustomBand, *strip);
  } catch (...) {
  }
  FPanelRulerLeft->update();
  FPanelRulerTop->update();
}

// Reached from the height field, and so also from dragging the handle, which sets that field.
void TFormEditorTestate::SetHeaderHeight(double height) {
  // Bottom-anchored entities keep their place on the strip.
  for (qsizetype i = 0; i < CustomBand->Count(); ++i) {
    TCBEntity* entity = CustomBand->Items(i);
    if (!entity->Anchors) continue;
    // For a bottom-anchored entity Top is the distance from the lower edge. One drawn 10 mm from
    // the top gets 30 in a header of 40 mm and 50 in one of 60 mm, so it stays where it is drawn.
    // This is done while the controls still stand where the old height put them.
    if (TEntityControl* control = FPreviewPanel->ControlOf(entity)) entity->Top = height - control->ControlTop();
  }
  CustomBand->SetHeight(height);
  ApplyZoom();
  if (!UpdatingControls) FModified = true;
}

// Shows the selection in the inspector and toolbar. It reads the values of all selected entities,
// notes where they differ, and then sets the fields, the pressed buttons and the captions. It
// changes no entity; callers run it after each change that affects which buttons should be down.
void TFormEditorTestate::UpdateProperties() {
  // Set for the whole method, because setting a field emits the same signal as typing in it. Every
  // way out must clear it, or the inspector would stop responding.
  UpdatingControls = true;
  const qsizetype count = CustomBand->SelCount();
  GroupBoxPosizione->setEnabled(count > 0);
  GroupBoxImmagine->setEnabled(count > 0);
  GroupBoxTesto->setEnabled(count > 0);
  ToolButtonElimina->setEnabled(count > 0);
  CEditHeaderHeight->setValue(CustomBand->Height());
  CEditSnap->setValue(FPreviewPanel->Snap());
  ComboBoxOrientamento->setCurrentIndex(CustomBand->Orientation() == TOrientation::orLandscape ? 1 : 0);
  CheckBoxAdjust->setEnabled(count == 1);
  CheckBoxImage->setEnabled(count == 1);
  if (count > 0) {
    // In a mixed selection the last entity decides whether the image group or the text group is
    // visible. With nothing selected both keep their state and are just disabled.
    const bool image = dynamic_cast<TCBImage*>(CustomBand->GetSelectItems(count - 1)) != nullptr;
    GroupBoxImmagine->setVisible(image);
    GroupBoxTesto->setVisible(!image);
  }
  // The first selected entity gives each value; one that differs makes it mixed.
  struct Value {
    double v = -1;
    bool set = false, mixed = false;
    // Lefts of 10, 10 and 25 set v to 10 and then mixed to true, so Shown gives -1. The comparison
    // is exact, so even a tiny difference counts as mixed.
    void Take(double x) {
      if (!set) v = x, set = true;
      else if (v != x) mixed = true;
    }
    double Shown() const { return mixed || !set ? -1 : v; }
  } left, top, width, height, alignment, anchors, anchorsLR, bold, italic, underline, size, autoSize;
  QString text, fontName;
  bool textMixed = false, fontMixed = false, firstLabel = true;
  for (qsizetype i = 0; i < count; ++i) {
    TCBEntity* e = CustomBand->GetSelectItems(i);
    left.Take(e->Left);
    top.Take(e->Top);
    width.Take(e->Width);
    height.Take(e->Height);
    alignment.Take(int(e->Alignment));
    anchors.Take(e->Anchors ? 1 : 0);
    anchorsLR.Take(int(e->AnchorsLR));
    // Text and font values are gathered from labels alone; an image in the selection does not make
    // them mixed.
    if (auto* l = dynamic_cast<TCBLabel*>(e)) {
      if (firstLabel) text = l->Text, fontName = l->Font.Name, firstLabel = false;
      textMixed |= l->Text != text;
      fontMixed |= l->Font.Name != fontName;
      bold.Take(l->Font.Style & 1);
      italic.Take(l->Font.Style & 2);
      underline.Take(l->Font.Style & 4);
      size.Take(l->Font.Size);
      autoSize.Take(l->AutoSize);
    }
  }
  // The two image options are shown for a single image only, matching the boxes, which are
  // disabled for any other number of entities.
  if (count == 1)
    if (auto* i = dynamic_cast<TCBImage*>(CustomBand->GetSelectItems(0))) {
      CheckBoxImage->setChecked(i->UseCurrentFirmImage);
      CheckBoxAdjust->setChecked(i->ImageAdjust);
    }
  // A button is down only when all selected entities agree on its value; with a mixed or empty
  // selection the whole group is up.
  const auto press = [](QToolButton* b, const Value& v, double on) { b->setChecked(!v.mixed && v.set && v.v == on); };
  press(ToolButtonLeftJustify, alignment, int(TAlignment::taLeftJustify));
  press(ToolButtonRightJustify, alignment, int(TAlignment::taRightJustify));
  press(ToolButtonCenterJustify, alignment, int(TAlignment::taCenter));
  press(ToolButtonFromTop, anchors, 0);
  press(ToolButtonFromBottom, anchors, 1);
  press(ToolButtonFromLeft, anchorsLR, int(TAnchorsLR::akLeft));
  press(ToolButtonFromCenter, anchorsLR, int(TAnchorsLR::akCenter));
  press(ToolButtonFromRight, anchorsLR, int(TAnchorsLR::akRight));
  press(ToolButtonBold, bold, 1);
  // Compared with 2 and 4 rather than 1, because the values taken above are the masked bits
  // themselves.
  press(ToolButtonItalic, italic, 2);
  press(ToolButtonUnderline, underline, 4);
  ComboBoxFontName->setCurrentText(fontMixed ? QString() : fontName);
  // 0 stands for labels of different sizes and 8 is shown when no label is selected.
  CComboBoxFontSize->setCurrentText(QString::number(size.mixed ? 0 : (size.set ? int(size.v) : 8)));
  SEditText->setText(textMixed ? QString() : text);
  CEditLeft->setValue(left.Shown());
  CEditTop->setValue(top.Shown());
  CEditWidth->setValue(width.Shown());
  CEditHeight->setValue(height.Shown());
  CEditTextWidth->setValue(width.Shown());
  // Only several labels can disagree, so the third state is offered only for a selection of more
  // than one.
  CheckBoxAutoSize->setTristate(count > 1);
  CheckBoxAutoSize->setCheckState(autoSize.mixed ? Qt::PartiallyChecked
                                  : autoSize.set && autoSize.v ? Qt::Checked
                                                               : Qt::Unchecked);
  const bool fromRight = !anchorsLR.mixed && anchorsLR.v == int(TAnchorsLR::akRight);
  LabelLeft->setText(fromRight ? QStringLiteral("Da &destra:") : QStringLiteral("Da sinis&tra:"));
  // A centred entity gets its place from the sheet, so its distance can be seen but not typed.
  CEditLeft->setReadOnly(!anchorsLR.mixed && anchorsLR.v == int(TAnchorsLR::akCenter));
  LabelTop->setText(!anchors.mixed && anchors.v == 1 ? QStringLiteral("Dal &basso:") : QStringLiteral("Dall'alt&o:"));
  // During a drag on the strip the width field keeps the state it had, although the selection is
  // shown again.
  if (!FPreviewPanel->Dragging) CEditTextWidth->setEnabled(CheckBoxAutoSize->checkState() == Qt::Unchecked);
  UpdatingControls = false;
}

void TFormEditorTestate::Clear() {
  // Goes from the end to the start because deleting an item moves the later ones down. Going
  // forwards, removing item 1 would bring item 2 to index 1, and the loop would step over it.
  for (qsizetype i = CustomBand->Count() - 1; i >= 0; --i)
    if (CustomBand->Items(i)->Selected()) {
      CustomBand->Delete(i);
      FModified = true;
    }
  FPreviewPanel->RenderEntities();
  // The deleted entities may have been the whole selection, so the inspector is filled again and
  // its groups disabled when nothing is left.
  UpdateProperties();
  FPreviewPanel->update();
}

// Receives each change of the text field, typed or inserted by InsertTag, and writes the whole
// text to all selected labels.
void TFormEditorTestate::SetText(const QString& text) {
  ForSelected<TCBLabel>([&text](TCBLabel* l) { l->Text = text; });
  FPreviewPanel->RenderEntities();
  FModified = true;
}

// A coordinate of -1 means no change, so (25, -1) moves the selection to 25 across and keeps each
// entity's own height. Left and Top count from the edge the entity is anchored to, and so does the
// number typed.
void TFormEditorTestate::SetPosition(double x, double y) {
  for (qsizetype i = 0; i < CustomBand->SelCount(); ++i) {
    TCBEntity* e = CustomBand->GetSelectItems(i);
    if (x > -1) e->Left = x;
    if (y > -1) e->Top = y;
    if (TEntityControl* control = FPreviewPanel->ControlOf(e)) control->UpdateControl();
  }
  FModified = true;
}

void TFormEditorTestate::SetWidth(double w) {
  // Sizes up to 1 mm are ignored, which also covers the -1 of a mixed selection. Only images are
  // resized here; labels take their width from the text group's own field.
  if (w <= 1) return;
  ForSelected<TCBImage>([this, w](TCBImage* i) {
    i->Width = w;
    if (TEntityControl* control = FPreviewPanel->ControlOf(i)) control->UpdateControl();
  });
}

void TFormEditorTestate::SetHeight(double h) {
  if (h <= 1) return;
  ForSelected<TCBImage>([this, h](TCBImage* i) {
    i->Height = h;
    if (TEntityControl* control = FPreviewPanel->ControlOf(i)) control->UpdateControl();
  });
}

// Restores the picture's proportions by working out one side from the other. A picture of 400 by
// 200 pixels has the ratio 0.5: a width of 30 gives a height of 15, and a height of 15 gives back
// 30. Results are cut to whole millimetres, so 50 wide at 300 by 100 gives 16.
void TFormEditorTestate::ApplyRatio(bool fromWidth) {
  ForSelected<TCBImage>([this, fromWidth](TCBImage* i) {
    QImage picture;
    // The return leaves only this image: one whose data cannot be decoded keeps its size, and the
    // others are still adjusted. The width test also prevents a division by zero.
    if (!picture.loadFromData(i->Picture.Data) || picture.width() == 0) return;
    const double ratio = double(picture.height()) / picture.width();
    if (fromWidth) i->Height = std::trunc(i->Width * ratio);
    else if (ratio > 0) i->Width = std::trunc(i->Height / ratio);
    if (TEntityControl* control = FPreviewPanel->ControlOf(i)) control->UpdateControl();
  });
}

void TFormEditorTestate::SetAnchors(bool fromBottom) {
  for (qsizetype i = 0; i < CustomBand->SelCount(); ++i) CustomBand->GetSelectItems(i)->Anchors = fromBottom ? 1 : 0;
  FPreviewPanel->RenderEntities();
  // A click on a checkable button flips that button alone. Filling the toolbar from the entities
  // releases the other choice, and presses the button again if it was already the one in force.
  // SetAnchorsLR and SetAlignment rely on the same step.
  UpdateProperties();
  Changed();
}

void TFormEditorTestate::SetAnchorsLR(TAnchorsLR anchors) {
  for (qsizetype i = 0; i < CustomBand->SelCount(); ++i) CustomBand->GetSelectItems(i)->AnchorsLR = anchors;
  FPreviewPanel->RenderEntities();
  UpdateProperties();
  Changed();
}

void TFormEditorTestate::SetAlignment(TAlignment alignment) {
  for (qsizetype i = 0; i < CustomBand->SelCount(); ++i) CustomBand->GetSelectItems(i)->Alignment = alignment;
  FPreviewPanel->RenderEntities();
  UpdateProperties();
  Changed();
}

void TFormEditorTestate::SetFontStyle(int bit, bool on) {
  // Sets or clears one bit and keeps the rest. Switching italic, bit 1, off in a style of 3 leaves
  // 1, which is bold alone.
  ForSelected<TCBLabel>([bit, on](TCBLabel* l) { l->Font.Style = on ? l->Font.Style | (1 << bit) : l->Font.Style & ~(1 << bit); });
  FPreviewPanel->RenderEntities();
  Changed();
}

void TFormEditorTestate::InsertTag(int tagIndex) {
  // The tag goes in at the cursor, replacing any marked text. The labels are not touched here: the
  // field's textChanged signal passes the new text to SetText.
  SEditText->insert(GlobalHeaderTags().GetTag(tagIndex));
}

// Returns an empty string when the user cancels. The dialog starts in the folder of the last
// picture chosen in this window, or in the projects folder the first time.
QString TFormEditorTestate::ChoosePicture() {
  TQnDialogRequest request;
  // Zeroed as a whole, so that the fields not filled below hold no leftover values.
  std::memset(&request, 0, sizeof request);
  request.Owner = Handle();
  CopyToBuffer(request.InitialDir, QN_DIALOG_TEXT, PreviousImagePath.isEmpty() ? Paths().ProjectsDir : PreviousImagePath);
  CopyToBuffer(request.DefaultExt, QN_DIALOG_TEXT, QStringLiteral("jpg"));
  CopyToBuffer(request.Filter, QN_DIALOG_TEXT,
               QStringLiteral("File immagine (*.bmp, *.jpg, *.png)|*.jpg;*.jpeg;*.bmp;*.png"));
  request.FilterIndex = 1;
  if (CommonOpenDialog(request) != 1) return QString();
  const QString file = BufferText(request.FileName, QN_DIALOG_TEXT);
  PreviousImagePath = QFileInfo(file).absolutePath();
  return file;
}

// Reads the file once and gives the same bytes to each selected image. A file that cannot be
// opened changes nothing. The bytes stay in their encoded form; ApplyRatio decodes them when it
// needs the pixel size.
void TFormEditorTestate::LoadPictureInto(const QString& file, bool onlySelected) {
  QFile picture(file);
  if (!picture.open(QIODevice::ReadOnly)) return;
  const QByteArray data = picture.readAll();
  ForSelected<TCBImage>([&data](TCBImage* i) { i->Picture.LoadFromData(data); });
  FPreviewPanel->RenderEntities();
}

// Handles a press on the strip according to the armed button: makes a label, makes an image, or,
// with neither button down, clears the selection. After inserting, the button is released, so each
// new entity needs its own click on the toolbar.
void TFormEditorTestate::StripClicked(QPoint point) {
  if (ToolButtonEtichetta->isChecked()) {
    auto* label = CustomBand->New<TCBLabel>();
    // A label is moved to the nearest point of the snap grid as PointInGrid gives it; an image
    // below is placed exactly where the click fell.
    const QPoint snapped = FPreviewPanel->PointInGrid(point);
    label->Left = FPreviewPanel->Pixel2MM(snapped.x());
    label->Top = FPreviewPanel->Pixel2MM(snapped.y());
    // Left was measured from the strip's left edge, so the anchor must be the left one for the
    // entity to appear under the mouse.
    label->AnchorsLR = TAnchorsLR::akLeft;
    label->Text = QStringLiteral("Testo");
    // The font box has no current entry when Arial is not installed and nothing else was picked;
    // the label then keeps its own default font.
    label->Font.Name = ComboBoxFontName->currentText().isEmpty() ? label->Font.Name : ComboBoxFontName->currentText();
    ToolButtonEtichetta->setChecked(false);
    RenderBand(*CustomBand, *FPreviewPanel);
    CustomBand->Select(label, true);
    FModified = true;
  } else if (ToolButtonImmagine->isChecked()) {
    auto* image = CustomBand->New<TCBImage>();
    image->Left = FPreviewPanel->Pixel2MM(point.x());
    image->Top = FPreviewPanel->Pixel2MM(point.y());
    // A square of 30 mm to start with, until the size is typed or fitted to the picture's
    // proportions.
    image->Width = image->Height = 30;
    image->AnchorsLR = TAnchorsLR::akLeft;
    RenderBand(*CustomBand, *FPreviewPanel);
    // The image must be selected before the picture is loaded, because LoadPictureInto reaches
    // selected images only.
    CustomBand->Select(image, true);
    const QString file = ChoosePicture();
    if (!file.isEmpty()) {
      LoadPictureInto(file, true);
    } else {
      // No file chosen: the built-in picture, so that the new entity shows where it is.
      image->Picture = TCBImage::NoLogo();
      FPreviewPanel->RenderEntities();
    }
    ToolButtonImmagine->setChecked(false);
    FModified = true;
  } else {
    CustomBand->SelectAll(false);
    UpdateProperties();
  }
  StatusText->clear();
  FPreviewPanel->update();
}

// Watches two widgets for the form: the strip, for clicks and the Delete key, and the bar under
// it, for dragging the header's height. Everything else goes to the base class.
bool TFormEditorTestate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPreviewPanel) {
    if (event->type() == QEvent::MouseButtonPress) {
      StripClicked(static_cast<QMouseEvent*>(event)->position().toPoint());
      // False lets the panel handle the same press as well.
      return false;
    }
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
      Clear();
      return true;
    }
  }
  // The cast lets only mouse events through, which makes the static_cast below valid; paint and
  // hover-enter events of the bar fall through to the base class.
  if (watched == FShapeHandle && dynamic_cast<QMouseEvent*>(event)) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
      ShapeDrag = true;
      FShapeDragY = int(mouse->globalPosition().y());
      return true;
    }
    if (event->type() == QEvent::MouseMove && ShapeDrag) {
      // Measured in screen coordinates, because the bar moves along with the new height and
      // positions relative to it would shift during the drag. FShapeDragY is renewed at each move,
      // so dy is only the last step: from 500 to 512 makes a strip of 150 pixels 162 high.
      const int dy = int(mouse->globalPosition().y()) - FShapeDragY;
      const int newHeight = std::max(1, FPreviewPanel->height() + dy);
      FShapeDragY = int(mouse->globalPosition().y());
      // Goes through the height field instead of calling SetHeaderHeight, so the field shows the
      // value and its range of 1 to 297 mm limits the drag.
      CEditHeaderHeight->setValue(FPreviewPanel->Pixel2MM(newHeight));
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      ShapeDrag = false;
      return true;
    }
  }
  return TQnDlgForm::eventFilter(watched, event);
}

// Checks the name, works out the target file and writes the band. False means that nothing was
// written and the user has been told why; closeEvent relies on that to keep the window open.
bool TFormEditorTestate::Save() {
  const QString name = EditName->text().trimmed();
  if (name.isEmpty()) {
    AppMessageBox(QStringLiteral("Inserire un nome per la configurazione corrente."), win::MB_ICONINFORMATION, Handle());
    EditName->setFocus();
    return false;
  }
  THeaderInfo current;
  current.FileName = FFileName;
  const QString folder = QFileInfo(FFileName).absolutePath();
  QDir().mkpath(folder);
  QString target = FFileName;
  // A locked name field means the header has to stay in its file, so the name check and the
  // building of a new path are left out.
  if (EditName->isEnabled()) {
    if (!CheckFileNameChars(name, true, Handle())) {
      EditName->setFocus();
      return false;
    }
    // The new file stays in the folder of the old one, and only the name part comes from the
    // field.
    target = folder + QLatin1Char('/') + name + current.Ext();
    // Absolute paths are compared, so a different way of writing the same path does not count as a
    // new name.
    const bool renamed = QFileInfo(target).absoluteFilePath() != QFileInfo(FFileName).absoluteFilePath();
    // A header opened for editing may overwrite its own file; a new header or a changed name must
    // not replace a file that is already there.
    if ((FOpenedAs == TOpenedAs::toNew || renamed) && QFileInfo::exists(target)) {
      AppMessageBox(QStringLiteral("Il modello %1 esiste già. Inserire un altro nome.").arg(target),
                    win::MB_ICONWARNING, Handle());
      return false;
    }
  }
  // Written whole beside the target and renamed over it: a failed write keeps the old file.
  if (!CustomBand->SaveToFile(target)) {
    AppMessageBox(QStringLiteral("Impossibile salvare il file \"%1\".").arg(target), win::MB_ICONWARNING, Handle());
    return false;
  }
  if (FOpenedAs == TOpenedAs::toEdit && target != FFileName) QFile::remove(FFileName);
  // From here on the form works on the file just written, so a later save compares the name with
  // this one.
  FFileName = target;
  FModified = false;
  return true;
}

void TFormEditorTestate::closeEvent(QCloseEvent* event) {
  if (FModified) {
    const int answer = AppMessageBox(QStringLiteral("Salvare la configurazione corrente?"),
                                     win::MB_YESNOCANCEL | win::MB_ICONQUESTION, Handle());
    // Cancel keeps the window open, and so does a Yes whose save failed, so the changes are not
    // lost. No closes without saving.
    if (answer == win::IDCANCEL || (answer == win::IDYES && !Save())) return event->ignore();
  }
  TQnDlgForm::closeEvent(event);
}

// Returns nothing because the form writes the file itself, from the save button or on closing. A
// caller that shows a list of headers has to read the folder again, as the name may have changed.
void EditHeaderTemplate(const QString& name, const QString& fileName, const QString& projectName, bool readOnly,
                        TOpenedAs openedAs) {
  TFormEditorTestate form;
  form.OpenHeader(name, fileName, projectName, readOnly, openedAs);
  qn::ExecModal(form);
}

}  // namespace qn

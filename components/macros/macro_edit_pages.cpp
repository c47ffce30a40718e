// The header pages of the macro editor: their controls, captions and the handlers that
// connect them.
#include "components/macros/macro_edit_form.h"

#include "common/messages/resource_text.h"
#include "common/text/text_routines.h"
#include "controls/cedit.h"
#include "controls/cedit_updown.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace qn::macrolib {

namespace {

// Builds five tabs of the editor: general data with the variants, drawing parameters, auxiliaries,
// medium voltage cells and title block texts. Small helpers create the edits and rows and hand the
// controls back through reference parameters, so that the form's fields point at them. Each page
// method creates its controls first, then adds the tab and connects the signals, which keeps the
// filling of lists from calling handlers too early. The buttons that pick a point or distance
// share ConnectPickButtons, which leads to RequestOperation and so to saving the macro.
struct TDevice {
  const char* code;
  const char* text;
};
// The position in this table becomes the row in the device check list: "MT" is row 0, "MTD" row 1
// and "CRG" row 18. Other code finds a row by its code through F008Types, so both come from the
// same loop.
constexpr TDevice kDevices[] = {
    {"MT", "Magnetotermico"}, {"MTD", "Magnetotermico-Differenziale"}, {"F", "Fusibile"}, {"PF", "Portafusibile"},
    {"SF", "Sezionatore fusibile"}, {"MSF", "Int. manovra sezionatore fusibile"}, {"S", "Sezionatore"},
    {"IMS", "Int. manovra sezionatore"}, {"IMD", "Int. manovra sezionatore-Differenziale"}, {"C", "Contattore"},
    {"T", "Termico"}, {"M", "Magnetico"}, {"D", "Differenziale"}, {"MD", "Magnetico-Differenziale"},
    {"TD", "Termico-Differenziale"}, {"MS", "Salvamotore"}, {"I", "Interruttore"}, {"REL", "Relè sganciatore"},
    {"CRG", "Commutatore rete"}};

// The position is the cell type code that the combo box carries as item data. Reordering the texts
// would change the meaning of codes already in use, and the loop in BuildMVCellsPage counts on
// five entries.
constexpr const char* kCellTypes[] = {"Unità generica", "Unità con sezionatore linea",
                                      "Unità con sezionatore linea e interrutore", "Unità con fusibili",
                                      "Unità con sezionatore linea e fusibili"};

QString Text(const char* builtIn) { return ResourceText(builtIn); }

TCEdit* NumberEdit(QWidget* parent, const QString& format = QStringLiteral("0.####")) {
  auto* edit = new TCEdit(parent);
  edit->SetDisplayFormat(format);
  return edit;
}

// A numeric edit with its pick button, after a check box when given.
QWidget* EditRow(QWidget* parent, QCheckBox* box, TCEdit*& edit, QPushButton* pick) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // The reference parameter is the form's own field, so that field is valid only once this
  // function has run.
  edit = NumberEdit(row);
  // The button was made with another parent, because it exists before its row. Moving it here
  // makes it show and be destroyed with the row.
  pick->setParent(row);
  if (box) layout->addWidget(box);
  layout->addWidget(edit);
  layout->addWidget(pick);
  return row;
}

// Accepts whole numbers from 0 to the given maximum, both included; negative input is outside the
// range.
spin_box::TCEditUpDown* WholeNumberEdit(QWidget* parent, int maximum) {
  auto* edit = new spin_box::TCEditUpDown(parent);
  edit->SetDecimalPlaces(0);
  edit->SetMinValue(0);
  edit->SetMaxValue(maximum);
  return edit;
}

QLineEdit* TextEdit(QWidget* parent, int maxLength = 64) {
  auto* edit = new QLineEdit(parent);
  // A length of zero or less leaves Qt's own limit in place instead of making the edit refuse all
  // input.
  if (maxLength > 0) edit->setMaxLength(maxLength);
  return edit;
}

QPushButton* PickButton(QWidget* parent, const QString& hint) {
  auto* button = new QPushButton(QStringLiteral("+"), parent);
  button->setToolTip(hint);
  button->setFixedWidth(24);
  return button;
}

// Two numeric edits side by side with their X and Y labels, and a pick button when given.
QWidget* PointRow(QWidget* parent, TCEdit*& x, TCEdit*& y, QPushButton* pick = nullptr) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  // As in EditRow, the two fields of the form are assigned here and must not be used before the
  // row is built.
  x = NumberEdit(row);
  y = NumberEdit(row);
  layout->addWidget(new QLabel(QStringLiteral("X:"), row));
  layout->addWidget(x);
  layout->addWidget(new QLabel(QStringLiteral("Y:"), row));
  layout->addWidget(y);
  // The button is optional; without one the row holds just the two labelled edits.
  if (pick) {
    pick->setParent(row);
    layout->addWidget(pick);
  }
  return row;
}

}  // namespace

// The page has no parent until addTab takes it over, while the actions belong to the form. The
// connections come last, when all the controls they refer to exist.
void TFormMacroEdit::BuildMainPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* general = new QGroupBox(Text("Dati generali"), page);
  auto* form = new QFormLayout(general);
  EditNOM_MAC = TextEdit(general);
  EditDES_MAC = TextEdit(general);
  ComboBoxNOM_CAT = new QComboBox(general);
  // The combo box has a line edit only once it is editable, so this must come before the length
  // limit; lineEdit() would return null otherwise. The same order holds for the sub-category.
  ComboBoxNOM_CAT->setEditable(true);
  ComboBoxNOM_CAT->lineEdit()->setMaxLength(64);
  ComboBoxSUB_CAT = new QComboBox(general);
  ComboBoxSUB_CAT->setEditable(true);
  ComboBoxSUB_CAT->lineEdit()->setMaxLength(64);
  ComboBoxTIP_IMP = new QComboBox(general);
  // The items stand for the plant type codes 0 to 4. They are filled before PlantTypeChange is
  // connected, so that the first current item does not call it while the page is half built.
  partkit::FillIntegerItems(ComboBoxTIP_IMP, {0, 1, 2, 3, 4}, partkit::MacroPlantTypeText, false);
  CEditUpDownREV_MAC = WholeNumberEdit(general, 9999);
  // The label is kept in a field so that the form can reach it later. addRow sets the buddy itself
  // only when it gets a text, so a ready-made label needs setBuddy for its shortcut key to work.
  LabelSUB_CAT = new QLabel(Text("&Sotto-categoria:"), general);
  LabelSUB_CAT->setBuddy(ComboBoxSUB_CAT);
  form->addRow(Text("&Nome:"), EditNOM_MAC);
  form->addRow(Text("&Descrizione:"), EditDES_MAC);
  form->addRow(Text("&Categoria:"), ComboBoxNOM_CAT);
  form->addRow(LabelSUB_CAT, ComboBoxSUB_CAT);
  form->addRow(Text("Tipo d'&impiego:"), ComboBoxTIP_IMP);
  form->addRow(Text("&Revisione:"), CEditUpDownREV_MAC);
  layout->addWidget(general);

  auto* variants = new QGroupBox(Text("Varianti grafiche del macroblocco"), page);
  auto* vlayout = new QVBoxLayout(variants);
  auto* toolbar = new QToolBar(variants);
  // The toolbar and the list's context menu share these action objects, so enabling or disabling
  // one of them takes effect in both places.
  ActionNewDWG = NewEditorAction(this, "Nuova &variante grafica...");
  ActionNewDWGWithSel = NewEditorAction(this, "Nuova v&ariante con selezione da disegno...");
  ActionNewDWGWithSheet = NewEditorAction(this, "Nuova variante da &foglio corrente...");
  ActionAddDWG = NewEditorAction(this, "&Nuova variante da disegno esistente...");
  ActionCopyDWG = NewEditorAction(this, "&Duplica...");
  ActionDelDWG = NewEditorAction(this, "&Elimina");
  ActionOpenDWG = NewEditorAction(this, "&Apri il disegno per la modifica...");
  ActionUp = NewEditorAction(this, "&Muovi su");
  ActionDown = NewEditorAction(this, "M&uovi giu");
  toolbar->addActions({ActionNewDWG, ActionNewDWGWithSel, ActionNewDWGWithSheet, ActionAddDWG});
  toolbar->addSeparator();
  toolbar->addActions({ActionCopyDWG, ActionDelDWG});
  toolbar->addSeparator();
  toolbar->addAction(ActionOpenDWG);
  toolbar->addSeparator();
  toolbar->addActions({ActionUp, ActionDown});
  vlayout->addWidget(toolbar);
  ListViewVariants = NewItemList(variants, {Text("Variante"), Text("Disegno")});
  // With this policy Qt builds the context menu from the list's own actions, in the order in which
  // they are added below.
  ListViewVariants->setContextMenuPolicy(Qt::ActionsContextMenu);
  ListViewVariants->addActions({ActionOpenDWG, NewSeparatorAction(variants), ActionNewDWG, ActionNewDWGWithSel,
                                ActionNewDWGWithSheet, ActionAddDWG, NewSeparatorAction(variants), ActionCopyDWG,
                                ActionDelDWG, NewSeparatorAction(variants), ActionUp, ActionDown});
  vlayout->addWidget(ListViewVariants);
  // The stretch factor gives the spare height of the page to the variants, while the general data
  // keep their natural size.
  layout->addWidget(variants, 1);
  PageControl->addTab(page, Text("Generale"));

  connect(ComboBoxNOM_CAT, &QComboBox::currentTextChanged, this, [this] { CategoryChange(); });
  connect(ComboBoxTIP_IMP, &QComboBox::currentIndexChanged, this, [this] { PlantTypeChange(); });
  // The lists are filled at their first drop-down.
  ComboBoxNOM_CAT->installEventFilter(this);
  // Both combo boxes send their events through the form's event filter, which is how the form
  // learns of the first drop-down.
  ComboBoxSUB_CAT->installEventFilter(this);
  // The number is the operation that NewVariant passes on to RequestOperation after the variant is
  // created. The three actions differ in nothing else, so a changed number changes what the CAD is
  // asked to do.
  connect(ActionNewDWG, &QAction::triggered, this, [this] { NewVariant(1); });
  connect(ActionNewDWGWithSel, &QAction::triggered, this, [this] { NewVariant(2); });
  connect(ActionNewDWGWithSheet, &QAction::triggered, this, [this] { NewVariant(14); });
  connect(ActionAddDWG, &QAction::triggered, this, [this] { AddVariantFromDrawing(); });
  connect(ActionCopyDWG, &QAction::triggered, this, [this] { DuplicateVariant(); });
  connect(ActionDelDWG, &QAction::triggered, this, [this] { DeleteSelected(ListViewVariants); });
  connect(ActionOpenDWG, &QAction::triggered, this, [this] { OpenVariant(); });
  // The second argument is the step in the list, -1 towards the top and 1 towards the bottom.
  connect(ActionUp, &QAction::triggered, this, [this] { MoveItem(ListViewVariants, -1); });
  connect(ActionDown, &QAction::triggered, this, [this] { MoveItem(ListViewVariants, 1); });
  // A double click takes the same path as the open action, including the check that the drawing
  // exists and the question before the operation.
  connect(ListViewVariants, &QTreeWidget::itemDoubleClicked, this, [this] { OpenVariant(); });
  // Which actions make sense depends on the current variant, so they are refreshed whenever
  // another row becomes current.
  connect(ListViewVariants, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
}

void TFormMacroEdit::BuildParametersPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  const QString pointHint = Text("Definisci il punto nel disegno");
  const QString distanceHint = Text("Definisci la distanza nel disegno");
  // The pick buttons are created first because the row helpers below take them as arguments and
  // move them into their rows.
  BBGetPoint = PickButton(page, pointHint);
  BBGetOffX = PickButton(page, distanceHint);
  BBGetOffY = PickButton(page, distanceHint);
  BBGetDimX = PickButton(page, distanceHint);
  BBGetDimY = PickButton(page, distanceHint);

  auto* position = new QGroupBox(Text("Parametri di posizionamento"), page);
  auto* pform = new QFormLayout(position);
  pform->addRow(Text("&Punto d'inserimento:"), PointRow(position, CEditPOS_HOR, CEditPOS_VER, BBGetPoint));
  CheckBoxPOS_ABS = new QCheckBox(Text("Inserisci &sempre il macroblocco nel punto d'inserimento"), position);
  CheckBoxNEW_PAG = new QCheckBox(Text("&Inserisci il macroblocco in un nuovo foglio"), position);
  CheckBoxEND_PAG = new QCheckBox(Text("&Inserisci il macroblocco successivo in un nuovo foglio"), position);
  pform->addRow(CheckBoxPOS_ABS);
  pform->addRow(CheckBoxNEW_PAG);
  pform->addRow(CheckBoxEND_PAG);
  auto* required = new QWidget(position);
  auto* rlayout = new QHBoxLayout(required);
  rlayout->setContentsMargins(0, 0, 0, 0);
  EditMAC_PRE = new QLineEdit(required);
  // The required macro cannot be typed. The two buttons beside the edit choose one or clear it,
  // both through methods of the form.
  EditMAC_PRE->setReadOnly(true);
  ButtonMAC_PRE = new QPushButton(QStringLiteral("..."), required);
  BBDelMAC_PRE = new QPushButton(QStringLiteral("X"), required);
  ButtonMAC_PRE->setFixedWidth(24);
  BBDelMAC_PRE->setFixedWidth(24);
  rlayout->addWidget(EditMAC_PRE);
  rlayout->addWidget(ButtonMAC_PRE);
  rlayout->addWidget(BBDelMAC_PRE);
  pform->addRow(Text("Richiede &presenza macroblocco nel foglio:"), required);
  layout->addWidget(position);

  auto* groups = new QGroupBox(Text("Parametri di posizionamento per gruppi di macroblocchi e Kestrova"), page);
  auto* gform = new QFormLayout(groups);
  auto* offsetLabel = new QLabel(Text("&Offset macroblocco successivo:"), groups);
  gform->addRow(offsetLabel);
  CheckBoxSET_HOR = new QCheckBox(Text("&X:"), groups);
  // The offset label stands alone on its row, so its shortcut key is led to the first check box
  // below it.
  offsetLabel->setBuddy(CheckBoxSET_HOR);
  CheckBoxSET_VER = new QCheckBox(Text("&Y:"), groups);
  gform->addRow(EditRow(groups, CheckBoxSET_HOR, CEditOFF_HOR, BBGetOffX));
  gform->addRow(EditRow(groups, CheckBoxSET_VER, CEditOFF_VER, BBGetOffY));
  layout->addWidget(groups);

  auto* extents = new QGroupBox(Text("Parametri d'ingombro del macroblocco"), page);
  auto* eform = new QFormLayout(extents);
  auto* extentsLabel = new QLabel(Text("&Distanza punto base da bordo:"), extents);
  eform->addRow(extentsLabel);
  eform->addRow(Text("&Destro:"), EditRow(extents, nullptr, CEditDIM_HOR, BBGetDimX));
  eform->addRow(Text("&Inferiore:"), EditRow(extents, nullptr, CEditDIM_VER, BBGetDimY));
  // This has to follow the two rows above, since EditRow is what assigns CEditDIM_HOR; before that
  // the field does not point at this page's edit.
  extentsLabel->setBuddy(CEditDIM_HOR);
  layout->addWidget(extents);

  auto* wires = new QGroupBox(Text("Sezione dei fili"), page);
  auto* wlayout = new QVBoxLayout(wires);
  CheckBoxSEZ_PRO = new QCheckBox(Text("Inserisci sezione e colore dei fili nelle &configurazioni di variabili"), wires);
  wlayout->addWidget(CheckBoxSEZ_PRO);
  layout->addWidget(wires);
  layout->addStretch();
  PageControl->addTab(page, Text("Disegno"));

  // Each offset edit and its pick button follow their check box. With X ticked and Y not,
  // CEditOFF_HOR and BBGetOffX are usable while CEditOFF_VER and BBGetOffY are greyed.
  const auto offsetEnabling = [this] {
    CEditOFF_HOR->setEnabled(CheckBoxSET_HOR->isChecked());
    BBGetOffX->setEnabled(CheckBoxSET_HOR->isChecked());
    CEditOFF_VER->setEnabled(CheckBoxSET_VER->isChecked());
    BBGetOffY->setEnabled(CheckBoxSET_VER->isChecked());
  };
  // The toggled signal also comes when code changes the box, so setting the boxes from a macro
  // brings the edits along without another call.
  connect(CheckBoxSET_HOR, &QCheckBox::toggled, this, offsetEnabling);
  connect(CheckBoxSET_VER, &QCheckBox::toggled, this, offsetEnabling);
  // The boxes start unticked and send no signal for that, so the first state is set by hand.
  offsetEnabling();
  // The clicked signal comes from the user's click and not from setChecked. Showing a macro's
  // state in the box therefore does not change its variables; a click does so at once, without
  // waiting for OK.
  connect(CheckBoxSEZ_PRO, &QCheckBox::clicked, this,
          [this](bool checked) { FMacro->SetPredefiniedVariablesProfiled(checked); });
  connect(ButtonMAC_PRE, &QPushButton::clicked, this, [this] { PickRequiredMacro(); });
  // An empty name stands for no required macro.
  connect(BBDelMAC_PRE, &QPushButton::clicked, this, [this] { SetRequiredMacro(QString()); });
  // The numbers must match the control beside each button: 5 for the insertion point, 6 and 7 for
  // the offsets, 8 and 9 for the extents.
  ConnectPickButtons({{BBGetPoint, 5}, {BBGetOffX, 6}, {BBGetOffY, 7}, {BBGetDimX, 8}, {BBGetDimY, 9}});
}

// A click goes through RequestOperation and thus saves the macro and closes the form, after the
// question if that is switched on. The operation number is copied into each lambda by name,
// because the loop's binding is gone when the click arrives.
void TFormMacroEdit::ConnectPickButtons(std::initializer_list<std::pair<QPushButton*, int>> buttons) {
  // A point or distance picked in the drawing: an operation without a file.
  for (const auto& [button, operation] : buttons)
    connect(button, &QPushButton::clicked, this, [this, operation = operation] { RequestOperation(operation, QString()); });
}

void TFormMacroEdit::BuildAuxiliaryPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  CheckLBDIS_COM = new QListWidget(page);
  // Items run down the first column and wrap into the next; the Adjust mode lays them out again
  // when the width changes.
  CheckLBDIS_COM->setFlow(QListView::TopToBottom);
  CheckLBDIS_COM->setWrapping(true);
  CheckLBDIS_COM->setResizeMode(QListView::Adjust);
  int row = 0;
  // The items are created with the list as parent, which appends them in table order. The loop
  // must come before the height is set below, as an empty list has no row to measure.
  for (const TDevice& device : kDevices) {
    auto* item = new QListWidgetItem(Text(device.text), CheckLBDIS_COM);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    // Records the row of each device code, so "F" gives 2, and steps the counter together with the
    // rows just appended.
    F008Types[QString::fromLatin1(device.code)] = row++;
  }
  // Ten rows high: the nineteen devices wrap into two columns.
  CheckLBDIS_COM->setFixedHeight(CheckLBDIS_COM->sizeHintForRow(0) * 11 + 2 * CheckLBDIS_COM->frameWidth() + 2);
  CheckLBDIS_COM->setContextMenuPolicy(Qt::ActionsContextMenu);
  ActionSelectAllDevices = NewEditorAction(this, "Seleziona tutti", false);
  ActionUnselectAllDevices = NewEditorAction(this, "Deseleziona tutti", false);
  CheckLBDIS_COM->addActions({ActionSelectAllDevices, ActionUnselectAllDevices});
  // The lambda holds just the form pointer, so the two connections below can each keep a copy of
  // it after this method returns.
  const auto tickAll = [this](bool ticked) {
    for (int i = 0; i < CheckLBDIS_COM->count(); ++i)
      CheckLBDIS_COM->item(i)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  };
  connect(ActionSelectAllDevices, &QAction::triggered, this, [tickAll] { tickAll(true); });
  connect(ActionUnselectAllDevices, &QAction::triggered, this, [tickAll] { tickAll(false); });
  auto* devicesLabel = new QLabel(Text("&Dispositivi compatibili:"), page);
  devicesLabel->setBuddy(CheckLBDIS_COM);
  form->addRow(devicesLabel);
  form->addRow(CheckLBDIS_COM);
  CEditUDNUM_REF = WholeNumberEdit(page, 9999);
  form->addRow(Text("N° di riferimenti ad ausiliari:"), CEditUDNUM_REF);
  // Builds an edit with a browse button and a description label on a second line, which spans both
  // columns. The three reference parameters are fields of the form and are assigned during the
  // call.
  const auto archiveRow = [page](QLineEdit*& edit, QPushButton*& button, QLabel*& description) {
    auto* box = new QWidget(page);
    auto* l = new QGridLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    edit = new QLineEdit(box);
    button = new QPushButton(QStringLiteral("..."), box);
    button->setFixedWidth(24);
    description = new QLabel(box);
    l->addWidget(edit, 0, 0);
    l->addWidget(button, 0, 1);
    l->addWidget(description, 1, 0, 1, 2);
    return box;
  };
  form->addRow(Text("&Simbolo accessorio:"), archiveRow(EditNOM_BLK, ButtonNOM_BLK, STNOM_BLK));
  form->addRow(Text("&Codice articolo accessorio:"), archiveRow(EditCOD_ACC, ButtonCOD_ACC, STCOD_ACC));
  PageControl->addTab(page, Text("Ausiliari"));
  // These connections need the edits that archiveRow has just assigned. The textChanged signal
  // also comes when code sets the text, so a picked or loaded value runs the same handler as a
  // typed one.
  connect(EditNOM_BLK, &QLineEdit::textChanged, this, [this] { SymbolChange(); });
  connect(EditCOD_ACC, &QLineEdit::textChanged, this, [this] { ArticleChange(); });
  connect(ButtonNOM_BLK, &QPushButton::clicked, this, [this] { PickSymbol(); });
  connect(ButtonCOD_ACC, &QPushButton::clicked, this, [this] { PickArticle(); });
}

void TFormMacroEdit::BuildMVCellsPage() {
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  auto* box = new QGroupBox(Text("Parametri d'inserimento degli scomparti di Media Tensione"), page);
  auto* form = new QFormLayout(box);
  const QString pointHint = Text("Definisci il punto nel disegno");
  BBMVP_IN_ = PickButton(box, pointHint);
  BBMVP_OUT = PickButton(box, pointHint);
  BBMVA_POS = PickButton(box, pointHint);
  ComboBoxSUB_TIP_MV = new QComboBox(box);
  // The code is stored as item data besides being the row, so it can be read without relying on
  // the displayed text. The limit must equal the number of entries in kCellTypes.
  for (int code = 0; code < 5; ++code) ComboBoxSUB_TIP_MV->addItem(Text(kCellTypes[code]), code);
  form->addRow(Text("&Tipo di cella:"), ComboBoxSUB_TIP_MV);
  form->addRow(Text("Punto di &ingresso:"), PointRow(box, CEditMVP_INX, CEditMVP_INY, BBMVP_IN_));
  form->addRow(Text("Punto di &uscita:"), PointRow(box, CEditMVP_OUX, CEditMVP_OUY, BBMVP_OUT));
  ComboBoxMVA_NSI = new QComboBox(box);
  // The row number is the setting itself: 0 for none, 1 for the ANSI functions and 2 for their
  // reduced form.
  ComboBoxMVA_NSI->addItems({Text("No"), Text("Sì"), Text("Sì (Ridotto)")});
  form->addRow(Text("Inserisci funzioni &ANSI:"), ComboBoxMVA_NSI);
  form->addRow(Text("In &posizione:"), PointRow(box, CEditMVA_POX, CEditMVA_POY, BBMVA_POS));
  CEditMVA_SCL = NumberEdit(box, QStringLiteral("0.##"));
  form->addRow(Text("&Scala:"), CEditMVA_SCL);
  CEditUDMVP_COL = WholeNumberEdit(box, 100);
  form->addRow(Text("N° &colonne foglio unifilare occupate:"), CEditUDMVP_COL);
  layout->addWidget(box);
  layout->addWidget(
      new QLabel(Text("Le coordinate dei punti sono da intendersi come relative al punto d'inserimento del macroblocco."),
                 page));
  layout->addStretch();
  PageControl->addTab(page, Text("Sinottico MT"));
  // Connected after the items are added, because adding the first item makes it current and would
  // call AnsiChange before the controls below the combo box exist.
  connect(ComboBoxMVA_NSI, &QComboBox::currentIndexChanged, this, [this] { AnsiChange(); });
  // The numbers follow the three points of the page: 18 for the input, 19 for the output and 20
  // for the ANSI position.
  ConnectPickButtons({{BBMVP_IN_, 18}, {BBMVP_OUT, 19}, {BBMVA_POS, 20}});
}

// The four title edits share one handler, which is told the edit that changed.
void TFormMacroEdit::BuildTitlesPage() {
  auto* page = new QWidget;
  auto* form = new QFormLayout(page);
  EditTitolo = TextEdit(page);
  EditTitolo1 = TextEdit(page);
  EditTitolo2 = TextEdit(page);
  EditTitolo3 = TextEdit(page);
  form->addRow(Text("Tit&olo:"), EditTitolo);
  form->addRow(Text("Titolo &1:"), EditTitolo1);
  form->addRow(Text("Titolo &2:"), EditTitolo2);
  form->addRow(Text("Titolo &3:"), EditTitolo3);
  PageControl->addTab(page, Text("Cartiglio"));
  // The form's event filter watches the page as well as each edit, so it sees events that reach
  // the page outside the edits.
  page->installEventFilter(this);
  for (QLineEdit* edit : {EditTitolo, EditTitolo1, EditTitolo2, EditTitolo3}) {
    edit->installEventFilter(this);
    // The textEdited signal comes from typing and not from setText, so filling the titles from
    // code does not count as a change by the user. The edit pointer is captured by value since the
    // loop variable does not outlive the loop.
    connect(edit, &QLineEdit::textEdited, this, [this, edit] { TitleChanged(edit); });
  }
}

// Header pages.

}  // namespace qn::macrolib

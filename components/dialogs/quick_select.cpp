#include "components/dialogs/quick_select.h"

#include "common/forms/gui_host.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/messages/ui_language.h"
#include "common/modules/common_dialogs.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "components/common/general_routines.h"
#include "components/entry/export_startup.h"
#include "platform/win/process.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qn::partkit {

namespace {

struct TEntry {
  const char* caption;
  const char* hint;
  int image;
};
struct TGroup {
  const char* title;
  int helpId;
  std::vector<TEntry> entries;
};

const TGroup& Group(int group) {
  static const TGroup kGroups[] = {
      {"Utilità impiantistica", 48,
       {{"Elenco cavi del disegno (estrazione da etichette)", "Elenco dei cavi del disegno corrente con estrazione delle etichette inserite.", 8},
        {"Elenco formazioni cavi (disegno)", "Elenco sintetico dei cavi del disegno corrente con estrazione delle etichette inserite.", 8},
        {"Elenco cavi totale", "Elenco completo di tutti i dati relativi ai cavi definiti nel file di progetto.", 7},
        {"Elenco formazioni cavi (schema)", "Elenco sintetico dei cavi presenti nel file di progetto.", 7},
        {"Elenco delle potenze installate", "Elenco delle potenze per ubicazione.", 7},
        {"Elenco prese dati", "Elenco delle prese dati della rete di cablaggio strutturato.", 7},
        {"Elenco pose", "Elenco delle pose rilevate nel disegno corrente", 7},
        {"Elenco locali", "Elenco dei locali rilevati nel progetto corrente.", 7},
        {"Legenda simboli", "Tracciatura della legenda simboli", 10},
        {"Legenda simboli vista corrente", "Tracciatura della legenda simboli della visualizzazione corrente.", 10},
        {"Elenco cartellini linee di distribuzione", "Elenco dettagliato dei cartellini per linee di distribuzioni inseriti.", 9},
        {"Elenco cartellini simboli", "Elenco dettagliato dei cartellini per simboli grafici inseriti.", 9},
        {"Elenco cavi con connessioni terminali", "Elenco cavi delle utenze e dei circuiti di collegamento terminali", 8},
        {"Elenco cavi con connessioni terminali per tratta", "Elenco cavi delle utenze e dei circuiti di collegamento terminali per singola tratta di condotto", 8}}},
      {"Utilità fogli", 32,
       {{"Numerazione fogli", "Compilazione automatica del numero totale di fogli con riferimento al foglio precedente e successivo.", 11},
        {"Elenco fogli (disegno corrente)", "Tabella riassuntiva dei fogli creati nel disegno corrente.", 8},
        {"Elenco fogli", "Tabella riassuntiva dei fogli creati nello schema corrente.", 7},
        {"Elenco fogli per disegno", "Tabella riassuntiva dei fogli creati nello schema corrente raggruppati per disegno.", 7},
        {"Elenco fogli con revisioni", "Tabella riassuntiva dei fogli creati con evidenza delle revisioni applicate", 7},
        {"Elenco revisioni fogli", "Tabella riassuntiva delle revisioni applicate ai singoli fogli", 7},
        {"Elenco revisioni schema", "Tabella delle revisioni dello schema", 7}}},
      {"Utilità morsetti", 36,
       {{"Numerazione morsetti", "Numerazione automatica dei pin dei morsetti.", 11},
        {"Shift morsetti", "Procedura per effettuare uno scorrimento nella numerazione dei pin dei morsetti.", 11},
        {"Elenco dei morsetti", "Visualizzazione a video un elenco di tutti i morsetti presenti.", 11},
        {"Rotazione pin morsetti", "Rotazione dei pin dei morsetti.", 11},
        {"Cancella il pin dei morsetti", "Svuotamento del pin dei morsetti selezionati.", 11},
        {"Cancella l'informazione numero morsetto=numero filo", "Rimozione dell'informazione impostata dalla numerazione fili.", 11}}},
      {"Utilità cross reference", 12,
       {{"Inserisci posizione elemento di comando per selezione", "Attribuzione della posizione dell'elemento di comando agli elementi riferiti.", 14},
        {"Inserisci tutte le posizioni degli elementi di comando", "Attribuzione della posizione dell'elemento di comando agli elementi riferiti.", 14},
        {"Rimuovi posizione elemento di comando per selezione", "Rimozione della posizione dell'elemento di comando agli elementi riferiti.", 13},
        {"Rimuovi tutte le posizioni degli elementi di comando", "Rimozione della posizione dell'elemento di comando agli elementi riferiti.", 13},
        {"Cancella croci e contatti", "Rimozione delle tabelline di cross reference.", 15}}},
      {"Utilità fili", 49,
       {{"Visualizza vincoli filo", "Attiva la visualizzazione dei vincoli filo.", 14},
        {"Nascondi vincoli filo", "Disattiva la visualizzazione dei vincoli filo.", 13},
        {"Visualizza il numero filo dei vincoli", "Attiva la visualizzazione dei dati relativi ai vincoli filo.", 14},
        {"Nascondi il numero filo dei vincoli", "Disattiva la visualizzazione dei dati relativi ai vincoli filo.", 13},
        {"Visualizza sigle filo", "Visualizza la sigla del filo su tutti i tratti visibili.", 11},
        {"Modifica ordinamento numerazione sul foglio corrente", "Altera la numerazione sul foglio corrente, analizzando da sinistra a destra e dall'alto verso il basso.", 11},
        {"Escludi componenti dall'analisi fili", "Esclude i componenti selezionati dall'analisi dei fili.", 15}}},
  };
  return kGroups[group - 1];
}

constexpr int kImageCount = 22;

void Sheet(QPainter& painter, const QColor& header) {
  painter.setPen(QPen(QColor(70, 70, 70), 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(1.5, 2.5, 13, 11));
  painter.fillRect(QRectF(2, 3, 12, 3), header);
}

// The entries' pictures at the indexes the groups name: 7 a list of the project, 8 a list of
// the drawing, 9 tags, 10 a legend, 11 a command, 13 hide or remove, 14 show or insert, 15
// delete, 16 a help book, 20 remote support, 21 the customer area.
void PaintEntryImage(int index, QPainter& painter) {
  switch (index) {
    case 7:  // table rows under a blue header
      Sheet(painter, QColor(60, 110, 190));
      for (double y : {8.5, 11.0}) painter.drawLine(QPointF(3, y), QPointF(13, y));
      painter.drawLine(QPointF(6.5, 6), QPointF(6.5, 13));
      break;
    case 8:  // the drawing's list: a green header and a line drawing
      Sheet(painter, QColor(60, 160, 80));
      painter.drawPolyline(QPolygonF({QPointF(3.5, 12), QPointF(6.5, 8), QPointF(9.5, 11), QPointF(12.5, 7.5)}));
      break;
    case 9:  // a tag with its hole
      painter.setPen(QPen(QColor(150, 100, 20), 1));
      painter.setBrush(QColor(250, 210, 110));
      painter.drawPolygon(QPolygonF({QPointF(1.5, 8), QPointF(6, 3.5), QPointF(14.5, 3.5), QPointF(14.5, 12.5), QPointF(6, 12.5)}));
      painter.setBrush(Qt::white);
      painter.drawEllipse(QRectF(5, 6.5, 3, 3));
      break;
    case 10:  // a legend: symbols beside their text
      Sheet(painter, QColor(200, 200, 200));
      painter.drawEllipse(QRectF(3, 7, 3, 3));
      painter.drawRect(QRectF(3, 10.5, 3, 2));
      painter.drawLine(QPointF(7.5, 8.5), QPointF(13, 8.5));
      painter.drawLine(QPointF(7.5, 11.5), QPointF(13, 11.5));
      break;
    case 11: {  // a command: a gear
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(90, 90, 110));
      painter.translate(8, 8);
      for (int tooth = 0; tooth < 8; ++tooth) {
        painter.drawRect(QRectF(-1.5, -7.5, 3, 4));
        painter.rotate(45);
      }
      painter.drawEllipse(QRectF(-5, -5, 10, 10));
      painter.setBrush(Qt::white);
      painter.drawEllipse(QRectF(-2, -2, 4, 4));
      painter.resetTransform();
      break;
    }
    case 13:  // hide or remove: a minus on red
      PaintBadge(painter, QColor(200, 50, 50));
      painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
      break;
    case 14:  // show or insert: a plus on green
      PaintBadge(painter, QColor(40, 150, 60));
      painter.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
      painter.drawLine(QPointF(8, 4.5), QPointF(8, 11.5));
      break;
    case 15:  // delete: a cross
      painter.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
      painter.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
      painter.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
      break;
    case 16: {  // help: a blue book with a question mark
      painter.setPen(QPen(QColor(20, 50, 120), 1));
      painter.setBrush(QColor(60, 110, 200));
      painter.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1.5, 1.5);
      painter.setPen(Qt::white);
      QFont font = painter.font();
      font.setPixelSize(10);
      font.setBold(true);
      painter.setFont(font);
      painter.drawText(QRectF(2.5, 1.5, 11, 13), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case 20:  // remote support: two screens joined by an arrow
      painter.setPen(QPen(QColor(50, 50, 70), 1));
      painter.setBrush(QColor(120, 180, 240));
      painter.drawRect(QRectF(0.5, 1.5, 7, 5));
      painter.drawRect(QRectF(8.5, 9.5, 7, 5));
      painter.setPen(QPen(QColor(30, 130, 60), 1.5));
      painter.drawLine(QPointF(4, 8), QPointF(4, 12));
      painter.drawLine(QPointF(4, 12), QPointF(7.5, 12));
      painter.drawLine(QPointF(12, 8), QPointF(12, 4));
      painter.drawLine(QPointF(12, 4), QPointF(8.5, 4));
      break;
    case 21:  // the customer area: a person
      painter.setPen(Qt::NoPen);
      painter.setBrush(QColor(70, 120, 190));
      painter.drawEllipse(QRectF(5, 1.5, 6, 6));
      painter.drawChord(QRectF(2, 8.5, 12, 12), 0, 180 * 16);
      break;
    default: break;
  }
}

// The rows as the chooser draws them: yellow when selected, the icon 4 pixels from the left
// and the caption 10 pixels right of it, both centred vertically.
class TCellDelegate : public QStyledItemDelegate {
 public:
  explicit TCellDelegate(TFormQuickSelect* form) : QStyledItemDelegate(form), form_(form) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? QColor(Qt::yellow) : option.palette.color(QPalette::Base));
    const size_t row = size_t(index.row());
    if (row >= form_->CellList.size()) return;
    const int image = form_->CellList[row].Image;
    const int size = form_->Images->Width();
    const QRect icon(option.rect.left() + 4, option.rect.top() + (option.rect.height() - size) / 2, size, size);
    if (image >= 0 && image < form_->Images->Count()) form_->Images->Icon(image).paint(painter, icon);
    painter->setPen(selected ? QColor(Qt::black) : option.palette.color(QPalette::Text));
    const QRect text(icon.right() + 1 + 10, option.rect.top(), option.rect.right() - icon.right() - 10, option.rect.height());
    painter->drawText(text, Qt::AlignVCenter | Qt::AlignLeft, form_->CellList[row].Caption);
  }
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), form_->Images->Height() + 6));
    return size;
  }

 private:
  TFormQuickSelect* form_;  // owns the delegate
};

// The technical-support page for the interface language, from the settings; only a web
// address is opened.
QString SupportPageAddress() {
  const QString key = QStringLiteral("Software\\Norvane\\R12.2\\Partkit\\SupportPage");
  return WebPageSetting(key);
}

// The first existing help file of the names in the help folder; the last one even missing.
QString FirstHelpFile(const QStringList& names) {
  const QString folder = Paths().ModulesDir + QStringLiteral("/Help/");
  for (const QString& name : names)
    if (QFileInfo::exists(folder + name)) return folder + name;
  return folder + names.last();
}

void AddHelpEntry(TFormQuickSelect& form, const QString& caption, const QString& hint, int code) {
  form.AddCell(16, caption, hint, [code] { ShowHtmlHelpTopic(GetProductHelpPath(code), QString()); });
}

void AddSupportGroup(TFormQuickSelect& form, win::HWND owner) {
  const QString product = SelectProductHelpFile();
  const QString general = ResourceText("Funzioni grafiche generali");
  const QString generalHint = ResourceText("Guida alle funzioni grafiche generali dell'ambiente grafico.");
  if (product == QLatin1String("Harvel") || product == QLatin1String("Tovik")) {
    const QString stem = product == QLatin1String("Harvel") ? QStringLiteral("Hrvl") : QStringLiteral("Tovik");
    const QStringList names = {stem + QStringLiteral("251.chm"), stem + QStringLiteral("240.chm"), stem + QStringLiteral(".chm")};
    form.AddCell(16, general, generalHint, [names] { ShowHtmlHelpTopic(FirstHelpFile(names), QString()); });
  }
  AddHelpEntry(form, product, ResourceText("Guida alle funzioni di schemistica e impiantistica."), 0);
  AddHelpEntry(form, ResourceText("Ruzirede e archivi"), ResourceText("Guida all'uso generale di commesse e archivi."), 2);
  const QDir shared(Paths().SharedDir);
  if (shared.exists(QStringLiteral("Plc.exe")))
    AddHelpEntry(form, QStringLiteral("Plc"), ResourceText("Guida in linea di Gestione Plc."), 6);
  if (shared.exists(QStringLiteral("Trissel.pwd")))
    AddHelpEntry(form, QStringLiteral("Trissel"), ResourceText("Guida in linea di Trissel."), 3);
  if (shared.exists(QStringLiteral("Grelmo.pwd")))
    AddHelpEntry(form, QStringLiteral("Grelmo"), ResourceText("Guida in linea di Grelmo."), 5);
  form.AddCell(11, ResourceText("Supporto tecnico on-line"), ResourceText("Apre la pagina del supporto tecnico sul sito Norvane."), [] {
    const QString address = SupportPageAddress();
    if (!address.isEmpty()) win::OpenDocument(address, nullptr);
  });
  if (IsBrazilianUi()) return;
  form.AddCell(20, ResourceText("Tool di assistenza remota"),
               ResourceText("Tool per il controllo remoto per supporto tecnico da parte di operatori del servizio di assistenza."),
               [owner] { StartRemoteSupport(owner); });
  form.AddCell(21, ResourceText("Area clienti"),
               ResourceText("Accesso all'area riservata del sito web Norvane per ottenere supporto tecnico ed duziduramenti"),
               [] { OpenCustomerArea(); });
}

}  // namespace

TFormQuickSelect::TFormQuickSelect(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Selezione rapida"));
  SetBorderStyle(bsDialog);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(ResourceText("Selezionare l'opzione desiderata"), this));
  Grid = new QListWidget(this);
  Grid->setMouseTracking(true);
  Images = PaintedImageList(this, kImageCount, PaintEntryImage);
  Grid->setItemDelegate(new TCellDelegate(this));
  Grid->viewport()->installEventFilter(this);
  layout->addWidget(Grid, 1);
  LabelHint = new QLabel(this);
  LabelHint->setWordWrap(true);
  LabelHint->setMinimumHeight(36);
  layout->addWidget(LabelHint);
  auto* buttons = new QHBoxLayout;
  ButtonHelp = new QPushButton(ResourceText("&?"), this);
  ButtonOk = new QPushButton(ResourceText("OK"), this);
  ButtonCancel = new QPushButton(ResourceText("Annulla"), this);
  buttons->addWidget(ButtonHelp);
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  resize(420, 200);

  connect(Grid, &QListWidget::itemEntered, this, [this](QListWidgetItem* item) { Grid->setCurrentItem(item); });
  connect(Grid, &QListWidget::currentRowChanged, this, [this](int row) {
    if (row >= 0 && row < int(CellList.size())) LabelHint->setText(CellList[size_t(row)].Hint);
  });
  connect(ButtonHelp, &QPushButton::clicked, this, [this] { ShowHelpTopic(FHelpId); });
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormQuickSelect::AddCell(int image, const QString& caption, const QString& hint, std::function<void()> proc) {
  const int count = int(CellList.size());
  const QChar key = count < 9 ? QChar(u'1' + count) : QChar(u'A' + (count - 9));
  CellList.push_back({image, QString(key) + QStringLiteral(". ") + caption, hint, std::move(proc)});
  if (count == 0) LabelHint->setText(hint);
}

void TFormQuickSelect::Prepare(const QString& title) {
  if (!title.isEmpty()) setWindowTitle(title);
  for (const TCellProc& cell : CellList) Grid->addItem(cell.Caption);
  const int rowHeight = Grid->sizeHintForRow(0) > 0 ? Grid->sizeHintForRow(0) : 20;
  const int needed = rowHeight * int(CellList.size()) + 8;
  if (needed > Grid->height()) resize(width(), height() + needed - Grid->height());
  ButtonHelp->setVisible(FHelpId != -1);
}

void TFormQuickSelect::ChooseRow(int row) {
  if (row < 0 || row >= int(CellList.size())) return;
  SelectedIndex = row;
  Grid->setCurrentRow(row);
  const TCellProc& cell = CellList[size_t(row)];
  if (cell.Proc)
    cell.Proc();
  else
    accept();
}

void TFormQuickSelect::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text().toUpper();
  if (text.size() == 1) {
    const QChar key = text[0];
    const int row = key >= u'1' && key <= u'9' ? key.unicode() - u'1' : key >= u'A' && key <= u'Z' ? 9 + key.unicode() - u'A' : -1;
    if (row >= 0 && row < int(CellList.size())) {
      ChooseRow(row);
      return;
    }
  }
  TQnDlgForm::keyPressEvent(event);
}

bool TFormQuickSelect::eventFilter(QObject* watched, QEvent* event) {
  if (watched == Grid->viewport() && event->type() == QEvent::MouseButtonRelease) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (QListWidgetItem* item = Grid->itemAt(mouse->position().toPoint())) ChooseRow(Grid->row(item));
  }
  return TQnDlgForm::eventFilter(watched, event);
}

bool AddGroupEntries(TFormQuickSelect& form, int group, QString& title, win::HWND owner) {
  if (group == 6) {
    title = ResourceText("Guida ai prodotti Norvane");
    form.FHelpId = -1;
    AddSupportGroup(form, owner);
    return true;
  }
  if (group < 1 || group > 5) return false;
  const TGroup& entries = Group(group);
  title = ResourceText(entries.title);
  form.FHelpId = entries.helpId;
  for (const TEntry& entry : entries.entries) form.AddCell(entry.image, ResourceText(entry.caption), ResourceText(entry.hint));
  return true;
}

int RunQnSceltaComando(quintptr owner, int group) {
  StoreOwnerWindow(owner);
  InitExportCall();
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return 0;
  std::unique_ptr<TFormQuickSelect> form(NewForm<TFormQuickSelect>());
  QString title;
  AddGroupEntries(*form, group, title, owner);
  form->Prepare(title);
  form->ButtonOk->hide();
  form->ButtonCancel->setText(ResourceText("Chiudi"));
  if (qn::ExecModal(*form) != QDialog::Accepted) return 0;
  return form->SelectedIndex + 1;
}

}  // namespace qn::partkit

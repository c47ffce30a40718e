// The class tree of CEI EN 81346-2 and its dialog.
#include "connector/marks/ui/select_family.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "common/forms/form_placement.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/user_values.h"

namespace qn {

namespace {

bool IsNessuno(const TFam81346& r) {
  const QString none = QStringLiteral("<nessuno>");
  return r.name.compare(none, Qt::CaseInsensitive) == 0 || r.desc1.compare(none, Qt::CaseInsensitive) == 0;
}

}  // namespace

void TFamilyTree::LoadFamilies(const std::vector<TFam81346>& table) {
  std::vector<TFam81346> marked, unmarked, front;
  for (size_t i = 0; i < table.size(); ++i) {
    TFam81346 r = table[i];
    r.Index = qint32(i);
    if (r.name.isEmpty() && r.desc1.isEmpty()) continue;
    if (IsNessuno(r)) front.push_back(r);
    else if (!r.mark.isEmpty()) marked.push_back(r);
    else unmarked.push_back(r);
  }
  std::stable_sort(marked.begin(), marked.end(), [](const TFam81346& a, const TFam81346& b) {
    return a.mark.compare(b.mark, Qt::CaseInsensitive) < 0;
  });
  FList = front;
  FList.insert(FList.end(), marked.begin(), marked.end());
  FList.insert(FList.end(), unmarked.begin(), unmarked.end());
}

QString TFamilyTree::NodeText(const TFam81346& r) {
  const QString name = r.name.isEmpty() ? r.desc1 : r.name;
  if (r.mark.isEmpty()) return name;
  return QStringLiteral("[%1] %2").arg(r.mark, name);
}

void TFamilyTree::FillTree(const QString& filter) {
  FNodes.clear();
  for (int i = 0; i < int(FList.size()); ++i) {
    const QString& mark = FList[size_t(i)].mark;
    TNode node;
    node.Record = i;
    for (int j = i - 1; j >= 0 && !mark.isEmpty(); --j) {
      const QString& m = FList[size_t(j)].mark;
      if (!m.isEmpty() && m.size() < mark.size() && mark.startsWith(m, Qt::CaseInsensitive)) {
        node.Parent = j;
        break;
      }
    }
    FNodes.push_back(node);
  }
  const QString text = filter.trimmed().toUpper();
  if (text.isEmpty()) return;
  // Leaves are kept or cut until nothing changes; a cut leaf may make its parent a leaf.
  std::vector<bool> removed(FNodes.size(), false);
  for (bool changed = true; changed;) {
    changed = false;
    std::vector<int> children(FNodes.size(), 0);
    for (size_t i = 0; i < FNodes.size(); ++i)
      if (!removed[i] && FNodes[i].Parent >= 0) ++children[size_t(FNodes[i].Parent)];
    for (size_t i = 0; i < FNodes.size(); ++i) {
      if (removed[i] || FNodes[i].Kept || children[i] > 0) continue;
      const TFam81346& r = FList[size_t(FNodes[i].Record)];
      if (r.mark.toUpper().contains(text) || r.name.toUpper().contains(text) || r.desc1.toUpper().contains(text) ||
          r.desc2.toUpper().contains(text)) {
        for (int n = int(i); n >= 0; n = FNodes[size_t(n)].Parent) FNodes[size_t(n)].Kept = true;
      } else {
        removed[i] = true;
      }
      changed = true;
    }
  }
  // Renumber what is left; parents keep coming before their children.
  std::vector<int> newIndex(FNodes.size(), -1);
  std::vector<TNode> kept;
  for (size_t i = 0; i < FNodes.size(); ++i) {
    if (removed[i]) continue;
    newIndex[i] = int(kept.size());
    TNode n = FNodes[i];
    n.Parent = n.Parent >= 0 ? newIndex[size_t(n.Parent)] : -1;
    kept.push_back(n);
  }
  FNodes = std::move(kept);
}

TFormSelectFamily::TFormSelectFamily(int standard, QWidget* owner)
    : TQnDlgForm(owner), FStandard(standard),
      FRegKey(SuiteRegKey() + QStringLiteral("\\Symshelf\\SelectFamily")) {
  setWindowTitle(ResourceText(QStringLiteral("Seleziona la classe dei simboli (%1)"))
                     .arg(standard == 4 ? QStringLiteral("CEI EN 81346-2:2020")
                                        : QStringLiteral("CEI EN 81346-2:2012 (Abrogata il 23/07/2022)")));
  SetBorderStyle(bsSizeable);
  auto* layout = new QVBoxLayout(this);
  auto* find = new QHBoxLayout;
  LabelFind = new QLabel(ResourceText(QStringLiteral("&Trova:")), this);
  EditFind = new QLineEdit(this);
  LabelFind->setBuddy(EditFind);
  SpeedButtonFind = new QToolButton(this);
  SpeedButtonFind->setText(QStringLiteral("x"));
  SpeedButtonFind->setToolTip(ResourceText(QStringLiteral("Cancella la ricerca")));
  find->addWidget(LabelFind);
  find->addWidget(EditFind, 1);
  find->addWidget(SpeedButtonFind);
  layout->addLayout(find);
  TreeView = new QTreeWidget(this);
  TreeView->setHeaderHidden(true);
  layout->addWidget(TreeView, 1);
  StaticText = new QLabel(this);
  StaticText->setWordWrap(true);
  StaticText->setMinimumHeight(40);
  layout->addWidget(StaticText);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  ButtonOK = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  buttons->addWidget(ButtonOK);
  buttons->addWidget(ButtonCancel);
  layout->addLayout(buttons);
  Timer = new QTimer(this);
  Timer->setInterval(250);
  Timer->setSingleShot(true);

  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(EditFind, &QLineEdit::textChanged, this, [this] { Timer->start(); });
  connect(Timer, &QTimer::timeout, this, [this] {
    if (FWait) Timer->start();
    else FillTree(EditFind->text());
  });
  connect(SpeedButtonFind, &QToolButton::clicked, this, [this] {
    EditFind->clear();
    Timer->stop();
    FillTree(QString());
    TreeView->setFocus();
  });
  connect(TreeView, &QTreeWidget::currentItemChanged, this, [this] { TreeViewChange(); });
  connect(TreeView, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (TreeView->currentItem()) accept();
  });
  EditFind->installEventFilter(this);
  TreeView->installEventFilter(this);

  FTree.LoadFamilies(Fam81346Table(FStandard));
  FillTree(QString());
  resize(480, 420);
  RestoreFormPlacement(FRegKey, this, 480, 420, false, true);
  TreeView->setFocus();
}

TFormSelectFamily::~TFormSelectFamily() { SaveFormPlacement(FRegKey, this); }

void TFormSelectFamily::FillTree(const QString& filter) {
  FWait = true;
  FTree.FillTree(filter);
  TreeView->clear();
  std::vector<QTreeWidgetItem*> items;
  for (const TFamilyTree::TNode& node : FTree.Nodes()) {
    const TFam81346& r = FTree.List()[size_t(node.Record)];
    QTreeWidgetItem* item = node.Parent >= 0 ? new QTreeWidgetItem(items[size_t(node.Parent)])
                                             : new QTreeWidgetItem(TreeView);
    item->setText(0, TFamilyTree::NodeText(r));
    item->setData(0, Qt::UserRole, node.Record);
    items.push_back(item);
  }
  for (size_t i = 0; i < items.size(); ++i)
    if (FTree.Nodes()[i].Kept) items[i]->setExpanded(true);
  if (!items.empty()) TreeView->setCurrentItem(items.front());
  TreeViewChange();
  FWait = false;
}

void TFormSelectFamily::SearchNow(const QString& text) {
  EditFind->setText(text);
  Timer->stop();
  FillTree(text);
}

const TFam81346* TFormSelectFamily::Selected() const {
  QTreeWidgetItem* item = TreeView->currentItem();
  if (!item) return nullptr;
  return &FTree.List()[size_t(item->data(0, Qt::UserRole).toInt())];
}

void TFormSelectFamily::TreeViewChange() {
  const TFam81346* r = Selected();
  if (!r) StaticText->clear();
  else if (!r->name.isEmpty()) StaticText->setText(r->desc1 + u'\n' + r->desc2);
  else StaticText->setText(r->desc2);
}

bool TFormSelectFamily::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return TQnDlgForm::eventFilter(watched, event);
  auto* key = static_cast<QKeyEvent*>(event);
  if (watched == EditFind &&
      (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Return ||
       key->key() == Qt::Key_Enter)) {
    TreeView->setFocus();
    return true;
  }
  if (watched == TreeView && !key->text().isEmpty() && key->text().at(0).isLetterOrNumber()) {
    EditFind->setFocus();
    EditFind->setText(key->text());
    EditFind->setCursorPosition(int(EditFind->text().size()));
    return true;
  }
  return TQnDlgForm::eventFilter(watched, event);
}

bool SelectFamily(int standard, TFam81346& family) {
  auto* form = NewForm<TFormSelectFamily>(standard);
  bool ok = false;
  if (qn::ExecModal(*form) == QDialog::Accepted) {
    if (const TFam81346* r = form->Selected()) {
      family = *r;
      ok = true;
    }
  }
  delete form;
  return ok;
}

}  // namespace qn

// Dialogs built in code and list-view columns.
#include "common/forms/dialog_routines.h"

#include "common/forms/control_props.h"
#include "common/forms/gui_host.h"
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/forms/scale_math.h"
#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>

namespace qn {

namespace {

constexpr char kTag[] = "qnTag";

void OwnBy(QWidget* dialog, win::HWND owner) {
  if (!owner) return;
  dialog->winId();
  if (QWindow* window = QWindowOfHandle(owner); window && dialog->windowHandle())
    dialog->windowHandle()->setTransientParent(window);
}

QHeaderView* HeaderOf(QAbstractItemView* view) {
  auto* tree = qobject_cast<QTreeView*>(view);
  return tree ? tree->header() : nullptr;
}

// The platform's own look, whatever the application's style.
class TInputQueryForm : public TQnDlgForm {
 public:
  TInputQueryForm(const QString& caption, const QString& prompt, const QString& value, int width) {
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    setWindowTitle(caption);
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) {
      style->setParent(this);
      setStyle(style);
    }
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    const QFontMetrics metrics(font());
    const int x = metrics.horizontalAdvance(letters) / 52;
    const int y = metrics.height();
    setFixedSize(MulDiv(width, x, 4), MulDiv(63, y, 8));
    auto* label = new QLabel(prompt, this);
    label->move(MulDiv(8, x, 4), MulDiv(8, y, 8));
    label->adjustSize();
    edit_ = new QLineEdit(this);
    edit_->setMaxLength(255);
    edit_->setText(value);
    edit_->selectAll();
    edit_->setGeometry(label->x(), MulDiv(19, y, 8), MulDiv(width - 16, x, 4), edit_->sizeHint().height());
    label->setBuddy(edit_);
    const int top = MulDiv(41, y, 8), w = MulDiv(50, x, 4), h = MulDiv(14, y, 8);
    auto* ok = new QPushButton(ResourceText(QStringLiteral("OK")), this);
    // The two buttons side by side in the middle.
    ok->setGeometry(MulDiv(width / 2 - 52, x, 4), top, w, h);
    ok->setDefault(true);
    SetModalResult(ok, mrOk);
    auto* cancel = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
    cancel->setGeometry(MulDiv(width / 2 + 2, x, 4), top, w, h);
    SetModalResult(cancel, mrCancel);
  }
  QString Text() const { return edit_->text(); }

 private:
  QLineEdit* edit_;
};

}  // namespace

bool InputQueryOwned(const QString& caption, const QString& prompt, QString& value, int width) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  std::unique_ptr<TInputQueryForm> form(NewForm<TInputQueryForm>(caption, prompt, value, width));
  if (qn::ExecModal(*form) != mrOk) return false;
  value = form->Text();
  return true;
}

int TaskDialogMessage(win::HWND owner, const QString& mainInstruction, const QString& content,
                      const QString& footer, bool* dontAskAgain, const QString& verificationText) {
  if (dontAskAgain) *dontAskAgain = false;
  if (!EnsureGuiHost(TGuiNeed::ModalDialog))
    return AppMessageBox(content, win::MB_YESNO | win::MB_ICONQUESTION, owner);
  QMessageBox box;
  box.setWindowTitle(AppTitle());
  box.setIcon(QMessageBox::Information);
  box.setText(mainInstruction);
  box.setInformativeText(content);
  box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
  box.setDefaultButton(QMessageBox::Yes);
  box.button(QMessageBox::Yes)->setText(ResourceText(QStringLiteral("&Sì")));
  box.button(QMessageBox::No)->setText(ResourceText(QStringLiteral("&No")));
  QCheckBox* check = nullptr;
  if (dontAskAgain) {
    check = new QCheckBox(verificationText.isEmpty() ? ResourceText(QStringLiteral("Non ripetere la richiesta"))
                                                     : verificationText);
    box.setCheckBox(check);
  }
  if (!footer.isEmpty()) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
      auto* label = new QLabel(footer, &box);
      label->setObjectName(QStringLiteral("footer"));
      label->setWordWrap(true);
      grid->addWidget(label, grid->rowCount(), 0, 1, grid->columnCount());
    }
  }
  OwnBy(&box, owner);
  const int answer = qn::ExecModal(box) == QMessageBox::Yes ? win::IDYES : win::IDNO;
  if (dontAskAgain && check) *dontAskAgain = check->isChecked();
  return answer;
}

int TaskDialogChoice(win::HWND owner, const QString& caption, const QString& mainInstruction, const QString& content,
                     unsigned icon, const QStringList& choices) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return -1;
  QMessageBox box;
  box.setWindowTitle(caption);
  box.setIcon(icon == win::MB_ICONERROR         ? QMessageBox::Critical
              : icon == win::MB_ICONWARNING     ? QMessageBox::Warning
              : icon == win::MB_ICONQUESTION    ? QMessageBox::Question
              : icon == win::MB_ICONINFORMATION ? QMessageBox::Information
                                                : QMessageBox::NoIcon);
  box.setText(mainInstruction);
  box.setInformativeText(content);
  QList<QAbstractButton*> buttons;
  for (const QString& choice : choices) buttons << box.addButton(choice, QMessageBox::ActionRole);
  OwnBy(&box, owner);
  qn::ExecModal(box);
  return static_cast<int>(buttons.indexOf(box.clickedButton()));
}

void TaskDialogVerify(win::HWND owner, const QString& caption, const QString& mainInstruction,
                      const QString& verificationText, bool& verified) {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return;
  QMessageBox box;
  box.setWindowTitle(caption);
  box.setIcon(QMessageBox::Information);
  box.setText(mainInstruction);
  box.setStandardButtons(QMessageBox::Ok);
  auto* check = new QCheckBox(verificationText);
  check->setChecked(verified);
  box.setCheckBox(check);
  OwnBy(&box, owner);
  qn::ExecModal(box);
  verified = check->isChecked();
}

QString ListViewColumnsKey(const QString& base, int n) {
  QString key = base;
  if (!key.endsWith(QLatin1Char('\\'))) key += QLatin1Char('\\');
  return key + QStringLiteral("ListView\\%1").arg(n);
}

int ListViewTag(const QAbstractItemView* listView) { return listView->property(kTag).toInt(); }

void SetListViewTag(QAbstractItemView* listView, int tag) { listView->setProperty(kTag, tag); }

bool LoadListViewColumns(QAbstractItemView* listView, const QString& base, int n, bool reapplySort) {
  if (!listView) return false;
  const QString key = ListViewColumnsKey(base, n);
  const int tag = RegReadInt(key, QStringLiteral("Tag"), 0, true);
  listView->setProperty(kTag, tag);
  QHeaderView* header = HeaderOf(listView);
  if (!header) return true;
  for (int i = 0; i < header->count(); ++i) {
    const int width = RegReadInt(key, QString::number(i), header->sectionSize(i), true);
    if (width >= 0) header->resizeSection(i, width);
  }
  auto* tree = qobject_cast<QTreeView*>(listView);
  if (reapplySort && tree && tag >= 0 && tag < header->count() && tree->isSortingEnabled())
    tree->sortByColumn(tag, header->sortIndicatorOrder());
  return true;
}

bool SaveListViewColumns(QAbstractItemView* listView, const QString& base, int n, bool evenHidden) {
  if (!listView || (!evenHidden && !listView->isVisible())) return false;
  const QString key = ListViewColumnsKey(base, n);
  RegWriteInt(key, QStringLiteral("Tag"), ListViewTag(listView));
  if (QHeaderView* header = HeaderOf(listView))
    for (int i = 0; i < header->count(); ++i) RegWriteInt(key, QString::number(i), header->sectionSize(i));
  return true;
}

RPropDict LoadPropDict() {
  // Both readers write a missing value with its default.
  RPropDict prop;
  prop.DBGridColumns = RegReadBool(kPropDictKey, "DBGridColumns", prop.DBGridColumns);
  prop.DBIndex = RegReadInt(kPropDictKey, "DBIndex", prop.DBIndex, true);
  return prop;
}

void SavePropDict(const RPropDict& prop) {
  RegWriteBool(kPropDictKey, "DBGridColumns", prop.DBGridColumns);
  RegWriteInt(kPropDictKey, "DBIndex", prop.DBIndex);
}

TFormPropDict::TFormPropDict(QWidget* owner) : TQnDlgForm(owner), prop_(LoadPropDict()) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  setWindowTitle(ResourceText(QStringLiteral("Proprietà dizionario")));
  auto* pages = new QTabWidget(this);
  auto* page = new QWidget(pages);
  pages->addTab(page, ResourceText(QStringLiteral("Impostazioni")));
  auto* group = new QGroupBox(ResourceText(QStringLiteral("Impostazioni griglia")), page);
  saveGrid_ = new QCheckBox(ResourceText(QStringLiteral("&Salva impostazioni della griglia")), group);
  saveGrid_->setChecked(prop_.DBGridColumns);
  auto* groupLayout = new QVBoxLayout(group);
  groupLayout->addWidget(saveGrid_);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addWidget(group);
  pageLayout->addStretch();

  auto* defaults = new QPushButton(ResourceText(QStringLiteral("&Predefinito")), this);
  buttonOk_ = new QPushButton(ResourceText(QStringLiteral("OK")), this);
  buttonOk_->setDefault(true);
  buttonAnnulla_ = new QPushButton(ResourceText(QStringLiteral("Annulla")), this);
  SetModalResult(buttonAnnulla_, mrCancel);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(defaults);
  buttons->addStretch();
  buttons->addWidget(buttonOk_);
  buttons->addWidget(buttonAnnulla_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addLayout(buttons);
  resize(340, 180);
  connect(defaults, &QPushButton::clicked, this, [this] { saveGrid_->setChecked(true); });
  connect(buttonOk_, &QPushButton::clicked, this, [this] {
    prop_.DBGridColumns = saveGrid_->isChecked();
    SavePropDict(prop_);
    done(mrOk);
  });
}

bool ShowDictionaryPropertiesDialog() {
  if (!EnsureGuiHost(TGuiNeed::ModalDialog)) return false;
  std::unique_ptr<TFormPropDict> form(NewForm<TFormPropDict>(nullptr));
  return qn::ExecModal(*form) == mrOk;
}

}  // namespace qn

// The radial context menu.
#include "connector/ui/radial_menu.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <set>

#include "common/forms/gui_host.h"
#include "common/forms/image_lists.h"
#include "common/forms/modal_script.h"
#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "common/settings/user_values.h"

namespace qn {

namespace {

std::set<const void*>& LiveLists() {
  static std::set<const void*> lists;
  return lists;
}

constexpr int kIconCount = 55;

// Placeholder icons of the stated size: a numbered tile each.
void FillPlaceholderIcons(TImageList& list) {
  for (int i = 0; i < kIconCount; ++i) {
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setBrush(QColor::fromHsv((i * 37) % 360, 90, 200));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(2, 2, 28, 28, 5, 5);
    p.setPen(Qt::black);
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
    p.end();
    list.Add(image);
  }
}

QString AttrValueText(const TAttr& attr) {
  return QString::fromUtf16(attr.GetValue());
}

QString AttrTagText(const TAttr& attr) {
  qsizetype n = 0;
  while (n < QN_ATTR_TEXT_CHARS && attr.Tag[n]) ++n;
  return QString(reinterpret_cast<const QChar*>(attr.Tag), n);
}

}  // namespace

TCmdManager::TCmdManager() { LiveLists().insert(this); }
TCmdManager::~TCmdManager() { LiveLists().erase(this); }

bool TCmdManager::IsLive(const void* handle) { return handle && LiveLists().count(handle) != 0; }

TCmd* TCmdManager::AddCmd(int image, const QString& cmd, const QString& text, int action) {
  auto command = std::make_unique<TCmd>();
  command->ImageIndex = image;
  command->Cmd = cmd;
  command->Text = text;
  command->Action = action;
  FItems.push_back(std::move(command));
  return FItems.back().get();
}

int TCmdManager::ShowMenu(TAttr* attr) {
  if (FItems.empty() || !EnsureGuiHost(TGuiNeed::ModalDialog)) return -1;
  TFormRadialMenu* form = NewForm<TFormRadialMenu>(nullptr);
  form->Init(this);
  const QPoint pointer = QCursor::pos();
  ShowFirstRadialMenuIfDue();
  form->SetPosition(pointer.x(), pointer.y());
  const bool chosen = qn::ExecModal(*form) == QDialog::Accepted;
  int result = -1;
  if (chosen && form->ResultIndex() >= 0 && form->ResultIndex() < Count()) {
    const TCmd* command = Items(form->ResultIndex());
    result = command->ImageIndex;
    if (attr) {
      const QString cmd = command->Cmd.left(QN_ATTR_TEXT_CHARS - 1);
      std::fill(std::begin(attr->Tag), std::end(attr->Tag), char16_t(0));
      std::copy(cmd.utf16(), cmd.utf16() + cmd.size(), attr->Tag);
      attr->Visible = command->Action;
    }
  }
  delete form;
  return result;
}

TFormRadialMenu::TFormRadialMenu(QWidget* owner) : TQnDlgForm(owner) {
  SetBorderStyle(bsNone);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  QFont font(QStringLiteral("Segoe UI"));
  font.setPixelSize(12);
  setFont(font);
  LabelCenter = new QLabel(QStringLiteral("+"), this);
  LabelCenter->setGeometry(ScaleValue(40), ScaleValue(328), ScaleValue(8), ScaleValue(15));
  LabelCenter->hide();
  ImageList = new TImageList(this, 32, 32, 32);
  FillPlaceholderIcons(*ImageList);
}

QPoint TFormRadialMenu::Center() const {
  const QRect r = LabelCenter->geometry();
  return QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2);
}

void TFormRadialMenu::Init(TCmdManager* commands) {
  FCommands = commands;
  const int n = commands ? commands->Count() : 0;
  int width = ScaleValue(200);
  for (int i = 0; i < n; ++i) width = std::max(width, ScaleValue(48) + fontMetrics().horizontalAdvance(commands->Items(i)->Text));
  const int height = ScaleValue(39), step = ScaleValue(42);
  const int column = height * n + ScaleValue(3) * (n - 1);
  const QPoint center = Center();
  int top = center.y() - column / 2;
  FExtents = QRect();
  for (int i = 0; i < n; ++i) {
    const TCmd* command = commands->Items(i);
    auto* button = new QPushButton(command->Text, this);
    button->setIconSize(QSize(ScaleValue(32), ScaleValue(32)));
    if (command->ImageIndex >= 0 && command->ImageIndex < ImageList->Count()) button->setIcon(ImageList->Icon(command->ImageIndex));
    button->setProperty("tag", i);
    const double a = std::asin((top + 19.5 - center.y()) / double(column / 2));
    const int left = center.x() + int(std::lround(ScaleValue(32) * std::cos(a)));
    button->setGeometry(left, top, width, height);
    connect(button, &QPushButton::clicked, this, [this, i] {
      FResultIndex = i;
      accept();
    });
    FButtons.push_back(button);
    FExtents = FExtents.united(button->geometry());
    top += step;
  }
  QRegion region;
  for (QPushButton* button : FButtons) region += button->geometry();
  resize(std::max(FExtents.right() + 1, width), FExtents.bottom() + 1);
  if (!region.isEmpty()) setMask(region);
}

void TFormRadialMenu::SetPosition(int x, int y) {
  const QPoint center = Center();
  int left = x - center.x(), top = y - center.y();
  QScreen* monitor = QGuiApplication::screenAt(QPoint(x, y));
  if (!monitor) monitor = screen();
  const QRect work = monitor->availableGeometry();
  if (top + FExtents.top() < work.top()) top = work.top() - FExtents.top();
  if (top + FExtents.bottom() + 1 > work.bottom() + 1) top = work.bottom() + 1 - (FExtents.bottom() + 1);
  move(left, top);
}

void TFormRadialMenu::changeEvent(QEvent* event) {
  TQnDlgForm::changeEvent(event);
  // Losing the activation (a click elsewhere) closes the menu without a choice.
  if (event->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow()) reject();
}

TFormFirstRadialMenu::TFormFirstRadialMenu(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Nuovo menu contestuale"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  resize(ScaleValue(331), ScaleValue(301));
  auto* layout = new QVBoxLayout(this);
  Image = new QLabel(this);
  QImage picture(250, 155, QImage::Format_RGB32);
  picture.fill(QColor(240, 240, 240));
  {
    QPainter p(&picture);
    for (int i = 0; i < 3; ++i) p.fillRect(100 + (i == 1 ? 20 : 0), 30 + i * 35, 120, 30, QColor(200, 210, 230));
  }
  Image->setPixmap(QPixmap::fromImage(picture));
  Image->setAlignment(Qt::AlignCenter);
  layout->addWidget(Image);
  LabelHint = new QLabel(this);
  LabelHint->setWordWrap(true);
  LabelHint->setText(QStringList{
      ResourceText(QStringLiteral("Il nuovo menu contestuale sostituisce il menu classico e propone comandi correlati alla selezione corrente.")),
      ResourceText(QStringLiteral("È tuttavia possibile richiamare il menu classico con un clic sugli angoli della finestra di disegno.")),
      ResourceText(QStringLiteral("È possibile disattivarlo in Preferenze ambiente grafico > Generali."))}
                         .join(QStringLiteral("\r\n")));
  layout->addWidget(LabelHint);
  ButtonOk = new QPushButton(ResourceText(QStringLiteral("Ho capito")), this);
  ButtonOk->setDefault(true);
  layout->addWidget(ButtonOk, 0, Qt::AlignHCenter);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
}

QString RadialMenuFirstKey() { return SuiteRegKey() + QStringLiteral("\\User\\General"); }

void ShowFirstRadialMenuIfDue() {
  if (RegReadInt(RadialMenuFirstKey(), QStringLiteral("RadialMenuFirst"), 0, true) != 0) return;
  TFormFirstRadialMenu* form = NewForm<TFormFirstRadialMenu>(nullptr);
  if (qn::ExecModal(*form) == QDialog::Accepted) RegWriteInt(RadialMenuFirstKey(), QStringLiteral("RadialMenuFirst"), 1);
  delete form;
}

int32_t RadialMenuOperation(void** handle, int32_t op, TAttr* attr) {
  if (!handle) return -1;
  switch (op) {
    case 0:
      // A list of ours still held there would be lost: free it first.
      if (TCmdManager::IsLive(*handle)) delete static_cast<TCmdManager*>(*handle);
      *handle = new TCmdManager;
      return -1;
    case 1:
      if (TCmdManager::IsLive(*handle) && attr)
        static_cast<TCmdManager*>(*handle)->AddCmd(attr->Index, AttrTagText(*attr), AttrValueText(*attr), attr->Visible);
      return -1;
    case 2:
      return TCmdManager::IsLive(*handle) ? static_cast<TCmdManager*>(*handle)->ShowMenu(attr) : -1;
    case 3:
      if (TCmdManager::IsLive(*handle)) {
        delete static_cast<TCmdManager*>(*handle);
        *handle = nullptr;
      }
      return -1;
    default:
      return -1;
  }
}

}  // namespace qn

#include "info/form_about_box.h"

#include "common/messages/app_message_box.h"
#include "common/settings/registry_routines.h"
#include "info/version_info.h"

#include <QApplication>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace qn::info {
namespace {

constexpr int SYMBOL_SIZE = 80;
constexpr int SYMBOL_COUNT = 12;
constexpr int GAP = 16;
const QString USER_KEY = QStringLiteral("Software\\Norvane\\R12.2");

// The reels' symbols: our own, drawn once: a coloured shape and a number.
std::vector<QPixmap> MakeSymbols() {
  std::vector<QPixmap> symbols;
  for (int i = 0; i < SYMBOL_COUNT; ++i) {
    QPixmap pixmap(SYMBOL_SIZE, SYMBOL_SIZE);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv(i * 30, 200, 230));
    painter.setPen(QPen(Qt::black, 2));
    if (i % 3 == 0)
      painter.drawEllipse(10, 10, 60, 60);
    else if (i % 3 == 1)
      painter.drawRect(12, 12, 56, 56);
    else
      painter.drawPolygon(QPolygon({QPoint(40, 8), QPoint(72, 72), QPoint(8, 72)}));
    painter.setFont(QFont(QStringLiteral("Sans"), 20, QFont::Bold));
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QString::number(i + 1));
    symbols.push_back(pixmap);
  }
  return symbols;
}

}  // namespace

TAboutUserInfo LoadAboutUserInfo() {
  return {RegReadMachineStr(USER_KEY, QStringLiteral("Name"), QString(), true),
          RegReadMachineStr(USER_KEY, QStringLiteral("Company"), QString(), true)};
}

TFormAboutBox::TFormAboutBox(QWidget* parent, win::HMODULE module, const QIcon& icon, const QString& title,
                             TRandom random)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("Norvane Srl"));
  if (!random) {
    auto generator = std::make_shared<QRandomGenerator>(quint32(QDateTime::currentMSecsSinceEpoch()));
    random = [generator](int n) { return int(generator->bounded(n)); };
  }
  game_ = std::make_unique<TSlotMachine>(
      random, SYMBOL_COUNT, [](const QString& text, unsigned flags) { AppMessageBox(text, flags, 0); },
      [] { QApplication::beep(); });
  symbols_ = MakeSymbols();
  separator_ = QPixmap(SYMBOL_SIZE, GAP);
  separator_.fill(QColor(4227327 & 0xFF, (4227327 >> 8) & 0xFF, 4227327 >> 16));

  auto* stack = new QWidget(this);
  stack->setFixedSize(420, 190);
  // The slot panel lies under the about panel.
  auto* panelSlot = new QWidget(stack);
  panelSlot->setGeometry(0, 0, 420, 190);
  auto* reelsRow = new QHBoxLayout;
  for (int i = 0; i < TSlotMachine::REEL_COUNT; ++i) {
    auto* frame = new QLabel;
    frame->setFixedSize(97, 97);
    frame->setAlignment(Qt::AlignCenter);
    frame->setStyleSheet(QStringLiteral("background: #ff8040"));
    reels_.push_back(frame);
    reelsRow->addWidget(frame);
  }
  LabelSoldi = new QLabel;
  QFont bold = LabelSoldi->font();
  bold.setBold(true);
  LabelSoldi->setFont(bold);
  ButtonBet = new QPushButton;
  ButtonGo = new QPushButton(QStringLiteral("Gioca"));
  auto* slotColumn = new QVBoxLayout(panelSlot);
  slotColumn->addLayout(reelsRow);
  auto* slotButtons = new QHBoxLayout;
  slotButtons->addWidget(LabelSoldi);
  slotButtons->addWidget(ButtonBet);
  slotButtons->addWidget(ButtonGo);
  slotColumn->addLayout(slotButtons);

  PanelAbout = new QWidget(stack);
  PanelAbout->setGeometry(0, 0, 420, 190);
  PanelAbout->setAutoFillBackground(true);
  icon_ = new QLabel(PanelAbout);
  icon_->setGeometry(12, 12, 32, 32);
  icon_->setPixmap(icon.pixmap(32, 32));
  icon_->installEventFilter(this);
  LabelProductName = new QLabel(title, PanelAbout);
  LabelProductName->setFont(bold);
  const TModuleVersion version = ModuleVersionInfo(module);
  LabelVersion = new QLabel(version.Version, PanelAbout);
  LabelCopyright = new QLabel(version.Copyright, PanelAbout);
  auto* labelTechno = new QLabel(QStringLiteral("Realizzato con tecnologia Norvane Qn"), PanelAbout);
  const TAboutUserInfo user = LoadAboutUserInfo();
  LabelUserInfo = new QLabel(user.Name + QLatin1Char('\n') + user.Company, PanelAbout);
  int top = 12;
  for (QLabel* label : {LabelProductName, LabelVersion, LabelCopyright, labelTechno, LabelUserInfo}) {
    label->move(60, top);
    label->adjustSize();
    top += label->height() + 6;
  }
  PanelAbout->raise();

  ButtonInfo = new QPushButton(QStringLiteral("&Informazioni..."));
  auto* okButton = new QPushButton(QStringLiteral("OK"));
  okButton->setDefault(true);
  connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(ButtonInfo);
  buttons->addStretch();
  buttons->addWidget(okButton);
  auto* column = new QVBoxLayout(this);
  column->addWidget(stack);
  column->addLayout(buttons);
  setFixedSize(sizeHint());

  Timer = new QTimer(this);
  Timer->setInterval(40);
  connect(Timer, &QTimer::timeout, this, &TFormAboutBox::TimerTimer);
  connect(ButtonBet, &QPushButton::clicked, this, &TFormAboutBox::ButtonBetClick);
  connect(ButtonGo, &QPushButton::clicked, this, &TFormAboutBox::ButtonGoClick);

  game_->Start();
  // Each reel shows its first symbol at rest.
  std::vector<TRuota::TFrame> frames;
  for (TRuota& reel : game_->SlotMachine) frames.push_back(reel.Step());
  DrawReels(frames);
  ShowGame();
}

void TFormAboutBox::ShowGame() {
  LabelSoldi->setText(QStringLiteral("Portafoglio: $%1").arg(game_->Soldi()));
  ButtonBet->setText(QStringLiteral("Giocata: $%1").arg(game_->Bet));
  ButtonBet->setEnabled(game_->ButtonsEnabled());
  ButtonGo->setEnabled(game_->ButtonsEnabled());
}

QPixmap TFormAboutBox::ComposeReel(int a, int b, double f) const {
  QPixmap pixmap(SYMBOL_SIZE, SYMBOL_SIZE);
  pixmap.fill(Qt::white);
  QPainter painter(&pixmap);
  const int offset = int(std::lround((-SYMBOL_SIZE - GAP) * f));
  painter.drawPixmap(0, offset, symbols_[size_t(a)]);
  painter.drawPixmap(0, offset + SYMBOL_SIZE, separator_);
  painter.drawPixmap(0, offset + SYMBOL_SIZE + GAP, symbols_[size_t(b)]);
  return pixmap;
}

void TFormAboutBox::DrawReels(const std::vector<TRuota::TFrame>& frames) {
  for (size_t i = 0; i < frames.size() && i < reels_.size(); ++i)
    reels_[i]->setPixmap(ComposeReel(frames[i].A, frames[i].B, frames[i].F));
}

void TFormAboutBox::ProgramIconDblClick(const std::function<void()>& wait) {
  const int top = PanelAbout->y(), height = PanelAbout->height();
  for (int r = 1; r <= height; ++r) {
    PanelAbout->setGeometry(PanelAbout->x(), top + r, PanelAbout->width(), height - r);
    QApplication::processEvents();
    if (wait)
      wait();
    else
      QThread::msleep(15);
  }
}

void TFormAboutBox::ButtonBetClick() {
  game_->ButtonBetClick();
  ShowGame();
}

void TFormAboutBox::ButtonGoClick() {
  game_->ButtonGoClick();
  if (game_->Spinning()) Timer->start();
  ShowGame();
}

void TFormAboutBox::TimerTimer() {
  std::vector<TRuota::TFrame> frames;
  const bool settled = game_->Tick(&frames);
  DrawReels(frames);
  if (settled) Timer->stop();
  ShowGame();
}

bool TFormAboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == icon_ && event->type() == QEvent::MouseButtonDblClick) {
    ProgramIconDblClick();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace qn::info

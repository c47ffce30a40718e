#include "office/tip_of_the_day.h"

#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"
#include "common/paths/install_root.h"
#include "platform/win/code_page.h"
#include "platform/win/library_loader.h"

#include <QCheckBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVBoxLayout>

#include <memory>

namespace qn {

namespace {

bool g_singleShown = false;

const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16Bom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

QString DecodeTipFile(const QByteArray& bytes, QByteArray* bom) {
  if (bytes.startsWith(kUtf8Bom)) {
    *bom = kUtf8Bom;
    return QString::fromUtf8(bytes.mid(3));
  }
  if (bytes.startsWith(kUtf16Bom)) {
    *bom = kUtf16Bom;
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    return decoder(bytes.mid(2));
  }
  if (bytes.startsWith(kUtf16BeBom)) {
    *bom = kUtf16BeBom;
    QStringDecoder decoder(QStringDecoder::Utf16BE);
    return decoder(bytes.mid(2));
  }
  bom->clear();
  return win::ansiToString(bytes);
}

QByteArray EncodeTipFile(const QString& text, const QByteArray& bom) {
  if (bom == kUtf8Bom) return bom + text.toUtf8();
  if (bom == kUtf16Bom) {
    QStringEncoder encoder(QStringEncoder::Utf16LE);
    return bom + QByteArray(encoder(text));
  }
  if (bom == kUtf16BeBom) {
    QStringEncoder encoder(QStringEncoder::Utf16BE);
    return bom + QByteArray(encoder(text));
  }
  return win::stringToAnsi(text);
}

QStringList TipLines(const QString& text) {
  QString normal = text;
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QStringList lines = normal.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

TTipOfTheDayForm::TTipOfTheDayForm(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(ResourceText("Il consiglio di oggi"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  // A title bar without a close box: the window is left with "OK" (or Esc).
  setWindowFlags(windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowFlag(Qt::WindowCloseButtonHint, false);
  auto* layout = new QVBoxLayout(this);
  auto* panel = new QWidget(this);
  panel->setAutoFillBackground(true);
  QPalette white = panel->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, Qt::black);
  panel->setPalette(white);
  auto* panelLayout = new QVBoxLayout(panel);
  auto* heading = new QLabel(ResourceText("Lo sapete che..."), panel);
  QFont bold = heading->font();
  bold.setBold(true);
  heading->setFont(bold);
  panelLayout->addWidget(heading);
  TipText = new QLabel(panel);
  TipText->setWordWrap(true);
  TipText->setFixedSize(360, 120);
  TipText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  panelLayout->addWidget(TipText);
  layout->addWidget(panel);
  ShowAtStart = new QCheckBox(ResourceText("&Mostra i suggerimenti all'avvio"), this);
  layout->addWidget(ShowAtStart);
  auto* buttons = new QHBoxLayout;
  auto* previous = new QPushButton(ResourceText("&Precedente"), this);
  auto* next = new QPushButton(ResourceText("&Successivo"), this);
  auto* ok = new QPushButton(ResourceText("OK"), this);
  ok->setDefault(true);
  buttons->addWidget(previous);
  buttons->addWidget(next);
  buttons->addStretch();
  buttons->addWidget(ok);
  layout->addLayout(buttons);
  connect(previous, &QPushButton::clicked, this, [this] { PreviousClick(); });
  connect(next, &QPushButton::clicked, this, [this] { NextClick(); });
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
}

void TTipOfTheDayForm::LoadTips() {
  QFile file(TipFileName);
  if (file.open(QIODevice::ReadOnly)) Tips = TipLines(DecodeTipFile(file.readAll(), &FEncodingBom));
  // A file without the flag line and a tip is shown empty and left as it is.
  FWritable = file.isOpen() && Tips.size() >= 2;
  while (Tips.size() < 2) Tips << QString();
  ShowAtStart->setChecked(Tips.first() == QLatin1String("True"));
  ShowTip();
}

void TTipOfTheDayForm::ShowTip() { TipText->setText(Tips.at(1)); }

void TTipOfTheDayForm::NextClick() {
  Tips.move(1, Tips.size() - 1);
  ShowTip();
}

void TTipOfTheDayForm::PreviousClick() {
  Tips.move(Tips.size() - 1, 1);
  ShowTip();
}

void TTipOfTheDayForm::OkClick() {
  Tips[0] = ShowAtStart->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
  Tips.move(1, Tips.size() - 1);
  if (FWritable && QFile::exists(TipFileName)) {
    QFile file(TipFileName);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      file.write(EncodeTipFile(Tips.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), FEncodingBom));
  }
  Tips.clear();
  accept();
}

void TTipOfTheDayForm::reject() { OkClick(); }

bool TTipOfTheDayDlg::GetShowOnStart() const {
  QFile file(TipFile);
  if (!file.open(QIODevice::ReadOnly)) return false;
  QByteArray bom;
  const QStringList lines = TipLines(DecodeTipFile(file.readAll(), &bom));
  return !lines.isEmpty() && lines.first() == QLatin1String("True");
}

void TTipOfTheDayDlg::Execute() {
  std::unique_ptr<TTipOfTheDayForm> form(NewForm<TTipOfTheDayForm>());
  form->TipFileName = TipFile;
  form->LoadTips();
  qn::ExecModal(*form);
}

void TTipOfTheDayDlg::SingleExecute() {
  if (g_singleShown) return;
  g_singleShown = true;
  Execute();
}

void ShowTips(const QString& tipFileName, bool atStart) {
  TTipOfTheDayDlg dialog;
  dialog.TipFile = InstallRootDir() + QLatin1Char('/') + tipFileName;
  if (!atStart) return dialog.Execute();
  if (dialog.GetShowOnStart()) dialog.SingleExecute();
}

void ShowProductFilesInfo() {
  // Taken from the suite's own folder as every sibling module is, but loaded and released
  // here and silently: without the library the command does nothing.
  const QString folder = ModuleLibraryFolder();
  if (folder.isEmpty()) return;
  win::HMODULE library =
      win::LoadLibrary(folder + QLatin1Char('/') + win::LibraryFileName(QStringLiteral("Aboutbox122.dll")));
  if (!library) return;
  using GetFilesInfoFn = int32_t (*)(uint64_t);
  if (auto entry = reinterpret_cast<GetFilesInfoFn>(win::GetProcAddress(library, "GetFilesInfo")))
    entry(static_cast<uint64_t>(HandleDll()));
  win::FreeLibrary(library);
}

}  // namespace qn

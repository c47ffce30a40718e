#include "office/form_checkin.h"

#include "common/forms/modal_script.h"
#include "common/messages/app_message_box.h"
#include "platform/win/ini_file.h"
#include "platform/win/message_presenter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace qn {

TFormCheckin::TFormCheckin(QWidget* owner) : TQnDlgForm(owner) {
  setWindowTitle(QStringLiteral("Archivia"));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  auto* layout = new QVBoxLayout(this);
  KeepCheckout = new QCheckBox(QStringLiteral("Mantieni il progetto estratto"), this);
  layout->addWidget(KeepCheckout);
  layout->addWidget(new QLabel(QStringLiteral("Commento:"), this));
  Comment = new QPlainTextEdit(this);
  layout->addWidget(Comment);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Annulla"), this);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { OkClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  Comment->setFocus();
}

namespace {

// The line of `key` in `section` (names ignoring case), or -1.
int KeyLine(const QStringList& lines, const QString& section, const QString& key) {
  bool inSection = false;
  for (int i = 0; i < lines.size(); ++i) {
    const QString line = lines.at(i).trimmed();
    if (line.startsWith(QLatin1Char('['))) {
      inSection = line.mid(1, line.indexOf(QLatin1Char(']')) - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
      continue;
    }
    if (inSection && line.section(QLatin1Char('='), 0, 0).trimmed().compare(key, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

}  // namespace

void TFormCheckin::OkClick() {
  const QString general = QStringLiteral("General");
  const QString key = QStringLiteral("Comment");
  const QStringList comment = Comment->toPlainText().split(QLatin1Char('\n'));
  try {
    win::TMemIniFile ini(FFileIni);
    ini.WriteString(general, key, comment.first());
    ini.WriteString(general, QStringLiteral("KeepCheckout"),
                    KeepCheckout->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // Every line of the box ends with a line break, so a comment of several lines runs on
    // over the following lines of the file, and a line break follows its last line.
    QStringList lines;
    ini.GetStrings(lines);
    const int at = KeyLine(lines, general, key);
    if (at >= 0) {
      QStringList following = comment.mid(1);
      following << QString();
      for (int i = 0; i < following.size(); ++i) lines.insert(at + 1 + i, following.at(i));
      ini.SetStrings(lines);
    }
    ini.UpdateFile();
  } catch (const win::EIniFileError& error) {
    AppMessageBox(error.message(), win::MB_OK | win::MB_ICONERROR);
    return;
  }
  accept();
}

int RunCheckinDialog(const QString& fileIni) {
  std::unique_ptr<TFormCheckin> form(NewForm<TFormCheckin>());
  form->FFileIni = fileIni;
  return qn::ExecModal(*form) == QDialog::Accepted ? 1 : 0;
}

}  // namespace qn

// The annotation trial form.
#include "pdf/annots/form_test_annot.h"

#include "common/messages/app_message_box.h"
#include "common/settings/registry_routines.h"
#include "pdf/convert/conversion.h"
#include "pdf/pack/pdfpack_annotations.h"
#include "platform/win/message_presenter.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pdf {

namespace {

const QString kLastKey = QStringLiteral("Software\\Norvane\\R12.2\\Last\\") + QStringLiteral("PdtTest");

QString Num(double v) { return QString::asprintf("%f", v); }

bool LoadFor(PdfPack& pack, const QString& fileName, QStringList& lines) {
  if (pack.Load(fileName.trimmed()) == TLoadResult::Ok) return true;
  lines << QStringLiteral("Impossibile aprire il file %1.").arg(fileName.trimmed());
  return false;
}

// Failures go into the memo, and an existing copy is replaced only when the user says so: a
// silent failure would read as a saved copy, and a file of that name may be the user's own.
bool SaveCopy(PdfPack& pack, const QString& fileName, QStringList& lines, bool replaceCopy) {
  const QString copy = TTestAnnotLogic::CopyName(fileName.trimmed());
  if (QFileInfo::exists(copy) && !replaceCopy) {
    lines << QStringLiteral("Il file %1 esiste già: non è stato sostituito.").arg(copy);
    return false;
  }
  if (!pack.Save(copy)) {
    lines << QStringLiteral("Impossibile salvare il file %1.").arg(copy);
    return false;
  }
  lines << QStringLiteral("Salvato: %1").arg(copy);
  return true;
}

}  // namespace

QString TTestAnnotLogic::CopyName(const QString& fileName) {
  const QFileInfo info(fileName);
  return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".1.pdf");
}

bool TTestAnnotLogic::ListAndMark(const QString& fileName, QStringList& lines, bool replaceCopy) {
  PdfPack pack;
  if (!LoadFor(pack, fileName, lines)) return false;
  const int pages = pack.PageCount();
  lines << QStringLiteral("Pages: %1").arg(pages);
  int index = 0;
  for (int p = 1; p <= pages; ++p) {
    for (const TAnnotationInfo& a : PageAnnotations(pack, p)) {
      lines << QStringLiteral("(%1)").arg(++index) << QStringLiteral("Page: %1").arg(p)
            << QStringLiteral("Type: %1").arg(a.subtype);
      if (a.subtype == QLatin1String("Ink")) {
        QString ink;
        for (const auto& stroke : a.ink)
          for (const auto& [x, y] : stroke) ink += Num(x) + QLatin1Char(' ') + Num(y) + QLatin1Char(' ');
        lines << QStringLiteral("InkList: %1").arg(ink.trimmed());
      }
      const double r = a.colour.size() == 3 ? a.colour[0] : 0, g = a.colour.size() == 3 ? a.colour[1] : 0,
                   b = a.colour.size() == 3 ? a.colour[2] : 0;
      lines << QStringLiteral("Contents: %1").arg(a.contents) << QStringLiteral("Flags: %1").arg(a.flags)
            << QStringLiteral("127: %1").arg(a.subject) << QStringLiteral("IsReplyTo: %1").arg(a.isReply ? 1 : 0)
            << QStringLiteral("Date: %1").arg(a.date) << QStringLiteral("Operator: %1").arg(a.title)
            << QStringLiteral("RGB: %1 %2 %3").arg(Num(r), Num(g), Num(b))
            << QStringLiteral("Rect: %1/%2/%3/%4").arg(Num(a.box.left), Num(a.box.top), Num(a.box.width), Num(a.box.height))
            << QStringLiteral("DA: %1").arg(a.defaultAppearance) << QStringLiteral("RC: %1").arg(a.richText)
            << QStringLiteral("DS: %1").arg(a.defaultStyle) << QStringLiteral("DS: %1").arg(a.defaultStyle)
            << QStringLiteral("BorderWidth: %1").arg(Num(a.borderWidth));
    }
  }
  for (int p = 1; p <= pages; ++p)
    if (!AddFreeTextAnnotation(pack, p, {0, 0, 100, 50}, QStringLiteral("Qn=InvisibilePage%1").arg(p), 739, 1)) {
      lines << QStringLiteral("Impossibile aggiungere l'annotazione a pagina %1.").arg(p);
      return false;
    }
  return SaveCopy(pack, fileName, lines, replaceCopy);
}

bool TTestAnnotLogic::AddTrialLinks(const QString& fileName, QStringList& lines, bool replaceCopy) {
  PdfPack pack;
  if (!LoadFor(pack, fileName, lines)) return false;
  if (pack.PageCount() < 2) {
    lines << QStringLiteral("Il file %1 ha meno di due pagine.").arg(fileName.trimmed());
    return false;
  }
  const QString script = QStringLiteral("highlight(2, [0.0, 0.0, 916.268, 509.936]);");
  const bool made = SetDocumentJavaScripts(pack, {{QStringLiteral("Highlight"), HighlightScript()}}) &&
                    AddLinkAnnotation(pack, 1, {10, 10, 100, 50}, {2}, script, 1, Qt::blue) &&
                    AddLinkAnnotation(pack, 2, {10, 10, 100, 50}, {2}, script, 1, Qt::green);
  if (!made) {
    lines << QStringLiteral("Impossibile aggiungere i collegamenti.");
    return false;
  }
  return SaveCopy(pack, fileName, lines, replaceCopy);
}

TFormTestAnnot::TFormTestAnnot() {
  setObjectName(QStringLiteral("FormTestAnnot"));
  setWindowTitle(QStringLiteral("Test annotazioni"));
  resize(600, 400);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  Edit1 = new QLineEdit(this);
  Button1 = new QPushButton(QStringLiteral("Button1"), this);
  Button2 = new QPushButton(QStringLiteral("Crea link"), this);
  row->addWidget(Edit1, 1);
  row->addWidget(Button1);
  row->addWidget(Button2);
  Memo1 = new QPlainTextEdit(this);
  Memo1->setReadOnly(true);
  layout->addLayout(row);
  layout->addWidget(Memo1, 1);
  Edit1->setText(qn::RegReadStr(kLastKey, QStringLiteral("Pdf"), QString(), false));
  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

TFormTestAnnot::~TFormTestAnnot() { qn::RegWriteStr(kLastKey, QStringLiteral("Pdf"), Edit1->text()); }

bool TFormTestAnnot::MayReplace(const QString& copy) {
  if (!QFileInfo::exists(copy)) return true;
  return qn::AppMessageBox(QStringLiteral("Il file %1 esiste già. Sostituirlo?").arg(copy),
                           win::MB_YESNO | win::MB_ICONQUESTION) == win::IDYES;
}

void TFormTestAnnot::Button1Click() {
  QStringList lines;
  logic_.ListAndMark(Edit1->text(), lines, MayReplace(TTestAnnotLogic::CopyName(Edit1->text().trimmed())));
  Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
}

void TFormTestAnnot::Button2Click() {
  QStringList lines;
  logic_.AddTrialLinks(Edit1->text(), lines, MayReplace(TTestAnnotLogic::CopyName(Edit1->text().trimmed())));
  Memo1->appendPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace pdf

// The import of PDF pages: the page rule, and the export with its dialog offscreen, the
// answers read back from the connector's data buffer.
#include "common/modules/data_buffer_proxy.h"
#include "linkbase.h"
#include "pagepress.h"
#include "pdf/import/form_import_pdf.h"
#include "pdf_test_helpers.h"
#include "testsupport/qn_test_env.h"

#include "common/messages/resource_text.h"
#include "common/settings/registry_routines.h"
#include "controls/cedit.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace pdftest;

// The proxy calls the connector's export through a pointer of the export's own type.
static_assert(std::is_same_v<decltype(&DbcWireDataBuffer), qn::TDbcWireDataBuffer>);

namespace {

const char kKey[] = "Software\\Norvane\\R12.2\\CAD Products\\PDFImport";

using BufferProc = int32_t (*)(int32_t, void**, int32_t, void**, int32_t*);

// The answers as the caller reads them from the buffer.
QStringList ReadAnswers(void* handle) {
  auto buffer = StubSym<BufferProc>("Linkbase122.so", "FakeWireDataBuffer");
  QStringList read;
  for (int kind : {2, 2, 1, 1, 1, 1, 0, 0}) {
    char16_t text[1024];
    double d = 0;
    int32_t i = 0;
    void* data = kind == 2 ? static_cast<void*>(text) : kind == 1 ? static_cast<void*>(&d) : static_cast<void*>(&i);
    int32_t size = 1024;
    if (!buffer(4, &handle, kind, &data, &size)) return read << "(end)";
    read << (kind == 2 ? QString::fromUtf16(text) : kind == 1 ? QString::number(d) : QString::number(i));
  }
  return read;
}

// Chooses `file` in the next open dialog.
void ChooseNext(const QString& file) {
  OnNextWidget("QFileDialog", [file](QWidget* w) {
    auto* dialog = static_cast<QFileDialog*>(w);
    dialog->selectFile(file);
    static_cast<QDialog*>(dialog)->accept();
  });
}

QImage Screenshot(QWidget* widget, const QString& name) {
  const QString dir = qntest::binDir() + "/../test-output/pdf";
  QDir().mkpath(dir);
  const QImage image = widget->grab().toImage();
  image.save(dir + "/" + name + ".png", "PNG");
  return image;
}

}  // namespace

TEST(ImportPages, TheRuleOfThePageChoice) {
  struct Case {
    int mode;
    const char* text;
    int current;
    QVector<int> pages;
  } cases[] = {
      {0, "", 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {1, "", 4, {4}},
      {2, "0-3,9..20", 1, {1, 2, 3, 9, 10}},
      {2, "2,2", 1, {2, 2}},
      {2, "1,3-5,8..9", 1, {1, 3, 4, 5, 8, 9}},
      {2, "7", 1, {7}},
      {2, "2-4-6", 1, {2, 3, 4, 5, 6}},
      {2, "5-3", 1, {}},
      // Items without a whole number at either end are skipped.
      {2, ",1,,2,", 1, {1, 2}},
      {2, "-3,x,4-", 1, {}},
      {2, "", 1, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(pdf::ImportPageList(c.mode, c.text, c.current, 10), c.pages) << c.mode << " " << c.text;
  EXPECT_EQ(pdf::TidyPagesText("1,,,2"), "1,2");
  EXPECT_EQ(pdf::TidyPagesText("1....3--4"), "1..3-4");
}

TEST(ImportPdf, TheDialogsTextsComeThroughTheLanguage) {
  qn::SetResourceTranslator([](const QString& text) {
    return text == "Importa PDF" ? QStringLiteral("Import PDF") : text == "Opzioni" ? QStringLiteral("Options") : QString();
  });
  pdf::TFormImportPdf form;
  qn::SetResourceTranslator({});
  EXPECT_EQ(form.windowTitle(), "Import PDF");
  QStringList groups;
  for (const QGroupBox* box : form.findChildren<QGroupBox*>()) groups << box->title();
  EXPECT_TRUE(groups.contains("Options")) << groups.join(", ").toStdString();
}

TEST(ImportPdf, AnswersGoToTheBufferOnOkOnly) {
  auto import = Sym<int32_t (*)(uint64_t, void*)>("QnImportPdf");
  auto buffer = StubSym<BufferProc>("Linkbase122.so", "FakeWireDataBuffer");
  ASSERT_TRUE(import && buffer);
  const QString pdfFile = qntest::freshDir("importa") + "/dieci.pdf";
  MakePdf(pdfFile, 10);
  void* handle = nullptr;
  void* none = nullptr;
  int32_t size = 0;
  ASSERT_EQ(buffer(0, &handle, 0, &none, &size), 1);

  // Cancel: 0, the buffer empty, nothing remembered.
  ChooseNext(pdfFile);
  OnNextWidget("FormImportPdf", [](QWidget* form) {
    static_cast<pdf::TFormImportPdf*>(form)->CEditScala->setText("7");
    static_cast<QDialog*>(form)->reject();
  });
  EXPECT_EQ(import(0, handle), 0);
  EXPECT_EQ(ReadAnswers(handle), QStringList{"(end)"});
  EXPECT_EQ(qn::RegReadFloat(kKey, "Scale", -1), 1);

  // OK: the pages 1,2,3,9,10 of a 10-page file, the position and the options.
  ChooseNext(pdfFile);
  QString total, dimension;
  QImage preview;
  OnNextWidget("FormImportPdf", [&](QWidget* w) {
    auto* form = static_cast<pdf::TFormImportPdf*>(w);
    total = form->LabelTotale->text();
    dimension = form->LabelDimensione->text();
    form->CEditUpDownPagina->SetValue(4);
    if (form->CEditUpDownPagina->OnChange) form->CEditUpDownPagina->OnChange(form->CEditUpDownPagina);
    EXPECT_EQ(form->ScrollBar->value(), 4);
    Screenshot(form, "import_dialog");
    preview = form->Image->pixmap().toImage();
    form->RadioGroupPagine->button(2)->click();
    form->EditPagine->setText("0-3,9..20");
    form->CEditX->setText("10.5");
    form->CEditY->setText("-2");
    form->CEditScala->setText("2");
    form->CEditComboBoxRotazione->CEdit()->setText("45");
    for (QCheckBox* box : {form->CheckBoxSolidi, form->CheckBoxImmagini, form->CheckBoxBlocco, form->CheckBoxSegmenti,
                           form->CheckBoxTratteggi, form->CheckBoxSpessore})
      box->setChecked(false);
    form->CheckBoxImmagini->setChecked(true);
    form->CheckBoxSegmenti->setChecked(true);
    form->ButtonOk->click();
  });
  EXPECT_EQ(import(0, handle), 1);
  EXPECT_EQ(total, "Totale:  10");
  EXPECT_EQ(dimension, "Dimensione:  209 x 297 mm");
  ASSERT_FALSE(preview.isNull());
  int ink = 0;
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 0; x < preview.width(); ++x) ink += qGray(preview.pixel(x, y)) < 100;
  EXPECT_GT(ink, 20);  // "Pagina 4" drawn
  EXPECT_EQ(ReadAnswers(handle), (QStringList{pdfFile, "1,2,3,9,10", "10.5", "-2", "2", "45", "4", "4"}));
  EXPECT_EQ(qn::RegReadInt(kKey, "Pages", -1, false), 2);
  EXPECT_EQ(qn::RegReadFloat(kKey, "Scale", -1), 2);
  EXPECT_FALSE(qn::RegReadBool(kKey, "Solidi", true));
  EXPECT_TRUE(qn::RegReadBool(kKey, "Segmenti", false));
  buffer(1, &handle, 0, &none, &size);
}

TEST(ImportPdf, NoBufferNoFileOrADamagedFile) {
  auto import = Sym<int32_t (*)(uint64_t, void*)>("QnImportPdf");
  auto buffer = StubSym<BufferProc>("Linkbase122.so", "FakeWireDataBuffer");
  void* handle = nullptr;
  void* none = nullptr;
  int32_t size = 0;
  ASSERT_EQ(buffer(0, &handle, 0, &none, &size), 1);
  EXPECT_EQ(import(0, nullptr), 0);  // the answers would be lost: nothing is asked

  OnNextWidget("QFileDialog", [](QWidget* w) { static_cast<QDialog*>(w)->reject(); });
  EXPECT_EQ(import(0, handle), 0);

  // "Tutte", whatever page choice an earlier dialog left remembered.
  qn::RegWriteInt(kKey, "Pages", 0);
  const QString damaged = qntest::freshDir("rotto") + "/rotto.pdf";
  qntest::writeFile(damaged, "%PDF-1.4 e poi niente");
  ChooseNext(damaged);
  int pages = 0;
  OnNextWidget("FormImportPdf", [&](QWidget* w) {
    auto* form = static_cast<pdf::TFormImportPdf*>(w);
    pages = form->FPagine;
    form->ButtonOk->click();
  });
  BoxLog log;
  EXPECT_EQ(import(0, handle), 1);  // the dialog stays usable
  EXPECT_EQ(log.boxes, QStringList{"[Norvane] Errore apertura file. -> 1"});
  EXPECT_EQ(pages, 1);
  // The page count stays 1: "Tutte" is page 1.
  EXPECT_EQ(ReadAnswers(handle).mid(0, 2), (QStringList{damaged, "1"}));
  buffer(1, &handle, 0, &none, &size);
}

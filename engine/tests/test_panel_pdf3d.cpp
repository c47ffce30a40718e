// The panel's 3D PDF as a user makes it with PDF3DEXPORT in a window, against a stand-in of
// the layout module that plays a tree script and logs every call, and a stand-in of the
// utilities library's publish form. The PDF is read back by qpdf, its model by the test PRC
// reader and its pages drawn by pdftoppm.
#include "engine/tests/layout_pdf3d_script.h"
#include "engine/tests/layout_test_window.h"
#include "engine/tests/pdf_read_back.h"
#include "prc_reader.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/view_object.h"
#include "engine/layout/panel_pdf3d.h"
#include "engine/vars/drawing_variables.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_objects.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/win/window.h"

#include "qn_box_log.h"
#include "qn_recording_open.h"
#include "qn_test_env.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>

using dctest::NotifyLog;

namespace {

dctest::Sibling& Layoutmap() {
  static dctest::Sibling stub(QN_LAYOUTMAP_PDF3D_STUB);
  return stub;
}
dctest::Sibling& Toolbench() {
  static dctest::Sibling stub(QN_TOOLBENCH_PDF3D_STUB);
  return stub;
}
TPdf3DStubScript& Script() { return *Layoutmap().Proc<TPdf3DStubScript* (*)()>("LayoutPdf3DStubScript")(); }
void PublishForm(int32_t answer, const QString& path, bool includeTitleBlock) {
  Toolbench().Proc<void (*)(int32_t, const char16_t*, int32_t)>("StubPdfPublishScript")(
      answer, reinterpret_cast<const char16_t*>(path.utf16()), includeTitleBlock ? 1 : 0);
}
QString ToolbenchRecord() { return QString::fromUtf8(Toolbench().Proc<const char* (*)()>("StubRecord")()); }

using dctest::RunTool;
using dctest::TQpdfObjects;

class PanelPdf3D : public dctest::LayoutTestWindow {
 protected:
  void SetUp() override {
    auto db = dk::DkDatabase::create();
    AddLayers(*db, {"D_000001", "F_000001", "D_000002"});
    // Sheet 1: the title block and the cables frame, a template, a guide, a duct, a motor
    // without NOME and a line; sheet 2 one template; layer 0 one template never offered.
    handles["CART"] = Add(*db, "CART6", "F_000001", {{"TITOLO", "Quadro Q1"}});
    handles["FG_CAV1"] = Add(*db, "FG_CAV1", "F_000001", {});
    handles["K1"] = Add(*db, "TPL", "D_000001", {{"NOME", "K1"}, {"UBIC1", "+Q1"}, {"CODICE", "C-100"}, {"NOTE", ""}});
    handles["GUIDE"] = Add(*db, "GUIDE_02", "D_000001", {});
    handles["CANAL"] = Add(*db, "CANAL_40", "D_000001", {});
    handles["MOTOR"] = Add(*db, "MOTOR", "D_000001", {{"DESC1", "Motore"}});
    handles["LINE"] = Hex(AddLine(*db, {}, {300, 200, 0}, QStringLiteral("D_000001")));
    handles["K2"] = Add(*db, "TPL", "D_000002", {{"NOME", "K2"}});
    handles["K3"] = Add(*db, "TPL", "0", {{"NOME", "K3"}});
    OpenDrawing(*db, QStringLiteral("panel-pdf3d"), QStringLiteral("Panel.dwg"), QStringLiteral("QnPanelPdf3DHost"));
    Script() = TPdf3DStubScript();
    PublishForm(1, QString(), false);
    recordBefore = ToolbenchRecord().size();
  }

  static QString Hex(const dk::DkObjectId& id) { return QString::number(id.handle, 16).toUpper(); }
  static QString Add(dk::DkDatabase& db, const char* block, const char* layer,
                     std::initializer_list<std::pair<const char*, const char*>> attributes) {
    return Hex(AddReference(db, QString::fromLatin1(block), QString::fromLatin1(layer), {100, 50, 0}, attributes));
  }
  // A command with its arguments ("NAME¦0¦first¦second"), as the host hands one over.
  void RunWithArguments(const QString& interaction) {
    DwgInteract(view, 1028, 0, 0, 0, dctest::U(interaction).c_str());
    while (win::DispatchNextMessage()) {
    }
  }
  void Node(const QString& handle, const char* name, const char* tag = "", const char* value = "") {
    TPdf3DStubNode& node = Script().Nodes[Script().NodeCount++];
    std::strncpy(node.Handle, handle.toLatin1().constData(), sizeof(node.Handle) - 1);
    std::strncpy(node.Name, name, sizeof(node.Name) - 1);
    std::strncpy(node.Tag, tag, sizeof(node.Tag) - 1);
    std::strncpy(node.Value, value, sizeof(node.Value) - 1);
  }
  QStringList Calls() const { return QString::fromUtf8(Script().Log).split('\n', Qt::SkipEmptyParts); }
  QStringList Calls(const char* code) const { return Calls().filter(QRegularExpression("^" + QString::fromLatin1(code) + "( |$)")); }
  QString PublishCalls() const { return ToolbenchRecord().mid(recordBefore); }

  std::map<QString, QString> handles;
  qsizetype recordBefore = 0;
};

// The drawing's entities reach the module with their names, kinds and properties; the module's
// tree becomes one 3D page per sheet it answers, with a PRC model qpdf and the reader accept.
TEST_F(PanelPdf3D, PublishesTheModulesTreeSheetBySheet) {
  Node(handles["K1"], "", "Ubicazione", "+Q1");  // an entity node without a name
  Node(QString(), "Quadro");                      // a group node
  Node(handles["GUIDE"], "Guida 1", "Funzione", "F2");
  Run(QStringLiteral("PDF3DEXPORT"));
  const QString pdfFile = folder + QStringLiteral("/Panel-3D.pdf");
  EXPECT_EQ(PublishCalls(), "pdfpublish 1 " + pdfFile + "\n") << "the path beside the drawing is offered";
  ASSERT_TRUE(QFile::exists(pdfFile)) << Calls().join('|').toStdString();

  EXPECT_EQ(Calls().first(), "0");
  EXPECT_EQ(Calls().last(), "1") << "the end comes with the record cleared";
  EXPECT_EQ(Calls("4").size(), 2) << "both sheets";
  // Each page's tree: code 6 carries back the node the module gave last (none at first),
  // code 5 comes with the record cleared.
  const QStringList tree{"6", "5", "6 " + handles["K1"] + "||0|chain", "5", "6 |Quadro|0|", "5"};
  EXPECT_EQ(Calls().filter(QRegularExpression("^[56]( |$)")), tree + tree) << Calls().join('\n').toStdString();
  // Sheet 1's seven entities and sheet 2's template are offered; layer 0 is not a sheet's.
  QStringList offered;
  for (const QString& call : Calls("2")) offered << call.section(' ', 1).section('|', 0, 0);
  EXPECT_EQ(offered.size(), 8) << offered.join(',').toStdString();
  EXPECT_FALSE(offered.contains(handles["K3"]));
  // The title block and the frame stay out with the title-block parameter off; property names
  // are the system's texts, pushed in front, empty attributes left out.
  const QStringList included = Calls("3");
  EXPECT_EQ(included, (QStringList{"3 " + handles["K1"] + "|K1|3|Codice=C-100;Ubicazione=+Q1;Sigla=K1;",
                                   "3 " + handles["GUIDE"] + "|Guida|2|", "3 " + handles["CANAL"] + "|Portacavi|2|",
                                   "3 " + handles["MOTOR"] + "|" + "|3|Descrizione=Motore;", "3 " + handles["LINE"] + "||3|",
                                   "3 " + handles["K2"] + "|K2|3|Sigla=K2;"}))
      << included.join('\n').toStdString();

  QByteArray check;
  EXPECT_EQ(RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdfFile}, &check), 0) << check.toStdString();
  const TQpdfObjects pdf(pdfFile);
  ASSERT_EQ(pdf.Pages().size(), 2u);
  for (const QString& pageRef : pdf.Pages()) {
    const QJsonArray annots = pdf.Dict(pageRef).value("/Annots").toArray();
    ASSERT_EQ(annots.size(), 1);
    const QJsonObject annot = pdf.Dict(annots.at(0).toString());
    EXPECT_EQ(annot.value("/Subtype").toString(), "/3D");
    const QString modelRef = annot.value("/3DD").toString();
    EXPECT_EQ(pdf.Dict(modelRef).value("/Subtype").toString(), "/PRC");
    const prctest::TModel model = prctest::ReadPrc(pdf.StreamData(modelRef));
    ASSERT_TRUE(model.error.isEmpty()) << model.error.toStdString();
    std::map<QString, std::vector<std::pair<QString, QString>>> nodes;
    for (const prctest::TOccurrence& occurrence : model.occurrences) nodes[occurrence.name] = occurrence.attributes;
    EXPECT_TRUE(nodes.count("Foglio 1") || nodes.count("Foglio 2")) << "the page's root is named after its sheet";
    ASSERT_TRUE(nodes.count("Elemento")) << "an entity node without a name";
    EXPECT_EQ(nodes["Elemento"], (std::vector<std::pair<QString, QString>>{{" 1. Ubicazione", "+Q1"}}));
    EXPECT_TRUE(nodes.count("Quadro"));
    EXPECT_EQ(nodes["Guida 1"], (std::vector<std::pair<QString, QString>>{{" 1. Funzione", "F2"}}));
  }
  // Each page's poster draws.
  const QString prefix = folder + QStringLiteral("/page");
  EXPECT_EQ(RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"), pdfFile, prefix}), 0);
  for (const char* page : {"-1.png", "-2.png"}) {
    const QImage image(prefix + QString::fromLatin1(page));
    EXPECT_FALSE(image.isNull()) << page;
  }
}

// With the title-block parameter on, the title block and the frame go in as kind 4, the title
// block with its title; a sheet the module refuses gets no page.
TEST_F(PanelPdf3D, TitleBlockOnlyWhenAskedAndRefusedSheetsLeftOut) {
  PublishForm(1, QString(), true);
  Script().SheetAnswers[1] = 0;
  Node(handles["K1"], "K1");
  Node(QString(), "");
  Script().Nodes[1].Unterminated = true;  // a name without terminator is read to 255 characters
  Run(QStringLiteral("PDF3DEXPORT"));
  const QStringList included = Calls("3");
  ASSERT_GE(included.size(), 2);
  EXPECT_EQ(included[0], "3 " + handles["CART"] + "|Cartiglio|4|Titolo=Quadro Q1;");
  EXPECT_EQ(included[1], "3 " + handles["FG_CAV1"] + "|Squadratura|4|");
  const TQpdfObjects pdf(folder + QStringLiteral("/Panel-3D.pdf"));
  ASSERT_EQ(pdf.Pages().size(), 1u);
  const QString annot = pdf.Dict(pdf.Pages()[0]).value("/Annots").toArray().at(0).toString();
  const prctest::TModel model = prctest::ReadPrc(pdf.StreamData(pdf.Dict(annot).value("/3DD").toString()));
  QStringList names;
  for (const prctest::TOccurrence& occurrence : model.occurrences) names << occurrence.name;
  EXPECT_TRUE(names.contains(QString(255, QLatin1Char('N')))) << names.join(',').toStdString();
}

// Nothing is written when the form is cancelled, no sheet gets a page or the path is too
// long for the form; the last two say so. A path and "1" write there and open the file.
TEST_F(PanelPdf3D, NothingWrittenWithoutAPageAndOpenedWhenAsked) {
  PublishForm(0, QString(), false);
  Run(QStringLiteral("PDF3DEXPORT"));
  EXPECT_TRUE(Calls().isEmpty()) << "cancelled before the module is asked";

  PublishForm(1, QString(), false);
  Script().SheetAnswers[0] = Script().SheetAnswers[1] = 0;
  Run(QStringLiteral("PDF3DEXPORT"));
  EXPECT_EQ(Calls("4").size(), 2);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/Panel-3D.pdf")));
  EXPECT_TRUE(log.Texts(2).join("").contains(QStringLiteral("Nessuna pagina 3D prodotta"))) << log.Texts(2).join('|').toStdString();

  // Longer than the form's buffer: the command line cannot carry it, a caller can.
  QString longPath = folder + "/" + QString(260, QLatin1Char('x')) + ".pdf";
  const QString before = PublishCalls();
  EXPECT_FALSE(engine::ExportPanelLayoutPdf3D(longPath, false));
  EXPECT_EQ(PublishCalls(), before) << "the form is not shown";
  EXPECT_TRUE(log.Texts(2).join("").contains(QStringLiteral("supera i 259 caratteri")));

  Script() = TPdf3DStubScript();
  Node(handles["K1"], "K1");
  const QString chosen = folder + QStringLiteral("/scelto.pdf");
  PublishForm(1, chosen, false);
  qntest::RecordingOpen open;
  RunWithArguments(QStringLiteral("PDF3DEXPORT¦0¦") + folder + QStringLiteral("/out.pdf¦1"));
  EXPECT_TRUE(PublishCalls().endsWith("pdfpublish 1 " + folder + "/out.pdf\n")) << PublishCalls().toStdString();
  EXPECT_TRUE(QFile::exists(chosen)) << "the path the user confirmed";
  EXPECT_EQ(open.Opened(1), QStringList{chosen});
}

// A file that cannot be written is told in a message box.
TEST_F(PanelPdf3D, UnwritableFileIsTold) {
  Node(handles["K1"], "K1");
  PublishForm(1, folder + QStringLiteral("/missing/out.pdf"), false);
  qntest::BoxLog boxes;
  Run(QStringLiteral("PDF3DEXPORT"));
  ASSERT_EQ(boxes.boxes.size(), 1);
  EXPECT_TRUE(boxes.boxes[0].contains(QStringLiteral("Non è possibile salvare il file."))) << boxes.boxes[0].toStdString();
}

// A caller written in C lays the record out by its byte offsets and the module reads the
// element it is handed (handle, name, kind) where the engine puts them.
TEST(PanelPdf3DRecord, LaidOutByByteOffsetsInC) {
  QProcess host;
  host.start(QStringLiteral(QN_PANEL_PDF3D_C_HOST), {QStringLiteral(QN_LAYOUTMAP_PDF3D_STUB)});
  ASSERT_TRUE(host.waitForFinished(60000));
  EXPECT_EQ(host.exitCode(), 0) << host.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(host.readAllStandardOutput()), QStringLiteral("1586 3 A|K|2|\n"));
}

}  // namespace

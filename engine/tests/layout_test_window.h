// What the panel layout tests share: the command module loaded, a drawing built in memory,
// saved to a fresh folder and opened in a test window, commands run there with their input
// typed once they wait for it.
#pragma once

#include "engine/tests/drawcore_host.h"
#include "engine/tests/host_window.h"
#include "engine/tests/project_table_writer.h"

#include "engine/commands/qn_commands_module.h"
#include "engine/editor/command_input.h"
#include "engine/editor/view_object.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/dk_dxf.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/window.h"

#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace dctest {

class LayoutTestWindow : public ::testing::Test, protected HostWindow {
 protected:
  static void SetUpTestSuite() {
    if (!dk::DkModuleRegistry::instance().loadModule(engine::kQnCommandsModule)) throw std::runtime_error("no command module");
    engine_test::UseFreshCommonFolder();
  }
  void TearDown() override { CloseHostWindow(); }

  // The test window and a fresh folder of that name for the test's files.
  void OpenWindow(const QString& folderName, const QString& windowClass) {
    OpenHostWindow(500, 300, windowClass);
    log.ownerWindow = intptr_t(canvas);
    folder = qntest::freshDir(folderName);
  }
  // The drawing file opened and drawn in the window.
  void OpenView(const QString& path) {
    view = OpenDwg(U(path).c_str(), reinterpret_cast<void*>(canvas), DC_CANVAS_WINDOW, 0, &log, &NotifyLog::Notify);
    ASSERT_NE(view, nullptr);
    DrawDwg(view);
  }
  // Saves the drawing as the file (DWG or DXF by its suffix) in a fresh folder and opens it in
  // the test window.
  void OpenDrawing(dk::DkDatabase& db, const QString& folderName, const QString& fileName, const QString& windowClass) {
    OpenWindow(folderName, windowClass);
    const QString path = folder + QLatin1Char('/') + fileName;
    if (fileName.endsWith(QLatin1String(".dwg"), Qt::CaseInsensitive)) {
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(dk::writeDwg(db, dk::DkDwgVersion::kAC1018));
    } else {
      dk::writeDxfFile(db, path, dk::DkDxfVersion::kAC1015);
    }
    OpenView(path);
  }

  dk::DkDatabase& Db() { return *reinterpret_cast<engine::CDwg*>(view)->Database(); }
  engine::CDwg& Dwg() { return *reinterpret_cast<engine::CDwg*>(view); }

  // Runs the command to its end; the input, when given, is posted once the command waits for
  // it (posted before, the idle editor would take it).
  void Run(const QString& command, std::function<void()> input = {}) {
    if (input) QTimer::singleShot(0, [input] { input(); });
    DwgInteract(view, DC_OP_KEYDOWN, engine::vkReturn, 0, 0, U(command).c_str());
    while (win::DispatchNextMessage()) {
    }
  }
  void Type(const QString& text) { Post(DC_OP_KEYDOWN, engine::vkReturn, 0, 0, text); }
  // A click at the drawing point, the cursor moved there first.
  void Click(double x, double y) {
    const QPointF p = Dwg().FirstView()->worldToDevice().map(QPointF(x, y));
    Post(DC_OP_MOUSEMOVE, qRound(p.x()), qRound(p.y()));
    Post(DC_OP_LBUTTONDOWN, qRound(p.x()), qRound(p.y()));
  }
  QString CommandLine() { return log.Texts(2).join(QString()); }
  // The drawing saved as DXF in the test's folder and read back by python3 (with ezdxf): the
  // script's output; the script finds the file at sys.argv[1].
  QString ReadSaved(const QString& script, const QString& fileName = QStringLiteral("saved.dxf")) {
    const QString path = folder + QLatin1Char('/') + fileName;
    dk::writeDxfFile(Db(), path, dk::DkDxfVersion::kAC1015);
    return RunPython(script, {path});
  }

  // The layers of these names, made in the drawing.
  static void AddLayers(dk::DkDatabase& db, std::initializer_list<const char*> names) {
    auto* layers = db.open<dk::DkSymbolTable>(db.layerTableId(), dk::DkOpenMode::kForWrite);
    for (const char* name : names) {
      auto layer = std::make_unique<dk::DkLayerTableRecord>();
      layer->setName(QString::fromLatin1(name));
      layers->add(std::move(layer));
    }
    layers->close();
  }
  // A line in model space on the layer.
  static dk::DkObjectId AddLine(dk::DkDatabase& db, const dk::DkPoint3& start, const dk::DkPoint3& end,
                                const QString& layer = QStringLiteral("0")) {
    auto line = std::make_unique<dk::DkLine>();
    line->start = start;
    line->end = end;
    line->setLayer(layer);
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = space->appendEntity(std::move(line));
    space->close();
    return id;
  }
  // The block of one line from `from` to `to`, made when missing.
  static dk::DkObjectId AddBlock(dk::DkDatabase& db, const QString& name, const dk::DkPoint3& to = {20, 10, 0},
                                 const dk::DkPoint3& from = {}) {
    auto* blocks = db.open<dk::DkSymbolTable>(db.blockTableId(), dk::DkOpenMode::kForWrite);
    dk::DkObjectId blockId = blocks->getAt(name);
    if (blockId.isNull()) {
      auto definition = std::make_unique<dk::DkBlockTableRecord>();
      definition->setName(name);
      blockId = blocks->add(std::move(definition));
      auto* btr = db.open<dk::DkBlockTableRecord>(blockId, dk::DkOpenMode::kForWrite);
      auto edge = std::make_unique<dk::DkLine>();
      edge->start = from;
      edge->end = to;
      btr->appendEntity(std::move(edge));
      btr->close();
    }
    blocks->close();
    return blockId;
  }
  // A reference of the block (made as AddBlock does) in model space, with the attributes
  // (tag, UTF-8 text; a null text adds none).
  static dk::DkObjectId AddReference(dk::DkDatabase& db, const QString& block, const QString& layer, const dk::DkPoint3& position,
                                     std::initializer_list<std::pair<const char*, const char*>> attributes) {
    auto reference = std::make_unique<dk::DkBlockReference>();
    reference->block = AddBlock(db, block).handle;
    reference->position = position;
    reference->setLayer(layer);
    auto* space = db.open<dk::DkBlockTableRecord>(db.modelSpaceId(), dk::DkOpenMode::kForWrite);
    const dk::DkObjectId id = space->appendEntity(std::move(reference));
    space->close();
    auto* opened = db.open<dk::DkBlockReference>(id, dk::DkOpenMode::kForWrite);
    for (const auto& [tag, text] : attributes) {
      if (!text) continue;
      auto attribute = std::make_unique<dk::DkAttribute>();
      attribute->tag = QString::fromLatin1(tag);
      attribute->text = QString::fromUtf8(text);
      opened->appendAttribute(std::move(attribute));
    }
    opened->close();
    return id;
  }

  NotifyLog log;
  QString folder;
};

}  // namespace dctest

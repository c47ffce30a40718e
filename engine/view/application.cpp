// The application object: the kit's start and stop, and the host answers it asks for.
#include "engine/view/application.h"

#include "engine/commands/qn_commands_module.h"
#include "platform/drawkit/dk_kit.h"
#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/render/dk_gs_module.h"
#include "platform/drawkit/render/dk_pdf_export.h"
#include "platform/win/message_presenter.h"

#include <QDir>

#include <algorithm>

namespace engine {
namespace {

constexpr int kPasswordUnits = 256;

// A name that says where it is: a drive ("C:...") or an absolute path.
bool NamesItsPlace(const QString& name) {
  return (name.size() > 1 && name[1] == QLatin1Char(':')) || QDir::isAbsolutePath(QDir::fromNativeSeparators(name));
}

}  // namespace

const QStringList& StaticModuleNames() {
  static const QStringList names = {
      QStringLiteral("WinOpenGL.txv"),    QStringLiteral("WinDirectX.txv"),        QStringLiteral("WinGDI.gs"),
      QStringLiteral("RxRasterServices"), QStringLiteral("RasterProcessor"),       QStringLiteral("RecomputeDimBlock"),
      QStringLiteral("ModelerGeometry"),  QStringLiteral("GripPoints"),            QStringLiteral("DbCommands"),
      QStringLiteral("ExCommands"),       QStringLiteral("PlotSettingsValidator"), QStringLiteral("TD_PdfExport"),
      QStringLiteral("OdOleItemHandler"), QStringLiteral("QnCommandsModule"),      QStringLiteral("OdPrcModule"),
      QStringLiteral("OdPrcBaseExport"),  QStringLiteral("OdDwg2PrcExport"),       QStringLiteral("PdfPublish"),
  };
  return names;
}

CDrawcoreExApp::CDrawcoreExApp() { InitInstance(); }

CDrawcoreExApp::~CDrawcoreExApp() { ExitInstance(); }

bool CDrawcoreExApp::InitInstance() {
  dk::DkModuleRegistry& registry = dk::DkModuleRegistry::instance();
  for (const QString& name : StaticModuleNames()) registry.registerStaticModule(name);
  RegisterQnCommandsModule();
  dk::registerGraphicsModules();
  dk::registerPdfExportModule();
  try {
    dk::initializeKit(this);
  } catch (...) {
    win::MessageBox(0, QStringLiteral("DWGdirect Initialization error"), QString(), win::MB_OK);
    kitReady_ = false;
    return false;
  }
  kitReady_ = true;
  return true;
}

void CDrawcoreExApp::ExitInstance() {
  if (!kitReady_) return;
  dk::uninitializeKit();
  kitReady_ = false;
}

QString CDrawcoreExApp::findFile(const QString& fileName, const dk::DkDatabase* database, dk::DkFindFileHint) {
  if (fileName.isEmpty()) return {};
  QString name = fileName;
  if (!name.contains(QLatin1Char('.'))) name += QStringLiteral(".shx");
  if (dk::isReadableFile(name)) return name;
  if (!NamesItsPlace(fileName))
    for (const QString& folder : searchPaths)
      if (dk::isReadableFile(folder + name)) return folder + name;
  return standardFindFile(fileName, database, dk::DkFindFileHint::kFontFile);
}

bool CDrawcoreExApp::getPassword(const QString&, bool, QString& password) {
  if (!passwordFunction) return false;
  int32_t length = 0;
  char16_t buffer[kPasswordUnits + 1] = {};
  if (!passwordFunction(&length, buffer)) return false;
  password = QString::fromUtf16(buffer, std::clamp(length, 0, kPasswordUnits));
  return true;
}

void CDrawcoreExApp::setLimit(int max) {
  progressLimit_ = max;
  progressCounter_ = 0;
}

void CDrawcoreExApp::meterProgress() {
  ++progressCounter_;
  if (!meterFunction || progressLimit_ <= 0) return;
  // A kit that counts past its limit still shows a full meter, not more.
  const int percent = int(std::min<int64_t>(int64_t(progressCounter_) * 100 / progressLimit_, 100));
  if (percent == lastPercent_) return;
  lastPercent_ = percent;
  meterFunction(percent);
}

void CDrawcoreExApp::stop() {
  lastPercent_ = 0;
  if (meterFunction) meterFunction(0);
}

}  // namespace engine

#include "engine/pdf3d/publish_context.h"

#include "engine/env/drawing_setup.h"
#include "engine/pdf3d/pdf3d_annotation.h"
#include "engine/util/engine_messages.h"

#include "common/modules/common_dialogs.h"
#include "platform/drawkit/dwg/dk_dwg.h"
#include "platform/drawkit/dk_error.h"
#include "platform/win/process.h"

#include <QFileInfo>

#include <cstring>

namespace engine {
namespace {

// Beyond it a node index is taken for a fault of the caller, not a tree that deep.
constexpr int kMaxNodeIndex = 100000;

constexpr TQnPdfPublish_Params kDefaultParams{0x202020, 5.0, 0, 1, 1, 0, 0};

dk::DkDatabase* PublishedDatabase(const TQnPdfPublish_Utils& ctx) {
  return ctx.ModelDatabase ? ctx.ModelDatabase : CurrentDatabase();
}

// The node array cut or grown to `size` entries, the new ones null.
std::vector<TPrcProductOccurrence*>& ResizedNodes(TQnPdfPublish_Utils& ctx, size_t size) {
  ctx.Nodes->resize(size, nullptr);
  return *ctx.Nodes;
}

}  // namespace

TQnPdfPublish_Utils* InitPublishContext(TQnPdfPublish_Utils* ctx) {
  std::memset(static_cast<void*>(ctx), 0, sizeof(*ctx));
  ctx->Nodes = new std::vector<TPrcProductOccurrence*>();
  ctx->Params = kDefaultParams;
  ctx->EditParams = reinterpret_cast<TQnPdfPublishParamsProc>(
      FindLibraryProc(kToolbenchLibrary, QStringLiteral("QnPdfPublishParams")));
  LoadPdf3DParams(ctx, false);
  return ctx;
}

void ReleasePublishContext(TQnPdfPublish_Utils* ctx) {
  delete ctx->Nodes;
  ctx->Nodes = nullptr;
  delete ctx->Builder;
  ctx->Builder = nullptr;
  if (ctx->ModelDatabase == ctx->ExportedDatabase) ctx->ModelDatabase = nullptr;
  delete ctx->ExportedDatabase;
  ctx->ExportedDatabase = nullptr;
  ctx->File = ctx->Page = nullptr;
  delete static_cast<TPdf3DDocument*>(ctx->Document);
  ctx->Document = nullptr;
  ctx->DocumentReady = 0;
}

bool LoadPdf3DParams(TQnPdfPublish_Utils* ctx, bool showDialog) {
  if (!ctx->EditParams) return false;
  return ctx->EditParams(uintptr_t(MessageOwnerWindow()), &ctx->Params, showDialog ? 1 : 0) != 0;
}

void EditPdf3DParams() {
  TQnPdfPublish_Utils ctx;
  InitPublishContext(&ctx);
  LoadPdf3DParams(&ctx, true);
  ReleasePublishContext(&ctx);
}

void PrepareDocument(TQnPdfPublish_Utils* ctx) {
  if (ctx->DocumentReady) return;
  ctx->Document = new TPdf3DDocument;
  ctx->DocumentReady = 1;
}

bool ExportDatabase(TQnPdfPublish_Utils* ctx, dk::DkDatabase* database, bool copy) {
  if (!database) return false;
  PrepareDocument(ctx);
  if (!copy) {
    ctx->ModelDatabase = database;
    return true;
  }
  std::unique_ptr<dk::DkDatabase> copied;
  try {
    // Through a DWG in memory (R2004, the kit's version code 25), as the host services copy.
    copied = dk::readDwg(dk::writeDwg(*database, dk::DkDwgVersion::kAC1018));
  } catch (const dk::DkError&) {
    return false;
  }
  if (ctx->ModelDatabase == ctx->ExportedDatabase) ctx->ModelDatabase = nullptr;
  delete ctx->ExportedDatabase;
  ctx->ExportedDatabase = ctx->ModelDatabase = copied.release();
  return true;
}

bool FinishDocument(TQnPdfPublish_Utils* ctx, const QString& prcPath) {
  if (!ctx->Builder) return false;
  std::unique_ptr<CPrcBuilder> builder(ctx->Builder);
  ctx->Builder = nullptr;
  builder->Finish();
  if (!prcPath.isEmpty()) builder->SavePrcFile(prcPath);
  const QByteArray model = builder->PrcData();
  const TQnPdfPublish_Params params = ctx->Params;  // packed: read from a copy
  const QImage poster = params.PreviewImage ? builder->MakePosterImage(params.DefaultCameraCase) : QImage();
  const TPrcBox extents = CPrcBuilder::ComputeExtents({&builder->Root()});
  PrepareDocument(ctx);
  auto* document = static_cast<TPdf3DDocument*>(ctx->Document);
  if (builder->AddAnnotation3D(*document, model, extents, poster, params.Active != 0, params.BkgColor,
                               params.Margin, params.DefaultCameraCase, params.SolidOutline != 0))
    ctx->Page = &document->pages.back();
  return true;
}

bool WriteDocument(TQnPdfPublish_Utils* ctx, const QString& fileName) {
  auto* document = static_cast<TPdf3DDocument*>(ctx->Document);
  return document && document->Write(fileName);
}

bool AddEntityNode(TQnPdfPublish_Utils* ctx, const QString& handleText, const QString& nodeName, int index,
                   const TAttr* attributes) {
  if (!ctx->Builder || !ctx->Nodes || index < 0 || index > kMaxNodeIndex) return false;
  dk::DkDatabase* db = PublishedDatabase(*ctx);
  bool handleOk = false;
  const dk::DkHandle handle = handleText.trimmed().toULongLong(&handleOk, 16);
  const dk::DkObject* object = db && handleOk && handle ? db->peek(handle) : nullptr;
  TPrcProductOccurrence* node = nullptr;
  if (object) {
    std::vector<TPrcProductOccurrence*>& nodes = ResizedNodes(*ctx, size_t(index));
    TPrcProductOccurrence* parent = index > 0 ? nodes[size_t(index) - 1] : nullptr;
    if (const auto* entity = dynamic_cast<const dk::DkEntity*>(object))
      node = ctx->Builder->AddRepresentation(*entity, nodeName, parent);
  } else {
    std::vector<TPrcProductOccurrence*>& nodes = ResizedNodes(*ctx, size_t(index) + 1);
    TPrcProductOccurrence* parent = nullptr;
    for (int i = index - 1; i >= 0 && !parent; --i) parent = nodes[size_t(i)];
    node = ctx->Builder->AddPart(nodeName, parent);
    nodes[size_t(index)] = node;
  }
  if (!node) return false;
  int number = 0;
  for (const TAttr* attribute = attributes; attribute; attribute = attribute->Next) {
    const QString title =
        QStringLiteral("%1. %2").arg(number + 1, 2).arg(qn::BufferText(attribute->Tag, QN_ATTR_TEXT_CHARS));
    const QString value = attribute->IsExt && attribute->ValueExt ? QString::fromUtf16(attribute->ValueExt)
                                                                   : qn::BufferText(attribute->_Value_, QN_ATTR_TEXT_CHARS);
    if (ctx->Builder->AddItemData(*node, value, title)) ++number;
  }
  return true;
}

bool OpenPublishedPdf(const QString& fileName) {
  const QFileInfo file(fileName);
  if (!fileName.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive) || !file.isFile()) return false;
  return win::OpenDocument(file.absoluteFilePath(), nullptr);
}

}  // namespace engine

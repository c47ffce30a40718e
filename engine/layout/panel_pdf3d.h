// The 3D PDF of the panel layout: one page per sheet, its model tree chosen by the layout
// module from the entities the engine offers it.
#pragma once

#include "engine/macros/drawing_library.h"
#include "engine/pdf3d/publish_context.h"
#include "engine/sheets/sheet_index.h"
#include "panel_records.h"

#include <QString>

#include <memory>

namespace engine {

class TQnPdfPublish_PanelLayout : public CIteratorData {
 public:
  TQnPdfPublish_PanelLayout();
  ~TQnPdfPublish_PanelLayout() override;

  bool Begin() override;
  void End() override;
  bool ProcessDatabase(dk::DkDatabase* database, bool& flag) override;

  bool PageProduced() const { return pageProduced_; }
  TQnPdfPublish_Utils& Context() { return context_; }

 private:
  int32_t Call(int32_t code);
  bool BuildSheetPage(dk::DkDatabase* database, const TSheetData& sheet);
  void OfferEntity(const dk::DkObjectId& id, const dk::DkEntity& entity);

  TQnPdfPublish_Utils context_;
  TDbcLayoutInfoForPdf3D entry_ = nullptr;
  TLayoutPdf3DRecord record_{};
  bool pageProduced_ = false;
  std::unique_ptr<CSheetRefIndex> sheets_;
  int mode_ = 2;
  // The sheet block names of the drawing variables.
  QString titleBlock_;
  QStringList frames_;
};

// Publishes the current drawing's panel layout to `path` (the caller's text, replaced by the
// one the user confirms in the publish form), opened afterwards when `open`; true when the
// file was written.
bool ExportPanelLayoutPdf3D(QString& path, bool open);

}  // namespace engine

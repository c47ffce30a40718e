#include "dk_plot_settings.h"

namespace dk {

const DkCustomPaper* DkCustomPaperExtension::paper(const QString& name) const {
  const auto it = papers_.find(name.toUpper());
  return it == papers_.end() ? nullptr : &it->second;
}

DkPlotSettingsValidator& DkPlotSettingsValidator::instance() {
  static DkPlotSettingsValidator validator;
  return validator;
}

void DkPlotSettingsValidator::setPlotDevice(DkLayout& layout, const QString& device) const {
  layout.assertWriteEnabled();
  layout.plotDevice = device;
}

void DkPlotSettingsValidator::setCanonicalMediaName(DkLayout& layout, const QString& paper) const {
  layout.assertWriteEnabled();
  layout.paperName = paper;
  const DkCustomPaper* custom = extensionOn_ ? papers_.paper(paper) : nullptr;
  if (!custom) return;
  const double mm = custom->units == kMillimeters ? 1 : 25.4;
  layout.paperWidth = custom->width * mm;
  layout.paperHeight = custom->height * mm;
  layout.marginLeft = custom->left * mm;
  layout.marginRight = custom->right * mm;
  layout.marginTop = custom->top * mm;
  layout.marginBottom = custom->bottom * mm;
  layout.limMin = {0, 0, 0};
  layout.limMax = {layout.paperWidth, layout.paperHeight, 0};
}

void DkPlotSettingsValidator::setPlotPaperUnits(DkLayout& layout, int units) const {
  layout.assertWriteEnabled();
  layout.plotUnits = units;
}

void DkPlotSettingsValidator::setPlotType(DkLayout& layout, int type) const {
  layout.assertWriteEnabled();
  layout.plotType = type;
}

void DkPlotSettingsValidator::setStdScaleType(DkLayout& layout, int type) const {
  layout.assertWriteEnabled();
  layout.stdScaleType = type;
}

void DkPlotSettingsValidator::setPlotFlag(DkLayout& layout, int flag, bool on) const {
  layout.assertWriteEnabled();
  layout.plotFlags = on ? layout.plotFlags | flag : layout.plotFlags & ~flag;
}

}  // namespace dk

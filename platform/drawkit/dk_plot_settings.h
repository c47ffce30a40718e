// The plot-settings validator: the one place that changes a layout's plot settings (device,
// paper, units, plot type, scale, flags), with its custom-paper extension where the
// application defines papers of its own sizes by name.
#pragma once

#include <QString>

#include <map>

#include "dk_objects.h"

namespace dk {

struct DkCustomPaper {
  QString name;
  double width = 0, height = 0;                         // in `units`
  double left = 0, top = 0, right = 0, bottom = 0;      // unprintable margins
  int units = 1;                                        // 0 inches, 1 millimetres
};

// Papers the application defines; names compare without case.
class DkCustomPaperExtension {
 public:
  bool hasPaper(const QString& name) const { return papers_.count(name.toUpper()) != 0; }
  const DkCustomPaper* paper(const QString& name) const;
  // Adds the paper or replaces one of that name.
  void addPaper(const DkCustomPaper& paper) { papers_[paper.name.toUpper()] = paper; }
  bool removePaper(const QString& name) { return papers_.erase(name.toUpper()) != 0; }

 private:
  std::map<QString, DkCustomPaper> papers_;
};

class DkPlotSettingsValidator {
 public:
  static DkPlotSettingsValidator& instance();

  // Plot flags of a layout.
  static constexpr int kPlotHidden = 0x08;
  static constexpr int kPrintLineweights = 0x80;
  // Paper units, plot type and standard scale values.
  static constexpr int kMillimeters = 1;
  static constexpr int kPlotLayout = 5;
  static constexpr int kScale1To1 = 16;

  // The custom-paper extension (null when the application has turned it off).
  DkCustomPaperExtension* customPaperExtension() { return extensionOn_ ? &papers_ : nullptr; }
  void setCustomPaperExtensionOn(bool on) { extensionOn_ = on; }

  // The layouts are open for write. A custom paper gives the layout its size and margins
  // (in millimetres); another paper name changes the name only.
  void setPlotDevice(DkLayout& layout, const QString& device) const;
  void setCanonicalMediaName(DkLayout& layout, const QString& paper) const;
  void setPlotPaperUnits(DkLayout& layout, int units) const;
  void setPlotType(DkLayout& layout, int type) const;
  void setStdScaleType(DkLayout& layout, int type) const;
  void setPlotFlag(DkLayout& layout, int flag, bool on) const;

 private:
  DkPlotSettingsValidator() = default;
  DkCustomPaperExtension papers_;
  bool extensionOn_ = true;
};

}  // namespace dk

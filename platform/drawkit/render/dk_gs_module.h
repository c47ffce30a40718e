// Graphics modules: kit modules that make graphics devices. This kit draws every device
// with the one QPainter renderer; the three modules differ by name only, and each counts
// the devices it made so that callers can tell which one drew.
#pragma once

#include "platform/drawkit/dk_modules.h"
#include "platform/drawkit/render/dk_gs.h"

#include <memory>

namespace dk {

class DkGsModule : public DkRxModule {
 public:
  using DkRxModule::DkRxModule;
  std::unique_ptr<DkGsDevice> createDevice();
  int devicesMade() const { return devicesMade_; }

 private:
  int devicesMade_ = 0;
};

// The graphics modules' names (plain texts: usable while the libraries are being loaded).
inline constexpr char kGdiModule[] = "WinGDI.gs";
inline constexpr char kOpenGlModule[] = "WinOpenGL.txv";
inline constexpr char kDirectXModule[] = "WinDirectX.txv";

// Gives the three names their graphics module in the registry.
void registerGraphicsModules();

// The graphics context of a view context: the database its drawables come from (none for
// a context kept aside) and the kit's context options.
class DkGiContextForDbDatabase {
 public:
  static constexpr uint32_t kGsModelOn = 0x02;
  virtual ~DkGiContextForDbDatabase() = default;
  void setDatabase(DkDatabase* database) { database_ = database; }
  DkDatabase* database() const { return database_; }
  void setOptions(uint32_t options) { options_ = options; }
  uint32_t options() const { return options_; }
  // OLESTARTUP of the drawing: whether embedded objects start their servers to be drawn.
  virtual bool oleStartup() const;

 private:
  DkDatabase* database_ = nullptr;
  uint32_t options_ = 0;
};

}  // namespace dk

// The interactive editor of a view.
#include "engine/editor/qn_editor.h"

#include "engine/editor/command_line.h"
#include "engine/editor/view_object.h"
#include "engine/env/drawing_setup.h"
#include "engine/view/application.h"
#include "platform/drawkit/dk_entities.h"
#include "platform/drawkit/dk_geometry.h"
#include "platform/drawkit/dk_tables.h"
#include "platform/win/window.h"

#include <cmath>

namespace engine {
namespace {

// Restores a member when the scope is left, by a return or an exception.
template <typename T>
class TRestore {
 public:
  explicit TRestore(T& member) : member_(member), saved_(member) {}
  ~TRestore() { member_ = saved_; }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& member_;
  T saved_;
};

bool HeaderOn(const dk::DkDatabase* db, const char* name) { return db && db->headerInt(QString::fromLatin1(name), 0) != 0; }

void InvertHeader(dk::DkDatabase* db, const char* name) {
  if (db) db->setHeaderInt(QString::fromLatin1(name), 70, HeaderOn(db, name) ? 0 : 1);
}

bool Near(double a, double b, double tolerance = 1e-10) { return std::fabs(a - b) <= tolerance; }

}  // namespace

TQnEditor::~TQnEditor() { Teardown(); }

bool TQnEditor::Initialise(CDwg* view, dk::DkDatabase* database, dk::DkGsDevice* device) {
  view_ = view;
  database_ = database;
  if (context_) Teardown();
  context_ = std::make_unique<dk::DkDbCommandContext>(this, database);
  context_->setArbitraryData(QStringLiteral("OdaMfcApp InteractiveMode"), true);
  context_->setArbitraryData(QStringLiteral("OdaMfcApp InteractiveFrameRate"), 2.0);
  return core_.initialize(device, context_.get());
}

void TQnEditor::Teardown() {
  core_.uninitialize();
  context_.reset();
  inputText_.clear();
  lastPrompt_.clear();
}

intptr_t TQnEditor::PutString(const QString& text) {
  lastPrompt_ = text;
  const QString line = text.mid(text.lastIndexOf(QLatin1Char('\n')) + 1);
  return view_ ? view_->Notify(ncPrompt, intptr_t(line.utf16())) : 0;
}

QString TQnEditor::getString(const QString& prompt) {
  TRestore<QString> restorePrompt(lastPrompt_);
  PutString(prompt);
  TRestore<int> restoreMode(inputMode_);
  inputMode_ = imText;
  inputState_ = isWaiting;
  QString text;
  WaitForInput(&text);
  return text;
}

dk::DkPoint3 TQnEditor::getPoint(const QString& prompt, int options, dk::DkEdPointTracker* tracker) {
  TRestore<QString> restorePrompt(lastPrompt_);
  PutString(prompt);
  TRestore<int> restoreMode(inputMode_);
  TRestore<int> restoreOptions(pointOptions_);
  inputMode_ = imPoint;
  inputState_ = isWaiting;
  pointOptions_ = options;
  struct ClearTracker {
    dk::DkExEditorObject& core;
    ~ClearTracker() { core.setTracker(nullptr, nullptr); }
  } clear{core_};
  const dk::DkEdUserIO* io = context_ ? context_->userIO() : nullptr;
  const dk::DkPoint3 base = io && io->hasBasePoint() ? io->basePoint() : dk::DkPoint3{};
  core_.setTracker(tracker, &base);
  return WaitForInput(nullptr);
}

dk::DkPoint3 TQnEditor::WaitForInput(QString* text) {
  ++pendingRequests_;
  struct Done {
    int& pending;
    ~Done() { --pending; }
  } done{pendingRequests_};
  // What the command changed so far (a segment of LINE) is shown while it waits for more.
  if (view_ && core_.device() && !core_.device()->isValid()) view_->Invalidate();
  // The state is looked at before every wait, not only while messages are queued: an answer
  // given from inside a message already handled returns at once rather than after the next.
  for (;;) {
    // A view its host freed meanwhile answers nothing more: the request unwinds.
    if (view_ && view_->FreeRequested()) throw dk::DkEdCancel();
    switch (inputState_) {
      case isPointGiven:
        if (inputMode_ == imPoint) return inputPoint_;
        [[fallthrough]];
      case isTextGiven:
        if (inputMode_ == imText) {
          if (text) *text = inputText_;
          return {};
        }
        if (inputMode_ == imPoint) throw dk::DkEdOtherInput(inputText_);
        throw dk::DkEdCancel();
      case isCancelled: throw dk::DkEdCancel();
      default: break;
    }
    if (win::DispatchNextMessage()) continue;
    // No event loop on this thread (a host without Qt): nobody can ever answer.
    if (!win::WaitMessage()) throw dk::DkEdCancel();
  }
}

std::optional<dk::DkPoint3> TQnEditor::CursorPoint(int x, int y, bool project) const {
  std::optional<dk::DkPoint3> p = core_.toWorld(x, y);
  if (!p || !project) return p;
  // Along the viewing direction onto the plane of the current elevation.
  const dk::DkGsView* view = core_.activeView();
  const dk::DkPoint3 pos = view->position(), target = view->target();
  const dk::DkPoint3 dir{pos.x - target.x, pos.y - target.y, pos.z - target.z};
  if (std::fabs(dir.z) < 1e-12) return std::nullopt;
  const double elevation = database_ ? database_->headerReal(QStringLiteral("$ELEVATION"), 0) : 0;
  const double t = (elevation - p->z) / dir.z;
  return dk::DkPoint3{p->x + t * dir.x, p->y + t * dir.y, elevation};
}

void TQnEditor::InvalidateDevice() {
  if (dk::DkGsDevice* device = core_.device()) device->invalidate();
}

void TQnEditor::FilterPoint(dk::DkPoint3& point) {
  const CDrawcoreExApp& app = TheApp();
  if (app.osmode != 0 && !(pointOptions_ & kNoObjectSnap) && core_.snap(point, app.osmode)) {
    snapped_ = true;
    lastPoint_ = point;
    return;
  }
  if (snapped_ && Near(point.x, lastPoint_.x, 1e-10) && Near(point.y, lastPoint_.y, 1e-10) && Near(point.z, lastPoint_.z, 1e-10))
    return;
  if (app.dgnosnap && (core_.flags & dk::DkExEditorObject::kSnapOn)) {
    point.x = std::round(point.x / kSnapGrid) * kSnapGrid;
    point.y = std::round(point.y / kSnapGrid) * kSnapGrid;
  }
  if (HeaderOn(database_, "$ORTHOMODE") && (pointOptions_ & (kOrthoA | kOrthoB)) && context_) {
    const dk::DkPoint3 base = context_->lastPoint();
    if (std::fabs(point.y - base.y) > std::fabs(point.x - base.x)) point.x = base.x;
    else point.y = base.y;
  }
  snapped_ = false;
  lastPoint_ = point;
}

void TQnEditor::ToggleDrawingAid(int key) {
  CDrawcoreExApp& app = TheApp();
  switch (key) {
    case vkF3: app.osmode = app.osmode == 0 ? 37 : 0; break;
    case vkF7:
      InvertHeader(database_, "$LWDISPLAY");
      if (dk::DkGsDevice* device = core_.device()) device->setLineWeightDisplay(HeaderOn(database_, "$LWDISPLAY"));
      if (view_) view_->Invalidate();
      break;
    case vkF8: InvertHeader(database_, "$ORTHOMODE"); break;
    case vkF9: app.dgnosnap = app.dgnosnap ? 0 : 1; break;
    default: return;
  }
  if (view_) view_->Notify(ncViewFlags, intptr_t(QString::number(view_->ViewFlags()).utf16()));
}

void TQnEditor::OnKey(int key, int flags, const QString& text) {
  switch (key) {
    case vkReturn:
      if (inputMode_ == imIdle) {
        RunCommandLine(*this, text, true);
      } else if (inputMode_ == imPoint || inputMode_ == imText) {
        inputText_ = text;
        inputState_ = isTextGiven;
      }
      break;
    case vkEscape:
      inputState_ = isCancelled;
      if (inputMode_ == imIdle && core_.unselect()) {
        InvalidateDevice();
        if (view_) view_->Invalidate();
      }
      break;
    case vkDelete:
      if (TheApp().pickfirst && !WorkingSelectionSet()->isEmpty()) {
        RunCommandLine(*this, QStringLiteral("erase"), true);
        if (core_.database()) core_.recomputeSnapCache();
      }
      break;
    case vkZ: {
      dk::DkDatabase* db = database_ ? database_ : CurrentDwg() ? CurrentDwg()->Database() : CurrentDrxDb();
      if (!db) break;
      if (flags == 0) {
        if (db->hasUndo()) db->undo();
      } else if (db->hasRedo()) {
        db->redo();
      }
      // Undo restores objects without telling the reactors: the picture is made again.
      InvalidateDevice();
      if (view_) view_->Invalidate();
      break;
    }
    case vkF5:
      InvalidateDevice();
      if (view_) view_->Invalidate();
      break;
    case vkF3:
    case vkF7:
    case vkF8:
    case vkF9: ToggleDrawingAid(key); break;
    default: break;
  }
}

void TQnEditor::OnMouseMove(int x, int y) {
  if (x == lastMouse_[0] && y == lastMouse_[1]) return;
  lastMouse_[0] = x;
  lastMouse_[1] = y;
  const std::optional<dk::DkPoint3> p = core_.toWorld(x, y);
  if (!p) return;
  if (inputMode_ == imPoint) {
    std::optional<dk::DkPoint3> q = CursorPoint(x, y, !(pointOptions_ & kNoProjection));
    if (!q) return;
    FilterPoint(*q);
    core_.trackPoint(*q);
  }
  const dk::DkGsView* view = core_.activeView();
  if (view_ && !(view && view->isValid())) view_->Invalidate();
  if (view_) view_->Notify(ncCursorPosition, intptr_t(QString::asprintf("%.2f, %.2f", p->x, p->y).utf16()));
}

void TQnEditor::OnLeftButtonDown(int x, int y) {
  if (inputMode_ == imIdle) {
    core_.onMouseLeftButtonClick(x, y);
    if (view_) view_->Invalidate();
  } else if (inputMode_ == imPoint) {
    std::optional<dk::DkPoint3> q = CursorPoint(x, y, !(pointOptions_ & kNoProjection));
    if (!q) return;
    FilterPoint(*q);
    inputPoint_ = *q;
    inputState_ = isPointGiven;
  }
}

void TQnEditor::OnLeftButtonUp() {
  if (core_.database()) core_.recomputeSnapCache();
}

void TQnEditor::OnLeftDoubleClick() {
  inputState_ = isCancelled;
  const dk::DkSelectionSetPtr set = WorkingSelectionSet();
  const bool oneText = set->numEntities() == 1 && database_ &&
                       dynamic_cast<const dk::DkText*>(database_->peek(set->ids().front().handle)) != nullptr;
  RunCommandLine(*this, oneText ? QStringLiteral("STEXTPF") : QStringLiteral("DDAPF"), false);
}

bool TQnEditor::NeedsRegen() const {
  const dk::DkGsDevice* device = core_.device();
  return device && device->has(QStringLiteral("RegenCoef")) && device->get(QStringLiteral("RegenCoef")).toDouble() > 1;
}

// Model space keeps its camera in the viewport table's "*Active" record: centre, direction,
// height, aspect, lens, twist and the perspective bit of the view mode are written. The
// record's target stays at the origin and the centre is the camera's target measured along
// the view's own x and up: the same camera as a target with a zero view offset, for a view
// without perspective. The up vector goes in as the twist: degrees the picture turns
// counterclockwise from the untwisted view, whose up is the y axis the arbitrary-axis rule
// gives the direction. The kit's views have no render mode or visual style to copy.
void TQnEditor::SyncViewport() {
  const dk::DkGsView* view = core_.activeView();
  if (!view || !database_ || view->space() != database_->modelSpaceId().handle) return;
  const dk::DkSymbolTable* table = database_->tableNamed(QStringLiteral("VPORT"));
  const dk::DkObjectId active = table ? table->getAt(QStringLiteral("*Active")) : dk::DkObjectId{};
  auto* record = active.isNull() ? nullptr : dynamic_cast<dk::DkRawTableRecord*>(database_->peekMutable(active.handle));
  if (!record) return;
  auto valueOf = [&](int code) -> std::optional<double> {
    for (const auto& g : record->groups)
      if (g.first == code) return g.second.toDouble();
    return std::nullopt;
  };
  const auto unit = [](const dk::DkPoint3& v) -> std::optional<dk::DkPoint3> {
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
    return dk::DkPoint3{v.x / length, v.y / length, v.z / length};
  };
  const dk::DkPoint3 target = view->target(), pos = view->position();
  // A view whose eye sits on its target looks along its eye-to-world transform.
  const dk::DkPoint3 dir = unit({pos.x - target.x, pos.y - target.y, pos.z - target.z})
                               .value_or(unit(view->eyeToWorldMatrix().applyVector({0, 0, 1})).value_or(dk::DkPoint3{0, 0, 1}));
  // The view's up against the untwisted up: turning the picture counterclockwise turns the
  // camera's up clockwise.
  const dk::DkPoint3 up = view->eyeToWorldMatrix().applyVector({0, 1, 0});
  dk::DkPoint3 axisX, untwisted;
  dk::arbitraryAxes(dir, axisX, untwisted);
  const dk::DkPoint3 turn{up.y * untwisted.z - up.z * untwisted.y, up.z * untwisted.x - up.x * untwisted.z,
                          up.x * untwisted.y - up.y * untwisted.x};
  double twist = std::atan2(turn.x * dir.x + turn.y * dir.y + turn.z * dir.z,
                            up.x * untwisted.x + up.y * untwisted.y + up.z * untwisted.z) * 180 / dk::kPi;
  // Rounding leaves an untwisted view a hair off zero, which must not read as a whole turn.
  if (std::fabs(twist) < 1e-9) twist = 0;
  if (twist < 0) twist += 360;
  if (!(twist < 360)) twist = 0;
  const double height = view->fieldHeight();
  const double aspect = height > 0 ? view->fieldWidth() / height : 1;
  const int mode = int(valueOf(71).value_or(0));
  const dk::DkPoint3 across = view->eyeToWorldMatrix().applyVector({1, 0, 0});
  const double centreX = across.x * target.x + across.y * target.y + across.z * target.z;
  const double centreY = up.x * target.x + up.y * target.y + up.z * target.z;
  const std::pair<int, double> wanted[] = {{12, centreX}, {22, centreY}, {16, dir.x}, {26, dir.y}, {36, dir.z},
                                           {17, 0},        {27, 0},        {37, 0},     {40, height}, {41, aspect},
                                           {42, view->lensLength()}, {51, twist}, {71, double((mode & ~1) | (view->isPerspective() ? 1 : 0))}};
  bool differs = false;
  for (const auto& [code, value] : wanted)
    if (const auto v = valueOf(code); !v || !Near(*v, value)) differs = true;
  if (!differs) return;
  dk::DkObject* open = database_->openObject(record->objectId(), dk::DkOpenMode::kForWrite);
  // The camera is no change of the drawing's contents: nothing to undo.
  open->disableUndoRecording(true);
  for (const auto& [code, value] : wanted) {
    const QString text = QString::number(value, 'g', 17);
    bool found = false;
    for (auto& g : record->groups)
      if (g.first == code) {
        g.second = text;
        found = true;
      }
    if (!found) record->groups.append({code, text});
  }
  open->disableUndoRecording(false);
  open->close();
  if (NeedsRegen()) {
    InvalidateDevice();
    if (view_) view_->Invalidate();
  }
}

}  // namespace engine

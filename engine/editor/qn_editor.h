// `TQnEditor`: the input and output of one view for the drawing kit's commands. Requests
// for a point or a text wait in a nested message loop on the host's thread until the host's
// interaction calls (DwgInteract) give the answer; prompts and the cursor go back to the host
// through the view's notify function (codes 2, 5, 6).
#pragma once

#include "platform/drawkit/editor/dk_command_context.h"
#include "platform/drawkit/editor/dk_editor_core.h"

#include <QString>

#include <memory>

namespace engine {

class CDwg;

// Windows' key codes the editor knows.
enum TEditorKey : int {
  vkReturn = 13,
  vkEscape = 27,
  vkDelete = 46,
  vkZ = 90,
  vkF3 = 114,
  vkF5 = 116,
  vkF7 = 118,
  vkF8 = 119,
  vkF9 = 120,
};

class TQnEditor : public dk::DkEdBaseIO {
 public:
  enum TInputMode { imIdle = 0, imPoint = 1, imText = 2 };
  enum TInputState { isWaiting = 0, isPointGiven = 1, isTextGiven = 2, isCancelled = 3 };
  // Point options the editor reads.
  static constexpr int kNoProjection = 0x02, kOrthoA = 0x04, kNoObjectSnap = 0x40, kOrthoB = 0x80;
  // The grid of the snap (drawing units).
  static constexpr double kSnapGrid = 5.0;

  TQnEditor() = default;
  ~TQnEditor() override;
  TQnEditor(const TQnEditor&) = delete;
  TQnEditor& operator=(const TQnEditor&) = delete;

  // The view's open: a new command context over this editor and the database, the core
  // initialised with the device; false when the device has no view.
  bool Initialise(CDwg* view, dk::DkDatabase* database, dk::DkGsDevice* device);
  void Teardown();

  // The kit's input and output.
  QString getString(const QString& prompt) override;
  void putString(const QString& text) override { PutString(text); }
  dk::DkPoint3 getPoint(const QString& prompt, int options, dk::DkEdPointTracker* tracker) override;
  std::vector<dk::DkObjectId> pickAt(const dk::DkPoint3& p) override { return core_.pickAt(p); }
  std::vector<dk::DkObjectId> selectRectangle(const dk::DkPoint3& a, const dk::DkPoint3& b) override {
    return core_.selectRectangle(a, b);
  }
  void highlight(const dk::DkObjectId& id, bool on) override { core_.highlight(id, on); }

  // Stores the prompt and sends its last line with code 2; the notify function's answer.
  intptr_t PutString(const QString& text);

  // The host's input (DwgInteract).
  void OnKey(int key, int flags, const QString& text);
  void OnMouseMove(int x, int y);
  void OnLeftButtonDown(int x, int y);
  void OnLeftButtonUp();
  void OnLeftDoubleClick();

  void FilterPoint(dk::DkPoint3& point);
  void ToggleDrawingAid(int key);
  dk::DkSelectionSetPtr WorkingSelectionSet() { return core_.workingSSet(); }
  bool NeedsRegen() const;
  // Writes the active view's camera back into the drawing's active viewport.
  void SyncViewport();

  dk::DkDbCommandContext* CommandContext() const { return context_.get(); }
  dk::DkExEditorObject& Core() { return core_; }
  dk::DkDatabase* Database() const { return database_; }
  CDwg* View() const { return view_; }

  int InputMode() const { return inputMode_; }
  int InputState() const { return inputState_; }
  void SetInputState(int state) { inputState_ = state; }
  const QString& LastPrompt() const { return lastPrompt_; }
  int PendingRequests() const { return pendingRequests_; }
  int PointOptions() const { return pointOptions_; }

 private:
  // Waits for the answer of the pending request: the point, or the text; raises the kit's
  // cancel or other-input exceptions.
  dk::DkPoint3 WaitForInput(QString* text);
  // The point under a device pixel, projected onto the working plane unless the request
  // says otherwise; none when it cannot be.
  std::optional<dk::DkPoint3> CursorPoint(int x, int y, bool project) const;
  void InvalidateDevice();

  CDwg* view_ = nullptr;                           // the owning view (not owned)
  dk::DkDatabase* database_ = nullptr;             // not owned
  std::unique_ptr<dk::DkDbCommandContext> context_;
  dk::DkExEditorObject core_;
  int inputMode_ = imIdle;
  int inputState_ = isWaiting;
  dk::DkPoint3 inputPoint_;
  QString inputText_;
  int lastMouse_[2] = {INT32_MIN, INT32_MIN};      // device pixels of the last move
  QString lastPrompt_;
  int pointOptions_ = 0;                           // of the pending point request
  dk::DkPoint3 lastPoint_;                         // the last filtered cursor point
  bool snapped_ = false;                           // it came from an object snap
  int pendingRequests_ = 0;                        // requests waiting, nested ones included
};

}  // namespace engine

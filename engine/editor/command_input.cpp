// Command-line requests of the engine's commands.
#include "engine/editor/command_input.h"

#include "engine/editor/qn_editor.h"
#include "engine/editor/view_object.h"
#include "engine/util/string_table.h"
#include "platform/win/text_buffer.h"

namespace engine {
namespace {

constexpr int kFrameFlag = 32;

dk::DkEdUserIO* CurrentUserIO() {
  CDwg* view = CurrentDwg();
  dk::DkDbCommandContext* context = view ? view->Editor().CommandContext() : nullptr;
  return context ? context->userIO() : nullptr;
}

void CopyOut(const QString& text, char16_t* buffer, size_t capacity) {
  if (buffer) win::CopyTextToBuffer(buffer, qsizetype(capacity), text);
}

}  // namespace

TInputStateData& InputState() {
  static TInputStateData state;
  return state;
}

void ResetInputState() { InputState() = TInputStateData(); }

int GetPointInput(const dk::DkPoint3* basePoint, const QString& prompt, dk::DkPoint3* out, bool secondCorner) {
  dk::DkEdUserIO* io = CurrentUserIO();
  if (!io) return irNoInput;
  int options = 0;
  if (basePoint) {
    io->setBasePoint(*basePoint);
    options = 128;
    if (InputState().flags & kFrameFlag) options += secondCorner ? 8 : 4;
  }
  try {
    const dk::DkPoint3 p = io->getPoint(prompt, options, nullptr, InputState().keywordList, nullptr);
    if (out) *out = p;
    return irReceived;
  } catch (const dk::DkEdKeyword& keyword) {
    InputState().lastKeyword = keyword.keyword();
    return irKeyword;
  } catch (const dk::DkEdException&) {
    return irCancelled;
  }
}

int GetKeywordInput(const QString& prompt, char16_t* buffer, size_t capacity) {
  dk::DkEdUserIO* io = CurrentUserIO();
  if (!io) return irNoInput;
  const QString& list = InputState().keywordList;
  if (list.trimmed().isEmpty()) return irNothingAsked;
  int index = -1;
  try {
    index = io->getKeyword(prompt, list, -1, 0);
  } catch (const dk::DkEdException&) {
    return irCancelled;
  }
  if (index < 0) return irCancelled;
  const QStringList keywords = dk::DkEdUserIO::splitKeywords(list);
  if (index >= keywords.size()) return irNoInput;
  CopyOut(keywords[index], buffer, capacity);
  return irReceived;
}

int GetStringInput(const QString& prompt, char16_t* buffer, size_t capacity, const QString& defaultText) {
  dk::DkEdUserIO* io = CurrentUserIO();
  if (!io) return irNoInput;
  try {
    CopyOut(io->getString(prompt, 0, defaultText), buffer, capacity);
  } catch (const dk::DkEdException&) {
    return irCancelled;
  }
  return irReceived;
}

bool WaitForEnter() {
  ResetInputState();
  InputState().keywordList = QStringLiteral("XYZ");
  return GetKeywordInput(LoadResString(239), nullptr, 0) != irCancelled;
}

bool TranslatePoint(const dk::DkPoint3& point, dk::DkPoint3* out, const dk::DkPoint3& displacement) {
  const dk::DkMatrix move = dk::DkMatrix::translation(displacement.x, displacement.y);
  dk::DkPoint3 moved = move.apply(point);
  moved.z = point.z + displacement.z;
  if (out) *out = moved;
  return true;
}

}  // namespace engine

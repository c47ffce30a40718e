// The engine's command-line requests: a point, a keyword, a text, a wait for Enter, over
// the user input of the current drawing's editor, answered with the engine's input codes.
// The input state (flags, keyword list, last keyword) is one for the process.
#pragma once

#include "platform/drawkit/dk_geometry.h"

#include <QString>

#include <cstddef>

namespace engine {

enum TInputResult : int {
  irReceived = 5100,     // the out value is filled
  irNothingAsked = 5000, // keyword input with an empty keyword list
  irNoInput = -5001,     // no current drawing, editor or user input
  irCancelled = -5002,   // cancelled, or no keyword given
  irKeyword = -5005,     // a keyword typed at a point prompt (see LastKeyword)
};

struct TInputStateData {
  int flags = 0;        // 32: point prompts with a base point show a frame
  QString keywordList;  // offered by the next point and keyword prompts
  QString lastKeyword;  // typed at the last point prompt
};
TInputStateData& InputState();
void ResetInputState();

// Options: 0 without a base point; with one 128, plus 8 (second corner) or 4 when the
// input flags hold 32.
int GetPointInput(const dk::DkPoint3* basePoint, const QString& prompt, dk::DkPoint3* out, bool secondCorner);
// The chosen keyword copied into `buffer` (when given), cut to `capacity` - 1 characters.
int GetKeywordInput(const QString& prompt, char16_t* buffer, size_t capacity);
// An empty answer gives `defaultText`.
int GetStringInput(const QString& prompt, char16_t* buffer, size_t capacity, const QString& defaultText = QString());
// String 239 and a wait for Enter; false when the user cancelled.
bool WaitForEnter();
bool TranslatePoint(const dk::DkPoint3& point, dk::DkPoint3* out, const dk::DkPoint3& displacement);

}  // namespace engine

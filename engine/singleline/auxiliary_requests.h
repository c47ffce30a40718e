// The auxiliary devices of single-line items: their symbols beside the main devices and the
// macro requests that the components library turns into one macro build per board.
#pragma once

#include "engine/singleline/single_line_item.h"
#include "partkit.h"
#include "platform/drawkit/dk_geometry.h"

namespace engine {

class TSingleLineContext;

// The requests of the current board, appended at the tail; module-wide, one run at a time.
struct TMacroRequestQueue {
  TMacroDrawRequestRec* Head = nullptr;
  TMacroDrawRequestRec* Tail = nullptr;
  TAttr* SheetArea = nullptr;  // built once per run
};
TMacroRequestQueue& MacroRequestQueue();
// The running number of auxiliary devices handed with a build: the components library reads
// and writes it until the build ends, so it lives as long as the module.
int32_t& AuxiliaryMacroCounter();
// Frees every request with its variables; the list becomes empty.
void MacroRequestListFree(TMacroDrawRequestRec*& list);
// Frees the queued requests (at a board's start and once handed over).
void DropMacroRequests();
// Frees the queue and the sheet area (at a run's start and end).
void ResetMacroRequests();

// The auxiliaries 1-20 of the item: symbols (free ones at `point`, moved down) and requests.
void CollectAuxiliaryMacroRequests(TSingleLineContext& context, TSingleLineItem& item, dk::DkPoint3& point);
// Closes a board: hands the queued requests to the components library and runs the build it
// wrote, lays out the outlines of the cells used and resets the terminal counter.
void DrawAuxiliaryMacros(TSingleLineContext& context);

}  // namespace engine

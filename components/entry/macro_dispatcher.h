// The macro operations of MacroUtils and the draw procedure of the two draw exports, behind
// the flat exports so that tests drive them with stand-ins of the macro machinery.
#pragma once

#include "partkit.h"
#include "platform/win/window.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qn::partkit {

// The registry key of the wire-cut question's two values.
QString MacroLibrarySettingsKey();

// One operation of MacroUtils (the start-up and owner window already done). `text` holds
// PARTKIT_MACROUTILS_TEXT_CHARS units when an operation writes into it.
int32_t RunMacroOperation(win::HWND cadWindow, void* sender, int32_t op, qn_attr_char* text, TAttr** chain);

// The profile data kept in the main settings file for an external source: one node per
// non-empty key of [MacroSourceIndex_<index>], in file order; nullptr when none.
TAttr* CompileProfileDataFromIni(const QString& iniFile, const QString& sourceIndex);

// An external data source of a build.
struct TMacroExternalSourceDefRec {
  int32_t SourceIndex = -1;  // 0 PLC, 1 and 2 auxiliaries
  std::function<void(TAttr* lastNode)> AppendDataProc;
  std::function<void(const TAttr& node)> ProcessResultProc;
};

// The common body of the draw exports: a build of the requests' macros. 1 when it started.
int32_t DrawMacroForPLC(win::HWND owner, TAttr* sheetArea, TMacroDrawRequestRec* requests, bool update);
int32_t DrawMacroForAuxiliaries(win::HWND owner, TAttr* sheetArea, TMacroDrawRequestRec* requests, bool update,
                                int32_t* counter);

// The library browser's exports (see partkit.h).
int32_t SelectMacro(TMacroLibraryFilterRec* filter, qn_attr_char* macroId, qn_attr_char* variantName);
int32_t InsertMacroGroup(const qn_attr_char* sigla, const qn_attr_char* ubic, const qn_attr_char* funz);
win::HWND GetMacroLibraryWindow(win::HWND hostWindow, win::HWND cadDocWindow, win::HWND parentWindow,
                                const TAttr* sections);
void UpdateMacroLibraries(win::HWND cadDocWindow);

}  // namespace qn::partkit

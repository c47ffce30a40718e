// The flat exports of Partkit122.so: the start and end of a load, the colour theme, the
// macro dispatcher, the two draw exports, the translation options, the active-language
// window, bulk attribute editing, the text and colour dialogs and the dictionary text
// style. Nothing crosses them as an exception.
#include "components/dialogs/cod_view_testo.h"
#include "common/modules/debug_module.h"
#include "components/dialogs/edit_acad_text.h"
#include "components/entry/color_theme.h"
#include "components/entry/export_startup.h"
#include "components/entry/kept_forms.h"
#include "components/entry/macro_dispatcher.h"
#include "components/macros/macro_services.h"
#include "components/tables/attr_utils_form.h"
#include "components/tables/language_chooser.h"
#include "components/tables/translator_form.h"
#include "partkit.h"

using namespace qn::partkit;

// Each export hands its arguments to one body inside a try block, and a caught exception becomes a
// return value: 0 for most of them, 2 for the text, colour, attribute, translation and view
// dialogs. Some exports store the owner window and call InitExportCall first; the others leave any
// such preparation to the body they call. CloseDll ends the cycle: it frees the kept forms, then
// the macro group build, and clears the started mark outside the try, so that the mark is cleared
// even when the freeing throws.
QN_EXPORT void CloseDll(void) {
  try {
    FreeAllKeptForms();
    qn::macros::MacroServices().FreeMacroGroupBuild();
  } catch (...) {
  }
  ClearExportStarted();
}

QN_EXPORT int32_t QnSetColorTheme(int32_t theme) {
  try {
    SetColorTheme(theme);
  } catch (...) {
    qn::ReportUnhandledError();
  }
  // The result is 1 even after a reported exception, so the caller cannot read a failure from it.
  return 1;
}

QN_EXPORT int32_t MacroUtils(partkit_hwnd hostWindow, partkit_hwnd cadWindow, void* sender, int32_t op,
                             qn_attr_char* text, TAttr** chain) {
  try {
    // The owner window comes before the start-up, and both come before the operation. Only
    // cadWindow travels on to the operation; hostWindow serves as owner alone.
    StoreOwnerWindowIfNone(hostWindow);
    InitExportCall();
    return RunMacroOperation(cadWindow, sender, op, text, chain);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnSelectMacro(partkit_hwnd hostWindow, TMacroLibraryFilterRec* filter, qn_attr_char* macroId,
                                qn_attr_char* variantName) {
  try {
    // A local object, so its destructor runs when SelectMacro returns and also when it throws; in
    // that case it has already run by the time the handler below reports the error.
    TOwnerWindowRestorer restorer(hostWindow);
    InitExportCall();
    return SelectMacro(filter, macroId, variantName);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnInsertMacroGroup(partkit_hwnd hostWindow, const qn_attr_char* sigla, const qn_attr_char* ubic,
                                     const qn_attr_char* funz) {
  try {
    StoreOwnerWindow(hostWindow);
    InitExportCall();
    return InsertMacroGroup(sigla, ubic, funz);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT partkit_hwnd QnGetMacroLibraryHWND(partkit_hwnd hostWindow, partkit_hwnd cadDocWindow,
                                             partkit_hwnd parentWindow, const TAttr* sections) {
  try {
    // A null hostWindow skips the start-up, yet the call still goes on to the body with that null.
    if (hostWindow) InitExportCall();
    return GetMacroLibraryWindow(hostWindow, cadDocWindow, parentWindow, sections);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT void QnMacroLibUpdate(partkit_hwnd cadDocWindow) {
  try {
    UpdateMacroLibraries(cadDocWindow);
  } catch (...) {
    qn::ReportUnhandledError();
  }
}

QN_EXPORT partkit_hwnd QnMacroGeneratorDocked(partkit_hwnd hostPanel, TAttr* cadData) {
  try {
    StoreOwnerWindow(hostPanel);
    InitExportCall();
    return GetMacroGeneratorDocked(hostPanel, cadData);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnDrawMacroForAuxiliaries(partkit_hwnd owner, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                                            int32_t update, int32_t* counter) {
  try {
    // DrawMacroForExternal stores the owner and runs the start-up. Any non-zero update selects
    // build operation 10; zero selects 16 here and 21 in the PLC export.
    return DrawMacroForAuxiliaries(owner, sheetArea, requests, update != 0, counter);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnDrawMacroForPLC(partkit_hwnd owner, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                                    int32_t update) {
  try {
    return DrawMacroForPLC(owner, sheetArea, requests, update != 0);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnSelezionaLingua(partkit_hwnd owner, PTradParams params) {
  try {
    return SelezionaLingua(owner, params);
  } catch (...) {
    qn::ReportUnhandledError();
    return 0;
  }
}

QN_EXPORT int32_t QnEditAcadText(partkit_hwnd owner, TAttr* items, int32_t isNew) {
  try {
    return EditAcadText(owner, items, isNew != 0);
  } catch (...) {
    qn::ReportUnhandledError();
    // A failure gives 2 here, not 0, so a caller must not test the dialog exports for zero to
    // detect an error.
    return 2;
  }
}

QN_EXPORT int32_t QnEditAcadColor(partkit_hwnd owner, int32_t* colorIndex) {
  try {
    return EditAcadColor(owner, colorIndex);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnAttrUtils(partkit_hwnd owner, PAttrUtilsVar params) {
  try {
    return AttrUtils(owner, params);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t QnTraduttore(partkit_hwnd owner, PTradParams params) {
  try {
    return Traduttore(owner, params);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

QN_EXPORT int32_t CodViewTesto(int32_t owner, TRecCodView* record) {
  try {
    return ShowCodViewTesto(owner, record);
  } catch (...) {
    qn::ReportUnhandledError();
    return 2;
  }
}

/* Partkit122.so: the CAD components library. The CAD host's add-in and the drawing engine
 * load it by file name and call these flat exports on the host's user-interface thread.
 *
 * Texts are zero-terminated UTF-16. An out-text is a caller-owned buffer whose capacity is
 * stated here (terminator included); the library never writes past it. Lists cross as
 * chains of TAttr nodes (qn_attr.h): a chain built by the library is freed with MacroUtils
 * operation 0, a chain built by the caller stays the caller's. */
#ifndef PARTKIT_H
#define PARTKIT_H

#include "qn_attr.h"
#include "qn_export.h"

#include <stdint.h>

typedef uintptr_t partkit_hwnd; /* a window handle as the host passes it */

/* ---- Start and end of a load -------------------------------------------------------- */

/* Frees the forms kept between calls and ends a macro build still running; the next export
 * starts the library over. Harmless before any other export and when called twice. */
QN_EXPORT void CloseDll(void);

/* The colour theme of the library's lists: 0 dark, any other value light. Answers 1. */
QN_EXPORT int32_t QnSetColorTheme(int32_t theme);

/* ---- Macro dispatcher --------------------------------------------------------------- */

/* The capacity of MacroUtils' text buffer, in UTF-16 units with the terminator: operation
 * 5 writes at most 256 characters and the terminator into it. */
#define PARTKIT_MACROUTILS_TEXT_CHARS 257

/* Callback of a running build's progress (operation 8): fn(sender, action, chain). */
typedef int32_t (*partkit_macro_progress)(void* sender, int32_t action, TAttr** chain);

/* Macro operation `op` (0-15) with the in/out `text` and the chain at `chain`:
 *   0  frees *chain, *chain := nil; 1, or 0 when it was nil
 *   1  shows the modeless macro library for `cadWindow`
 *   2  *chain := the items of the macro text `text` (Tag = item, Index = kind); 0 on a
 *      parse error
 *   3  `text` = macro ID '\xA6' name: fills Prompt, Index (and Visible) of the caller's
 *      variable nodes and relinks them in the macro's order
 *   4  shows the modeless schematic generator with *chain
 *   5  `text` = operation number; the macro ID edited comes back in `text`
 *   6  adds the macros of the drawing data *chain to the modeless generator
 *   7  continues the running macro build
 *   8  *chain read as a partkit_macro_progress (nil unregisters), with `sender`
 *   9  appends `text` to the generator's debug log
 *  10  *chain := the profiles of the macro `text`
 *  11  `text` = macro ID '\xA6' profile ID: *chain := the variables of that profile
 *  12  asks whether wires of a parametric macro may be cut: 1 allowed, 0 refused; the
 *      pointer-sized slot at `chain` receives 1 when the user was asked, else 0
 *  13  *chain := one node whose value is the display text of the wire section `text`
 *  14  *chain = macro ID, variant, X, Y, then name/value nodes: writes the macro's
 *      insertion instruction without sending it; 0 when the macro is not found
 *  15  *chain := the profile data kept for the external source `text`
 * The host window becomes the owner window only when none is set yet. Any other op, or a
 * part of the library not installed, answers 0. Chains handed to ops 2, 10, 11, 13 and 15
 * must be empty: they are overwritten, not freed. */
QN_EXPORT int32_t MacroUtils(partkit_hwnd hostWindow, partkit_hwnd cadWindow, void* sender, int32_t op,
                             qn_attr_char* text, TAttr** chain);

/* One macro to draw, chained by Next; built and kept by the caller, packed. */
#define PARTKIT_MACRO_TEXT_CHARS 256
#pragma pack(push, 1)
typedef struct TMacroDrawRequestRec {
  qn_attr_char GroupKey[PARTKIT_MACRO_TEXT_CHARS];   /* not read */
  qn_attr_char MacroID[PARTKIT_MACRO_TEXT_CHARS];    /* the macro in the library */
  qn_attr_char Variant[PARTKIT_MACRO_TEXT_CHARS];    /* empty or unknown: the first variant */
  qn_attr_char StepMacroID[PARTKIT_MACRO_TEXT_CHARS]; /* in/out: empty receives the step's ID */
  int32_t HasPosition;                               /* not 0: placed at X, Y */
  double X;
  double Y;
  int32_t AccessoryCount;                            /* not read */
  TAttr* Variables;                                  /* Tag = variable name */
  struct TMacroDrawRequestRec* Next;                 /* nil ends the chain */
} TMacroDrawRequestRec;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TMacroDrawRequestRec) == 2088, "TMacroDrawRequestRec is 2,088 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TMacroDrawRequestRec, StepMacroID) == 1536, "StepMacroID at 1536");
QN_ATTR_STATIC_ASSERT(offsetof(TMacroDrawRequestRec, X) == 2052, "X at 2052");
QN_ATTR_STATIC_ASSERT(offsetof(TMacroDrawRequestRec, Variables) == 2072, "Variables at 2072");
QN_ATTR_STATIC_ASSERT(offsetof(TMacroDrawRequestRec, Next) == 2080, "Next at 2080");

/* Turns the requests into a macro build that the drawing engine runs through MacroUtils
 * operation 7; `sheetArea` nodes 1-4 hold minimum X, minimum Y, maximum X and maximum Y
 * ('.' decimals). Missing macros are skipped. 1 when a build was started, 0 otherwise.
 * `counter` is the caller's running number of auxiliary devices: it is read and written
 * until the build ends (its last op 7 call, or CloseDll), so it must outlive the build. */
QN_EXPORT int32_t QnDrawMacroForAuxiliaries(partkit_hwnd owner, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                                            int32_t update, int32_t* counter);
QN_EXPORT int32_t QnDrawMacroForPLC(partkit_hwnd owner, TAttr* sheetArea, TMacroDrawRequestRec* requests,
                                    int32_t update);

/* ---- Rooms -------------------------------------------------------------------------- */

/* One room of the host's room manager, chained by Next; packed, 1,592 bytes. pExData holds
 * the symbols inside the room: Tag = entity handle, value = loads '\xA6' commands, each a
 * list separated by '~'. */
#define PARTKIT_LOCATION_TEXT_CHARS 256
#pragma pack(push, 1)
typedef struct TQnLocationData {
  void* Owner;                                      /* the host's own reference */
  struct TQnLocationData* Next;                     /* nil ends the chain */
  qn_attr_char Id[PARTKIT_LOCATION_TEXT_CHARS];     /* position code, unique in a drawing */
  qn_attr_char Name[PARTKIT_LOCATION_TEXT_CHARS];
  qn_attr_char Description[PARTKIT_LOCATION_TEXT_CHARS];
  int32_t RoomType;                                 /* QnGetRoomTypeDescription's code */
  int32_t Selected;                                 /* per-command flag */
  double Area;                                      /* m² */
  double Width;                                     /* m */
  double Perimeter;                                 /* m */
  TAttr* pExData;
} TQnLocationData, *PQnLocationData;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TQnLocationData) == 1592, "TQnLocationData is 1,592 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Id) == 16, "Id at 16");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Name) == 528, "Name at 528");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Description) == 1040, "Description at 1040");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, RoomType) == 1552, "RoomType at 1552");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Selected) == 1556, "Selected at 1556");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Area) == 1560, "Area at 1560");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Width) == 1568, "Width at 1568");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, Perimeter) == 1576, "Perimeter at 1576");
QN_ATTR_STATIC_ASSERT(offsetof(TQnLocationData, pExData) == 1584, "pExData at 1584");

/* The host's room manager: command, the manager handle, a record, and a chain passed in and
 * received back (the host's). Not 0 means success. */
typedef int32_t (*TLocationCallBack)(int32_t command, void* manager, PQnLocationData data,
                                     PQnLocationData* chain);

/* The description of a room type into `dest` (256 characters with the terminator): 1 for a
 * known code, else 0 with `dest` empty. */
QN_EXPORT int32_t QnGetRoomTypeDescription(int32_t code, qn_attr_char* dest);

/* The light and socket points of the dwelling per circuit: one node per circuit and commands
 * text (Tag = circuit, Prompt = commands, value = "W~count~...\xA6W~count~...\xA6", lights
 * then sockets). 1 when *result received at least one node. With `callback` nil the chain in
 * *result (one this export made) is freed and 1 answered. */
QN_EXPORT int32_t PanelCircuitTable(partkit_hwnd hostWindow, void* manager, void* connector,
                                    TLocationCallBack callback, TAttr** result);

/* ---- Title blocks ------------------------------------------------------------------- */

/* The modeless title-block attribute window, for `owner`: op 1 shows it (made and loaded
 * with the title block `cartName` when none is open), 2 saves its definition, 3 marks the
 * attribute `cartName` as present in the drawing, 4 closes it, saving first (a failed save
 * is shown and keeps it open). Ops 2-4 without a window do nothing. Always 1. */
QN_EXPORT int32_t QnDlgModCart(partkit_hwnd owner, const qn_attr_char* cartName, int32_t op);
/* The block's current attributes (Tag and Prompt of each node) for the open window; the
 * chain stays the caller's. Always 1. */
QN_EXPORT int32_t QnUpdateAttributesList(partkit_hwnd owner, TAttr* attr);

/* The title-block manager: with `cartName` (in: the title block to select; out: the one
 * chosen, at most PARTKIT_CARTNAME_CHARS units with the terminator) the choice runs
 * modally and answers 2 closed (buffer unchanged), 100 a new title block (its empty
 * definition made) or 101 edit the title block named. While a manager from an earlier call
 * is kept, a call with a buffer only shows it and answers 1. A nil `cartName` frees the
 * kept manager and answers 1. */
#define PARTKIT_CARTNAME_CHARS 256
QN_EXPORT int32_t QnCartigli(partkit_hwnd owner, qn_attr_char* cartName);

/* ---- Sheet frames ------------------------------------------------------------------- */

/* The sheet-frame parameters for `owner`. Mode 0 or less with `params` (the host's chain of
 * SQD_* nodes, '.' decimals): the dialog, made on the first call and kept, runs modally on
 * the chain and answers 1 OK, 2 cancelled (the chain untouched), 5-15 a preview or a pick
 * for the host (the chain written first), 16 or 17 a frame block saved (17: the drawing's
 * default frame), its path without ".dwg" then in `blockName` (at most
 * PARTKIT_BLOCKNAME_CHARS units with the terminator). Mode 0 or less without `params`
 * frees the kept dialog and answers 1. Mode above 0: the preview's window, 18 when closed
 * by its button, 2 otherwise. */
#define PARTKIT_BLOCKNAME_CHARS 260
QN_EXPORT int32_t QnSquadratura(partkit_hwnd owner, TAttr* params, int32_t mode, qn_attr_char* blockName);

/* ---- Extraction files --------------------------------------------------------------- */

/* The extraction options dialog for `owner`, kept under CAD Products\Exc of the current
 * user. Answers 1 confirmed with OK, 0 cancelled; under the Brazilian interface it says
 * "Comando non disponibile." and answers 0. */
QN_EXPORT int32_t DlgExcOptions(partkit_hwnd owner);

/* Compares the extraction file `older` with `newer` (paths) and writes the differences to
 * `output` as a version 2.0 extraction file in the ANSI code page: added items unchanged,
 * changed quantities as the difference, removed items with the quantity negated, numbers
 * with '.'. Answers 1 when written, 0 when an input cannot be read or the output cannot
 * be written (the output is then left as it was). */
/* The comparison drawing's dialogs. Op 0: `text` is the current drawing; the modal dialog
 * answers 1 generate, 4 open the generated drawing, 2 cancelled (its choices stored under
 * CAD Products\Variant). Op 1: `text` is "add|rem|mod" ("0" shown); the kept window of the
 * differences is shown and the call answers 0. Other ops answer 0. */
QN_EXPORT int32_t DlgVariant(partkit_hwnd owner, int32_t op, const qn_attr_char* text);

QN_EXPORT int32_t ExcCompare(const qn_attr_char* older, const qn_attr_char* newer, const qn_attr_char* output);

#endif

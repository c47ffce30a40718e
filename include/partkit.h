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

/* ---- Tables placed in drawings ------------------------------------------------------ */

/* One text row of a table, chained and owned by the host: the cells of RowData each end with
 * '\xA6'; a cell may begin with the alignment marker '\xAC' (1) or '\xA8' (2). */
#pragma pack(push, 1)
typedef struct RTableRow {
  int32_t Enabled;              /* 1 shown, 0 filtered out */
  const qn_attr_char* RowData;  /* zero-terminated */
  struct RTableRow* Next;       /* nil ends the chain */
} RTableRow;
#pragma pack(pop)
typedef RTableRow* PTableRow;
QN_ATTR_STATIC_ASSERT(sizeof(RTableRow) == 20, "RTableRow is 20 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(RTableRow, Next) == 12, "Next at 12");

/* The options of a table the host draws, allocated and owned by the host. Texts are
 * zero-terminated UTF-16 of the stated capacity (terminator included). Columns: value = the
 * field name, Tag = position among the shown columns ("1" first, empty or "0" hidden),
 * Prompt = title, optionally '\xA6' and the width in drawing units. TextStyles: Tag = style
 * name, value = the style's fixed height before the first ';'. */
#pragma pack(push, 1)
typedef struct RTableOptions {
  int32_t TableId;
  qn_attr_char TableTitle[256];
  qn_attr_char lf_stile[256];     /* text style */
  int32_t Auto;                   /* stored settings in the record; 2: filter without dialog */
  int32_t RowPerColumn;
  int32_t RowsAuto;
  int32_t NrColumns;              /* 0 not set, 1..8 */
  int32_t Alignment;              /* 0 left, 1 centre, 2 right */
  double MinWidth;
  double ColOffset;               /* 0 or less: automatic */
  int32_t EnableMinWidth;
  int32_t lf_corpo;               /* 0 as written, 1 upper, 2 lower case */
  int32_t lf_view;                /* selection mode 0..3 */
  int32_t ReadOnly;               /* 0 full, 1 profiles and columns fixed, 2 sheet by sheet */
  int32_t SelectionEnabled;
  int32_t SelectSchEnabled;
  int32_t WithNewTitle;           /* 0 none, 1 title, 2 centred title */
  int32_t UserInt;
  int32_t UserQta;                /* option flags of the symbol list */
  qn_attr_char UserString[256];   /* revision options */
  int32_t FilterActive;
  qn_attr_char UserFilter[256];   /* "field=value\xA6" conditions */
  int32_t TableColor;
  int32_t TitleColor;
  int32_t FontColor;
  TAttr* Columns;
  TAttr* TextStyles;
  double lf_altez;                /* text height */
  double lf_dist;                 /* row height */
  double Scale;
  int32_t ExportEnabled;
  int32_t ExportTo;               /* out: 0 draw, 1 CSV file, 2 spreadsheet */
  qn_attr_char ExportFileName[260];
  int32_t LanguageID;
  int32_t AutoPos;                /* 1 insert at PosX, PosY; 0 picked on screen */
  double PosX;
  double PosY;
  int32_t OnlySetup;
  int32_t Rendering;              /* apply the stored settings without a dialog */
  qn_attr_char ProfileId[64];
  int32_t IsMultif;
  int32_t CVPort;
  qn_attr_char LayoutName[256];
  qn_attr_char SettingsLayer[256];
  int32_t OnlyCVPort;
  qn_attr_char VPortHandle[64];
  RTableRow* Rows;
} RTableOptions;
#pragma pack(pop)
typedef RTableOptions* PTableOptions;
QN_ATTR_STATIC_ASSERT(sizeof(RTableOptions) == 4040, "RTableOptions is 4,040 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, MinWidth) == 1048, "MinWidth at 1048");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, UserFilter) == 1616, "UserFilter at 1616");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, Columns) == 2140, "Columns at 2140");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, lf_altez) == 2156, "lf_altez at 2156");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, ExportFileName) == 2188, "ExportFileName at 2188");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, PosX) == 2716, "PosX at 2716");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, ProfileId) == 2740, "ProfileId at 2740");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, OnlyCVPort) == 3900, "OnlyCVPort at 3900");
QN_ATTR_STATIC_ASSERT(offsetof(RTableOptions, Rows) == 4032, "Rows at 4032");

/* One table of a report book, chained for the host. */
#pragma pack(push, 1)
typedef struct RRuzUdidav {
  int32_t TabId;
  int32_t SubId;
  int32_t Enabled;                 /* 1 generate, 0 skip */
  qn_attr_char TableTitle[256];
  qn_attr_char ProfileId[256];     /* empty: none chosen */
  qn_attr_char ProfileTitle[256];
  void* Extra;                     /* nil */
  struct RRuzUdidav* Next;         /* nil ends the chain */
} RRuzUdidav;
#pragma pack(pop)
typedef RRuzUdidav* PRuzUdidav;
QN_ATTR_STATIC_ASSERT(sizeof(RRuzUdidav) == 1564, "RRuzUdidav is 1,564 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(RRuzUdidav, Extra) == 1548, "Extra at 1548");

/* The setup dialog of the table, kept between calls; nil frees it (1). With Rendering set the
 * stored settings are applied without a window (1). Results: 1 confirmed (ExportTo says what
 * follows), 2 cancelled, 3 text height, 4 row height, 5 insertion point, 6 minimum width,
 * 7 column distance to pick in the drawing, 13 previous, 14 next, 15 new sheet; the host
 * then calls again with the same record. */
QN_EXPORT int32_t QnSetupTabella(partkit_hwnd owner, RTableOptions* options);
/* The data filter "Filtra dati": sets the rows' Enabled and UserFilter. 1 OK, 0 otherwise;
 * Auto 2 applies the stored filter without a dialog and answers 1. */
QN_EXPORT int32_t QnFiltraTabella(partkit_hwnd owner, RTableOptions* options);

#endif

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

/* ---- Macro library browser ---------------------------------------------------------- */

/* The selection filter of the macro pickers, packed, 1,552 bytes. A type below 0 means any;
 * SUB_IMP counts only with TIP_IMP set. The texts are read up to their terminator and never
 * beyond 255 units. DIS_COM lists device codes separated by "|". */
#define PARTKIT_MACRO_FILTER_TEXT_CHARS 256
#pragma pack(push, 1)
typedef struct TMacroLibraryFilterRec {
  int32_t TIP_MAC;     /* 0 macros, 1 groups */
  int32_t TIP_IMP;     /* plant type */
  int32_t SUB_IMP;     /* plant sub-type; out: the chosen macro's */
  int32_t NUM_REF_min; /* least number of accessories (plant type 1) */
  qn_attr_char DIS_COM[PARTKIT_MACRO_FILTER_TEXT_CHARS];
  qn_attr_char CID_MAC_selected[PARTKIT_MACRO_FILTER_TEXT_CHARS]; /* the macro selected at loading */
  qn_attr_char NOM_VAR_selected[PARTKIT_MACRO_FILTER_TEXT_CHARS]; /* the variant chosen at loading */
} TMacroLibraryFilterRec;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TMacroLibraryFilterRec) == 1552, "TMacroLibraryFilterRec is 1,552 bytes");

/* The capacity of QnSelectMacro's two out-texts, terminator included. */
#define PARTKIT_MACRO_PICK_CHARS 256

/* The modal macro library on `filter` (nil: any macro). After OK with a macro chosen: 1,
 * its SUB_IMP written into the filter, its identifier and variant copied into the buffers
 * (each PARTKIT_MACRO_PICK_CHARS units); otherwise 0 and the buffers untouched. */
QN_EXPORT int32_t QnSelectMacro(partkit_hwnd hostWindow, TMacroLibraryFilterRec* filter, qn_attr_char* macroId,
                                qn_attr_char* variantName);
/* The modal library on macro groups; a group chosen with OK is drawn (its first macro gets
 * the tag, location and function given; nil texts are empty) by a build the CAD continues.
 * Answers 0. */
QN_EXPORT int32_t QnInsertMacroGroup(partkit_hwnd hostWindow, const qn_attr_char* sigla, const qn_attr_char* ubic,
                                     const qn_attr_char* funz);
/* The library docked in `parentWindow` (made once; later calls update its CAD document
 * window when given) with a copy of `sections`: its window handle. With hostWindow 0 the
 * docked library is freed and 0 answered. */
QN_EXPORT partkit_hwnd QnGetMacroLibraryHWND(partkit_hwnd hostWindow, partkit_hwnd cadDocWindow,
                                             partkit_hwnd parentWindow, const TAttr* sections);
/* The CAD document window of the docked and the modeless library; no answer. */
QN_EXPORT void QnMacroLibUpdate(partkit_hwnd cadDocWindow);

/* ---- Schematic generator ----------------------------------------------------------- */

/* The schematic generator docked in the host pane `hostPanel` (made once; the pane also
 * becomes the owner window), handed the CAD's data chain (1 per-sheet location and function
 * switch, 2-5 the sheet's drawing area, then the wire sections): its window handle, 0 on
 * failure. MacroUtils operations 6, 8 and 9 reach it when no free-standing generator is
 * open. */
QN_EXPORT partkit_hwnd QnMacroGeneratorDocked(partkit_hwnd hostPanel, TAttr* cadData);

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

/* The property callback (TPropEditorCallback) of the host pane that embeds the room list:
 * operation 22 answers the owner window, 29 the room manager's TLocationCallBack, 30 the
 * current room chain (sub-operation 0 or 1), 34 the room manager. Named apart from the
 * connector's callback of another shape in linkbase.h. */
typedef int64_t (*partkit_prop_callback)(int32_t operation, TAttr** attr, int32_t subOperation);

/* The description of a room type into `dest` (256 characters with the terminator): 1 for a
 * known code, else 0 with `dest` empty. */
QN_EXPORT int32_t QnGetRoomTypeDescription(int32_t code, qn_attr_char* dest);

/* The light and socket points of the dwelling per circuit: one node per circuit and commands
 * text (Tag = circuit, Prompt = commands, value = "W~count~...\xA6W~count~...\xA6", lights
 * then sockets). 1 when *result received at least one node. With `callback` nil the chain in
 * *result (one this export made) is freed and 1 answered. */
QN_EXPORT int32_t PanelCircuitTable(partkit_hwnd hostWindow, void* manager, void* connector,
                                    TLocationCallBack callback, TAttr** result);

/* The minimum-equipment check of the project `fileName` (its network project `upeFileName`,
 * empty: the project's ".upex") with the host's room manager: a modeless window for
 * `hostWindow`, which frees itself when closed. */
QN_EXPORT void QnDotazioniCEI648(partkit_hwnd hostWindow, const qn_attr_char* fileName, const qn_attr_char* upeFileName,
                                 void* manager, void* connector, TLocationCallBack callback);

/* The equipment table of the room at position `locId` ("~": all rooms) at check level
 * `level`: the name of a new UTF-16 text file (with its byte-order mark; CR LF after every
 * line, fields and lines ended by '\xA6') goes into `result`, at most
 * PARTKIT_TABLE_FILE_CHARS units with the terminator; empty when the check gives no message
 * or no room has the position. The caller removes the file. */
#define PARTKIT_TABLE_FILE_CHARS 260
QN_EXPORT void QnTabellaDotazioniCEI648(partkit_hwnd hostWindow, const qn_attr_char* fileName,
                                        const qn_attr_char* upeFileName, void* manager, void* connector,
                                        TLocationCallBack callback, const qn_attr_char* locId, qn_attr_char* result,
                                        int32_t level);

/* The room list, floating for `hostWindow` (nothing without `callback`; nothing shown when
 * `chainAddr` is nil): it works on its own copy of the chain at `chainAddr`. */
QN_EXPORT void QnLocationEditor(partkit_hwnd hostWindow, void* manager, TLocationCallBack callback,
                                PQnLocationData* chainAddr);
/* The room list embedded as a child of `parentWindow`, asking the pane through `callback`:
 * its window. With `parentWindow` 0, or while the embedded list exists, the list is freed
 * and 0 answered. */
QN_EXPORT partkit_hwnd PropLocation(partkit_hwnd parentWindow, partkit_prop_callback callback);

/* ---- Sheet export request ------------------------------------------------------------ */

/* The sheet export dialog over QnLstSht.txt (consumed) and QnLstSht.ini in the local common
 * folder: 1 after OK, with the request in QnLstSht.ini and the sheet list file in the target
 * folder; 2 after "Annulla" or closing. */
QN_EXPORT int32_t QnAutoComp(partkit_hwnd owner);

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

/* ---- Drawing translation and the active language ------------------------------------ */

#define PARTKIT_TRAD_LANGUAGES 100  /* the length of the five language arrays */
#define PARTKIT_TRAD_TEXT_CHARS 256 /* every text field, terminator included */

/* The translation settings of a drawing; packed, owned by the host, 105,736 bytes.
 * OffsetMultilayer lies at 105716, not a multiple of 8: a C host reads it with memcpy. */
#pragma pack(push, 1)
typedef struct STradParams {
  TAttr* ListaStili;       /* the text-style names offered (node values); read only */
  int32_t LingueAttive;    /* languages used in the arrays, 0-100 */
  int32_t Modo;            /* 0 text replacement, 1 multilayer */
  int32_t Da_Lingua_ID;    /* the main language; 0 = not set */
  int32_t A_Lingua_ID[PARTKIT_TRAD_LANGUAGES];
  qn_attr_char A_Lingua_Desc[PARTKIT_TRAD_LANGUAGES][PARTKIT_TRAD_TEXT_CHARS];
  int32_t A_Lingua_Sel[PARTKIT_TRAD_LANGUAGES];  /* 1: a translation target */
  qn_attr_char A_Lingua_Layer[PARTKIT_TRAD_LANGUAGES][PARTKIT_TRAD_TEXT_CHARS];
  int32_t A_Lingua_Layer_Status[PARTKIT_TRAD_LANGUAGES]; /* 1 shown, 2 not offered, else offered */
  int32_t LinguaOnIdx;     /* carried through */
  int32_t Carattere;       /* 0 as written, 1 upper case, 2 lower case */
  int32_t Sopralinea;
  int32_t Sottolinea;
  int32_t ApplicaStile;
  qn_attr_char Stile[PARTKIT_TRAD_TEXT_CHARS];
  int32_t EscludiTesti;
  int32_t EscludiBlocchi;
  int32_t SalvaVociNonTradotte;
  qn_attr_char Separatore[PARTKIT_TRAD_TEXT_CHARS];
  int32_t MantieniAttrNonTradotti;
  int32_t EliminaAttNonSelez;
  int32_t TipoSelezione;   /* carried through */
  qn_attr_char SepFrase[PARTKIT_TRAD_TEXT_CHARS]; /* empty: none */
  qn_attr_char Profile[PARTKIT_TRAD_TEXT_CHARS];
  int32_t OffsetOn;
  double OffsetMultilayer; /* millimetres */
  int32_t SheetsSelCount;  /* sheets the host selected; 0 = none */
  int32_t CheckWords;
  int32_t DictIndex;       /* negative: the dictionary of the dictionary settings */
} STradParams;
#pragma pack(pop)
typedef STradParams* PTradParams;
QN_ATTR_STATIC_ASSERT(sizeof(STradParams) == 105736, "STradParams is 105,736 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, A_Lingua_Desc) == 420, "A_Lingua_Desc at 420");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, A_Lingua_Sel) == 51620, "A_Lingua_Sel at 51620");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, A_Lingua_Layer) == 52020, "A_Lingua_Layer at 52020");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, A_Lingua_Layer_Status) == 103220, "Layer_Status at 103220");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, Stile) == 103640, "Stile at 103640");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, Separatore) == 104164, "Separatore at 104164");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, SepFrase) == 104688, "SepFrase at 104688");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, Profile) == 105200, "Profile at 105200");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, OffsetMultilayer) == 105716, "OffsetMultilayer at 105716");
QN_ATTR_STATIC_ASSERT(offsetof(STradParams, DictIndex) == 105732, "DictIndex at 105732");

/* Shows the modal "Traduttore" for the record and writes the choices back on OK. Answers 2
 * cancelled (the record keeps its values, but a Da_Lingua_ID of 0 and language ids of 0 are
 * filled in), 3 translate a manual selection, 4 the current sheet or the selected sheets, 5
 * the whole drawing, 6 the whole schema; 2 for a nil record. */
QN_EXPORT int32_t QnTraduttore(partkit_hwnd owner, PTradParams params);

/* Shows the modeless "Lingua attiva" window with the languages of `params` (kept by address
 * while the window is open); a click sends "_SELLINGUA <position>" to the CAD. 1, or 0 for
 * a nil record. */
QN_EXPORT int32_t QnSelezionaLingua(partkit_hwnd owner, PTradParams params);

/* ---- Bulk attribute editing --------------------------------------------------------- */

/* The changes to make to the attributes of many blocks; packed, owned by the host, 2,228
 * bytes. The chains are the host's. */
#pragma pack(push, 1)
typedef struct SAttrUtilsVar {
  int32_t VisibleEnabled;
  int32_t Visible;          /* 0 invisible, 1 visible */
  int32_t ColorEnabled;
  int32_t ColorIndex;       /* CAD colour index 0-256 */
  int32_t StyleEnabled;
  qn_attr_char Style[PARTKIT_TRAD_TEXT_CHARS];
  int32_t HeightEnabled;
  double Height;
  int32_t ManageEnabled;
  int32_t SlideEnabled;
  int32_t RelativeSlide;    /* 0 absolute, 1 relative */
  double SlideX;
  double SlideY;
  int32_t RotationEnabled;
  int32_t RelativeRot;
  double Rotation;          /* degrees */
  int32_t OnlySearchEnabled;
  int32_t SearchEnabled;
  int32_t EmptyEnabled;
  qn_attr_char Search[PARTKIT_TRAD_TEXT_CHARS];
  qn_attr_char Replace[PARTKIT_TRAD_TEXT_CHARS];
  int32_t KeySens;
  int32_t ExactText;
  int32_t Swap;
  int32_t WFactorEn;
  double WFactor;
  int32_t JModeEn;
  int32_t HMode;            /* 0-5 */
  int32_t VMode;            /* 0-3 */
  int32_t ThicknessEn;
  double Thickness;         /* millimetres */
  int32_t ObliqueEn;
  double Oblique;           /* degrees */
  int32_t LayerEn;
  qn_attr_char Layer[PARTKIT_TRAD_TEXT_CHARS];
  int32_t SelectionType;    /* the scope, 0-4 */
  TAttr* ListaTags;         /* Tag, Prompt; value "1" checked, "0" not */
  TAttr* ListaStili;
  TAttr* ListaLayer;
} SAttrUtilsVar;
#pragma pack(pop)
typedef SAttrUtilsVar* PAttrUtilsVar;
QN_ATTR_STATIC_ASSERT(sizeof(SAttrUtilsVar) == 2228, "SAttrUtilsVar is 2,228 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Height) == 536, "Height at 536");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, SlideX) == 556, "SlideX at 556");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Rotation) == 580, "Rotation at 580");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Search) == 600, "Search at 600");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Replace) == 1112, "Replace at 1112");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, WFactor) == 1640, "WFactor at 1640");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Oblique) == 1676, "Oblique at 1676");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, Layer) == 1688, "Layer at 1688");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, ListaTags) == 2204, "ListaTags at 2204");
QN_ATTR_STATIC_ASSERT(offsetof(SAttrUtilsVar, ListaLayer) == 2220, "ListaLayer at 2220");

/* Shows "Utilità attributi" modally for the tags of `params` (the dialog is kept, hidden,
 * between calls). Answers what the host does next: 12 apply to the sample block, 5 to blocks
 * the user picks, 6 to blocks of its kind, 10 with its component tag, 7 to all (with
 * OnlySearchEnabled 1: search only); 4 pick another sample block, 8 pick the displacement,
 * 9 pick a colour, 11 pick the angle, 13/14 previous/next sheet, 2 stop. Every tag's value
 * comes back "1" checked or "0". A nil record frees the dialog; it and a record without tags
 * answer 2. */
QN_EXPORT int32_t QnAttrUtils(partkit_hwnd owner, PAttrUtilsVar params);

/* ---- Text and colour dialogs of the drawing engine ---------------------------------- */

/* Edits one text through the chain TEXT, HEIGHT, WFACT ('.' decimals), HMODE, VMODE and
 * COLOR (missing nodes are not created). A new text (`isNew` not 0) starts from and keeps
 * the stored defaults. 1 OK (the chain holds the answers), 2 cancel. */
QN_EXPORT int32_t QnEditAcadText(partkit_hwnd owner, TAttr* items, int32_t isNew);
/* Picks a CAD colour index, preset to *colorIndex; on OK (1) the choice is stored there. */
QN_EXPORT int32_t QnEditAcadColor(partkit_hwnd owner, int32_t* colorIndex);

/* The appearance of a dictionary text code; owned by the caller, natural alignment (four
 * bytes of tail padding), 552 bytes. */
typedef struct TRecCodView {
  qn_attr_char Stile[256]; /* in/out: the text style */
  TAttr* ListaStili;       /* the styles offered (node values); read only */
  double Altezza;
  double Rotazione;
  int32_t Allineamento;    /* 0 left, 1 right, 2 centred */
  int32_t Carattere;       /* 0 as typed, 1 upper case, 2 lower case */
  int32_t Operazioni;      /* 0 none, 1 overline, 2 underline */
} TRecCodView;
QN_ATTR_STATIC_ASSERT(sizeof(TRecCodView) == 552, "TRecCodView is 552 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TRecCodView, ListaStili) == 512, "ListaStili at 512");
QN_ATTR_STATIC_ASSERT(offsetof(TRecCodView, Altezza) == 520, "Altezza at 520");
QN_ATTR_STATIC_ASSERT(offsetof(TRecCodView, Allineamento) == 536, "Allineamento at 536");
QN_ATTR_STATIC_ASSERT(offsetof(TRecCodView, Operazioni) == 544, "Operazioni at 544");

/* Shows "CodView dizionario" for the record; the owner window comes in 32 bits and is
 * widened with its sign (0xFFFFFFFF is the handle -1). 1 OK (the record written), 2 cancel
 * or a nil record. */
QN_EXPORT int32_t CodViewTesto(int32_t owner, TRecCodView* record);

/* ---- Symbol editor -------------------------------------------------------------------- */

/* One attribute definition of a symbol or of an attribute profile, chained by Next; packed,
 * new records zero-filled. Texts are 256 UTF-16 units with the terminator. */
#define PARTKIT_ATTREX_TEXT_CHARS 256
#pragma pack(push, 1)
typedef struct TAttrEx {
  struct TAttrEx* Next;                         /* nil ends the chain */
  int32_t Index;                                /* position in the block or the profile */
  int32_t HAlign;                               /* 0 left, 1 centre, 2 right, 3 aligned, 4 middle, 5 fit */
  int32_t VAlign;                               /* 0 baseline, 1 bottom, 2 middle, 3 top */
  int32_t Color;                                /* colour index: 0 by block, 256 by layer */
  int32_t Invisible;                            /* -1 invisible, 0 visible */
  double Height;                                /* text height in drawing units */
  qn_attr_char Tag[PARTKIT_ATTREX_TEXT_CHARS];
  qn_attr_char Prompt[PARTKIT_ATTREX_TEXT_CHARS];
  qn_attr_char Value[PARTKIT_ATTREX_TEXT_CHARS];   /* the default value */
  qn_attr_char Style[PARTKIT_ATTREX_TEXT_CHARS];   /* the text style name */
  qn_attr_char Handle[PARTKIT_ATTREX_TEXT_CHARS];  /* empty for profile items */
  qn_attr_char Drawing[PARTKIT_ATTREX_TEXT_CHARS]; /* empty for profile items */
} TAttrEx, *PAttrEx;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TAttrEx) == 3108, "TAttrEx is 3,108 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TAttrEx, Height) == 28, "Height at 28");
QN_ATTR_STATIC_ASSERT(offsetof(TAttrEx, Tag) == 36, "Tag at 36");
QN_ATTR_STATIC_ASSERT(offsetof(TAttrEx, Drawing) == 2596, "Drawing at 2596");

/* The symbol editor beside the drawing: op 0 opens it (modeless, kept) with the symbol's
 * chain *attrDefs (copied; the chain stays the caller's) and the profile name; 1 frees it;
 * 2, 5, 6: *attrDefs := the selected profile attributes missing from the symbol; 7: every
 * row; 3: the selected symbol attributes with the profile's values. The chains returned are
 * the editor's own, valid until its rows change. -1 for True, 0 for False (no editor, an
 * empty chain, any other op). */
QN_EXPORT int32_t QnSymbolEditor(partkit_hwnd cadWindow, partkit_hwnd docHandle, int32_t op,
                                 const qn_attr_char* profile, TAttrEx** attrDefs);

/* ---- Block insertion ------------------------------------------------------------------ */

/* Bits of TInsertBlock.Flag. */
#define PARTKIT_INSERT_PICK_POINT 1
#define PARTKIT_INSERT_PICK_ROTATION 2
#define PARTKIT_INSERT_PICK_SCALE 4
#define PARTKIT_INSERT_EXPLODE 8
#define PARTKIT_INSERT_NAME_CHARS 260
#pragma pack(push, 1)
typedef struct TInsertBlock {
  qn_attr_char BlockName[PARTKIT_INSERT_NAME_CHARS]; /* the block drawing's path */
  int32_t Flag;                                      /* PARTKIT_INSERT_ bits */
  double Position[3];                                /* X, Y, Z */
  double Angle;                                      /* rotation in radians */
  double Scale;
} TInsertBlock;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TInsertBlock) == 564, "TInsertBlock is 564 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TInsertBlock, Flag) == 520, "Flag at 520");
QN_ATTR_STATIC_ASSERT(offsetof(TInsertBlock, Position) == 524, "Position at 524");
QN_ATTR_STATIC_ASSERT(offsetof(TInsertBlock, Angle) == 548, "Angle at 548");

/* Asks for the block file, insertion point, rotation and scale, filling *block on OK: 1 OK,
 * 2 cancelled (also for a nil record, without a dialog). The record is left untouched
 * unless OK. */
QN_EXPORT int32_t QnInsertAcadBlock(partkit_hwnd owner, TInsertBlock* block);

/* ---- PDF export options ---------------------------------------------------------------- */

/* The options of a sheet PDF export, kept by the caller between exports; the integers are
 * flags (not 0: on), Margin is in millimetres. */
#define PARTKIT_PDF_FILE_CHARS 261
#pragma pack(push, 1)
typedef struct TDWG2PDFParams {
  qn_attr_char FileName[PARTKIT_PDF_FILE_CHARS]; /* the output file, zero-terminated */
  int32_t Selected;                              /* only the sheets the caller lists */
  int32_t Monochrome;
  int32_t LineWeight;
  int32_t HideStyle;
  int32_t PDFA;
  int32_t Preview;
  double Margin;
} TDWG2PDFParams;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(TDWG2PDFParams) == 554, "TDWG2PDFParams is 554 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TDWG2PDFParams, Selected) == 522, "Selected at 522");
QN_ATTR_STATIC_ASSERT(offsetof(TDWG2PDFParams, Preview) == 542, "Preview at 542");
QN_ATTR_STATIC_ASSERT(offsetof(TDWG2PDFParams, Margin) == 546, "Margin at 546");

/* The PDF export options dialog over *params: 1 on OK with the record written back; on
 * cancel (or a nil record) FileName is emptied and 2 answered. The options are kept under
 * "Software\Norvane\R12.2\Drawcore\PDFExport". */
QN_EXPORT int32_t QnDWG2PDFExport(partkit_hwnd owner, TDWG2PDFParams* params);

/* ---- Removing the electrical data of a drawing ---------------------------------------- */

/* What the host removes and over which range; each flag 0 or 1, owned by the caller. */
#pragma pack(push, 1)
typedef struct REliminaVin {
  int32_t FiliVinUt;       /* wires: user constraints */
  int32_t FiliVinAuto;     /* wires: automatic constraints */
  int32_t FiliCavo;        /* wires: cable-conductor constraints and markers */
  int32_t SiglaVinUt;      /* tagging: user constraints */
  int32_t SiglaVinAuto;    /* tagging: automatic constraints */
  int32_t ContattoBobina;  /* tagging: contact drives coil */
  int32_t PinFilo;         /* schema: terminal pin = wire */
  int32_t FiloPin;         /* schema: wire = terminal pin */
  int32_t NoAnalisi;       /* schema: excluded from the analysis */
  int32_t NrMorsetto;      /* schema: terminal number */
  int32_t Revisioni;       /* schema: sheet revisions */
  int32_t MacroBlock;      /* schema: parametric macros */
  int32_t Selection;       /* 0 current sheet, 1 current drawing, 2 whole schema */
} REliminaVin;
#pragma pack(pop)
QN_ATTR_STATIC_ASSERT(sizeof(REliminaVin) == 52, "REliminaVin is 52 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(REliminaVin, MacroBlock) == 44, "MacroBlock at 44");
QN_ATTR_STATIC_ASSERT(offsetof(REliminaVin, Selection) == 48, "Selection at 48");

/* The remove-constraints dialog over *flags: 1 when it ended with OK, else 0. The record is
 * written back with the states shown however it closes. */
QN_EXPORT int32_t QnRimuoviVincoli(partkit_hwnd owner, REliminaVin* flags);

/* The schema processing console, kept between calls: *out := 0 first; a non-zero
 * freeConsole frees the console and answers 2. Otherwise the modal result: 1 with *out the
 * mask of the ticked commands (bit 0 sheet numbering ... bit 8 PDF publishing), 4 with *out
 * the bit of the command whose preferences were asked for, 2 on cancel. */
QN_EXPORT int32_t SetupCmdConsole(partkit_hwnd owner, int32_t freeConsole, int32_t* out);

/* ---- The host's 3D view windows ------------------------------------------------------- */

/* One per orbit window, zero-filled when it is created. Command, as the window sends it:
 * 0 create the view in ParentWindow, 4 its second step, 3 resize (only once pTestDlg is
 * set), 8 hidden, 6 flat, 7 flat with edges shading, 9 the drawing is closing, 2 destroy. */
typedef struct TPreviewStruct {
  int32_t Command;
  void* pTestDlg;              /* the host's view object, set by the host */
  void* pDb;                   /* the host's */
  partkit_hwnd ParentWindow;   /* the panel the host draws in */
  int32_t IntegerData;
  qn_attr_char StringData[258];
  void* PointerData;
} TPreviewStruct;
QN_ATTR_STATIC_ASSERT(sizeof(TPreviewStruct) == 560, "TPreviewStruct is 560 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(TPreviewStruct, pTestDlg) == 8, "pTestDlg at 8");
QN_ATTR_STATIC_ASSERT(offsetof(TPreviewStruct, ParentWindow) == 24, "ParentWindow at 24");
QN_ATTR_STATIC_ASSERT(offsetof(TPreviewStruct, StringData) == 36, "StringData at 36");
QN_ATTR_STATIC_ASSERT(offsetof(TPreviewStruct, PointerData) == 552, "PointerData at 552");
typedef void (*TPreviewProc)(TPreviewStruct* preview);

/* With a callback: a new orbit window shown without waiting, and its handle. With none:
 * every open window told 9 and then destroyed (each sending 2), and 0. */
QN_EXPORT partkit_hwnd QnOrbit(partkit_hwnd owner, TPreviewProc callback);

/* The chooser of a group of utility commands (1 plant lists, 2 sheets, 3 terminals, 4 cross
 * references, 5 wires, 6 help and support): the chosen entry's number, 0 when closed. The
 * entries of group 6 act at once and choose nothing. */
QN_EXPORT int32_t QnSceltaComando(partkit_hwnd owner, int32_t group);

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

/* Exports the rows of the table to a spreadsheet the user chooses: the first row gives the
 * column titles, the others the data, '\xAC' and '\xA8' at a cell's start its alignment.
 * Always 1, also when no spreadsheet could be opened. */
QN_EXPORT int32_t QnEsportaTabellaInXls(partkit_hwnd owner, RTableOptions* options);

/* The report book dialog "Genera elaborati grafici", kept between calls; op 0 frees it (0).
 * Results: 0 closed, 2 a table profile to choose for *book (then call again), 3 generate the
 * chain from *book (all tables chained through Next, Enabled 1 to generate). The records
 * belong to the dialog. */
QN_EXPORT int32_t QnCadTables(partkit_hwnd owner, int32_t op, RRuzUdidav** book);

/* The tables placed in the drawing, one node each (value = name, Prompt = layer): the user
 * unticks the ones not to update, whose Tag becomes empty on OK. 1 OK, 0 cancelled. */
QN_EXPORT int32_t DlgEditTableList(partkit_hwnd owner, TAttr* list);

/* ---- Lines-and-users table ----------------------------------------------------------- */

#define PARTKIT_TABLU_TEXT_CHARS 256 /* every text field, terminator included */

/* The host's record of the lines-and-users table editor, in natural alignment. The editor
 * writes an operation code (4 show, 5 hide, 6 closed, 7 move, 8 centre, 9 insert title,
 * 10 table layer, 11 descriptions layer, 12 save, 13 locate, 14 pick the column width) with
 * its operands, then sends "QnCmdMsgId" (wParam 4) to CommWnd_x64 and "_TABLUCMD" to the
 * CAD. AttrList: the table block's attributes (Tag, Prompt, value "1" when visible). */
typedef struct RTabLu {
  int32_t Operation;
  qn_attr_char TabLu[PARTKIT_TABLU_TEXT_CHARS];  /* the table block (its Unif.ini section) */
  qn_attr_char DesLu[PARTKIT_TABLU_TEXT_CHARS];  /* the descriptions block */
  double TabLuX;
  double TabLuY;
  double DesLuX;
  double DesLuY;
  double ColWidth;
  qn_attr_char Tag[PARTKIT_TABLU_TEXT_CHARS];
  qn_attr_char Prompt[PARTKIT_TABLU_TEXT_CHARS];
  uint64_t CommWnd_x64;                          /* 0: no command window */
  TAttr* AttrList;
} RTabLu;
typedef RTabLu* PTabLu;
QN_ATTR_STATIC_ASSERT(sizeof(RTabLu) == 2112, "RTabLu is 2,112 bytes");
QN_ATTR_STATIC_ASSERT(offsetof(RTabLu, TabLuX) == 1032, "TabLuX at 1032");
QN_ATTR_STATIC_ASSERT(offsetof(RTabLu, Tag) == 1072, "Tag at 1072");
QN_ATTR_STATIC_ASSERT(offsetof(RTabLu, Prompt) == 1584, "Prompt at 1584");
QN_ATTR_STATIC_ASSERT(offsetof(RTabLu, CommWnd_x64) == 2096, "CommWnd_x64 at 2096");
QN_ATTR_STATIC_ASSERT(offsetof(RTabLu, AttrList) == 2104, "AttrList at 2104");

/* Op 1: the choice of the table block from Unif.ini (1 "Edita", 2 cancelled); op 2: the
 * editor made when missing and its list rebuilt from AttrList; op 3: the editor shown, its
 * column width refreshed and a collapsed editor restored; op 6: the editor freed without a
 * question. Every op but 1 answers 2; ops 2 and 3 make `params` the editor's record. */
QN_EXPORT int32_t QnTabLuDialog(partkit_hwnd owner, RTabLu* params);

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

/* ---- Dodir-macro panel -------------------------------------------------------------- */

/* The variables panel of the macro whose graphic variant the selected insert is, embedded
 * without border in `parentWnd`; `ddatteWnd` is the host's attribute window that receives
 * messages 1124 (WParam: a 256-character name buffer, sent) and 1125 (WParam: the panel's
 * window, posted). The host posts 1025 to the panel when the selection changes and sends
 * 1124 (WParam: the TAttr chain of the block's attributes) as the result of a check. A panel
 * made before is freed first; with `parentWnd` or `callback` nil only that is done and 0 is
 * answered. Otherwise the panel's window handle. */
QN_EXPORT partkit_hwnd PropDodirMacro(partkit_hwnd parentWnd, partkit_hwnd ddatteWnd, partkit_prop_callback callback);

/* The tool window of the variables of type `varType` (1 visibility): made and shown, or
 * refreshed and shown when it exists; with `callback` nil it is freed. */
QN_EXPORT void DodirMacroShow(int32_t varType, partkit_prop_callback callback);

#endif

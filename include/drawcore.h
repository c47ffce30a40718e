/* Drawcore122.so: the drawing engine's flat exports. A host opens a drawing into a view
 * object, binds the view to a canvas (a window, a bitmap, a device context of platform/win),
 * draws, pans and zooms it, and frees it. Texts are zero-terminated UTF-16. Window, bitmap
 * and device-context handles are passed as pointer-sized values. Every export runs on the
 * host's user-interface thread. */
#ifndef QN_DRAWCORE_H
#define QN_DRAWCORE_H

#include <stddef.h>
#include <stdint.h>

#include "qn_export.h"
#include "qn_pdf_publish.h"
#include "qn_ubic_info.h"

#ifdef __cplusplus
typedef char16_t dc_char16;
#else
#include <uchar.h>
typedef char16_t dc_char16;
#endif

/* The view object (opaque). */
typedef struct DcView DcView;

/* fn(userData, code, argument): Drawcore's reports to the host. Codes: 1 the owner window of
 * Drawcore's boxes and dialogs (the result; 0 allowed), 2 a prompt's last line, 3 the
 * command line run, 4 the drawing was saved, 5 the view flags as decimal text (1 snap,
 * 2 object snap, 4 ortho, 8 line weights), 6 the cursor as "%.2f, %.2f". The argument is a
 * UTF-16 text valid during the call, or 0. */
typedef intptr_t (*DcNotifyFunction)(void* userData, int32_t code, intptr_t argument);

/* Canvas modes. */
#define DC_CANVAS_WINDOW 2408         /* a window: drawn through GetDC at every redraw */
#define DC_CANVAS_BITMAP 2409         /* a bitmap: drawn through a memory device context */
#define DC_CANVAS_DC 2410             /* a device context the host holds */
#define DC_CANVAS_DEVICE_WINDOW 2411  /* the device's own window ("WindowHWND") */
#define DC_CANVAS_DOUBLE_BUFFERED 2412 /* a device context bound with double buffering */

/* left, top, right, bottom in device pixels (Windows' RECT). */
typedef struct DcRect {
  int32_t left;
  int32_t top;
  int32_t right;
  int32_t bottom;
} DcRect;

/* A colour in Windows' COLORREF layout: 0x00BBGGRR. */
typedef uint32_t DcColorRef;

/* Opens the drawing file (DWG or DXF) into a new view bound to the canvas: stores canvas,
 * mode, user data and notify function, asks code 1 once (its answer owns later boxes when no
 * view is current), reads the drawing and sets it up, selects the layout "Model" and makes the
 * view current. flags 1 asks for the hardware vectorizer (drawn the same here). NULL when the
 * file cannot be read (after an "Errore" box with the reason: "Disegno protetto da
 * password." for a protected drawing) or cannot be shown; no view is current then. */
QN_EXPORT DcView* OpenDwg(const dc_char16* path, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify);
/* The same for a drawing database the caller holds (the kit's database object, made with
 * `new`): the view takes it over. NULL for a NULL database, without any notify call. */
QN_EXPORT DcView* LoadDwg(void* database, void* canvas, int32_t canvasMode, int32_t flags, void* userData,
                          DcNotifyFunction notify);
/* Binds a canvas of a mode (see the modes above), then sends code 5. */
QN_EXPORT void SetCanvasDwg(DcView* view, void* canvas, int32_t canvasMode);
/* Takes the target rectangle from the canvas (2408 the window's client area less one pixel on
 * the right and at the bottom, 2409 the bitmap's size), then redraws; 0. */
QN_EXPORT int32_t DrawDwg(DcView* view);
/* Redraws into the canvas (2412: the device draws into its bound device context). */
QN_EXPORT void UpdateDwg(DcView* view);
/* op 1 sets the target rectangle (2412 resizes the device at once), op 0 copies it into
 * *rect, any other op does nothing. */
QN_EXPORT void TargetRectDwg(DcView* view, DcRect* rect, int32_t op);
/* Binds the device to a window and/or device context (double buffering on), pans by
 * (dx, dy) pixels and updates the device. */
QN_EXPORT void UpdateInternalDwg(DcView* view, void* window, void* deviceContext, int32_t dx, int32_t dy);
/* Moves the picture by (dx, dy) device pixels; 2408 redraws, 2412 asks the window of the
 * bound device context for one paint (WM_PAINT), other modes leave the redraw to the host. */
QN_EXPORT void PanDwg(DcView* view, int32_t dx, int32_t dy);
/* kind 0 frames the extents (margin 1.02), 1 zooms in by 2, 2 out by 2, others nothing;
 * then refreshes as PanDwg does. */
QN_EXPORT void ZoomDwg(DcView* view, int32_t kind);
/* Frames the extents and gives their width and height in drawing units; 1. */
QN_EXPORT int32_t GetViewSize(DcView* view, double* width, double* height);
/* Background: mode 0 black, 1 white, 2 `colour`, 3 transparent (not cleared), other modes
 * no colour (0xFFFFFFFF) but cleared; then the device palette for it. */
QN_EXPORT void SetBGMode(DcView* view, int32_t mode, DcColorRef colour);
/* Monochrome on: everything black on white. */
QN_EXPORT void SetMonochrome(DcView* view, int32_t on);

/* x, y in device pixels (Windows' POINT). */
typedef struct DcPoint {
  int32_t x;
  int32_t y;
} DcPoint;

/* The rubber-band zoom: InitZoomRect on button down, DrawZoomRect(corner, 0) on every move
 * (the band is drawn in XOR on the view's window, so the previous one is erased), then
 * DrawZoomRect(corner, 1) on button up: the band is erased and the view zoomed to the
 * rectangle, unless the corner is on the start's row or column; 2408 then redraws. */
QN_EXPORT void InitZoomRect(DcView* view, const DcPoint* start);
QN_EXPORT void DrawZoomRect(DcView* view, const DcPoint* corner, int32_t final);
/* Frames the extents, zooms in by 4 and centres the view on the drawing point (x, y); 2408
 * then redraws. */
QN_EXPORT void ZoomPosition(DcView* view, double x, double y);
/* Kept for hosts that call them; they do nothing. */
QN_EXPORT void RegenDwg(DcView* view);
QN_EXPORT void SetTTFFonts(DcView* view, int32_t on);

/* fn(percent): loading progress, 1 .. 100 as it grows, 0 when loading stops. */
typedef void (*DcMeterFunction)(int32_t percent);
/* fn(&length, buffer): the password of a protected drawing written into a buffer of 256
 * UTF-16 units with its length; nonzero when one was entered. */
typedef int32_t (*DcPasswordFunction)(int32_t* length, dc_char16* buffer);
/* The host's progress and password functions for the whole process (NULL: none). */
QN_EXPORT void SetMeterFunction(DcMeterFunction meter);
QN_EXPORT void SetPwdFunction(DcPasswordFunction password);
/* Interaction ops of DwgInteract: the Windows message numbers of the host's window input,
 * then the view actions. */
#define DC_OP_KEYDOWN 256          /* x the key code (13 Enter with `text` the command line,
                                      27 Esc, 46 Delete, 90 Z: flags 0 undo, else redo;
                                      114 F3, 116 F5, 118 F7, 119 F8, 120 F9) */
#define DC_OP_MOUSEMOVE 512        /* x, y client pixels */
#define DC_OP_LBUTTONDOWN 513      /* x, y client pixels */
#define DC_OP_LBUTTONUP 514
#define DC_OP_LBUTTONDBLCLK 515
#define DC_OP_ZOOM_IN 1026         /* by 2 about (x, y) */
#define DC_OP_ZOOM_OUT 1027        /* by 2 about (x, y) */
#define DC_OP_RUN_TEXT 1028        /* `text`: command name, echo flag and arguments separated
                                      by U+00A6 */
#define DC_OP_VIEW_CONTEXT_A 1029
#define DC_OP_VIEW_CONTEXT_B 1030

/* Hands the host's input or a view action to the view's editor. A command may ask for points
 * and texts: the call then runs a nested message loop on the host's thread, in which the
 * host's own DwgInteract calls give the answer (a click, Enter with a text, Esc). 0 for a
 * NULL or freed view or a view without a device; 1 otherwise, unknown ops included. A switch
 * of the view context (1029, 1030) needs no device and answers 1, so that a context without
 * one can be left again. */
QN_EXPORT int32_t DwgInteract(DcView* view, int32_t op, int32_t x, int32_t y, int32_t flags, const dc_char16* text);
/* Runs the command line on the current view with echo; nothing without a current view. */
QN_EXPORT void DwgCommandExecute(const dc_char16* commandLine);

/* ---- Drawing variables, layers and search paths ----
 * Output texts are buffers of 256 units: at most 255 characters and the terminator. */

/* out := the text of the drawing variable `name` (QNVARS), or "" when it is missing, holds
 * no text or cannot be read. */
QN_EXPORT void GetQnVar(DcView* view, const dc_char16* name, dc_char16* out);
/* out := the variable SCHEMA, the drawing's schema file. */
QN_EXPORT void GetSchema(DcView* view, dc_char16* out);
/* Layers in table order: StartLayerEnum, then GetLayersCount, then that many GetEnumLayer
 * calls. Each gives the name (a buffer valid until the next call; "" past the last layer,
 * flags then unwritten) and on, frozen, stored (always 1) and locked as 0 or 1. */
QN_EXPORT void StartLayerEnum(DcView* view);
QN_EXPORT int32_t GetLayersCount(DcView* view);
QN_EXPORT const dc_char16* GetEnumLayer(DcView* view, int32_t* on, int32_t* frozen, int32_t* stored, int32_t* locked);
/* The named layer: off when on is 0, frozen when frozen is 1, locked when locked is 1 (the
 * fifth argument is not read); no redraw. 1, also for a name of no layer; 0 without a view. */
QN_EXPORT int32_t SetLayerByName(DcView* view, const dc_char16* name, int32_t on, int32_t frozen, int32_t unused,
                                 int32_t locked);
/* Line weights shown (on not 0) or not. */
QN_EXPORT void ShowLineWeight(DcView* view, int32_t on);
/* Appends a folder (a separator added when it has none at its end) to the folders searched
 * for fonts and other files; NULL or "" empties the list. The two names are one routine. */
QN_EXPORT void SetFontsDir(const dc_char16* folder);
QN_EXPORT void SetPlotStylesDir(const dc_char16* folder);

/* ---- Title blocks and sheets ----
 * The kinds of DwgCart and GetSheetType: the block named by the drawing variable 1 NFGLMLT,
 * 2 NFGLAUX, 3 NFGLFRONT, 4 NCARTFR, 5 NTABRIA, 6 NFGLUNIF, 7 NBLKINT, 8 NBLCTABTRR,
 * 12 NCART; 9 "FG_CAV1", 10 "FG_MOR2" and 11 "CEI1743" are fixed names. */

/* fn(block, tag, prompt, value): one title block's fields; block counts from 0 within a call. */
typedef void (*DcTitleBlockFunction)(int32_t block, const dc_char16* tag, const dc_char16* prompt,
                                     const dc_char16* value);
/* Reads the title-block names from the drawing variables and reports every model-space
 * reference of the NCART or NCARTFR block: first ("Layer", "", its layer), then each attribute
 * definition of the block with the reference's value of the same tag (case counts; "" when it
 * has none). 1; 0, nothing called and the names kept, when the drawing has no QNVARS. */
QN_EXPORT int32_t FindCart(DcView* view, DcTitleBlockFunction fn);
/* out := the block name of a kind (1 to 8, 12) as the last FindCart read it; other kinds
 * leave out unchanged. 1. */
QN_EXPORT int32_t DwgCart(int32_t kind, dc_char16* out);
/* fn(kind, layer): each model-space block reference whose name (any case) is one of the
 * kinds 1 to 11, the last match in the order 2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11 winning. 1. */
typedef void (*DcSheetTypeFunction)(int32_t kind, const dc_char16* layerName);
QN_EXPORT int32_t GetSheetType(DcView* view, DcSheetTypeFunction fn);
/* The first block reference with an attribute tagged exactly "SIGLA" or "SIGLAC" whose text is
 * `tag` (any case): its layer into layerOut (256 units) and its insertion point; 1. 0 with the
 * outputs unchanged when there is none. */
QN_EXPORT int32_t FindReferenceSigla(DcView* view, const dc_char16* tag, dc_char16* layerOut, double* x, double* y,
                                     double* z);
/* The data record of one sheet: six texts of 256 UTF-16 units (terminator included), the
 * sheet code and four bytes of alignment, 3,080 bytes. */
#define DC_SHEET_TEXT_CHARS 256
typedef struct TSheetData {
  dc_char16 SheetText[DC_SHEET_TEXT_CHARS];   /* 0: the sheet within its location and function */
  dc_char16 Location[DC_SHEET_TEXT_CHARS];    /* 512: location code (QNUBIC) */
  dc_char16 Function[DC_SHEET_TEXT_CHARS];    /* 1024: function code (QNFUNZ) */
  dc_char16 SheetNumber[DC_SHEET_TEXT_CHARS]; /* 1536: from the layer name, zero-filled */
  dc_char16 LayerName[DC_SHEET_TEXT_CHARS];   /* 2048: the sheet's D_ layer */
  dc_char16 DrawingName[DC_SHEET_TEXT_CHARS]; /* 2560: file name without folder and extension, upper case */
  int32_t SheetCode;                          /* 3072: chosen by the sheet's creator; 0 when absent */
  int32_t Reserved;                           /* 3076: alignment */
} TSheetData;
#ifdef __cplusplus
static_assert(sizeof(TSheetData) == 3080, "TSheetData is 3,080 bytes");
static_assert(offsetof(TSheetData, SheetNumber) == 1536 && offsetof(TSheetData, SheetCode) == 3072, "TSheetData offsets");
#else
_Static_assert(sizeof(TSheetData) == 3080, "TSheetData is 3,080 bytes");
_Static_assert(offsetof(TSheetData, SheetNumber) == 1536 && offsetof(TSheetData, SheetCode) == 3072, "TSheetData offsets");
#endif
/* *out := the record of the sheet `sheet` (its D_ layer and record QNLAYER; a layer without
 * the record gives SheetText = SheetNumber and no location or function). 1 when the sheet's
 * layer was found; 0, out cleared, when it is not there or cannot be read. */
QN_EXPORT int32_t GetSheetData(DcView* view, const dc_char16* sheet, TSheetData* out);
/* 1: a drawing holds several sheets. */
QN_EXPORT int32_t IsMultiFg(void);

/* ---- Quick view ----
 * A drawing shown in a device context the host paints itself: no canvas, notify function or
 * editing, never the current view. */
typedef struct DcQuickView DcQuickView;
/* The quick view of a drawing file (shown framed on its extents), or NULL after an "Errore"
 * box. Its drawing is the current headless database until it is freed. */
QN_EXPORT DcQuickView* TestDwg(const dc_char16* path);
/* deviceContext not NULL: paints the view into it with the device rectangle `rect`; NULL:
 * frees the view. 0. */
QN_EXPORT int32_t TestDwgResize(DcQuickView* view, void* deviceContext, const DcRect* rect);

/* Destroys the view (NULL is ignored); the current view is cleared when it is this one. A
 * view freed while a command of it waits for input is destroyed once that request has been
 * cancelled and has returned. */
QN_EXPORT void FreeDwg(DcView* view);

/* ---- 3D PDF publishing ----
 * A host publishes a drawing's entities as a tree of named nodes of a 3D model, step by step,
 * with one request record it owns. */
#ifdef __cplusplus
#define DC_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
#else
#define DC_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif
#pragma pack(push, 1)
#define DC_PUBLISH_TEXT1_CHARS 256
#define DC_PUBLISH_TEXT2_CHARS 261
typedef struct TPdfPublishRequest {
  void* Drawing;                  /* the drawing opened by type 2, else NULL */
  void* Context;                  /* the publish context made by type 0 */
  TQnPdfPublish_Params* Params;   /* the context's parameters, set with Context */
  int32_t Type;                   /* 0 to 8, below */
  dc_char16 Text1[DC_PUBLISH_TEXT1_CHARS];
  dc_char16 Text2[DC_PUBLISH_TEXT2_CHARS];
  int32_t Index;
  void* Data;                     /* type 7: a TAttr chain of the node's attributes, or NULL */
} TPdfPublishRequest;
#pragma pack(pop)
DC_STATIC_ASSERT(sizeof(TPdfPublishRequest) == 1074, "TPdfPublishRequest is 1,074 bytes");
DC_STATIC_ASSERT(offsetof(TPdfPublishRequest, Type) == 24, "Type at 24");
DC_STATIC_ASSERT(offsetof(TPdfPublishRequest, Text2) == 540, "Text2 at 540");
DC_STATIC_ASSERT(offsetof(TPdfPublishRequest, Index) == 1062, "Index at 1062");
DC_STATIC_ASSERT(offsetof(TPdfPublishRequest, Data) == 1066, "Data at 1066");
/* One step of a publication, by request->Type (texts are read up to their capacity):
 *   0  makes the publish context (parameters: defaults, then the saved ones) into Context
 *      and Params; 1
 *   1  frees the context; Context and Params become NULL; 1
 *   2  opens the drawing file Text2 into Drawing; 0 when it has no database (Drawing kept)
 *   3  closes Drawing (NULL afterwards) and forgets the context's database; 1
 *   4  shows sheet Text2 of the context's database; 0
 *   5  starts the model of the context's database, its root named Text2 ("Root" when
 *      empty); 0 without a database
 *   6  finishes the model; 0 when none was started
 *   7  adds the node Text2 for the entity of handle Text1 (an empty or unknown handle makes
 *      a group node kept at Index; an entity goes under the group at Index - 1) with the
 *      attributes of Data; 0 without a started model or a node
 *   8  writes the PDF file Text2: not available yet, 0
 * NULL or another type: 0. The three further arguments are not read. */
QN_EXPORT int32_t PdfPublishUtils(TPdfPublishRequest* request, void* reserved1, void* reserved2, void* reserved3);

/* Calls the engine routine registered under `id` with the value and argument; its result,
 * 0 for an id without a routine. */
QN_EXPORT intptr_t QnEditorCallback(int32_t id, void* value, int32_t argument);

/* ---- Attribute editing --------------------------------------------------------------
 * The context the engine hands to the sibling library's attribute editor (QnDdatteEx) with
 * the list it edits: the drawing's schema file, its location and function codes and wire
 * sections (lists that stay the engine's), the drawing's connector, its variables and the
 * caller's mode in UserInt: the record TUbicInfo (qn_ubic_info.h) under the engine's name. */
typedef TUbicInfo DcAttrEditContext;

/* Headless drawings: DrxCreateDb opens the drawing at path (empty or missing: a new one)
 * without a view and gives the host its database, null when it cannot be read; the host
 * runs numbered operations on it with DrxOperation (0 set-up, 1 save, 3 release, 5
 * configuration, 6 sheet cross references, 7 result text, 8 sheet list, 9 undo query
 * "HASUNDO"/"HASREDO", 10 external parameter) and gives it back with operation 3. */
QN_EXPORT void* DrxCreateDb(void* owner, const dc_char16* path);
QN_EXPORT int32_t DrxOperation(void* database, int32_t code, dc_char16* text);

/* ---- Shape export ----
 * A diagram-editing host writes its drawings as DWG files event by event through QxCallback,
 * with one record of its own (the layout is fixed, little-endian). Each call reads the event's
 * data from the record it passes; Drawcore answers in `result` and never calls back. */
typedef struct TQxRecord {
  int32_t event;              /* 0: the event code (below) */
  int32_t reserved1;          /* 4: not read */
  int32_t count;              /* 8: points of events 3, 8 and 14 */
  int32_t result;             /* 12: written by Drawcore */
  const dc_char16* text;      /* 16: template path (9), text (5), image file (6) */
  const double* values;       /* 24: the event's doubles */
  int32_t colour;             /* 32: 0x00BBGGRR; 0 and 0xFFFFFF colour 7, -32 by block */
  int32_t dashed;             /* 36: not 0: linetype HIDDEN when the drawing has it */
  int32_t fillColour;         /* 40: colour of a solid fill, as `colour` */
  int32_t filled;             /* 44: not 0: the shape gets a solid fill */
  int32_t reserved2;          /* 48: not read */
  int32_t alignment;          /* 52: text alignment 0 to 4 */
  int32_t closed;             /* 56: closed polyline or spline */
  int32_t isAttribute;        /* 60: event 5 makes an attribute definition */
  const dc_char16* tag;       /* 64: attribute tag (5), output drawing path (9) */
  const dc_char16* prompt;    /* 72: attribute prompt (5) */
  double basePoint[2];        /* 80: a group's base point (12); event 1 writes 1.0 into x */
  void* groups;               /* 96: kept for the host's layout; Drawcore neither reads nor writes it */
} TQxRecord;
DC_STATIC_ASSERT(sizeof(TQxRecord) == 104, "TQxRecord is 104 bytes");
DC_STATIC_ASSERT(offsetof(TQxRecord, count) == 8 && offsetof(TQxRecord, result) == 12, "TQxRecord count, result");
DC_STATIC_ASSERT(offsetof(TQxRecord, text) == 16 && offsetof(TQxRecord, values) == 24, "TQxRecord text, values");
DC_STATIC_ASSERT(offsetof(TQxRecord, dashed) == 36 && offsetof(TQxRecord, fillColour) == 40, "TQxRecord dashed, fillColour");
DC_STATIC_ASSERT(offsetof(TQxRecord, filled) == 44 && offsetof(TQxRecord, closed) == 56, "TQxRecord filled, closed");
DC_STATIC_ASSERT(offsetof(TQxRecord, isAttribute) == 60 && offsetof(TQxRecord, prompt) == 72, "TQxRecord isAttribute, prompt");
DC_STATIC_ASSERT(offsetof(TQxRecord, colour) == 32 && offsetof(TQxRecord, alignment) == 52, "TQxRecord colour, alignment");
DC_STATIC_ASSERT(offsetof(TQxRecord, tag) == 64 && offsetof(TQxRecord, basePoint) == 80, "TQxRecord tag, basePoint");
DC_STATIC_ASSERT(offsetof(TQxRecord, groups) == 96, "TQxRecord groups");
/* Events: 0 ping (result 1), 1 query (basePoint x := 1.0, result 2), 2 line, 3 and 8
 * polyline, 4 ellipse, 5 text or attribute definition, 6 image, 7 elliptical arc, 9 start
 * (text = template drawing, a missing one giving a new drawing; tag = output path), 10 end,
 * 11 begin group, 12 end group (the group's shapes become one block reference), 13 save
 * (AC1015), 14 spline. A shape gives 1 when added, else 0. A code outside 0 .. 14 writes 0.
 * Without an export run (events before 9 or after 10) the record is not touched. */
QN_EXPORT void QxCallback(TQxRecord* record);

/* ---- Conversion set-up, UPE renaming, correlated export ---- */
/* Frames the view's model space for a conversion: with a, b, c >= 1 and d > 0 the view is
 * framed on the model's extents, zoomed by c / (s * d) with s = 1 / max(W / a, H / b) and
 * centred on them. makeAttDefsInvisible not 0: the attribute definitions become invisible
 * and are left out of the extents. */
QN_EXPORT void PrepareForConversion(DcView* view, int32_t a, int32_t b, int32_t c, double d,
                                    int32_t makeAttDefsInvisible);
/* Points the current drawing's links to the UPE file oldName (a path without extension, any
 * case) to newName (its extension kept), then saves the drawing over its own file as AC1018
 * (written beside it and renamed). 1 when saved; 0 when it could not be written (a
 * read-only file, no file name). */
QN_EXPORT int32_t ChangeUpeRefs(DcView* view, const dc_char16* oldName, const dc_char16* newName);
/* Reads the drawing file without a view, writes its billable items into Tmp.exc beside it
 * and hands the schema (the path with ".sch"), a connector fed with the drawing and its
 * terminal codes to Toolbench's QnExportCorrelatedDb (silent). 1 when the drawing could be
 * read; 0, nothing written or called, otherwise. */
QN_EXPORT int32_t CmdExportCorrelatedDb(void* owner, const dc_char16* drawingPath);

#endif

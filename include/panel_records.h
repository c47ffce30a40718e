/* The records the drawing engine exchanges with the symbol library (the guide dialog) and
   with the panel-frame module (the structure hand-off): packed little-endian, texts UTF-16
   with a terminating zero. Plain C, so that either side may include it. */
#ifndef QN_PANEL_RECORDS_H
#define QN_PANEL_RECORDS_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)

/* The DIN guide or cable duct being placed; the guide dialog shows and edits it between
   placements, the placement reads it at every cursor move. */
typedef struct TGuideData {
  int32_t Alignment;      /* 1 centred, 0 shifted by -width/2, others by +width/2 */
  int32_t Reserved1;      /* 1 */
  int32_t Flags;          /* bit 0 reverses the normal, bit 1 set by the dialog */
  int32_t Reserved2;
  double Depth;           /* Z extent, real units */
  double Width;           /* Y extent, real units */
  double FixedLength;     /* 0: the length follows the cursor */
  double Elevation;       /* along Z, real units */
  uint16_t Code[256];     /* written to CODICE */
  uint16_t ArticleCode[256]; /* a carpentry article of the sheet */
  uint16_t Name[256];     /* written to NOME */
  int32_t ColorIndex;
  int32_t Reserved3;
  double TextHeight;      /* of DESC and NOME */
  double LayoutScale;
  uint8_t Reserved4[8];
} TGuideData;

/* One selected panel part handed to the panel-frame module; the items form a chain in
   selection order, owned by the engine. */
typedef struct TPanelStructureItem {
  uint16_t Code[256];     /* CODICE2, else CODICE, trimmed */
  double X, Y, Z;         /* insertion point x layout scale */
  double Rotation;        /* radians */
  double Length;          /* X scale factor x layout scale */
  struct TPanelStructureItem* Next;
} TPanelStructureItem;

#pragma pack(pop)

#if defined(__cplusplus)
#define QN_PANEL_STATIC_ASSERT static_assert
#else
#define QN_PANEL_STATIC_ASSERT _Static_assert
#endif
QN_PANEL_STATIC_ASSERT(sizeof(TGuideData) == 1616, "guide record is 1616 bytes");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, Flags) == 8, "flags at 8");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, Depth) == 16, "depth at 16");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, Elevation) == 40, "elevation at 40");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, Code) == 48, "code at 48");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, ArticleCode) == 560, "article code at 560");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, Name) == 1072, "name at 1072");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, ColorIndex) == 1584, "colour at 1584");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, TextHeight) == 1592, "text height at 1592");
QN_PANEL_STATIC_ASSERT(offsetof(TGuideData, LayoutScale) == 1600, "layout scale at 1600");
QN_PANEL_STATIC_ASSERT(sizeof(void*) != 8 || sizeof(TPanelStructureItem) == 560, "structure item is 560 bytes");
QN_PANEL_STATIC_ASSERT(offsetof(TPanelStructureItem, X) == 512, "point at 512");
QN_PANEL_STATIC_ASSERT(offsetof(TPanelStructureItem, Rotation) == 536, "rotation at 536");
QN_PANEL_STATIC_ASSERT(offsetof(TPanelStructureItem, Length) == 544, "length at 544");
QN_PANEL_STATIC_ASSERT(offsetof(TPanelStructureItem, Next) == 552, "next at 552");

/* Symbol library: shows the modeless guide dialog over the record; null closes it. */
typedef void (*TQnGuideDlg)(uintptr_t parentWindow, TGuideData* record);
/* Panel-frame module: receives the chain (null when empty); the result is not used. */
typedef int32_t (*TSetDwgStructure)(TPanelStructureItem* first);

#ifdef __cplusplus
}
#endif

#endif

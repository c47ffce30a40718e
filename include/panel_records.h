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

/* The request record of a layout run with the layout module: the module leaves an operation
   code in it, the engine performs it and calls again with the results in the same record.
   The engine owns it for the whole run. Texts are 256 UTF-16 characters unless stated. */
struct TAttr;
#pragma pack(push, 1)
typedef struct TLayoutRequest {
  int32_t Operation;        /* request of the module, or report code of the engine */
  int32_t RowEnd;           /* 2: the template just placed closes its row */
  int32_t IdMode;           /* 0 unique id at UniqueId; 3 loads-file link from UniqueId */
  int32_t PlacementMode;    /* 0 free, 1 axis, 2 area, 3 grid, 4 on a guide, 5 at an entity */
  int32_t GridColumns;      /* outside grid mode non-zero switches group detection off */
  int32_t GridRows;
  int32_t TemplateType;     /* below -2 written as the template's type; reports: the entity's */
  uint8_t Reserved1[8];
  int32_t NameFit;          /* 0 plain, 1 shrink the height, 3 untouched, others fit */
  int32_t ColorIndex;       /* negative: unchanged */
  int32_t NewGrid;          /* grid mode: draw a new control-panel grid first */
  int32_t CellColumn, CellRow;
  int32_t SpanColumns, SpanRows;
  int32_t NameVisible;
  int32_t DescriptionsVisible;
  int32_t UseElevation;
  int32_t CentreRow;
  int32_t KeepArea;
  int32_t ScaleTemplates;
  uint8_t Reserved2[4];
  int32_t Result;           /* of the previous operation; in the change exchange: more follow */
  int32_t KeepTexts;
  double Width, Height, Depth; /* real units; Width is also the scale correction of 8 */
  double ScaleDivisor;      /* real units per drawing unit; 10 when not positive */
  double Elevation;
  double FirstGap;
  double Gap;
  double GridX, GridY;
  double CellWidth, CellHeight;
  double NameTextHeight;
  double DescriptionTextHeight;
  double TitleTextHeight;
  uint8_t Reserved3[8];
  double Rotation;
  double Minimum[3];        /* extents, or cell left, top, 0 */
  double Maximum[3];        /* extents, or cell right, bottom, 0 */
  double Point[3];          /* insertion, grid base or placement base point */
  uint16_t UniqueId[256];   /* or a link name\xA6path */
  uint16_t Block[256];
  uint16_t AlternativeBlock[256];
  uint16_t FoundBlock[256];
  uint16_t Name[256];       /* NOME; also the group key */
  uint16_t Group[256];
  uint16_t Function[256];
  uint16_t Location[256];   /* also appended to the grid title */
  uint16_t Description1[256];
  uint16_t Description2[256];
  uint16_t Note[256];
  uint16_t Code2[512];      /* CODICE2 (operation 8); panel list text (operation 9) */
  uint16_t Handle[256];     /* hexadecimal */
  uint16_t EntityId[256];
  uint16_t CrossRef[256];
  uint16_t LoadsFile[261];
  uint16_t SheetFunction[256];
  uint16_t ExtraTags[4][256];
  uint16_t GridTableId[256];
  uint16_t GridTitle[256];
  double EffectiveScale;    /* sheet scale when positive, else layout scale */
  double LayoutScale;
  double SheetScale;
  struct TAttr* ChainA;     /* parent ids; the list of operation 17; the answer of report 29 */
  struct TAttr* Locations;  /* QNUBIC codes */
  struct TAttr* Functions;  /* QNFUNZ codes */
  struct TAttr* ChainB;     /* attributes of a reported entity; the request of report 29 */
  void* Connector;
  intptr_t HostValue;       /* the host's answer to notify code 100 */
  struct TLayoutRequest* Self;
} TLayoutRequest;
#pragma pack(pop)

QN_PANEL_STATIC_ASSERT(sizeof(void*) != 8 || sizeof(TLayoutRequest) == 12678, "layout request is 12678 bytes");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, NameFit) == 36, "name fit at 36");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Result) == 92, "result at 92");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Width) == 100, "width at 100");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Gap) == 148, "gap at 148");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Rotation) == 220, "rotation at 220");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Point) == 276, "point at 276");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, UniqueId) == 300, "unique id at 300");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Name) == 2348, "name at 2348");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Code2) == 5932, "code at 5932");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Handle) == 6956, "handle at 6956");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, LoadsFile) == 8492, "loads file at 8492");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, SheetFunction) == 9014, "sheet function at 9014");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, GridTableId) == 11574, "grid table id at 11574");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, EffectiveScale) == 12598, "effective scale at 12598");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, ChainA) == 12622, "chain A at 12622");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutRequest, Self) == 12670, "own address at 12670");

/* Layout module: performs the run's next step; 2 ends the run (0 ends a change exchange). */
typedef int32_t (*TDbcLayout)(uintptr_t parentWindow, TLayoutRequest* request);

/* Symbol library: shows the modeless guide dialog over the record; null closes it. */
typedef void (*TQnGuideDlg)(uintptr_t parentWindow, TGuideData* record);
/* Panel-frame module: receives the chain (null when empty); the result is not used. */
typedef int32_t (*TSetDwgStructure)(TPanelStructureItem* first);

/* The layout module's exchange for the 3D PDF of the panel: one record for the whole export,
   the code at 24 telling the step (0 begin, 1 end, 2 offer an entity, 3 an included entity,
   4 end of a sheet, 5 next tree node, 6 get a tree node). */
#pragma pack(push, 1)
typedef struct TLayoutPdf3DRecord {
  void* Connector;          /* 0: the drawing's connector handle */
  intptr_t HostValue;       /* 8: the host's answer to notify code 100 */
  uint8_t Reserved[8];      /* 16 */
  int32_t Code;             /* 24 */
  uint16_t Handle[256];     /* 28: entity handle, hexadecimal */
  uint16_t Name[256];       /* 540: unique id (code 2) or element name (codes 3 and 6) */
  uint16_t LoadsFile[261];  /* 1052 */
  int32_t Kind;             /* 1574: 2 guide, duct or layout object; 3 other; 4 title block or frame */
  struct TAttr* Properties; /* 1578: Tag the property name, Value its text */
} TLayoutPdf3DRecord;
#pragma pack(pop)

QN_PANEL_STATIC_ASSERT(sizeof(void*) != 8 || sizeof(TLayoutPdf3DRecord) == 1586, "3D exchange record is 1586 bytes");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPdf3DRecord, Code) == 24, "code at 24");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPdf3DRecord, Name) == 540, "name at 540");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPdf3DRecord, LoadsFile) == 1052, "loads file at 1052");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPdf3DRecord, Kind) == 1574, "kind at 1574");

/* Layout module: one step of the 3D export. */
typedef int32_t (*TDbcLayoutInfoForPdf3D)(TLayoutPdf3DRecord* record);

/* One part of the panel in the layout module's parts list of a sheet: the module owns the
   chain; the engine reads only the field chain and the next record (the module's bytes
   before, between and after them are its own). */
#pragma pack(push, 1)
typedef struct TLayoutPartRecord {
  uint8_t ModuleData[1024];
  struct TAttr* Fields;               /* 1024: ID, SIG, COD, DES1, DES2, IDERIF (NUMBER, NOME) */
  uint8_t ModuleData2[28];
  struct TLayoutPartRecord* Next;     /* 1060 */
} TLayoutPartRecord;
#pragma pack(pop)

QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPartRecord, Fields) == 1024, "field chain at 1024");
QN_PANEL_STATIC_ASSERT(offsetof(TLayoutPartRecord, Next) == 1060, "next record at 1060");

/* Layout module: mode 0 fills the chain with the parts of the sheet; mode 1 releases it
   (sheet and host value 0). */
typedef int32_t (*TDbcLayoutExtractData)(uintptr_t parentWindow, int32_t mode, TLayoutPartRecord** chain,
                                         int32_t sheet, void* connector, intptr_t hostValue);

#ifdef __cplusplus
}
#endif

#endif

// The earth network in the drawing. The supply/load library owns the network's data and asks
// the engine, through the hand-off file, to draw its elements (conductors, shaped elements,
// symbols, link blocks), to mark, select or release objects and to draw the network's table;
// it reads the network back through the editor callbacks 93 (walk) and 95 (pick). An object
// belongs to the network when its extension dictionary holds the record "GROUNDNET".
#pragma once

#include "engine/singleline/single_line_item.h"
#include "platform/drawkit/dk_object.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace dk {
class DkEntity;
}

namespace engine {

class CQnTableBase;

// The element types the engine tells apart.
enum TGroundNetType : int32_t {
  gnSymbols = 1,     // symbols placed one after the other until cancelled
  gnShape = 2,       // drawn by its display kind
  gnClosed = 3,      // a closed conductor
  gnLinkBlock = 5,   // a "GN_LINK_..." block, never stored
  gnMarkedBlock = 6  // a block reference marked as a conductor element
};

// One element description of the hand-off file's section General; each key with the
// element's number appended (none for 0).
struct TGNDrawing {
  QString ID;
  int32_t Type = 0;
  QString Symbol, Name, Code, Desc;
  int32_t DisplayKind = 0;
  double Length = 0;  // metres, as are Radius, Height, Width and Elevation
  double ElectrodeCount = 0;
  double Radius = 0, Height = 0, Width = 0;
  int32_t LinesX = 0, LinesY = 0;
  int32_t EntityCount = 0;
  int32_t ColorIndex = 0;
  double LineWidth = 0;  // drawing units
  bool DrawAtZero = false;
  double Elevation = 0;
  QString LayerName;

  // Fills the description from the keys of number n (missing: 0 or empty); Elevation 0 when
  // drawn at zero. Texts longer than the hand-off file's 255 characters are cut there.
  void Load(int n);
};

// The supply/load row an element belongs to, as the load-row data of its objects needs it.
struct TGroundNetLoad : TEarthLoadRecord {
  QString UpeFile;  // full path of the supply/load file; empty: the project's own
  int32_t TEM_AMB = 0, LUN_BLO = 0, DIS_TRE = 0, DIS_QUA = 0, DIS_CIN = 0;
  QString CAL_AMP, IND_MIN, SIG_ORG, SIG_DST, DWG_NOM, NOM_COM, Material;
  double COE_ADA = 0, COE_COR = 0, Utilisation = 0;
};
// Longest load code the record takes; a longer one is no load code.
constexpr int kGroundNetCodeChars = 127;

// x in metres in drawing units: ÷ 0.001 in millimetre drawings (UNITAMIS "1", the
// default), ÷ 0.01 in centimetre ones ("2"), unchanged otherwise.
double MetresToDrawingUnits(double x);

// Stores the record (with "RAGUTE" when a load is given) on the object; on success its
// load-row data is removed and, with a load, written anew from it. True when stored.
bool WriteGroundNetData(const dk::DkObjectId& object, const QString& id, int32_t type, const TGroundNetLoad* load);
// The object's record: false when it has none or no "ID". With a load, its RAG_UTE from
// "RAGUTE" and the load's defaults applied.
bool ReadGroundNetData(const dk::DkObjectId& object, QString& id, int32_t& type, TGroundNetLoad* load);
// The table's current row into the load (released and cleared first).
void ReadEarthNetLoadRecord(void* table, TGroundNetLoad& load);
// Releases the load's in-memory ini.
void ReleaseGroundNetLoad(TGroundNetLoad& load);

// One entry of the list handed to the supply/load library: a plain record copied byte for
// byte.
struct TGroundNetObj {
  char16_t IdeRif[255];
  char16_t ID[255];
  char16_t CloneID[255];
  char16_t RagUte[255];
  char16_t BlkName[255];
  char16_t RefMark[255];
  char16_t Code[255];
  char16_t LinkLen[255];
  int32_t Type;
  double X0, Y0, Z0;
  double X1, Y1, Z1;
  uint8_t H0, H1, Circle;
  double R0;
};
// Empty texts, type 0, points at the origin, flags false.
TGroundNetObj BlankGroundNetObj();
// Copies the text into a field, cut to 254 characters and terminated.
void SetGroundNetText(char16_t (&field)[255], const QString& text);

// The network's objects of a walk with the index of the next to hand out.
struct TGroundNetArray {
  std::vector<TGroundNetObj> entries;
  size_t cursor = 0;
};

// ---- the drawing of elements ----

// Operation 1078: draws the element (draw) or marks the lines the user selects as it. True
// when at least one object was marked.
bool DrawEarthElement(const TGNDrawing& element, TGroundNetLoad& load, bool draw);
// Operation 1079: inserts the element's symbols, or marks the blocks the user selects.
bool PlaceEarthSymbols(const TGNDrawing& element, bool markExisting);
// The shape of a type-2 element, placed by the user; false when it has no shape or the
// placement was cancelled.
bool DrawEarthShape(const TGNDrawing& element, std::vector<dk::DkObjectId>& ids, int colour, double elevation,
                    double width, const QString& layer);
// The unplaced polylines of the two shape families, about the origin.
std::vector<std::unique_ptr<dk::DkEntity>> DrawSpokes(const TGNDrawing& element, int count);
std::vector<std::unique_ptr<dk::DkEntity>> DrawRectangleMesh(const TGNDrawing& element);
// True when an object of the network lies within a symbol scale of the point.
bool FindGroundNetObjectAt(const dk::DkPoint3& point);

// ---- the drag requests ----

// The hand-off file's earth-network request (Action "UpeUtils").
void UpeUtilsDrag01();
// One operation; false for a code it does not know. `changed` tells whether the network
// changed, and the supply/load library has then been told.
bool RunUpeUtilsOperation(int op, TGroundNetLoad& load, bool& changed);
// The objects of the "IdeRif%d" handles; handles naming nothing are skipped.
std::vector<dk::DkObjectId> ReadHandleList();
// A link block at the curve's end or start, turned along it; null when none was inserted.
dk::DkObjectId InsertLinkBlock(const dk::DkEntity& curve, bool outgoing, const QString& blockName, const QString& layer,
                               bool atEnd);
// The notice the supply/load library is sent after a change.
constexpr size_t kGroundNetNoticeBytes = 4760;
std::vector<uint8_t> GroundNetNotice(uintptr_t ownerWindow);

// ---- the callbacks and the table ----

intptr_t EnumerateGroundNetCallback(int32_t id, void* value, int32_t argument);   // 93
intptr_t PickGroundNetObjectCallback(int32_t id, void* value, int32_t argument);  // 95

// The table of kind 74 with the rows the supply/load library writes.
void DrawGroundNetTable(CQnTableBase& table);
// Whether the rows file the library named may be deleted: only one in the user's temporary
// folder or the local common folder.
bool MayDeleteRowsFile(const QString& path);

}  // namespace engine

// A table the engine draws into a drawing (parts lists, earth networks, single-line data):
// ordinary lines and texts that share a table identity (the first text of their extended
// data of QN_TABID) and one reference of the block TABRIF, the anchor, that carries the
// identity and the whole definition in three xrecords, so that a later command can find the
// table, load it and draw it again in place.
#pragma once

#include "engine/objects/res_buf.h"
#include "engine/util/sort_string_array.h"
#include "platform/drawkit/dk_entities.h"
#include "qn_attr.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

inline const QString kTableIdApplication = QStringLiteral("QN_TABID");
inline const QString kTableReferenceBlock = QStringLiteral("TABRIF");
inline const QString kTableIdColumns = QStringLiteral("QNTABIDCOLS");
inline const QString kTableIdData = QStringLiteral("QNTABIDDATA");
inline const QString kTableIdColumnsExtra = QStringLiteral("QNTABIDCOLSEXTRA");

// One row kept with the options; the table frees the chain with itself.
struct RTableRow {
  int32_t Enabled;
  char16_t* RowData;  // owned, zero-terminated
  RTableRow* Next;
};

// The table options the components library's table set-up dialog edits: its layout is
// shared with that library byte for byte.
#pragma pack(push, 1)
struct RTableOptions {
  int32_t TableId = 0;
  char16_t TableTitle[256] = {};
  char16_t lf_stile[256] = {};  // text style; "ALT0" at construction
  int32_t Auto = 0;             // 1, 2: the columns come with the options, the stored layer is used
  int32_t RowPerColumn = 40;
  int32_t RowsAuto = 0;
  int32_t NrColumns = 0;
  int32_t Alignment = 0;
  double MinWidth = 0;
  double ColOffset = 0;
  int32_t EnableMinWidth = 0;
  int32_t lf_corpo = 0;
  int32_t lf_view = 0;
  int32_t ReadOnly = 0;
  int32_t SelectionEnabled = 0;
  int32_t SelectSchEnabled = 0;
  int32_t WithNewTitle = 0;
  int32_t UserInt = 0;
  int32_t UserQta = 0;
  char16_t UserString[256] = {};
  int32_t FilterActive = 0;
  char16_t UserFilter[256] = {};
  int32_t TableColor = 256;
  int32_t TitleColor = 1;
  int32_t FontColor = 2;
  TAttr* Columns = nullptr;     // Tag the column number, value the field key, Prompt the title; newest first
  TAttr* TextStyles = nullptr;  // the drawing's text styles: name, "height;width factor"
  double lf_altez = 0;          // text height
  double lf_dist = 0;           // row height
  double Scale = 0;
  int32_t ExportEnabled = 1;
  int32_t ExportTo = 0;
  char16_t ExportFileName[260] = {};
  int32_t LanguageID = 0;
  int32_t AutoPos = 0;
  double PosX = 0;
  double PosY = 0;
  int32_t OnlySetup = 0;
  int32_t Rendering = 0;
  char16_t ProfileId[64] = {};
  int32_t IsMultif = 0;
  int32_t CVPort = 0;
  char16_t LayoutName[256] = {};
  char16_t SettingsLayer[256] = {};
  int32_t OnlyCVPort = 0;
  char16_t VPortHandle[64] = {};
  RTableRow* Rows = nullptr;
};
#pragma pack(pop)
static_assert(sizeof(RTableOptions) == 4040, "RTableOptions is 4,040 bytes");
static_assert(offsetof(RTableOptions, MinWidth) == 1048, "MinWidth at 1048");
static_assert(offsetof(RTableOptions, Columns) == 2140, "Columns at 2140");
static_assert(offsetof(RTableOptions, Rows) == 4032, "Rows at 4032");

class CQnTableBase;

// The drawing settings of one column key.
struct TColumnEntry {
  double FixedWidth = 0;  // the column's least drawn width; 0 when not set
  CQnTableBase* SubTable = nullptr;  // owned
};

class CQnTableBase : public RTableOptions {
 public:
  // The defaults, the text styles and the title-block flag come from the current drawing.
  CQnTableBase();
  virtual ~CQnTableBase();
  CQnTableBase(const CQnTableBase&) = delete;
  CQnTableBase& operator=(const CQnTableBase&) = delete;

  // A new empty table of the same kind.
  virtual CQnTableBase* NewTable() const;
  // The entry's sub-table, made when asked and missing; null without the entry.
  virtual CQnTableBase* GetSubTable(const QString& key, bool create);
  // Empties the rows, their measures and ExtraData; the columns and their entries stay.
  virtual void Clear();

  // A column (nothing when Auto is set): its field key, title (translated into the
  // drawing's language), number from 1 and least width.
  void DefineColumn(const QString& key, const QString& title, int number, double fixedWidth);
  // One more cell of the row being built.
  void AddCell(const QString& text);
  // Ends the row being built: it joins the rows and its cells are measured.
  void EndRow();
  // One row from a record (Tag the field name): the columns 1, 2, ... up to the first
  // number without a column.
  void AddRecordRow(const TAttr* record);
  // Raises each column's longest line (in characters) to the cells of the row.
  void UpdateColumnChars(const QString& row);
  TColumnEntry* FindColumnEntry(const QString& key, bool create);

  // Writes the definition as the anchor's three xrecords; false when one is refused.
  bool SaveToEntity(const dk::DkObjectId& anchor);
  // Reads the table from its anchor; an anchor without the records gives an empty table.
  void LoadFromEntity(const dk::DkEntity& anchor);

  // Draws the table at InsertPoint: the anchor, lines and texts, all with a new identity; the
  // corners are set when the table has columns (else nothing is drawn).
  void Draw(dk::DkPoint3& upperLeft, dk::DkPoint3& lowerRight);
  // Erases the last drawing and inserts the anchor, with the identity and the definition, on
  // the layer (empty: the current one); false without a TABRIF block.
  bool InsertAnchorBlock(const QString& layer);

  // Members kept beside the options.
  QString CurrentRow;  // cells each followed by "¦"
  CSortStringArray ColumnEntries{false};  // key to an owned TColumnEntry
  TResBuf* ExtraData = nullptr;           // owned, left to callers
  int BorderColPerc = 8;
  std::vector<double> ColumnChars;  // from 1; 0 is a placeholder
  QString TableIdText;
  dk::DkObjectId AnchorId;
  std::vector<dk::DkObjectId> DrawnIds;
  QStringList RowTexts;  // each the cells followed by "¦"
  double UserScale = 1;
  std::array<double, 3> UserPoint1{};
  std::array<double, 3> UserPoint2{};
  TAttr* ExtraAttrs = nullptr;  // owned, left to callers
  int RightOption = 0;
  QString TableLayer;
  bool WithTitles = true;
  dk::DkPoint3 InsertPoint{};
  double Rotation = 0;
  int IsSubTable = 0;
  CQnTableBase* NextTable = nullptr;  // owned
};

// Stores the identity as the entity's QN_TABID data (the application registered first).
// 0, or the kit's error when the entity cannot be opened for write or refuses the data.
int SetTableIdXData(const dk::DkObjectId& entity, const QString& identity);
// The table key of an entity: the first text (group 1000) of its QN_TABID data; false when
// it has none.
bool GetTableIdXData(const dk::DkEntity& entity, QString& key);
// A reference of the block TABRIF (the dynamic block's own name for a dynamic block).
bool IsReferenceTable(const dk::DkEntity& entity);
// The drawing's standard text styles ALT2, ALT3, ALT4, ALT0 and SIMPLEX from its variables
// (no database: the current drawing).
void UpdateTextStylesFromVars(dk::DkDatabase* database = nullptr);
// The node's value (empty at the end); the cursor moves to the next node.
QString NextAttrValue(const TAttr*& cursor);

}  // namespace engine

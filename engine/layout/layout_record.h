// The panel layout's objects in the drawing: the `QnLayout` record that marks every guide,
// duct, carpentry article and template reference with its template type, the parent-id list
// of placed templates, `CDbLayout` that carries one carpentry article through its insertion,
// the shared holders of the panel tables and the "DbLayout" request of the hand-off file.
#pragma once

#include "engine/objects/xdata_record.h"
#include "platform/drawkit/dk_geometry.h"

#include <QString>
#include <QStringList>

#include <cstdint>

namespace engine {

// Template types as the layout code uses them.
enum TLayoutType : int32_t {
  ltNone = -1,      // the entity has no record
  ltBox = 0,        // an article drawn as a plain box (CARP_0), and the codes a new guide offers
  ltFromCode = 5,   // an article re-coded from its code attribute
  ltGuide = 6,
  ltDuct = 7,
};

class CDbLayoutObject : public CQnXData {
 public:
  using CQnXData::CQnXData;
  // Registers the application in the entity's drawing and writes the record.
  void WriteRecordData(const dk::DkObjectId& entity);
};

class CDbLayout : public CDbLayoutObject {
 public:
  CDbLayout();

  // A `QnLayout` record whose first value is a 1070 item: the type is then in the object;
  // else the type is -1 and false.
  bool ReadValues(const dk::DkEntity& entity, const TResBuf* first) override;
  void WriteValues(const dk::DkEntity& entity, TResBuf*& tail) override;
  bool ReadRecord(const dk::DkObjectId& entity) { return ReadXData(entity); }
  // Stores the type; true when the entity then holds it.
  bool WriteRecord(const dk::DkObjectId& entity);

  // Insertion of the article or structure whose code is in the object.
  bool InsertArticle();
  bool InsertStructure();
  bool InsertTemplateBlock(dk::DkObjectId& id, bool& asked);
  bool InsertBox(dk::DkObjectId& id, bool& asked);
  bool FinishArticle(const dk::DkObjectId& id);
  bool InsertArticleGuide();

  // (scale correction, or 1) / (layout scale, or 1): real units to drawing units.
  double DrawingScaleFactor() const;

  int32_t TemplateType = ltNone;
  dk::DkPoint3 Normal;
  dk::DkPoint3 InsertionPoint;
  double Width = 0, Height = 0, Depth = 0;
  double Rotation = 0;
  double ExtraRotation = 0;
  double Length = 0;
  QString TemplateBlock, Name, Description1, Description2, Code;
  double LayoutScale = 1;
  double ScaleCorrection = 1;
  bool StructuresMode = false;
  bool NumberGuides = false;
  bool Interactive = false;
  bool WriteCode = false;
  bool TypeFromCode = false;
  int32_t GuideCounter = 0;

 private:
  void HandBackWithoutTemplate();
  int32_t handedBack_ = 0;  // articles without template this object handed back
};

// The parent-id list of a placed template: one 1000 item per id, in the chain's order.
class CDbLayoutParentIds : public CDbLayoutObject {
 public:
  CDbLayoutParentIds() : CDbLayoutObject(QStringLiteral("QnLayoutParentIds")) {}
  void WriteRecord(const dk::DkObjectId& entity) { WriteRecordData(entity); }
  bool ReadValues(const dk::DkEntity& entity, const TResBuf* first) override;
  void WriteValues(const dk::DkEntity& entity, TResBuf*& tail) override;
  QStringList ParentIds;
};

// One module-wide holder per panel table: nested users in one call chain share one open
// table, closed when the outermost releases it.
struct TNDatabase {
  QString Name;
  int32_t UseCount = 0;
  void* Table = nullptr;
};
TNDatabase& Def027Table();  // DEF027.DBF, the carpentry archive
TNDatabase& Def029Table();  // DEF029.DBF, the structures
TNDatabase& D070Table();    // D_070.DBF, the template dimensions
// True with the table open (its count raised); a table that does not open says so on the
// command line once per attempt and leaves the count 0.
bool OpenPanelTable(TNDatabase& holder);
void ReleasePanelTable(TNDatabase& holder);

// Runs the hand-off file's "DbLayout" request: every article or structure code of keys
// "0", "1", ... up to the first missing or empty one. Always true.
bool LoadLayoutSettings(const QString& dragIniFile);

// The text of a table's field taken as a number: 0 when it is not a finite number.
double PanelFieldNumber(void* table, const QString& field);

}  // namespace engine

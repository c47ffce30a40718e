// The collector of the correlated-database export: the scratch file "Tmp.exc" with one line
// per billable item of a drawing's cable ducts and their accessories, priced by the article
// table DB050.DBF, and the list of the terminal codes the drawing uses.
//
// A line of Tmp.exc: 16 fields separated by the byte 0xA6 ("¦") and ended by CR LF, in 8 bits
// as its reader (the utilities library) expects: "I", text 1, handle, quantity ("%10.3f", 1
// for none), layer, duct id, text 3, code, unit factor ("%12.5f"), text 4, drawing name, text
// 2, text 6, text 5, text 7, "1" or "0" (with tag). A character beyond U+00FF travels as "?".
#pragma once

#include "qn_attr.h"

#include "platform/drawkit/dk_database.h"

#include <QFile>
#include <QString>

namespace engine {

// One item of the file, reused for every line of a drawing.
struct TExcItem {
  QString text1, text2, drawingName, handle;
  double quantity = 0;
  QString layer, ductId, text3, code;
  double unitFactor = 0;
  QString text4, text5, text6, text7;
};

class CExcManager {
 public:
  // `codeTable`: D_070.DBF open on TAG02, consulted when `checkCodes`.
  CExcManager(QFile& output, bool checkCodes, bool withTag, void* codeTable)
      : output_(output), checkCodes_(checkCodes), withTag_(withTag), codeTable_(codeTable) {}
  virtual ~CExcManager() = default;
  CExcManager(const CExcManager&) = delete;
  CExcManager& operator=(const CExcManager&) = delete;

  // The lines of every model-space entity with a cable-duct record; nothing when the article
  // table cannot be opened.
  void ScanDrawing(dk::DkDatabase& database);
  // The lines of one entity: its duct, its composition, its accessories. Nothing without a
  // cable-duct record or an open article table.
  void AddEntity(const dk::DkObjectId& entity, TExcItem& item);
  // Formats and appends one line.
  virtual void WriteItem(const TExcItem& item);

 private:
  QFile& output_;
  bool checkCodes_;
  bool withTag_;
  void* codeTable_;             // D_070.DBF, or null
  void* articleTable_ = nullptr;  // DB050.DBF while a scan runs
  double unitFactor_ = 1;       // of the drawing being scanned
};

// Appends the lines of the drawing to `fileName`, with "SheckCodes" and "WithSigla" of the
// current user's "CAD Products\Exc" key. Nothing is written when D_070.DBF or the file cannot
// be opened.
void WriteExcFile(const QString& fileName, dk::DkDatabase& database);

// Adds "M:<code>" (value "1") for each terminal code (attribute COD_MOR of a block reference)
// to the chain, once whatever the letter case; new ones in front. True.
bool CollectTerminalCodes(dk::DkDatabase& database, TAttr*& list);

}  // namespace engine

/*
 * Replaces the rows of the project's bill-of-materials table with one row per component read from
 * the drawing. The utilities library supplies the open table and its structure version, while the
 * rows are written straight through the table routines. Whatever can be checked beforehand is
 * checked before the old rows are removed, so an unreadable drawing or a missing version leaves
 * the table as it was.
 */
#include "hosts/project_demo/project_database.h"

#include "hosts/project_demo/step_support.h"

#include "common/text/text_routines.h"
#include "hosts/project_demo/starter_drawing.h"
#include "tables/project/db_fields.h"

#include "toolbench.h"

#include <QFileInfo>

#include <algorithm>


namespace project_demo {

namespace {

constexpr int kBillOfMaterialsKind = 3;  // the utilities library's project file kind of the table

}  // namespace

void WriteProjectComponents(const QString& drawing) {
  std::vector<TComponent> components;
  QString error;
  if (!ReadComponents(drawing, components, error)) FailStep(error);
  auto open = Bind<decltype(&QnDbOpen)>(kToolbench, "QnDbOpen");
  auto info = Bind<decltype(&QnGetInfo)>(kToolbench, "QnGetInfo");
  char16_t version[TB_TEXT_BUFFER_CHARS] = {};
  if (info(kBillOfMaterialsKind, version) != 1) FailStep(QStringLiteral("no structure version of the bill-of-materials table"));
  const std::u16string name = u"PROJECT.DST", project = drawing.toStdU16String();
  DBDATA table = nullptr;
  // A zero result without a handle counts as a failure too.
  if (const int32_t result = open(name.c_str(), &table, project.c_str(), 0); result != 0 || !table)
    FailStep(QStringLiteral("the bill-of-materials table of %1 does not open (%2)").arg(drawing).arg(result));
  // The table is the project's: made anew from the drawing each time.
  if (const int32_t count = d4recCount(table); count > 0) d4zap(table, 1, count);
  // Only the last suffix is dropped: "starter.dwg" gives "starter", "a.b.dwg" gives "a.b".
  const QString drawingName = QFileInfo(drawing).completeBaseName();
  for (const TComponent& c : components) {
    qn::DbfAppendBlank(table);
    qn::DbfSetStr(table, QStringLiteral("DWG_NOM"), drawingName);
    // QStringList::value gives an empty text, not an out-of-range access, for a component without
    // sheets.
    qn::DbfSetStr(table, QStringLiteral("FOG_RIF"), c.Sheets.value(0));  // the sheet of its first symbol
    qn::DbfSetStr(table, QStringLiteral("NOM_BLK"), c.Block);
    qn::DbfSetStr(table, QStringLiteral("SIG_RIF"), c.Mark);
    qn::DbfSetStr(table, QStringLiteral("DES_RIF"), c.Description);
    qn::DbfSetStr(table, QStringLiteral("CODICE2"), c.Code);
    // A component counted with 0 symbols is still listed once; 3 symbols give 3.
    qn::DbfSetDouble(table, QStringLiteral("QTA_RIF"), std::max(1, c.Symbols));
    qn::DbfSetStr(table, QStringLiteral("ARE_SIM"), QStringLiteral("S"));  // a schematic symbol
    qn::DbfSetStr(table, QStringLiteral("DBF_VER"), QString::fromUtf16(version));
    // Drawn anew for each row, so the identifiers change whenever the table is refilled.
    qn::DbfSetStr(table, QStringLiteral("CLS_UID"), qn::NewGuidHex());
    d4append(table);
  }
  d4flush(table);
  d4close(&table);
}
}  // namespace project_demo

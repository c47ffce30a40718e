// Load records of linked symbols.
#include "engine/layout/load_rows.h"

#include "engine/objects/entity_utils.h"
#include "engine/objects/res_buf.h"
#include "engine/singleline/single_line_run.h"
#include "engine/util/file_paths.h"
#include "engine/objects/entity_xrecords.h"
#include "engine/util/named_dictionaries.h"
#include "engine/vars/project_binding.h"
#include "platform/drawkit/dk_database.h"
#include "platform/drawkit/dk_objects.h"

#include <QByteArray>

#include <cstdio>

namespace engine {
namespace {

// Copies a load's electrical values onto drawing entities and takes the extended data off again.
// This prefix plus the load key gives one name, used both for the extended data and for the
// extension-dictionary record, so an entity can carry several loads side by side. Writing builds
// the text and the record once and then visits the entities; removal recognises its applications
// by the prefix alone, whatever the load.
const QString kPrefix = QStringLiteral("VOLTRANE_R");

int MappedColour(int32_t colour) {
  switch (colour) {
    case 1: return 3;
    case 2: return 4;
    case 3: return 5;
    case 4: return 9;
    case 5: return 10;
    case 6: return 11;
    default: return 0;
  }
}

// printf with the C locale's decimal point whatever the process's locale.
QString Real(const char* format, double value) {
  char buffer[64];
  // A result longer than 63 characters is cut but still terminated.
  std::snprintf(buffer, sizeof buffer, format, value);
  return QString::fromLatin1(buffer).replace(QLatin1Char(','), QLatin1Char('.'));
}

QString RelativeLoadsFile(const QString& given, dk::DkDatabase* db) {
  QString file = given;
  if (file.isEmpty()) file = SingleLineUpeFile();
  if (file.isEmpty()) file = GetUpeFileName();
  // Without a drawing file name there is nothing to be relative to, so the path is stored as
  // found.
  if (file.isEmpty() || !db || db->fileName().isEmpty()) return file;
  QString relative = MakeRelativePath(file, db->fileName());
  // Drops a redundant leading "./": "./../loads/a.upe" becomes "../loads/a.upe", and the next line
  // stores it as "..\loads\a.upe".
  if (relative.startsWith(QStringLiteral("./../"))) relative.remove(0, 2);
  return relative.startsWith(QLatin1Char('.')) ? QString(relative).replace(QLatin1Char('/'), QLatin1Char('\\')) : relative;
}

}  // namespace

QString LoadRowApplication(const TSingleLineLoad& load) { return kPrefix + load.RAG_UTE; }

QString LoadRowText(const TSingleLineLoad& l) {
  // A field is known only by its position, so inserting or moving one shifts all that follow.
  // TEN_NOM is truncated, 399.9 giving 399, while COR_NOM is rounded by its format, 15.6 giving
  // 16.
  const QString fields[] = {l.SIS_UTE,
                            QString::number(int32_t(l.TEN_NOM)),
                            l.NUM_POL,
                            Real("%.0f", l.COR_NOM),
                            Real("%.1f", l.POT_ASS),
                            Real("%.2f", l.COS_FII),
                            Real("%.2f", l.Coefficient),
                            QString::number(l.CON_ATT),
                            l.TIP_ISO,
                            l.TIP_MAT,
                            QString::number(l.TIP_POS),
                            l.CAL_AMP,
                            l.FurtherText,
                            l.IND_MIN,
                            l.TIP_CAV,
                            QString::number(MappedColour(l.COL_UTE)),
                            l.UNI_MUL,
                            QString::number(l.TIP_DIS),
                            QString::number(l.TEM_AMB),
                            l.ConnectionLetter,
                            l.TIP_PRO.isEmpty() ? QStringLiteral("X") : l.TIP_PRO,
                            l.DES_UNO,
                            l.DES_DUE};
  QString text = QStringLiteral("|");
  // An empty field still writes its bar, which keeps the positions fixed: "a", "" and "b" give
  // "|a||b|".
  for (const QString& field : fields) text += field + QLatin1Char('|');
  return text;
}

void WriteLoadRowXData(const std::vector<dk::DkObjectId>& entities, const TSingleLineLoad& load, const QString& loadsFile) {
  if (entities.empty()) return;
  const QString text = LoadRowText(load);
  const QString application = LoadRowApplication(load);
  // The application is registered, and the file path made relative, for the first entity's drawing
  // only; the list is expected to stay within one drawing.
  dk::DkDatabase* db = entities.front().db;
  EnsureRegApp(application, db);
  const QString file = RelativeLoadsFile(loadsFile, db);
  const dk::DkResBufChain record = {dk::DkResBuf::ofText(1, text),
                                    dk::DkResBuf::ofText(1, load.SIG_UTE),
                                    dk::DkResBuf::ofText(1, load.DIS_UNO),
                                    dk::DkResBuf::ofText(1, load.FOR_CAV),
                                    dk::DkResBuf::ofPoint(10, {load.LUN_CAV, load.COE_ADA, load.COE_COR}),
                                    dk::DkResBuf::ofText(3, file),
                                    dk::DkResBuf::ofInt(90, load.LUN_BLO)};
  for (const dk::DkObjectId& id : entities) {
    auto* entity = OpenOrNull<dk::DkEntity>(id, dk::DkOpenMode::kForWrite);
    if (!entity) continue;
    // Extended data already present under this name is left alone. A new entry gets only a 1071
    // item of 0, since the values themselves go into the record.
    if (entity->xData(application).empty())
      entity->setXData({dk::DkResBuf::ofText(1001, application), dk::DkResBuf::ofInt(1071, 0)});
    entity->close();
    if (dk::DkXrecord* xrecord = GetEntityXrecord(id, application, dk::DkOpenMode::kForWrite, true)) {
      xrecord->setData(record);
      xrecord->close();
    }
  }
}

bool RemoveLoadRowXData(const dk::DkObjectId& entity) {
  auto* object = OpenOrNull<dk::DkEntity>(entity, dk::DkOpenMode::kForRead);
  if (!object) return false;
  // The names are gathered first, so that the removals below do not change the data being walked.
  QStringList applications;
  for (const dk::DkResBuf& item : object->xData())
    if (item.code == 1001 && item.text.startsWith(kPrefix)) applications << item.text;
  bool removed = false;
  for (const QString& application : applications) {
    try {
      object->upgradeOpen();
      // A chain with nothing after the 1001 name is what removes that application's data.
      object->setXData({dk::DkResBuf::ofText(1001, application)});
      // Reached only when no call threw; an application that fails is passed over and the others
      // are still tried.
      removed = true;
    } catch (const dk::DkError&) {
    }
  }
  object->close();
  return removed;
}

bool RemoveLoadRowXData(const std::vector<dk::DkObjectId>& entities) {
  bool removed = false;
  // The call stands left of the ||, otherwise the first success would short-circuit the remaining
  // entities.
  for (const dk::DkObjectId& id : entities) removed = RemoveLoadRowXData(id) || removed;
  return removed;
}

}  // namespace engine

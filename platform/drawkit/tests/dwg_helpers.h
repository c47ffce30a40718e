// What the DWG tests compare of two databases: each block's entities with their kind, layer,
// handle, coordinates, texts and attribute values, one line per entity.
#pragma once

#include <QStringList>
#include <string>

#include "platform/drawkit/dk_database.h"

namespace dktest {

// One line per entity of every block (block name first), in drawing order. Coordinates are
// rounded to 1e-9; kinds in `skip` are left out.
QStringList entitySummary(dk::DkDatabase& db, const QStringList& skip = {});
// The lines of `a` missing from `b` and of `b` missing from `a`, at most `max` of each.
QString summaryDifference(const QStringList& a, const QStringList& b, int max = 10);

// Runs an outside DWG reader (a node script of tests/dwg_oracles) on a file: its standard
// output, or an empty array with `why` set when node or the oracle is not installed or the
// reader failed (exit status and standard error in `why`).
QByteArray runDwgOracle(const QString& script, const QString& file, QString* why);
bool haveDwgOracles();

// The entities libredwg's JSON lists (model space and every block) as "TYPE HANDLE layer=L".
QStringList libredwgEntities(const QByteArray& json);
// How many entities of each kind libredwg read, by the format's type numbers (named by their
// DXF kinds; blocks, their ends and sequence ends aside), the kinds its JSON leaves out too:
// "KIND=N" in the order of the kinds, blank-separated.
std::string libredwgKindCounts(const QByteArray& json);
// The same of the database: every block's entities, attributes and vertices included
// (sequence ends and the class-numbered images and wipeouts aside).
std::string entityKindCounts(dk::DkDatabase& db);
// Lines of an entity summary cut to "TYPE HANDLE layer=L".
QStringList summaryHeads(const QStringList& summary);

}  // namespace dktest

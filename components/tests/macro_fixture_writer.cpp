// Writes one library macro into a database folder, as the macro library saves it, for tests of
// another module that load the real components library beside it. Arguments: the folder, the
// macro's name, prefix, accessory count, DIM_HOR, OFF_HOR, the variant's name and the names of
// its variables. Prints the macro's identifier.
#include "common/paths/path_table.h"
#include "components/macros/macro_database.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace qn::macrolib;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 8) {
    std::fprintf(stderr, "usage: folder name prefix accessories dimHor offHor variant [variables...]\n");
    return 2;
  }
  qn::TPathTable paths = qn::Paths();
  paths.DatabaseDir = args[1];
  qn::SetPaths(paths);
  TMacro macro;
  macro.NOM_MAC = args[2];
  macro.TIP_MAC = 0;
  macro.MAC_PRE = args[3];
  macro.NUM_REF = args[4].toInt();
  macro.DIM_HOR = args[5].toDouble();
  macro.DIM_VER = 50;
  macro.SET_HOR = true;
  macro.OFF_HOR = args[6].toDouble();
  macro.AddData(mdtVariant, args[7])->IND_VAR = 0;
  for (qsizetype i = 8; i < args.size(); ++i) macro.AddData(mdtVariable, args[i])->TIP_VAR = 1;
  TMacroDatabase database;
  if (!database.Save(&macro)) return 1;
  std::printf("%s\n", macro.CID_MAC.toUtf8().constData());
  return 0;
}

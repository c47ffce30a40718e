// project_demo: makes one small but real project from nothing, a motor starter, the way a CAD
// host and its add-in use the suite: the libraries are loaded by file name from the
// installation folder (this program's folder) and driven only through their exports.
//
//   project_demo OUTPUT_FOLDER [--copies N]
//
// Writes into OUTPUT_FOLDER: starter.dwg (the drawing), Commessa.ini (the job and company),
// common/Lib/Lib001.ita (the symbol library table), sheets.pdf (the sheets, one bookmark
// each), materials.xlsx (the bill of materials) and wires.xlsx (the wire list). The suite's settings of the run live in
// OUTPUT_FOLDER/settings, so the user's own stay untouched. It runs unattended: the choices
// of the dialogs on its road are scripted where a user would make them. Each step prints one line; a
// failed step prints "FAILED step <n> <what> (<library>): <why>" and the program exits 1.
#include "hosts/project_demo/project_steps.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: project_demo OUTPUT_FOLDER [--copies N]\n");
    return 2;
  }
  int copies = 1;
  for (int i = 2; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--copies") == 0) copies = std::max(1, std::atoi(argv[i + 1]));
  const QString output = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
  // The suite's settings of this run, before any library reads them.
  project_demo::UsePrivateSettings(output);
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication application(argc, argv);
  return project_demo::MakeProject(output, copies) ? 0 : 1;
}

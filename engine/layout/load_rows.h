// The copy of a load's electrical data on the symbols linked to it: extended data
// "VOLTRANE_R" + load key, and an extension-dictionary record of the same name holding the
// load text, the load's tag, switchboard, formation, cable data and the loads file.
#pragma once

#include "platform/drawkit/dk_object.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace engine {

// What the record copies of a supply/load record.
struct TSingleLineLoad {
  QString RAG_UTE, SIG_UTE, DIS_UNO, FOR_CAV;
  QString SIS_UTE, NUM_POL, TIP_ISO, TIP_MAT, CAL_AMP, FurtherText, IND_MIN, TIP_CAV, UNI_MUL, ConnectionLetter, TIP_PRO,
      DES_UNO, DES_DUE;
  double TEN_NOM = 0, COR_NOM = 0, POT_ASS = 0, COS_FII = 0, Coefficient = 0;
  double LUN_CAV = 0, COE_ADA = 0, COE_COR = 0;
  int32_t CON_ATT = 0, TIP_POS = 0, COL_UTE = 0, TIP_DIS = 0, TEM_AMB = 0, LUN_BLO = 0;
};

// "VOLTRANE_R" + the load key.
QString LoadRowApplication(const TSingleLineLoad& load);
// The 23-field load text ("|" between fields, C-locale numbers).
QString LoadRowText(const TSingleLineLoad& load);
// Writes the record on every entity that opens for write; the loads file is `loadsFile`,
// else the one in use, else the drawing's project's, stored relative to the drawing.
void WriteLoadRowXData(const std::vector<dk::DkObjectId>& entities, const TSingleLineLoad& load,
                       const QString& loadsFile = QString());
// Removes the extended data of every "VOLTRANE_R..." application; true when one went.
// The extension-dictionary entries stay.
bool RemoveLoadRowXData(const dk::DkObjectId& entity);
// The same on each entity of the list; true when any lost one.
bool RemoveLoadRowXData(const std::vector<dk::DkObjectId>& entities);

}  // namespace engine

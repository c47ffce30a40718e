// The supplies of an installation as the supply/load ini file beside the supply/load table
// holds them (section "Dati globali"), read through Sidetools' ini service, and their copy
// in the drawing dictionary QNUPEFORNITURA.
#pragma once

#include "platform/drawkit/dk_database.h"

#include <QString>

#include <cstdint>

namespace engine {

inline const QString kSupplyDictionary = QStringLiteral("QNUPEFORNITURA");

// One supply, cleared before each read.
struct TSupplyData {
  int32_t Index = 0;
  bool Present = false;
  bool Generator = false;
  int32_t Type = 0;  // 0 low voltage, 1 medium or high, 2 known impedance, 3 direct current
  int32_t EarthingSystem = 0;
  QString EarthingSystemText;
  QString TypeText;
  QString Title;
  double Frequency = 50, IccTri = 0, IccFt = 0, Ictof = 0, V2 = 0, IctofK1 = 0;
  bool SinglePhase = false;
  double Vmtf = 0, Rd = 0, Xd = 0, R0 = 0, X0 = 0, RTImpianto = 0, XTImpianto = 0, Pnom = 0, Cosf = 0, Ib = 0;
  double IkPer = 0, Ik1nePer = 0, Ik1pePer = 0;
};

// The keys of a run and its current supply.
struct TSupplyRun {
  QString UpeFile;
  QString IniPath;
  int32_t Country = 0;
  QString UpstreamLoad;  // "RAG_UTE_OUT" of a slave project
  bool Slave = false;
  QString UpstreamTag;   // "SIG_UTE_OUT", read for a slave only
  TSupplyData Supply;
};

// The supply/load file's ini: everything from its last "." (not past the last folder
// separator) replaced by ".ini", or ".ini" appended.
QString UpeIniPath(const QString& upeFile);
// The key with the supply's prefix "F<n>_" for index 1 and up.
QString SupplyKey(int index, const QString& key);

void ReadCountryAndSlaveKeys(TSupplyRun& run, const QString& upeFile);
// The first supply index whose "NumFornitura" equals the number; 0 when none.
int FindSupplyIndex(const TSupplyRun& run, int number);
void ReadSupplyData(TSupplyRun& run, int index);
// Writes QNUPEFORNITURA of the current drawing (made when missing).
void StoreSupplyDrawingVars(const QString& iniPath, const TSupplyData& supply);
// The supply's attributes on the block and its handle under "TableId"; always 5100.
int WriteSupplyBlockAttributes(const TSupplyRun& run, const dk::DkObjectId& block);

}  // namespace engine

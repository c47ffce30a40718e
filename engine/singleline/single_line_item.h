// The item record of the single-line diagram generator: the fields of the current
// supply/load record, fields 2 to 10 of the current line record and the derived drawing
// state. There is one, module-wide; the run clears it before every record.
#pragma once

#include "engine/singleline/line_record.h"

#include <QString>

#include <cstdint>

namespace engine {

struct TSingleLineItem {
  int32_t FirstRef = 0;
  int32_t SecondRef = 0;
  int32_t Kind = 0;
  int32_t SubKind = 0;
  QString Code;

  // Fields of the supply/load record the run itself reads (the record reader fills them).
  QString RAG_UTE, PAD_UTE, SIG_UTE, UTE_ANE;
  int32_t TIP_UTE = 0, TIP_TIP = 0, UTE_MAG = 0, TIP_MOT = 0, ANE_CRG = 0, PRE_CNJ = 0, DIS_NEU = 0, COL_UTE = 0;
  double POT_ASS = 0;
  QString SymbolNames[3];
  QString ReferenceText;
  QString LocationText;
  bool RingSwitchLine = false;
  double PEOffset = 0;
  TLineRecord Line;        // fields 2 to 10 of the line record
  void* MemIni = nullptr;  // the record's in-memory ini (Toolbench), owned by the item

  bool HasBothRefs() const { return FirstRef != 0 && SecondRef != 0; }
  bool IsKind2_3Minus2() const { return Kind == 2 && SubKind == 3 && Code == QLatin1String("-2"); }
  // A consumer: with UTE_MAG set, TIP_UTE 2; else a positive absorbed power.
  bool IsConsumer() const { return UTE_MAG != 0 ? TIP_UTE == 2 : POT_ASS > 0; }
  // Releases the in-memory ini, then empties every field.
  void Clear();
};

}  // namespace engine

// Texts of surge arresters, photovoltaic fields and storage units.
#include "engine/singleline/load_end_texts.h"

#include "engine/env/project_tables.h"
#include "engine/objects/block_attributes.h"
#include "engine/singleline/symbol_tags.h"
#include "engine/util/engine_messages.h"
#include "engine/util/text_format.h"

#include <algorithm>

namespace engine {

// The catalogue is asked once, before the modes part. Mode 1 writes the two table attributes and
// returns; the other mode fills the symbol's own attributes. An arrester the library doesn't know
// still gets RELTIP in mode 1, or CODICE2 and the mark in the other mode, while the texts built
// from catalogue values are left as they are.
void WriteSurgeArresterData(const dk::DkObjectId& block, const QString& code, const TSingleLineItem* item, int mode,
                            const QString& makerCode, const QString& text, int count) {
  using TRecord033 = int32_t (*)(const char16_t*, char16_t*, double*, double*);
  auto record = GetLibraryProc<TRecord033>(QStringLiteral("Plantdesk122.dll"), QStringLiteral("QnGetRecord033"));
  char16_t name[256] = {};
  double impulse = 0, level = 0;
  // A named string, so that the pointer passed to the library stays valid during the call.
  const std::u16string key = code.left(255).toStdU16String();
  const bool found = record && record(key.c_str(), name, &impulse, &level) != 0;
  // Ends the text inside the array, as fromUtf16 reads up to the first zero.
  name[255] = 0;
  const QString title = QString::fromUtf16(name);
  if (mode == 1) {
    // The count is written as strokes: title A, text B and count 3 give "A/B/III", and a count of
    // zero or less gives none. The three texts go into one arg call, so a "%1" inside a title
    // isn't replaced again.
    if (found)
      SetBlockAttribute(block, QStringLiteral("RELTAR"),
                        QStringLiteral("%1/%2/%3").arg(title, text, QString(std::clamp(count, 0, 255), QLatin1Char('I'))));
    SetBlockAttribute(block, QStringLiteral("RELTIP"), GetCodeDescription(makerCode));
    return;
  }
  // The attribute alignment setting is not kept: the texts written here keep the alignment
  // points they have.
  if (found) {
    SetBlockAttribute(block, QStringLiteral("NOTE"), title);
    SetBlockAttribute(block, QStringLiteral("FUNZIONE"), QStringLiteral("Iimp: %1").arg(FormatValueWithUnit(impulse, QStringLiteral("kA"))));
    SetBlockAttribute(block, QStringLiteral("FUNZIONE2"),
                      QStringLiteral("Up(Iimp): %1").arg(FormatValueWithUnit(level, QStringLiteral("kV"))));
  }
  if (item) {
    SetBlockAttribute(block, QStringLiteral("UBIC1"), item->LocationText);
    SetAttributeInvisible(block, QStringLiteral("UBIC1"), true);
  }
  SetBlockAttribute(block, QStringLiteral("CODICE2"), code);
  AddConstraintMark(block, QChar(0x00A7));
}

void WritePhotovoltaicData(const dk::DkObjectId& block, const TSingleLineItem& item) {
  // The unit passed is empty because the pattern itself supplies "Wp".
  SetBlockAttribute(block, QStringLiteral("NOTE"),
                    QStringLiteral("%1 x %2 x %3Wp").arg(item.NUM_CAR).arg(item.NUM_PAN).arg(FormatValueWithUnit(item.POT_PAN, {})));
  SetBlockAttribute(block, QStringLiteral("FUNZIONE"), GetCodeDescription(item.COS_PAN));
  SetBlockAttribute(block, QStringLiteral("FUNZIONE2"), item.SIG_PAN);
}

void WriteStorageData(const dk::DkObjectId& block, const TSingleLineItem& item) {
  SetBlockAttribute(block, QStringLiteral("NOTE"), FormatValueWithUnit(item.POT_TRF, QStringLiteral("kVA")));
  // Both powers share one attribute, joined by a slash.
  SetBlockAttribute(block, QStringLiteral("FUNZIONE"), FormatValueWithUnit(item.GEN_AP0, QStringLiteral("kW")) + QLatin1Char('/') +
                                                           FormatValueWithUnit(item.GEN_AP1, QStringLiteral("kW")));
  SetBlockAttribute(block, QStringLiteral("CODICE2"), item.COD_PAN);
}

}  // namespace engine

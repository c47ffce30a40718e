// Texts of the device and supply symbols of the single-line diagram.
#include "engine/singleline/symbol_tags.h"

#include "engine/env/project_tables.h"
#include "engine/env/suite_paths.h"
#include "engine/objects/block_attributes.h"
#include "engine/singleline/descriptive_table.h"
#include "engine/singleline/device_slots.h"
#include "engine/singleline/single_line_settings.h"
#include "engine/singleline/supply_data.h"
#include "engine/singleline/upe_link.h"
#include "engine/util/settings_access.h"
#include "engine/util/text_format.h"
#include "engine/vars/drawing_variables.h"

#include <cmath>

namespace engine {
namespace {

QString CalcSetting(const QString& key, const QString& fallback) {
  QString value;
  ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Calculation"), key, &value, fallback);
  return value;
}

void AppendRepeated(QString& list, const QString& text, int times) {
  for (int i = 0; i < times; ++i) AppendCodeItem(list, text);
}

}  // namespace

void AppendCodeItem(QString& list, const QString& text) {
  if (text.isEmpty()) return;
  if (!list.isEmpty()) list += QLatin1Char(';');
  list += text;
}

QString BoundCodeList(const QString& list, int limit) {
  if (list.size() <= limit) return list;
  const qsizetype cut = list.lastIndexOf(QLatin1Char(';'), limit);
  return cut > 0 ? list.left(cut) : QString();
}

QString NoExtractMarker() {
  QString value;
  ReadIniString(SuitePaths().MainIniFile, QStringLiteral("Code"), QStringLiteral("NoExtractCode"), &value, QStringLiteral("|"));
  value = value.left(6).trimmed();
  return value.isEmpty() ? QStringLiteral("|") : value;
}

QString SlotCodeList(const TSingleLineItem& item, int slot) {
  if (slot < 1 || slot > 4) return {};
  const int times = item.PoleMultiplicity[slot - 1];
  const QString& code = item.Slot[slot - 1].Code;
  if (times <= 0 || code.isEmpty()) return {};
  QString list;
  AppendRepeated(list, code, std::min(times, kCodeListChars));
  return BoundCodeList(list);
}

void WriteVoltageRatioNote(const dk::DkObjectId& block, double primary, double secondary) {
  SetBlockAttribute(block, QStringLiteral("NOTE"),
                    QStringLiteral("%1/%2 V").arg(FormatValueWithUnit(primary, {}), FormatValueWithUnit(secondary, {})));
}

void WriteLoadSymbolTags(const dk::DkObjectId& block, TSingleLineItem& item, bool full) {
  QString names[5] = {CalcSetting(QStringLiteral("TagNxIn"), QStringLiteral("FUNZIONE")),
                      CalcSetting(QStringLiteral("TagSig"), QStringLiteral("NOTE")),
                      CalcSetting(QStringLiteral("TagDes1"), {}), CalcSetting(QStringLiteral("TagDes2"), {}),
                      CalcSetting(QStringLiteral("TagCirc"), QStringLiteral("FUNZ1"))};
  const bool locationCodes = std::trunc(GetDrawingVariable(QStringLiteral("UseUbiFun"), 0)) != 0;
  for (QString& name : names) {
    if (locationCodes && (name == QLatin1String("FUNZ1") || name == QLatin1String("UBIC1"))) name.clear();
    name = name.trimmed().toUpper();
  }
  auto write = [&](const QString& name, const QString& text) {
    if (!name.isEmpty()) SetBlockAttribute(block, name, text);
  };
  QString size;
  if (item.PRE_TRF == 1) {
    WriteVoltageRatioNote(block, item.TEN_NOM, item.TEV_STR);
    size = FormatValueWithUnit(item.POT_TRF, QStringLiteral("kVA"));
  } else if (item.PRE_UPS == 1) {
    size = FormatValueWithUnit(item.POT_TRF, QStringLiteral("kVA"));
  } else {
    size = QStringLiteral("%1x%2").arg(item.NUM_POL, FormatValueWithUnit(GetProtectionRating(item, nullptr), QStringLiteral("A")));
  }
  if (full) {
    write(names[0], size.left(kCodeListChars));
    if (SingleLineCalcSettings().LockLabel == 0) write(names[1], item.SIG_UTE);
    write(names[2], item.DES_UNO);
    write(names[3], item.DES_DUE);
  }
  write(names[4], item.DIS_UNO);
  SetBlockAttribute(block, QStringLiteral("UBIC1"), item.LocationText);
  SetAttributeInvisible(block, QStringLiteral("UBIC1"), true);
  if (item.TIP_UTE == 2 && item.TIP_TIP == 4) AddConstraintMark(block, QChar(0x00A7));
}

void WriteLoadCodeTags(const dk::DkObjectId& block, TSingleLineItem& item) {
  QString list;
  const int copies = std::clamp(item.NUM_CAR, 0, kCodeListChars);
  AppendRepeated(list, SlotCodeList(item, 1), copies);
  const int links = std::clamp(item.PoleMultiplicity[3] * copies, 0, kCodeListChars);
  if (links > 0) AppendRepeated(list, item.Slot[0].ReleaseCode, links);
  if (item.PRE_TRF == 1) AppendCodeItem(list, item.COD_TRF);
  if (item.PRE_UPS == 1) AppendCodeItem(list, item.COD_TRF);
  if (item.SymbolCode[1].isEmpty()) {
    for (int slot = 2; slot <= 4; ++slot) {
      AppendRepeated(list, SlotCodeList(item, slot), copies);
      AppendRepeated(list, item.Slot[slot - 1].ReleaseCode, copies);
      if (list.size() > kCodeListChars) break;
    }
  }
  SetBlockAttribute(block, QStringLiteral("CODICE2"), BoundCodeList(list));
  if (item.PRE_UPS == 1) {
    SetBlockAttribute(block, QStringLiteral("FUNZIONE"), GetCodeDescription(item.COS_PAN));
    SetBlockAttribute(block, QStringLiteral("FUNZIONE2"), item.SIG_PAN);
    SetBlockAttribute(block, QStringLiteral("NOTE"), FormatValueWithUnit(item.POT_TRF, QStringLiteral("kVA")));
  } else if (item.PRE_TRF == 1) {
    if (!item.COS_PAN.isEmpty()) SetBlockAttribute(block, QStringLiteral("FUNZIONE"), GetCodeDescription(item.COS_PAN));
    if (!item.SIG_PAN.isEmpty()) SetBlockAttribute(block, QStringLiteral("FUNZIONE2"), item.SIG_PAN);
    WriteVoltageRatioNote(block, item.TEN_NOM, item.TEV_STR);
  }
}

void WriteLoadBlockTags(const dk::DkObjectId& block, TSingleLineItem& item, QString& idOut, const QString& upeFile) {
  const int updateProtection = int(SettingNumber(CalcSetting(QStringLiteral("UpDateProtection"), QStringLiteral("0"))));
  const QString handle = EntityHandleText(block);
  if (!handle.isEmpty()) {
    idOut = handle;
    SetUpeLink(block, item.RAG_UTE, 1, upeFile, false);
  }
  WriteLoadSymbolTags(block, item, true);
  MarkComponentTag(block, item);
  WriteLoadCodeTags(block, item);
  if (updateProtection != 0) WriteReleaseSettings(block, item);
}

void WriteSupplyTags(const TSingleLineContext& context, const dk::DkObjectId& block) {
  const TSupplyData& supply = context.Supply.Supply;
  QString text;
  if (supply.Type == 1) {
    // A medium-voltage supply's power in kVA is not read with the supply: its text stays empty.
  } else if (supply.Frequency == 0) {
    text = FormatValueWithUnit(supply.V2, QStringLiteral("V"));
  } else if (supply.V2 > 0) {
    text = QStringLiteral("%1V %2Hz").arg(FormatValueWithUnit(supply.V2, {}), QString::asprintf("%.0f", supply.Frequency));
  }
  SetBlockAttribute(block, QStringLiteral("FUNZIONE"), text);
  if (!GetAttributeText(block, QStringLiteral("CODICE2")).isEmpty())
    SetBlockAttribute(block, QStringLiteral("CODICE2"), NoExtractMarker());
}

QString EntityHandleText(const dk::DkObjectId& entity) {
  if (entity.isNull() || !entity.db || !entity.db->peek(entity.handle)) return {};
  return QString::number(entity.handle, 16).toUpper();
}

void AddConstraintMark(const dk::DkObjectId& block, QChar mark) {
  const QString constraint = GetAttributeText(block, QStringLiteral("VINCOLO"));
  if (!constraint.contains(mark)) SetBlockAttribute(block, QStringLiteral("VINCOLO"), constraint + mark);
}

}  // namespace engine

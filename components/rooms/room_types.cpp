// The room-type table and its combo boxes.
#include "components/rooms/room_types.h"

#include "common/messages/resource_text.h"

#include <QComboBox>

#include <array>

namespace qn::partkit {

namespace {

struct TRoomTypeDef {
  int32_t code;
  int32_t mask;
  const char16_t* description;
};

constexpr std::array<TRoomTypeDef, kRoomTypeCount> kRoomTypeDefs{{
    {0, 0, u"Unità immobiliare"},
    {1, 0, u"Locale generico"},
    {14, 0, u"Camera da letto"},
    {2, 1, u"Ingresso"},
    {3, 1, u"Angolo cottura"},
    {4, 0, u"Locale cucina"},
    {16, 2, u"Dispensa"},
    {5, 0, u"Lavanderia"},
    {18, 2, u"Area di servizio"},
    {6, 0, u"Locale da bagno"},
    {15, 1, u"Locale da bagno, lavatrice non prevista"},
    {7, 0, u"Locale servizi (WC)"},
    {8, 1, u"Corridoio"},
    {9, 0, u"Balcone/terrazzo"},
    {10, 0, u"Ripostiglio"},
    {17, 2, u"Sottoscala"},
    {11, 1, u"Cantina/soffitta (non condominiale)"},
    {12, 1, u"BoxAuto (non condominiale)"},
    {13, 1, u"Giardino"},
}};

}  // namespace

const TRoomType* RoomTypes() {
  static const std::array<TRoomType, kRoomTypeCount> table = [] {
    std::array<TRoomType, kRoomTypeCount> filled;
    for (int i = 0; i < kRoomTypeCount; ++i)
      filled[i] = {kRoomTypeDefs[i].code, kRoomTypeDefs[i].mask,
                   ResourceText(QString::fromUtf16(kRoomTypeDefs[i].description)).left(255)};
    return filled;
  }();
  return table.data();
}

QString RoomTypeDescription(int32_t code) {
  for (int i = 0; i < kRoomTypeCount; ++i)
    if (RoomTypes()[i].Code == code) return RoomTypes()[i].Description;
  return QString();
}

void FillRoomTypeCombo(QComboBox* combo, int32_t standardMask, bool withUnit, bool withAll) {
  if (!combo) return;
  combo->clear();
  for (int i = 0; i < kRoomTypeCount; ++i) {
    const TRoomType& type = RoomTypes()[i];
    if (type.StandardMask != kStdBoth && (type.StandardMask & standardMask) == 0) continue;
    if (type.Code == kRoomDwellingUnit && !withUnit) continue;
    combo->addItem(type.Description, type.Code);
  }
  if (withAll) {
    combo->addItem(ResourceText(QStringLiteral("Tutti i locali")));
    combo->setCurrentIndex(combo->count() - 1);
  } else {
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
  }
}

void SelectRoomType(QComboBox* combo, int32_t code) {
  if (!combo) return;
  int index = combo->findData(code);
  if (index < 0) index = combo->findData(kRoomGeneric);
  combo->setCurrentIndex(index);
}

int32_t GetRoomType(const QComboBox* combo) {
  if (!combo || combo->currentIndex() < 0) return -1;
  const QVariant code = combo->currentData();
  return code.isValid() ? code.toInt() : -1;
}

}  // namespace qn::partkit

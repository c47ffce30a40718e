// Entity record routines, pins and attribute chains, and the connector's small shared
// routines.
#include <gtest/gtest.h>

#include <QImage>

#include <cstdlib>

#include "common/messages/resource_text.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"
#include "common/trees/text_list.h"
#include "connector/designations.h"
#include "connector/ent_record.h"
#include "ent_helpers.h"
#include "platform/win/ini_file.h"

using namespace qn;
using qntest_lb::Record;

namespace {

const QChar kSep(0x00A6);

lb_char* Wide(const QString& text) { return DupWideStr(reinterpret_cast<const lb_char*>(text.utf16())); }

double* Values(std::initializer_list<double> list) {
  auto* v = static_cast<double*>(std::malloc(list.size() * sizeof(double)));
  std::copy(list.begin(), list.end(), v);
  return v;
}

}  // namespace

TEST(EntRecord, AssignIsDeepAndKeepsTheTargetsConnector) {
  REntData source = Record(QStringLiteral("K1"));
  source._pDbc = reinterpret_cast<void*>(0x1234);  // a host's value is never taken over
  source.FOR_MAZ = Wide(QStringLiteral("riserva"));
  source.TAG_RIF = Wide(QStringLiteral("1") + kSep + QStringLiteral("2"));
  SetEntValues(source, Values({1, 2, 3, 4}));
  source.ValueCount = 4;
  auto* pin = static_cast<TQnPin*>(std::calloc(1, sizeof(TQnPin)));
  SetField(pin->Tag, QStringLiteral("A1"));
  TAttr* attrs = nullptr;
  TextListAdd(attrs, QStringLiteral("XY"), QString(), QString(300, u'x'));  // a long value
  SetPinData(*pin, attrs);
  source.Pins = pin;

  REntData copy = Record(QString());
  int marker = 0;
  copy._pDbc = &marker;
  EntAssign(copy, source);
  EntClear(source);  // freeing the source leaves the copy whole
  EXPECT_EQ(copy._pDbc, &marker);
  EXPECT_EQ(FieldText(copy.CID_RIF), QStringLiteral("K1"));
  EXPECT_EQ(OwnedText(copy.FOR_MAZ), QStringLiteral("riserva"));
  ASSERT_NE(EntValues(copy), nullptr);
  EXPECT_EQ(EntValue(copy, 3), 4.0);
  ASSERT_NE(copy.Pins, nullptr);
  EXPECT_EQ(FieldText(copy.Pins->Tag), QStringLiteral("A1"));
  ASSERT_NE(PinData(*copy.Pins), nullptr);
  EXPECT_EQ(+PinData(*copy.Pins)->IsExt, 1);
  EXPECT_EQ(AttrValue(*PinData(*copy.Pins)), QString(300, u'x'));
  // The copy into a record holding nothing yet (whatever its bytes) is as deep.
  REntData fresh;
  std::memset(&fresh, 0xA5, sizeof fresh);
  EntCopyNew(fresh, copy, &marker);
  EXPECT_EQ(fresh._pDbc, &marker);
  EXPECT_EQ(FieldText(fresh.CID_RIF), QStringLiteral("K1"));
  ASSERT_NE(fresh.FOR_MAZ, copy.FOR_MAZ);
  EXPECT_EQ(OwnedText(fresh.FOR_MAZ), QStringLiteral("riserva"));
  ASSERT_NE(fresh.Pins, copy.Pins);
  EXPECT_EQ(AttrValue(*PinData(*fresh.Pins)), QString(300, u'x'));
  // A record assigned onto itself (a host handing back what it was given) keeps its parts.
  EntAssign(fresh, fresh);
  EXPECT_EQ(OwnedText(fresh.FOR_MAZ), QStringLiteral("riserva"));
  ASSERT_NE(EntValues(fresh), nullptr);
  EXPECT_EQ(EntValue(fresh, 3), 4.0);
  ASSERT_NE(fresh.Pins, nullptr);
  EXPECT_EQ(FieldText(fresh.Pins->Tag), QStringLiteral("A1"));
  EntClear(fresh);
  EntClear(copy);
  EXPECT_EQ(copy.Pins, nullptr);
  EXPECT_EQ(EntValues(copy), nullptr);
  EXPECT_EQ(+copy.ValueCount, 4);  // not changed by a release
}

TEST(EntRecord, TextsWithoutZeroAreReadToTheEndOfTheirArray) {
  REntData e = Record(QStringLiteral("K1"));
  for (lb_char& c : e.ARE_SIM) c = u'Z';
  EXPECT_EQ(FieldText(e.ARE_SIM), QStringLiteral("ZZZZ"));
  SetField(e.ARE_SIM, QStringLiteral("ABCDEFG"));
  EXPECT_EQ(FieldText(e.ARE_SIM), QStringLiteral("ABC"));
}

TEST(EntRecord, ShortTextsComparedInPlaceUpToTheirEnd) {
  REntData e = Record(QStringLiteral("K1"));
  const struct {
    const char16_t* field;  // nil: the whole array filled, without a zero
    bool s, ss, zzzz, zzz, empty;
  } cases[] = {
      {u"S", true, false, false, false, false},
      {u"SS", false, true, false, false, false},
      {u"", false, false, false, false, true},
      {nullptr, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    if (c.field) SetField(e.ARE_SIM, QString::fromUtf16(c.field));
    else
      for (lb_char& ch : e.ARE_SIM) ch = u'Z';
    const QString label = c.field ? QString::fromUtf16(c.field) : QStringLiteral("(full)");
    EXPECT_EQ(FieldIs(e.ARE_SIM, u"S"), c.s) << label.toStdString();
    EXPECT_EQ(FieldIs(e.ARE_SIM, u"SS"), c.ss) << label.toStdString();
    EXPECT_EQ(FieldIs(e.ARE_SIM, u"ZZZZ"), c.zzzz) << label.toStdString();
    EXPECT_EQ(FieldIs(e.ARE_SIM, u"ZZZ"), c.zzz) << label.toStdString();
    EXPECT_EQ(FieldIs(e.ARE_SIM, u""), c.empty) << label.toStdString();
    EXPECT_FALSE(FieldIs(e.ARE_SIM, u"ZZZZZ")) << label.toStdString();  // longer than the field
  }
}

TEST(EntRecord, FixedTextsComparedWithEachOtherInPlace) {
  // Each side: its text, then what follows its zero (ignored), or nil for the whole array
  // filled without a zero.
  const struct {
    const char16_t *a, *b;
    lb_char tailA, tailB;
    bool same;
  } cases[] = {
      {u"", u"", 0, u'Q', true},  {u"P1", u"P1", u'X', u'Y', true}, {u"P1", u"P12", 0, 0, false},
      {u"P12", u"P1", 0, 0, false}, {u"p1", u"P1", 0, 0, false},    {nullptr, nullptr, 0, 0, true},
      {nullptr, u"ZZZ", 0, 0, false},
  };
  for (const auto& c : cases) {
    lb_char a[4], b[4];
    auto fill = [](lb_char (&f)[4], const char16_t* text, lb_char tail) {
      if (!text) {
        for (lb_char& ch : f) ch = u'Z';
        return;
      }
      SetField(f, QString::fromUtf16(text));
      const size_t n = std::char_traits<char16_t>::length(text);
      if (tail && n + 1 < 4) f[n + 1] = tail;  // past the zero
    };
    fill(a, c.a, c.tailA);
    fill(b, c.b, c.tailB);
    EXPECT_EQ(SameFieldText(a, b), c.same) << FieldText(a).toStdString() << " / " << FieldText(b).toStdString();
    EXPECT_EQ(SameFieldText(a, b), FieldText(a) == FieldText(b));
  }
}

TEST(EntRecord, LazyReadersAskTheLookupOnlyWithConnectorAndProcedure) {
  static int calls = 0;
  REntData e = Record(QStringLiteral("K1"));
  e._pCustomGet = [](void*, const REntData*, int32_t kind, lb_char* buffer) -> int32_t {
    ++calls;
    SetField(*reinterpret_cast<lb_char(*)[256]>(buffer), QStringLiteral("desc%1").arg(kind));
    return 1;
  };
  EXPECT_EQ(GetDesRif(e), QString());  // no connector: not asked
  EXPECT_EQ(calls, 0);
  int dbc = 0;
  e._pDbc = &dbc;
  EXPECT_EQ(GetDe2Rif(e), QStringLiteral("desc1"));
  EXPECT_EQ(GetNotRif(e), QStringLiteral("desc2"));
  SetField(e._DES_RIF, QStringLiteral("own"));
  EXPECT_EQ(GetDesRif(e), QStringLiteral("own"));
  EXPECT_EQ(calls, 2);
}

TEST(EntRecord, KindPredicates) {
  const struct {
    const char* kind;
    const char* type;
    bool (*test)(const REntData&);
    bool expected;
  } cases[] = {
      {"S", "M", EntIsTerminal, true},         {"S", "J", EntIsTerminal, true},
      {"I", "M", EntIsTerminal, false},        {"A", "", EntIsLinkNode, true},
      {"A", "X", EntIsLinkNode, false},        {"I", "17", EntIsKindIType, true},
      {"I", "170", EntIsKindIType, false},     {"I", "7", EntIsKindIType, false},
      {"S", "VM", IsWireReturnBlock, true},    {"S", "VM", EntIsWireReturnVM, true},
      {"S", "VB", EntIsWireBusEnd, true},      {"S", "R", EntIsBlockR, true},
      {"U", "", EntIsAreaUF, true},            {"W", "", EntIsKindW, true},
  };
  for (const auto& c : cases) {
    const REntData e = Record(QStringLiteral("K"), QString::fromLatin1(c.kind), QString::fromLatin1(c.type));
    EXPECT_EQ(c.test(e), c.expected) << c.kind << " " << c.type;
  }
}

TEST(EntRecord, KeysAndSortKeys) {
  EXPECT_EQ(JoinKey(QString(), QString()), QString(kSep));
  EXPECT_EQ(IntToStrOrEmpty(-1), QString());
  EXPECT_EQ(IntToStrOrEmpty(0), QStringLiteral("0"));
  const QString a = LocationFunctionSortKey(QStringLiteral("F"), 1, QStringLiteral("L"), -1);
  const QString b = LocationFunctionSortKey(QStringLiteral("F"), 1, QStringLiteral("L"), 0);
  EXPECT_EQ(a.size(), 144);
  EXPECT_LT(a, b);
}

TEST(EntRecord, PinInformationFromCoordinatePairs) {
  REntData e = Record(QStringLiteral("K1"));
  SetEntValues(e, Values({1, 2, 3, 4, 5}));  // an odd last value is ignored
  e.ValueCount = 5;
  e.TAG_RIF = Wide(QStringLiteral("A1"));  // fewer tags than pins
  e.PN2_RIF = Wide(QStringLiteral("v1") + kSep + QStringLiteral("v2"));
  const TPinInfoDictionary all = BuildPinInfoDictionary(e, QChar());
  ASSERT_EQ(all.size(), 2u);
  const TPinInfoDictionary filtered = BuildPinInfoDictionary(e, u'A');
  ASSERT_EQ(filtered.size(), 1u);
  EXPECT_EQ(filtered.begin()->second.Val, QStringLiteral("v1"));
  EXPECT_EQ(filtered.begin()->second.PY, 2.0);
  EntClear(e);
}

// The wire analysis makes an entity's pins in this order: natural order of the tags, equal
// tags as they come in the list, and a missing tag or value as an empty text.
TEST(EntRecord, PinInformationInNaturalOrderWithDuplicatesAsListed) {
  REntData e = Record(QStringLiteral("K1"));
  SetEntValues(e, Values({1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
  e.ValueCount = 12;
  e.TAG_RIF = Wide(QStringLiteral("C10") + kSep + QStringLiteral("C2") + kSep + QStringLiteral("C10") + kSep +
                   kSep + QStringLiteral("B7"));
  e.PN2_RIF = Wide(QStringLiteral("a") + kSep + QStringLiteral("b") + kSep + QStringLiteral("c"));
  const TPinInfoDictionary all = BuildPinInfoDictionary(e, QChar());
  const struct {
    const char16_t* tag;
    const char16_t* value;
    double x;
  } expected[] = {{u"", u"", 4}, {u"", u"", 6}, {u"B7", u"", 5}, {u"C2", u"b", 2}, {u"C10", u"a", 1}, {u"C10", u"c", 3}};
  ASSERT_EQ(all.size(), std::size(expected));
  auto it = all.begin();
  for (const auto& pin : expected) {
    EXPECT_EQ(it->second.Tag, QString::fromUtf16(pin.tag));
    EXPECT_EQ(it->second.Val, QString::fromUtf16(pin.value));
    EXPECT_EQ(it->second.PX, pin.x);
    EXPECT_EQ(it->first, NaturalSortKey(it->second.Tag));
    ++it;
  }
  const TPinInfoDictionary c = BuildPinInfoDictionary(e, u'C');
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(std::next(c.begin(), 2)->second.PY, 3.0);
  // The flat list the wire analysis reads gives the same pins in the same order.
  for (const QChar filter : {QChar(), QChar(u'C'), QChar(u'B'), QChar(u'Z')}) {
    const TPinInfoDictionary dictionary = BuildPinInfoDictionary(e, filter);
    const std::vector<REntPinBaseInfo> flat = PinInfosInOrder(e, filter);
    ASSERT_EQ(flat.size(), dictionary.size()) << int(filter.unicode());
    auto in = dictionary.begin();
    for (const REntPinBaseInfo& pin : flat) {
      EXPECT_EQ(pin.Tag, in->second.Tag);
      EXPECT_EQ(pin.Val, in->second.Val);
      EXPECT_EQ(pin.PX, in->second.PX);
      EXPECT_EQ(pin.PY, in->second.PY);
      ++in;
    }
  }
  EntClear(e);

  REntData bare = Record(QStringLiteral("K2"));  // coordinates without tag or value lists
  SetEntValues(bare, Values({7, 8}));
  bare.ValueCount = 2;
  const TPinInfoDictionary one = BuildPinInfoDictionary(bare, QChar());
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(one.begin()->second.Tag.isEmpty());
  EXPECT_EQ(one.begin()->second.PX, 7.0);
  EXPECT_TRUE(BuildPinInfoDictionary(bare, u'C').empty());
  ASSERT_EQ(PinInfosInOrder(bare, QChar()).size(), 1u);
  EXPECT_EQ(PinInfosInOrder(bare, QChar()).front().PY, 8.0);
  EXPECT_TRUE(PinInfosInOrder(bare, u'C').empty());
  EntClear(bare);
}

TEST(EntRecord, SortedTagsAndPinPositions) {
  TSortedTagList tags;
  for (const char* t : {"X10", "X2", "Y2"}) tags.Add(QString::fromLatin1(t));
  EXPECT_EQ(tags.LinkToStr(), QStringLiteral("X2;Y2;X10"));
  tags.SetLinkToStr(QStringLiteral("A3;;A1"));
  EXPECT_EQ(tags.Count(), 2);

  const struct {
    const char* text;
    bool ok;
    double x, y;
  } cases[] = {{"12.5;7", true, 12.5, 7}, {"12,5;7", true, 0, 7}, {"12.5", false, 0, 0}};
  for (const auto& c : cases) {
    TQnPin pin{};
    TAttr* data = nullptr;
    TextListAdd(data, QStringLiteral("XY"), QString(), QString::fromLatin1(c.text));
    SetPinData(pin, data);
    double x = 0, y = 0;
    EXPECT_EQ(PinCorrectXY(pin, x, y), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(x, c.x);
      EXPECT_EQ(y, c.y);
    }
    TextListFree(data);
  }
}

TEST(SharedRoutines, Designations) {
  EXPECT_EQ(ComposeDesignation("K1", "L1", "F1", false), QStringLiteral("=F1+L1-K1"));
  EXPECT_EQ(ComposeDesignation("K1", "", "", false), QStringLiteral("K1"));
  EXPECT_EQ(ComposeDesignation("K1", "", "", true), QStringLiteral("/K1"));
  EXPECT_EQ(ComposeRelativeDesignation("D", "L", "F", "X", "=F", true, false), QStringLiteral("+L-D"));
  EXPECT_EQ(ComposeRelativeDesignation("D", "L", "G", "L", "F", true, false), QStringLiteral("=G+L-D"));
  const struct {
    const char* text;
    bool ok;
    const char *device, *location, *function;
  } cases[] = {{"=F+L-D", true, "D", "L", "F"}, {"+L-D", true, "D", "L", ""}, {"F-D", false, "", "", ""},
               {"-D", false, "", "", ""},       {"=F-D+L", false, "", "", ""}, {"X=F+L-D", false, "", "", ""}};
  for (const auto& c : cases) {
    QString d, l, f;
    EXPECT_EQ(SplitDesignation(QString::fromLatin1(c.text), d, l, f), c.ok) << c.text;
    EXPECT_EQ(d, QString::fromLatin1(c.device)) << c.text;
    EXPECT_EQ(l, QString::fromLatin1(c.location)) << c.text;
    EXPECT_EQ(f, QString::fromLatin1(c.function)) << c.text;
  }
}

// Sections shown as "0.## mm²" with the module's decimal separator; other texts as they are.
// Pin designations: the device with its group and suffix, the pin after ":", the location
// and function relative to the context; a panel location is none.
TEST(SharedRoutines, SectionTextsAndPinDesignations) {
  EXPECT_EQ(FormatSectionMm2(QStringLiteral("1.5")), QStringLiteral("1.5 mm\u00B2"));
  EXPECT_EQ(FormatSectionMm2(QStringLiteral("2.50")), QStringLiteral("2.5 mm\u00B2"));
  EXPECT_EQ(FormatSectionMm2(QStringLiteral("AWG 18")), QStringLiteral("AWG 18"));
  EXPECT_EQ(FormatSectionMm2(QString()), QString());
  const TFormatSettings before = FormatSettings();
  FormatSettings().DecimalSeparator = u',';
  EXPECT_EQ(FormatSectionMm2(QStringLiteral("1,5")), QStringLiteral("1,5 mm\u00B2"));
  FormatSettings() = before;

  EXPECT_EQ(DeviceWithIndex(QStringLiteral(" X1 "), QStringLiteral("2"), QStringLiteral("A")), QStringLiteral("X1[2]-A"));
  EXPECT_EQ(DeviceWithIndex(QStringLiteral("X1"), QString(), QStringLiteral("-A")), QStringLiteral("X1-A"));
  struct TCase {
    const char* Location;
    const char* Function;
    bool Relative;
    const char* Text;
  } cases[] = {
      {"L2", "F1", true, "+L2-K1:13"},     // the context's function goes
      {"L2", "F2", true, "=F2+L2-K1:13"},  // another function keeps both
      {"Quadro", "F2", true, "=F2-K1:13"},
      {"L2", "F2", false, "K1:13"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ComposePinDesignation(QStringLiteral("K1"), QStringLiteral("13"), QString::fromLatin1(c.Location),
                                    QString::fromLatin1(c.Function), QString(), QString(), c.Relative,
                                    QStringLiteral("L1"), QStringLiteral("F1")),
              QString::fromLatin1(c.Text))
        << c.Text;
  // The panel words are the interface's: translated, the translation is no place.
  SetResourceTranslator([](const QString& builtIn) {
    return builtIn == QStringLiteral("Quadro") ? QStringLiteral("Panel") : QString();
  });
  EXPECT_EQ(ClearPanelLocation(QStringLiteral("Panel")), QString());
  EXPECT_EQ(ClearPanelLocation(QStringLiteral("Quadro")), QStringLiteral("Quadro"));
  SetResourceTranslator({});
  EXPECT_EQ(ClearPanelLocation(QStringLiteral("Esterno")), QString());
  EXPECT_EQ(ClearPanelLocation(QStringLiteral("L1")), QStringLiteral("L1"));
}

TEST(SharedRoutines, StripTrailingDigits) {
  const char16_t* const cases[][2] = {{u"123", u"123"}, {u"0", u"0"},     {u"K12", u"K"},    {u"-12", u"-"},
                                      {u"A1\u00B2", u"A"}, {u"B\u00A83", u"B"}, {u"X1Y", u"X1Y"}, {u"", u""}};
  for (const auto& c : cases)
    EXPECT_EQ(StripTrailingDigits(QString::fromUtf16(c[0])), QString::fromUtf16(c[1])) << QString::fromUtf16(c[0]).toStdString();
}

TEST(SharedRoutines, SectionsDuplicatesAndIdentifiers) {
  EXPECT_NEAR(WireSectionMm2(QStringLiteral("AWG 18")), 0.8231, 0.0005);
  EXPECT_NEAR(WireSectionMm2(QStringLiteral("AWG 2/0")), 67.43, 0.01);
  EXPECT_DOUBLE_EQ(WireSectionMm2(QStringLiteral("2,5")), 2.5);
  EXPECT_DOUBLE_EQ(WireSectionMm2(QStringLiteral("2.5")), 2.5);

  QStringList list{"A", "B", "A", "", "A"};
  EXPECT_EQ(CompressDuplicates(list), QStringLiteral("A[3];B"));
  EXPECT_EQ(list, (QStringList{"A", "B", ""}));
  // Items are texts, not patterns: "%1" and "%2" in them stay as they are.
  for (const auto& [items, compressed] : {std::pair<QStringList, QString>{{"Q%2", "Q%2", "Q%2"}, "Q%2[3]"},
                                          {{"%1", "%2", "%1"}, "%1[2];%2"}}) {
    QStringList copy = items;
    EXPECT_EQ(CompressDuplicates(copy), compressed);
  }

  const char* const cases[][2] = {{"Z", "ZA"},   {"AZ", "BA"},   {"az", "ba"},  {"X9", "X10"},
                                  {"007", "008"}, {"K09", "K10"}, {"X99", "X100"}, {"--", "--(1)"}};
  for (const auto& c : cases)
    EXPECT_EQ(IncrementIdentifier(QString::fromLatin1(c[0]), QStringLiteral("01")), QString::fromLatin1(c[1])) << c[0];
  EXPECT_EQ(IncrementIdentifier(QString(), QStringLiteral("01")), QStringLiteral("01"));
}

TEST(SharedRoutines, RotateBitmap) {
  QImage source(3, 2, QImage::Format_ARGB32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) source.setPixel(x, y, qRgb(x * 10, y * 10, 0));
  const QImage rotated = RotateBitmap90(source, 0);
  EXPECT_EQ(rotated.size(), QSize(2, 3));
  EXPECT_EQ(rotated.pixel(0, 0), source.pixel(2, 0));
  const QImage mirrored = RotateBitmap90(source, 1);
  EXPECT_EQ(mirrored.size(), QSize(3, 2));
  EXPECT_EQ(mirrored.pixel(0, 1), source.pixel(2, 1));
  EXPECT_EQ(RotateBitmap90(source, 2).pixel(1, 2), source.pixel(2, 1));
}

TEST(SharedRoutines, HandOffValuesCannotAddKeys) {
  TMemIniFile ini(QStringLiteral("unused.ini"));
  WriteDragSheetItem(ini, 0, QStringLiteral("1"), QStringLiteral("a.dwg\n[General]\nAction=Format"));
  QStringList keys;
  ini.ReadSection(QStringLiteral("General"), keys);
  EXPECT_EQ(keys, (QStringList{"S0", "D0"}));
  EXPECT_EQ(ini.ReadString(QStringLiteral("General"), QStringLiteral("D0"), QString()),
            QStringLiteral("a.dwg[General]Action=Format"));
}

TEST(EntRecord, AttributeValuesInlineUpTo255Characters) {
  const struct {
    int length;
    int isExt;
  } cases[] = {{255, 0}, {256, 1}, {3, 0}};
  TAttr* node = nullptr;
  TextListAdd(node, QStringLiteral("T"), QString(), QString());
  for (const auto& c : cases) {
    AttrSetValue(*node, QString(c.length, u'v'));
    EXPECT_EQ(+node->IsExt, c.isExt) << c.length;
    EXPECT_EQ(AttrValue(*node).size(), c.length);
  }
  TextListFree(node);
}

// The wire types read from the main settings file and the text of a bit set.
#include <gtest/gtest.h>

#include "common/paths/path_table.h"
#include "connector/wiredialogs/wire_types.h"
#include "qn_test_env.h"

using namespace qn;

namespace {

// The settings file with `body`; the types loaded from it.
TWireTypes TypesOf(const QByteArray& body) {
  TPathTable paths = Paths();
  paths.MainIniFile = qntest::freshDir(QStringLiteral("settings")) + QStringLiteral("/Dalvoro.ini");
  SetPaths(paths);
  if (!body.isNull()) qntest::writeFile(paths.MainIniFile, body);
  TWireTypes types;
  EXPECT_TRUE(types.Load());
  return types;
}

}  // namespace

TEST(WireTypes, DescriptionsOfABitSet) {
  const TWireTypes none = TypesOf({});
  EXPECT_EQ(none.Count(), 1);
  EXPECT_EQ(none.Get(0)->Description, QStringLiteral("Caratteristica non assegnata"));
  EXPECT_EQ(none.GetDesc(2), QStringLiteral("2"));
  EXPECT_EQ(none.Get(1), nullptr);
  EXPECT_EQ(none.Get(-1), nullptr);

  const TWireTypes types = TypesOf("[WireTypes]\r\n0=Schermato\r\n1=Twistato\r\n3=Oltre il vuoto\r\n");
  EXPECT_EQ(types.Count(), 3);  // "3" lies past the missing "2"
  EXPECT_EQ(types.GetDesc(6), QStringLiteral("Schermato, Twistato"));
  EXPECT_EQ(types.GetDesc(1), QStringLiteral("Caratteristica non assegnata"));
  EXPECT_EQ(types.GetDesc(3), QStringLiteral("Caratteristica non assegnata, Schermato"));
  EXPECT_EQ(types.GetDesc(16), QStringLiteral("16"));
  EXPECT_EQ(TypesOf("[WireTypes]\r\n0=A\r\n2=C\r\n").Count(), 2);
}

TEST(WireTypes, KeysBeyondThirtyTwoBitsAreNeverNamed) {
  QByteArray body = "[WireTypes]\r\n";
  for (int i = 0; i < 33; ++i) body += QByteArray::number(i) + "=T" + QByteArray::number(i) + "\r\n";
  const TWireTypes types = TypesOf(body);
  EXPECT_EQ(types.Count(), 34);
  EXPECT_EQ(types.Get(31)->Mask, 0x80000000u);  // key "30"
  EXPECT_EQ(types.Get(32)->Mask, 0u);
  EXPECT_EQ(types.GetDesc(0x80000000u), QStringLiteral("T30"));
  EXPECT_EQ(types.GetDesc(0), QStringLiteral("0"));
}

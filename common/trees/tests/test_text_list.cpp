// TAttr chains: the record's layout, short and long values, chains freed by another module,
// numbers whatever the decimal separator, and the panel markers.
#include "common/messages/resource_text.h"
#include "common/text/format_settings.h"
#include "common/trees/text_list.h"
#include "qn_test_env.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <dlfcn.h>

namespace {

using namespace qn;

TEST(TextList, ValuesUpTo255CharactersStayInsideLongerOnesGoOutside) {
  struct Case {
    int length;
    bool outside;
  } cases[] = {{0, false}, {255, false}, {256, true}, {5000, true}};
  for (const Case& c : cases) {
    TAttr* head = nullptr;
    const QString value(c.length, u'v');
    TAttr* node = TextListAdd(head, "T", "P", value);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->IsExt != 0, c.outside) << c.length;
    EXPECT_EQ(node->ValueExt != nullptr, c.outside) << c.length;
    EXPECT_EQ(AttrValue(*node), value) << c.length;
    EXPECT_EQ(node->Index, -1);
    EXPECT_EQ(node->Visible, 1);
    TextListFree(head);
    EXPECT_EQ(head, nullptr);
  }
}

TEST(TextList, TagAndPromptAreCutTo255Characters) {
  TAttr* head = nullptr;
  TextListAdd(head, QString(300, u't'), QString(256, u'p'), "v");
  EXPECT_EQ(AttrTag(*head).size(), 255);
  EXPECT_EQ(AttrPrompt(*head).size(), 255);
  TextListFree(head);
}

TEST(TextList, ReplacingALongValueByAShortOneReleasesIt) {
  // The sanitizer build reports the block as leaked when it is not released.
  TAttr* head = nullptr;
  TextListAdd(head, "T", "", QString(300, u'x'));
  TextListSetValue(head, "T", "short");
  EXPECT_EQ(head->IsExt, 0);
  EXPECT_TRUE(head->ValueExt == nullptr);  // the field is 4-aligned: no reference to it
  EXPECT_EQ(TextListValue(head, "T"), "short");
  TextListSetValue(head, "T", QString(400, u'y'));
  TextListSetValue(head, "T", QString(500, u'z'));
  EXPECT_EQ(TextListValue(head, "T"), QString(500, u'z'));
  TextListFree(head);
}

TEST(TextList, WholeNumberValues) {
  TAttr* head = nullptr;
  for (const char* v : {"12", "-3", "", "4x", "2.5"}) TextListAdd(head, QString::fromLatin1(v) + "#", "", v);
  const struct {
    const char* Tag;
    int Value;
  } cases[] = {{"12#", 12}, {"-3#", -3}, {"#", 0}, {"4x#", 0}, {"2.5#", 0}, {"none", 0}};
  for (const auto& c : cases) EXPECT_EQ(GetAttrInt(head, c.Tag), c.Value) << c.Tag;
  TextListFree(head);
}

TEST(TextList, AnotherModuleFreesTheChainsOfThisOne) {
  void* peer = dlopen(qPrintable(qntest::binDir() + "/attrpeer.so"), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(peer, nullptr) << dlerror();
  auto peerFree = reinterpret_cast<void (*)(TAttr**)>(dlsym(peer, "AttrPeerFree"));
  auto peerBuild = reinterpret_cast<TAttr* (*)(int)>(dlsym(peer, "AttrPeerBuild"));
  ASSERT_TRUE(peerFree && peerBuild);

  TAttr* mine = nullptr;
  TextListAdd(mine, "A", "", QString(256, u'a'));
  TextListAdd(mine, "B", "", "b");
  peerFree(&mine);
  EXPECT_EQ(mine, nullptr);

  TAttr* theirs = peerBuild(1000);
  ASSERT_NE(theirs, nullptr);
  EXPECT_EQ(TextListValue(theirs, "PEER"), QString(1000, u'p'));
  TextListFree(theirs);
  dlclose(peer);
}

TEST(TextList, AddReverseFindAndCount) {
  TAttr* head = nullptr;
  EXPECT_EQ(TextListCount(head), 0);
  TextListReverse(head);
  for (const char* tag : {"A", "B", "C"}) TextListAdd(head, tag, "", QString(tag).toLower());
  EXPECT_EQ(AttrTag(*head), "C");
  TextListReverse(head);
  QStringList order;
  for (TAttr* n = head; n; n = n->Next) order << AttrTag(*n);
  EXPECT_EQ(order, (QStringList{"A", "B", "C"}));
  EXPECT_EQ(TextListCount(head), 3);
  EXPECT_EQ(TextListValue(head, "B"), "b");
  EXPECT_EQ(TextListFind(head, "b"), nullptr);  // letter case counts
  EXPECT_EQ(TextListValue(head, "missing"), "");
  TextListSetValue(head, "missing", "x");  // nothing
  EXPECT_EQ(TextListCount(head), 3);
  TextListFree(head);
}

TEST(TextList, FloatsTravelWithADotWhateverTheSeparator) {
  TFormatSettings& settings = FormatSettings();
  const TFormatSettings saved = settings;
  settings.DecimalSeparator = u',';
  settings.ThousandSeparator = u'.';
  TAttr* head = nullptr;
  TextListAdd(head, "F", "", "");
  TextListAdd(head, "G", "", "abc");
  EXPECT_EQ(TextListFloat(head, "F"), 0);
  EXPECT_EQ(TextListFloat(head, "G"), 0);
  TextListSetFloat(head, "F", 12.5);
  EXPECT_EQ(TextListValue(head, "F"), "12.5");
  EXPECT_EQ(TextListFloat(head, "F"), 12.5);
  EXPECT_EQ(settings.DecimalSeparator, u',');
  settings.DecimalSeparator = u'.';
  EXPECT_EQ(TextListFloat(head, "F"), 12.5);
  settings = saved;
  TextListFree(head);
}

TEST(TextList, PanelMarkersFollowTheInterfaceLanguage) {
  EXPECT_EQ(PanelLocationToTag("Quadro"), "<int>");
  EXPECT_EQ(PanelLocationToTag("Esterno"), "<ext>");
  EXPECT_EQ(PanelLocationToTag("+Q1"), "+Q1");
  EXPECT_EQ(TagToPanelLocation("<ext>"), "Esterno");
  SetResourceTranslator([](const QString& text) {
    return text == "Quadro" ? QStringLiteral("Panel") : QString();
  });
  EXPECT_EQ(PanelLocationToTag("Panel"), "<int>");
  EXPECT_EQ(PanelLocationToTag("Quadro"), "Quadro");
  EXPECT_EQ(TagToPanelLocation("<int>"), "Panel");
  SetResourceTranslator(nullptr);
}

}  // namespace

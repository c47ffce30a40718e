// The filter texts, the TAttr chain routines, the entity lookup through a real connector
// library, the label texts, and the refusal of table names that would pick another back end.
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/common/table_routines.h"
#include "platform/win/message_presenter.h"
#include "qn_test_env.h"
#include "tables/project/db_open.h"

#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>

using namespace qn::partkit;

// The outer pair is swapped when one kind of quote occurs three times and the other not at all. A
// refused text comes back empty, with one warning box.
TEST(FilterTexts, QuotesAreSwappedOrTheFilterRefused) {
  struct Case {
    QString text, expected;
    bool refused;
  };
  const Case cases[] = {
      {R"("a"b")", R"('a"b')", false},     // three double quotes: the outer ones become apostrophes
      {R"('a'b')", R"("a'b")", false},     // and three apostrophes the other way round
      {R"("ab")", R"("ab")", false},       // exactly two: unchanged
      {R"('a'b'"x)", "", true},            // three apostrophes with a double quote
      {R"("a"b"'x)", "", true},
      {R"('ab'"x)", R"('ab'"x)", false},   // two of each kind: unchanged
      {"", "", false}};
  for (const Case& c : cases) {
    win::ScriptedMessagePresenter boxes;
    EXPECT_EQ(FixFilterQuotes(c.text), c.expected) << c.text.toStdString();
    // An ASSERT, since shown()[0] below needs the box to exist. The presenter is made anew for
    // each text, so the count is that text's own.
    ASSERT_EQ(boxes.shown().size(), c.refused ? 1u : 0u) << c.text.toStdString();
    if (c.refused) {
      EXPECT_EQ(boxes.shown()[0].text, "Il filtro non deve contenere contemporaneamente apici e doppi apici.");
      EXPECT_EQ(boxes.shown()[0].icon(), win::MB_ICONWARNING);
    }
  }
  // An empty condition leaves result alone, but the first real one replaces "prima", because
  // filter is still empty. The second is joined to what filter has gathered.
  QString result = "prima", filter;
  AppendFilterAnd(result, filter, "");
  EXPECT_EQ(result, "prima");
  AppendFilterAnd(result, filter, "A=1");
  AppendFilterAnd(result, filter, "B=2");
  EXPECT_EQ(result, "A=1.AND.B=2");
  EXPECT_EQ(filter, result);
  EXPECT_EQ(CountChar("a,b,,c", ','), 3);
}

TEST(AttrChains, AppendOverwritesTheNextNodeAndTextsAreCut) {
  TAttr* head = NewAttr();
  ASSERT_NE(head, nullptr);
  TAttr* last = AppendAttr(head, "A", "1");
  last = AppendAttrInt(last, "B", -2);
  last = AppendAttrFloat(last, "C", 2.5);
  // The head counts as a node too, though no tag was written to it: head, A, B and C make 4.
  EXPECT_EQ(qn::TextListCount(head), 4);
  EXPECT_EQ(qn::TextListValue(head, "B"), "-2");
  EXPECT_EQ(qn::TextListValue(head, "C"), "2.5");
  // The node after head exists: it is overwritten, nothing is inserted.
  EXPECT_EQ(AppendAttr(head, "X", "9"), head->Next);
  EXPECT_EQ(qn::TextListCount(head), 4);
  EXPECT_EQ(qn::AttrTag(*head->Next), "X");
  // Tags hold 255 characters; a value of 300 becomes a long value.
  const QString text300(300, u'z');
  // last still points at node C, the end of the chain, so this call adds a node instead of
  // overwriting one.
  TAttr* node = AppendAttr(last, text300, text300);
  EXPECT_EQ(qn::AttrTag(*node), QString(255, u'z'));
  EXPECT_EQ(node->IsExt, 1);
  EXPECT_EQ(qn::AttrValue(*node), text300);
  EXPECT_EQ(FindAttrByValue(head, "9"), head->Next);
  EXPECT_EQ(FindAttrByValue(head, "nessuno"), nullptr);
  SetAttrInt(head, "B", 42);
  EXPECT_EQ(qn::TextListValue(head, "B"), "42");
  ClearAttrTags(head);
  for (TAttr* n = head; n; n = n->Next) EXPECT_EQ(n->Tag[0], 0);
  // Frees the chain from head on, so last and node must not be used below this point.
  qn::TextListFree(head);
  EXPECT_EQ(AppendAttr(nullptr, "A", "1"), nullptr);
  FreeAttr(nullptr);
}

namespace {
// Answers by writing into the node it is handed. Code 22 gives 400 characters, enough for a long
// value; other codes give a short one.
int32_t HostCallback(int32_t code, TAttr* node, intptr_t) {
  qn::AttrSetValue(*node, code == 22 ? QString(400, u'h') : QStringLiteral("altro"));
  return 1;
}
}  // namespace

TEST(AttrChains, TheHostsValueOfACode) {
  EXPECT_EQ(GetHostAttrValue(&HostCallback, 22), QString(400, u'h'));  // its long value freed again
  EXPECT_EQ(GetHostAttrValue(&HostCallback, 1), "altro");
  EXPECT_EQ(GetHostAttrValue(nullptr, 22), "");
}

TEST(EntityLookup, FindsTheEntitiesOfARealConnector) {
  // RTLD_NOW resolves undefined symbols at load time, so a missing dependency fails here with
  // dlerror's text and not in a later call.
  void* linkbase = dlopen((qntest::binDir() + "/Linkbase122.so").toLocal8Bit().constData(), RTLD_NOW);
  ASSERT_NE(linkbase, nullptr) << dlerror();
  // dlsym yields bare addresses: the casts must repeat the exported signatures exactly, as the
  // compiler can't check them.
  auto create = reinterpret_cast<void* (*)(const lb_char*, TLocalCacheLibCallBack)>(dlsym(linkbase, "DbcCreate"));
  auto update = reinterpret_cast<int32_t (*)(void*, const REntData*, int32_t, int32_t)>(dlsym(linkbase, "DbcUpdate"));
  auto destroy = reinterpret_cast<void (*)(void*)>(dlsym(linkbase, "DbcDestroy"));
  ASSERT_TRUE(create && update && destroy);
  void* connector = create(u"Impianto", nullptr);
  ASSERT_NE(connector, nullptr);
  // The copies leave out the terminator ("KM1" is 3 characters, 6 bytes), so the zeroed record is
  // what ends each text. The key fills both CID_RIF and IDE_RIF.
  auto feed = [&](const char16_t* key, const char16_t* tag, bool erased) {
    REntData entity;
    std::memset(static_cast<void*>(&entity), 0, sizeof entity);
    std::memcpy(entity.CID_RIF, key, std::char_traits<char16_t>::length(key) * 2);
    std::memcpy(entity.IDE_RIF, key, std::char_traits<char16_t>::length(key) * 2);
    std::memcpy(entity.SIG_RIF, tag, std::char_traits<char16_t>::length(tag) * 2);
    std::memcpy(entity.ARE_SIM, u"S", 2);
    std::memcpy(entity.DWG_NOM, u"SHEET1.dwg", 20);
    entity.Erased = erased ? 1 : 0;
    return update(connector, &entity, DBC_NOTIFY, 1);
  };
  EXPECT_EQ(feed(u"KM1", u"KM1", false), 0);
  EXPECT_EQ(feed(u"KM2", u"KM2", false), 0);
  EXPECT_EQ(update(connector, nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0), 0);
  // KM2 is sent again as erased after the first batch was closed; the lookups below find it when
  // their last argument is true.
  EXPECT_EQ(feed(u"KM2", u"KM2", true), 0);
  EXPECT_EQ(update(connector, nullptr, DBC_NOTIFY | DBC_END_UPDATE, 0), 0);

  REntData* found = CallDbcGetEntity(connector, "KM1", false);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(QString::fromUtf16(found->SIG_RIF), "KM1");
  EXPECT_EQ(CallDbcGetEntity(connector, "KM2", false), nullptr);
  ASSERT_NE(CallDbcGetEntity(connector, "KM2", true), nullptr);
  EXPECT_NE(CallDbcGetEntity(connector, "KM2", true)->Erased, 0);
  EXPECT_EQ(CallDbcGetEntity(connector, "KM9", true), nullptr);
  // The connector goes first: destroy is code inside the library, and its address is no longer
  // valid after dlclose.
  destroy(connector);
  dlclose(linkbase);
}

TEST(LabelTexts, AMissingKeyIsCollectedOnce) {
  EXPECT_EQ(GetLabelText("ETI", true), "ETI");  // no list loaded
  TLabelList labels;
  labels.Lines = {"NOME=Nome del componente", "VUOTA="};
  SetLabelList(&labels);
  EXPECT_EQ(GetLabelText("", true), "");
  EXPECT_EQ(GetLabelText("NOME", true), "Nome del componente");
  // A key stored with an empty value yields the key itself, yet counts as present and isn't
  // collected.
  EXPECT_EQ(GetLabelText("VUOTA", true), "VUOTA");
  EXPECT_FALSE(labels.Changed);
  EXPECT_EQ(GetLabelText("NUOVA", false), "NUOVA");
  EXPECT_FALSE(labels.Changed);
  EXPECT_EQ(GetLabelText("NUOVA", true), "NUOVA");
  // The call before stored "NUOVA= ", so the same request now finds that blank and returns it
  // instead of the key.
  EXPECT_EQ(GetLabelText("NUOVA", true), " ");
  EXPECT_TRUE(labels.Changed);
  EXPECT_EQ(labels.Lines, (QStringList{"NOME=Nome del componente", "VUOTA=", "NUOVA= "}));
  // labels is a local, so the routines must let go of it before it is destroyed.
  SetLabelList(nullptr);
}

TEST(TablesByName, ANameThatWouldPickAnotherBackEndIsRefused) {
  for (const auto& [server, database, table] :
       {std::tuple{"*SQLITE*", "/tmp/a.sqlite", "T|x"}, std::tuple{"*SQLITE*", "/tmp/a>b", "T"},
        std::tuple{"srv|other", "db", "T"}}) {
    win::ScriptedMessagePresenter boxes;
    // Starts as a non-null value, so that the null below proves that a refusal resets the handle.
    DBDATA handle = reinterpret_cast<DBDATA>(intptr_t(1));
    EXPECT_FALSE(qn::OpenTableByName(handle, nullptr, nullptr, database, table, server, 0));
    EXPECT_EQ(handle, nullptr);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith("Error accessing file: \"<FD|")) << boxes.shown()[0].text.toStdString();
  }
}

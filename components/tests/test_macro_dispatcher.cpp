// The macro dispatcher's own rules, against stand-ins of the macro machinery: the exports
// are compiled into this program, as the library holds them, so that the module's owner
// window and start-up can be read back.
#include "common/forms/modal_script.h"
#include "common/forms/owner_window.h"
#include "common/paths/path_table.h"
#include "common/settings/registry_routines.h"
#include "common/startup/runtime_init.h"
#include "common/text/format_settings.h"
#include "common/trees/text_list.h"
#include "components/common/attr_routines.h"
#include "components/entry/export_startup.h"
#include "components/entry/macro_dispatcher.h"
#include "macro_doubles.h"
#include "partkit.h"
#include "qn_test_env.h"

#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstring>

using namespace doubles;
using qn::AttrPrompt;
using qn::AttrTag;
using qn::AttrValue;

namespace {

// A chain of nodes with these tags (and values), in order.
TAttr* Chain(const std::vector<std::pair<QString, QString>>& nodes) {
  // TextListAdd puts a node in front of the head, so walking the input backwards gives a chain in
  // the input's order. The chain belongs to the caller, who frees it with TextListFree or
  // operation 0.
  TAttr* head = nullptr;
  for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) qn::TextListAdd(head, it->first, QString(), it->second);
  return head;
}
TAttr* Tags(const QStringList& tags) {
  std::vector<std::pair<QString, QString>> nodes;
  for (const QString& tag : tags) nodes.emplace_back(tag, QString());
  return Chain(nodes);
}
QStringList TagsOf(const TAttr* chain) {
  QStringList tags;
  for (; chain; chain = chain->Next) tags << AttrTag(*chain);
  return tags;
}
// Gives the first match, or null when the tag is not in the chain.
const TAttr* Node(const TAttr* chain, const QString& tag) {
  for (; chain; chain = chain->Next)
    if (AttrTag(*chain) == tag) return chain;
  return nullptr;
}

struct Text {
  qn_attr_char units[PARTKIT_MACROUTILS_TEXT_CHARS] = {};
  explicit Text(const QString& value) {
    // At most 256 units are copied, two bytes each. The terminator is not copied: the buffer
    // starts out all zero, so the unit after the text ends it.
    std::memcpy(units, value.utf16(), size_t(std::min<qsizetype>(value.size(), 256)) * 2);
  }
  QString str() const { return QString::fromUtf16(units); }
};

// Calls the export with host window 0 and CAD handle 0, for the tests where neither matters. A
// null text is passed on as null, not as an empty string.
int32_t Op(int32_t op, Text* text, TAttr** chain, void* sender = nullptr) {
  return MacroUtils(0, 0, sender, op, text ? text->units : nullptr, chain);
}

// The order of storage differs from the order by index, P2 (2) before P1 (1), so listing the
// profiles has to sort them. NUM1 is the one variable with a value for a profile, and VAR has
// number 0 in its sort key.
MacroSpec SampleMacro() {
  MacroSpec m;
  m.id = "M1";
  m.name = "Motore";
  m.prefix = "MOT";
  m.variants = {Data("Variante1"), Data("Variante2")};
  m.variables = {Data("NUM1", "Primo", qn::macros::MacroSortKey("NUM1", 1), false, true, {{"P2", "valore P2"}}, "def"),
                 Data("NUM2", "Secondo", qn::macros::MacroSortKey("NUM2", 2)),
                 Data("VAR", "Libera", qn::macros::MacroSortKey("VAR", 0))};
  m.profiles = {Data("P2", "Profilo due", "2", false), Data("P1", "Profilo uno", "1", true)};
  return m;
}

}  // namespace

TEST(MacroUtils, FreesChainsAndAnswersZeroForWhatItDoesNotKnow) {
  InstalledServices fakes;
  TAttr* chain = nullptr;
  // Operation 0 answers whether there was something to free: 0 for an empty chain, 1 otherwise. It
  // also sets the caller's pointer to null, so the same variable can be used again at once.
  EXPECT_EQ(Op(0, nullptr, &chain), 0);
  chain = Tags({"A", "B"});
  EXPECT_EQ(Op(0, nullptr, &chain), 1);
  EXPECT_EQ(chain, nullptr);
  // The operations used in these tests go up to 15, so 16 is the first number beyond them.
  for (int op : {-1, 16, 1000}) EXPECT_EQ(Op(op, nullptr, &chain), 0) << op;
  EXPECT_EQ(Op(3, nullptr, nullptr), 0);
  // A chain of 10,000 nodes is freed whole (the sanitizer would report a leak).
  QStringList many;
  for (int i = 0; i < 10000; ++i) many << QString::number(i);
  chain = Tags(many);
  EXPECT_EQ(Op(0, nullptr, &chain), 1);
}

TEST(MacroUtils, TheFirstHostWindowStaysTheOwnerAndCloseDllStartsOver) {
  // Clears what earlier tests may have left, so that the first call below really is the first.
  // Closing twice in a row must do no harm.
  qn::SetHandleDll(0);
  CloseDll();
  CloseDll();
  EXPECT_FALSE(qn::partkit::ExportStarted());
  // Set to values that differ from those of the export start-up, so that the change below can be
  // put down to the first call.
  qn::FormatSettings().ShortDateFormat = "yyyy-mm-dd";
  qn::FormatSettings().DateSeparator = '-';
  // The runtime's own start-up leaves the date format alone.
  qn::InitRuntime(0);
  EXPECT_EQ(qn::FormatSettings().ShortDateFormat, "yyyy-mm-dd");
  TAttr* chain = nullptr;
  // Operation 0 on an empty chain has nothing to do and returns 0, yet the call still runs the
  // start-up and records the owner window.
  EXPECT_EQ(MacroUtils(0x1111, 0, nullptr, 0, nullptr, &chain), 0);
  EXPECT_TRUE(qn::partkit::ExportStarted());
  EXPECT_EQ(qn::FormatSettings().ShortDateFormat, "dd/mm/yyyy");
  EXPECT_EQ(qn::FormatSettings().DateSeparator, '/');
  EXPECT_EQ(qn::HandleDll(), 0x1111u);
  // The drawing engine calls with its own window.
  EXPECT_EQ(MacroUtils(0x2222, 0, nullptr, 0, nullptr, &chain), 0);
  EXPECT_EQ(qn::HandleDll(), 0x1111u);
  CloseDll();
  EXPECT_FALSE(qn::partkit::ExportStarted());
  // An unknown operation starts the module as well. The owner recorded before CloseDll outlives
  // it: this call passes 0x2222, and the check after the block still finds 0x1111.
  EXPECT_EQ(MacroUtils(0x2222, 0, nullptr, 99, nullptr, &chain), 0);
  EXPECT_TRUE(qn::partkit::ExportStarted());
  // The exports that put the previous owner back, while another dialog keeps its owner.
  {
    // The block is needed because the previous owner is put back by the destructor.
    qn::partkit::TOwnerWindowRestorer owner(0x3333);
    EXPECT_EQ(qn::HandleDll(), 0x3333u);
  }
  EXPECT_EQ(qn::HandleDll(), 0x1111u);
  // The owner would otherwise stay set for the tests that follow.
  qn::SetHandleDll(0);
}

TEST(MacroUtils, ParsesMacroTextsIntoItems) {
  InstalledServices fakes;
  TAttr* chain = nullptr;
  Text text("Motore <POT> kW <#SECTION> <$1>");
  ASSERT_EQ(Op(2, &text, &chain), 1);
  EXPECT_EQ(TagsOf(chain), (QStringList{"Motore ", "POT", " kW ", "#SECTION", " ", "$1"}));
  QList<int> kinds;
  for (const TAttr* node = chain; node; node = node->Next) kinds << node->Index;
  // Plain text has kind 0, a variable 1, a name starting with # 2 and one starting with $ 3. The
  // angle brackets are dropped, but blanks between items are kept as items of their own.
  EXPECT_EQ(kinds, (QList<int>{0, 1, 0, 2, 0, 3}));
  qn::TextListFree(chain);
  // An item of 300 characters is cut to the 255 a Tag holds.
  const QString longText = "<" + QString(300, u'v') + ">";
  // Text holds no more than 256 units, so this input gets its own buffer: 302 units for the item
  // with its brackets, and one more for the terminator.
  std::vector<qn_attr_char> longUnits(longText.utf16(), longText.utf16() + longText.size() + 1);
  ASSERT_EQ(MacroUtils(0, 0, nullptr, 2, longUnits.data(), &chain), 1);
  EXPECT_EQ(AttrTag(*chain), QString(255, u'v'));
  qn::TextListFree(chain);
  Text broken("Motore <POT");
  // An opening bracket without its closing one fails the whole text: the part before it is not
  // returned either.
  EXPECT_EQ(Op(2, &broken, &chain), 0);
  EXPECT_EQ(chain, nullptr);
  EXPECT_EQ(Op(2, nullptr, &chain), 0);
  // Without the parser installed the operation is missing.
  qn::macros::SetMacroServices(nullptr);
  // The same text was parsed at the start of the test, so the 0 comes from the missing parser and
  // not from the input.
  EXPECT_EQ(Op(2, &text, &chain), 0);
  EXPECT_EQ(chain, nullptr);
}

TEST(MacroUtils, OrdersTheDrawingsVariablesAsTheMacroDoes) {
  InstalledServices fakes;
  fakes.services.macros = {SampleMacro()};
  TAttr* chain = Tags({"VAR", "#COUNT2", "ZETA", "#PROFILE", "NUM2", "#COUNT", "NUM1", "ALFA", "VAR"});
  // The ID names no macro: it is found by its name.
  Text text(QStringLiteral("M-UNKNOWN\u00A6Motore"));
  // U+00A6 separates the macro's ID from its name.
  ASSERT_EQ(Op(3, &text, &chain), 1);
  // Special names come first, then the macro's numbered variables by number, then the rest by
  // name. VAR belongs to the macro but has number 0, so it is sorted between ALFA and ZETA; its
  // two nodes are both kept.
  EXPECT_EQ(TagsOf(chain),
            (QStringList{"#PROFILE", "#COUNT", "#COUNT2", "NUM1", "NUM2", "ALFA", "VAR", "VAR", "ZETA"}));
  EXPECT_EQ(AttrPrompt(*Node(chain, "#PROFILE")), "Configurazione");
  EXPECT_EQ(Node(chain, "#PROFILE")->Visible, 2);
  EXPECT_EQ(Node(chain, "#PROFILE")->Index, -1);
  EXPECT_EQ(AttrPrompt(*Node(chain, "#COUNT")), "Contatore");
  EXPECT_EQ(AttrPrompt(*Node(chain, "#COUNT2")), "Contatore 2");
  EXPECT_EQ(Node(chain, "#COUNT2")->Index, -1);
  EXPECT_EQ(AttrPrompt(*Node(chain, "NUM1")), "Primo");
  // The Index is -1 for the special names checked here, 1 for NUM1, which has a value for a
  // profile, and 0 for NUM2 and for the unknown ZETA.
  EXPECT_EQ(Node(chain, "NUM1")->Index, 1);
  EXPECT_EQ(Node(chain, "NUM2")->Index, 0);
  EXPECT_EQ(AttrPrompt(*Node(chain, "ZETA")), "");
  EXPECT_EQ(Node(chain, "ZETA")->Index, 0);
  qn::TextListFree(chain);

  // A chain of 10,000 drawing variables is relinked whole, in order.
  QStringList many;
  // Built from V09999 down to V00000, so the chain arrives fully reversed. Padding to five digits
  // makes order by name the same as order by number.
  for (int i = 9999; i >= 0; --i) many << QStringLiteral("V%1").arg(i, 5, 10, QLatin1Char('0'));
  chain = Tags(many);
  ASSERT_EQ(Op(3, &text, &chain), 1);
  EXPECT_EQ(qn::TextListCount(chain), 10000);
  EXPECT_EQ(AttrTag(*chain), "V00000");
  qn::TextListFree(chain);
}

TEST(MacroUtils, ListsProfilesAndTheVariablesOfAProfile) {
  InstalledServices fakes;
  fakes.services.macros = {SampleMacro()};
  TAttr* chain = nullptr;
  Text id("M1");
  ASSERT_EQ(Op(10, &id, &chain), 1);
  EXPECT_EQ(TagsOf(chain), (QStringList{"P1", "P2"}));
  EXPECT_EQ(AttrValue(*chain), "Profilo uno");
  // Visible marks the default profile here: 1 for P1 and 0 for P2.
  EXPECT_EQ(chain->Visible, 1);
  EXPECT_EQ(chain->Next->Visible, 0);
  qn::TextListFree(chain);
  Text profile(QStringLiteral("M1\u00A6P2"));
  ASSERT_EQ(Op(11, &profile, &chain), 1);
  // Only variables with a value for the asked profile are listed, and in the sample that is NUM1
  // alone. The node carries the profile's value, not the variable's default "def".
  EXPECT_EQ(TagsOf(chain), QStringList{"NUM1"});
  EXPECT_EQ(AttrValue(*chain), "valore P2");
  qn::TextListFree(chain);
  Text noProfile(QStringLiteral("M1\u00A6P9"));
  EXPECT_EQ(Op(11, &noProfile, &chain), 0);
  Text unknown("M9");
  EXPECT_EQ(Op(10, &unknown, &chain), 0);
  EXPECT_EQ(chain, nullptr);
}

TEST(MacroUtils, WritesAnInsertionInstructionWithoutSendingIt) {
  InstalledServices fakes;
  MacroSpec bare = SampleMacro();
  bare.id = "BARE";
  bare.variants.clear();
  fakes.services.macros = {SampleMacro(), bare};
  // The first four nodes go by position and have no tag: the macro's ID, a node left empty here,
  // then x and y. The nodes after them are variables, with the tag as the name.
  TAttr* request = Chain({{"", "M1"}, {"", ""}, {"", "10.5"}, {"", "20"}, {"POT", "5,5"}, {"NUM1", "x"}});
  ASSERT_EQ(Op(14, nullptr, &request), 1);
  ASSERT_EQ(fakes.services.instructions.size(), 1u);
  // A reference into the list of instructions: do not read it after the next operation 14, which
  // adds an entry and may move the others.
  const Instruction& first = fakes.services.instructions[0];
  EXPECT_EQ(first.operation, 17);
  EXPECT_FALSE(first.send);
  // The macro library folder of the start-up's path table.
  ASSERT_FALSE(qn::Paths().LibMacroDir.isEmpty());
  EXPECT_EQ(first.fileName, qn::Paths().LibMacroDir + "/Variante1.dwg");
  EXPECT_TRUE(first.absolute);
  EXPECT_DOUBLE_EQ(first.x, 10.5);
  EXPECT_DOUBLE_EQ(first.y, 20);
  // The variables' values pass through as text, so "5,5" keeps its comma, while the coordinates
  // were read as numbers.
  EXPECT_EQ(first.variables, (std::map<QString, QString>{{"POT", "5,5"}, {"NUM1", "x"}}));
  qn::TextListFree(request);

  // A macro without variants, and a position given by half.
  request = Chain({{"", "BARE"}, {"", ""}, {"", "10"}, {"", ""}});
  // Both gaps are tolerated: without a variant the file name is empty, and with x but no y the
  // position is not absolute. The instruction is still written and the answer is 1.
  ASSERT_EQ(Op(14, nullptr, &request), 1);
  EXPECT_EQ(fakes.services.instructions[1].fileName, "");
  EXPECT_FALSE(fakes.services.instructions[1].absolute);
  qn::TextListFree(request);

  request = Chain({{"", "M9"}});
  EXPECT_EQ(Op(14, nullptr, &request), 0);
  qn::TextListFree(request);
  // TextListFree has set the pointer to null, so this is the call without any request. Neither
  // this one nor the unknown macro M9 adds an instruction.
  EXPECT_EQ(Op(14, nullptr, &request), 0);
  EXPECT_EQ(fakes.services.instructions.size(), 2u);
}

TEST(MacroUtils, KeepsTheModelessFormsAndClosesThemWithTheLoad) {
  InstalledServices fakes;
  TAttr* chain = nullptr;
  EXPECT_EQ(Op(5, nullptr, &chain), 0);  // no library open
  EXPECT_EQ(Op(6, nullptr, &chain), 0);
  EXPECT_EQ(Op(9, nullptr, &chain), 0);
  EXPECT_EQ(MacroUtils(0, 0x77, nullptr, 1, nullptr, &chain), 1);
  // The second call finds the form open and does not create another: it passes on the new CAD
  // handle and shows the form again. The handles appear in decimal, 0x77 as 119 and 0x78 as 120.
  EXPECT_EQ(MacroUtils(0, 0x78, nullptr, 1, nullptr, &chain), 1);
  auto library = fakes.services.libraryForm;
  EXPECT_EQ(library->calls, (QStringList{"InitModeless 119", "Show", "SetCad 120", "Show"}));

  // The edited macro ID comes back in the text; a text that is no number is operation -1.
  Text text("due");
  EXPECT_EQ(Op(5, &text, &chain), 1);
  EXPECT_EQ(library->calls.last(), "EditMacroDim -1");
  EXPECT_EQ(text.str(), "M-EDITED");
  // Longer than the text buffer, for the call on the second library further down.
  fakes.services.editedMacroId = QString(300, u'x');
  // The user closes the library: its slot empties, a new one is made next time.
  fakes.services.UserClosesLibrary();
  EXPECT_EQ(Op(5, &text, &chain), 0);

  chain = Tags({"D1", "D2"});
  // The generator is told the number of nodes in the chain, here 2. The chain stays with the
  // caller, who frees it below.
  EXPECT_EQ(Op(4, nullptr, &chain), 1);
  EXPECT_EQ(Op(6, nullptr, &chain), 1);
  Text debug("riga");
  EXPECT_EQ(Op(9, &debug, &chain), 1);
  auto generator = fakes.services.generatorForm;
  EXPECT_EQ(generator->calls, (QStringList{"Init 2", "Show", "LoadMacroFromDwg 2", "Debug riga"}));
  qn::TextListFree(chain);
  EXPECT_EQ(MacroUtils(0, 0x77, nullptr, 1, nullptr, &chain), 1);
  library = fakes.services.libraryForm;
  Text big("1");
  EXPECT_EQ(Op(5, &big, &chain), 1);
  EXPECT_EQ(big.str(), QString(256, u'x'));  // cut to the buffer
  // The cut leaves room for the terminator: units 0 to 255 hold the text and unit 256 is zero.
  EXPECT_EQ(big.units[256], 0);

  CloseDll();
  // Read through the handles taken earlier, since the module has let go of both forms by now.
  EXPECT_TRUE(library->destroyed);
  EXPECT_TRUE(generator->destroyed);
  EXPECT_EQ(Op(6, nullptr, &chain), 0);
  CloseDll();
}

TEST(MacroUtils, AsksOnceWhetherWiresOfAParametricMacroMayBeCut) {
  const QString key = qn::partkit::MacroLibrarySettingsKey();
  // For operation 12 the chain argument carries a number instead of a pointer. It starts at 5, a
  // value the operation does not write in this test, so an untouched slot can be told from one set
  // to 0 or 1.
  TAttr* slot = reinterpret_cast<TAttr*>(intptr_t(5));
  // Asked: the task dialog with its texts, answered Yes.
  qn::OnNextModal([](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->informativeText().startsWith(
        "Il comando richiede il taglio di fili appartenenti ad un macroblocco parametrico. I fili soggetti a "
        "modifica potrebbero non essere più parte del macroblocco.\nConsentire la modifica?"));
    EXPECT_EQ(box->checkBox()->text(), "Non ripetere la richiesta");
    EXPECT_EQ(box->findChild<QLabel*>("footer")->text(),
              "Opzione presente in Impostazioni avanzate di Libreria macroblocchi parametrici");
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_EQ(Op(12, nullptr, &slot), 1);
  EXPECT_EQ(reinterpret_cast<intptr_t>(slot), 1);
  // Here and below the default passed for reading is the opposite of the value expected, so a
  // setting that was never written fails the check.
  EXPECT_TRUE(qn::RegReadBool(key, "MacroChange", false));

  // The box ticked and No: refused, and from then on refused without asking.
  qn::OnNextModal([](QWidget* dialog) {
    auto* box = qobject_cast<QMessageBox*>(dialog);
    box->checkBox()->setChecked(true);
    box->button(QMessageBox::No)->click();
  });
  // The question comes again although Yes was stored, because the box was not ticked then.
  // MacroChange keeps the answer, and MacroChangeUser becomes false once the user no longer wants
  // to be asked.
  EXPECT_EQ(Op(12, nullptr, &slot), 0);
  EXPECT_FALSE(qn::RegReadBool(key, "MacroChange", true));
  EXPECT_FALSE(qn::RegReadBool(key, "MacroChangeUser", true));
  slot = reinterpret_cast<TAttr*>(intptr_t(5));
  EXPECT_EQ(Op(12, nullptr, &slot), 0);
  EXPECT_EQ(reinterpret_cast<intptr_t>(slot), 5);

  // Allowed for good: 1 at once, and the slot says nobody was asked.
  qn::RegWriteBool(key, "MacroChange", true);
  // MacroChangeUser is still false from the ticked box, so the stored answer decides without a
  // dialog.
  EXPECT_EQ(Op(12, nullptr, &slot), 1);
  EXPECT_EQ(reinterpret_cast<intptr_t>(slot), 0);
}

TEST(MacroUtils, WireSectionsAndTheProfileDataOfAnExternalSource) {
  TAttr* chain = nullptr;
  Text jumper(" JUMPER ");
  // The section name is trimmed before it is looked up, so " JUMPER " with its blanks is
  // recognised.
  ASSERT_EQ(Op(13, &jumper, &chain), 1);
  EXPECT_EQ(AttrValue(*chain), "[PONTICELLO]");
  qn::TextListFree(chain);

  const QString ini = qntest::freshDir("source") + "/Dalvoro.ini";
  qntest::writeFile(ini, "[MacroSourceIndex_1]\r\nPLC=S7\r\nVuota=\r\nRack=2\r\n[MacroSourceIndex_2]\r\nAltro=1\r\n");
  qn::TPathTable paths = qn::Paths();
  paths.MainIniFile = ini;
  qn::SetPaths(paths);
  Text one("1");
  // The text is the number at the end of the section name, so "1" reads [MacroSourceIndex_1] and
  // nothing from section 2. Vuota has no value and is left out, which makes Rack the second node.
  ASSERT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 15, one.units, &chain), 1);
  EXPECT_EQ(TagsOf(chain), (QStringList{"PLC", "Rack"}));
  EXPECT_EQ(AttrValue(*chain->Next), "2");
  qn::TextListFree(chain);
  Text three("3");
  // There is no section with number 3: the answer is 0 and the chain stays null.
  EXPECT_EQ(qn::partkit::RunMacroOperation(0, nullptr, 15, three.units, &chain), 0);
  EXPECT_EQ(chain, nullptr);
}

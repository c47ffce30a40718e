// The draw exports turn the caller's requests into a build that the CAD runs through
// MacroUtils operation 7, against stand-ins of the macro machinery.
#include "common/trees/text_list.h"
#include "macro_doubles.h"
#include "partkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace doubles;

namespace {

// Requests as a caller chains them; the variables stay the caller's.
struct Requests {
  std::vector<std::unique_ptr<TMacroDrawRequestRec>> items;
  std::vector<TAttr*> variables;
  ~Requests() {
    for (TAttr*& chain : variables) qn::TextListFree(chain);
  }
  TMacroDrawRequestRec* Add(const QString& macroId, const QString& stepId = {},
                            const std::vector<std::pair<QString, QString>>& vars = {}) {
    auto request = std::make_unique<TMacroDrawRequestRec>();
    std::memset(request.get(), 0, sizeof(TMacroDrawRequestRec));
    std::memcpy(request->MacroID, macroId.utf16(), size_t(macroId.size()) * 2);
    std::memcpy(request->StepMacroID, stepId.utf16(), size_t(stepId.size()) * 2);
    request->HasPosition = 1;
    request->X = 10.25 * double(items.size() + 1);
    request->Y = 5;
    TAttr* chain = nullptr;
    for (auto it = vars.rbegin(); it != vars.rend(); ++it) qn::TextListAdd(chain, it->first, QString(), it->second);
    variables.push_back(chain);
    request->Variables = chain;
    if (!items.empty()) items.back()->Next = request.get();
    items.push_back(std::move(request));
    return items.back().get();
  }
  TMacroDrawRequestRec* head() { return items.empty() ? nullptr : items.front().get(); }
};

QString StepId(const TMacroDrawRequestRec* request) { return QString::fromUtf16(request->StepMacroID); }

MacroSpec Macro(const QString& id, const QString& prefix, int numRef = 0) {
  MacroSpec m;
  m.id = id;
  m.name = id;
  m.prefix = prefix;
  m.numRef = numRef;
  m.variables = {Data("POT"), Data("ACC1.AUX_DEVICE")};
  return m;
}

// Nodes 1-4 of the sheet area, after a flag node.
TAttr* SheetArea() {
  TAttr* chain = nullptr;
  for (const char* value : {"297", "420.5", "1", "0.5", "1"}) qn::TextListAdd(chain, "", "", value);
  return chain;
}

int32_t ContinueBuild() {
  TAttr* chain = nullptr;
  return MacroUtils(0, 0, nullptr, 7, nullptr, &chain);
}

}  // namespace

TEST(DrawMacros, RequestsBecomeGroupedStepsAndMissingMacrosAreSkipped) {
  InstalledServices fakes;
  fakes.services.macros = {Macro("M1", "MOT"), Macro("M2", "")};
  Requests requests;
  TMacroDrawRequestRec* first = requests.Add("M1", {}, {{"POT", "5,5"}});
  TMacroDrawRequestRec* missing = requests.Add("MISSING");
  TMacroDrawRequestRec* own = requests.Add("M2", "OWN-ID");
  TMacroDrawRequestRec* again = requests.Add("M1");
  TAttr* area = SheetArea();
  ASSERT_EQ(QnDrawMacroForPLC(0x10, area, requests.head(), 0), 1);
  qn::TextListFree(area);

  ASSERT_EQ(fakes.services.builds.size(), 1u);
  const BuildRecord& build = *fakes.services.builds[0];
  EXPECT_EQ(build.operation, 21);
  EXPECT_FALSE(build.sendCommand);
  EXPECT_TRUE(build.autoSheet);
  EXPECT_DOUBLE_EQ(build.dims[0], 0.5);
  EXPECT_DOUBLE_EQ(build.dims[1], 1);
  EXPECT_DOUBLE_EQ(build.dims[2], 420.5);
  EXPECT_DOUBLE_EQ(build.dims[3], 297);
  EXPECT_EQ(build.sources, std::vector<int>{0});
  // Generated IDs are written back; a step ID given stays; the two "MOT" steps stay
  // together before the group without prefix.
  EXPECT_EQ(StepId(first), "GEN-1");
  EXPECT_EQ(StepId(missing), "");
  EXPECT_EQ(StepId(own), "OWN-ID");
  EXPECT_EQ(StepId(again), "GEN-3");
  ASSERT_EQ(build.steps.size(), 3u);
  EXPECT_EQ(build.steps[0].macroId, "GEN-1");
  EXPECT_EQ(build.steps[1].macroId, "GEN-3");
  EXPECT_EQ(build.steps[2].macroId, "OWN-ID");
  EXPECT_EQ(build.steps[0].index, 0);
  EXPECT_EQ(build.steps[2].index, 1);
  // Every variable of the macro cleared first, then the request's set; the point kept.
  EXPECT_EQ(build.steps[0].vars, (std::map<QString, QString>{{"POT", "5,5"}, {"ACC1.AUX_DEVICE", ""}}));
  EXPECT_TRUE(build.steps[0].hasPosition);
  EXPECT_FLOAT_EQ(build.steps[0].x, 10.25f);

  // The update operation; a build still running is ended by the next one.
  ASSERT_EQ(QnDrawMacroForPLC(0x10, nullptr, requests.head(), 1), 1);
  EXPECT_TRUE(fakes.services.builds[0]->destroyed);
  EXPECT_EQ(fakes.services.builds[1]->operation, 10);
  // No requests, or no machinery: nothing is built.
  EXPECT_EQ(QnDrawMacroForPLC(0x10, nullptr, nullptr, 0), 0);
  EXPECT_EQ(fakes.services.builds.size(), 2u);
  CloseDll();
  qn::macros::SetMacroServices(nullptr);
  EXPECT_EQ(QnDrawMacroForPLC(0x10, nullptr, requests.head(), 0), 0);
}

TEST(DrawMacros, AuxiliaryDevicesAreNumberedThroughTheCallersCounter) {
  InstalledServices fakes;
  fakes.services.macros = {Macro("AUX", "K", 2)};
  Requests requests;
  requests.Add("AUX", {},
               {{"ACC1.AUX_IDERIF", "R1"}, {"ACC1.MAIN_IDERIF", "R2"}, {"ACC1.MAIN_DEVICE", "K9"},
                {"ACC2.AUX_IDERIF", ""}, {"ACC2.MAIN_IDERIF", "R3"}});
  int32_t counter = 5;
  ASSERT_EQ(QnDrawMacroForAuxiliaries(0x10, nullptr, requests.head(), 0, &counter), 1);
  const BuildRecord& build = *fakes.services.builds[0];
  EXPECT_EQ(build.operation, 16);
  EXPECT_EQ(build.sources, (std::vector<int>{1, 2}));
  const auto& vars = build.steps.at(0).vars;
  EXPECT_EQ(vars.at("ACC1.AUX_DEVICE"), "KAUX#6");
  EXPECT_EQ(vars.at("ACC1.MAIN_DEVICE"), "K9");
  EXPECT_EQ(vars.count("ACC2.AUX_DEVICE"), 0u);
  EXPECT_EQ(vars.at("ACC2.MAIN_DEVICE"), "KAUX#7");
  // The first instruction handed the counter (7) to the source and took back 17; the CAD
  // continues the build and the counter follows it until the build is over.
  EXPECT_EQ(counter, 17);
  EXPECT_EQ(ContinueBuild(), 1);
  EXPECT_EQ(counter, 27);
  EXPECT_EQ(ContinueBuild(), 1);  // the last step: the build finalizes
  EXPECT_TRUE(build.finalized);
  EXPECT_TRUE(build.destroyed);
  EXPECT_EQ(ContinueBuild(), 0);
  EXPECT_EQ(counter, 27);
}

TEST(DrawMacros, CloseDllEndsARunningBuildBeforeTheCounterGoes) {
  InstalledServices fakes;
  fakes.services.macros = {Macro("AUX", "K", 1)};
  fakes.services.buildCalls = 5;
  Requests requests;
  requests.Add("AUX", {}, {{"ACC1.AUX_IDERIF", "R1"}});
  auto counter = std::make_unique<int32_t>(0);
  ASSERT_EQ(QnDrawMacroForAuxiliaries(0x10, nullptr, requests.head(), 1, counter.get()), 1);
  EXPECT_EQ(fakes.services.builds[0]->operation, 10);
  EXPECT_EQ(ContinueBuild(), 1);
  CloseDll();
  EXPECT_TRUE(fakes.services.builds[0]->destroyed);
  counter.reset();  // the sanitizer reports any later write
  EXPECT_EQ(ContinueBuild(), 0);
  // Without a counter the devices are numbered from 0 and nothing is kept.
  ASSERT_EQ(QnDrawMacroForAuxiliaries(0x10, nullptr, requests.head(), 0, nullptr), 1);
  EXPECT_EQ(fakes.services.builds[1]->steps.at(0).vars.at("ACC1.AUX_DEVICE"), "KAUX#1");
  EXPECT_EQ(ContinueBuild(), 1);
  CloseDll();
}

// What the engine builds when it is loaded, in this order (and frees at unload in the
// reverse one): the editor-callback registrations, the shared blocks "QNSelvanto" and
// "QNTesrin", the application object and the connector manager, whose bindings load the
// connector library. They are defined in one file so that the order holds.
#include "engine/env/connector_manager.h"
#include "engine/env/shared_blocks.h"
#include "engine/singleline/ground_net.h"
#include "engine/util/editor_callbacks.h"
#include "engine/view/application.h"
#include "platform/win/shared_block.h"

namespace engine {
namespace {

constexpr size_t kSharedBlockBytes = 1024;  // one UTF-16 text of at most 511 characters

// A block that cannot be had safely is simply absent.
struct TNamedBlock {
  explicit TNamedBlock(const char* name) { block.Open(QString::fromLatin1(name), kSharedBlockBytes); }
  win::TSharedBlock block;
};

TEditorCallbackRegistration g_engineCallbacks({{88, ReloadSuitePathsCallback},
                                               {48, UnitFactorCallback},
                                               {44, UpeFileCallback},
                                               {47, UpeFileCallback},
                                               {94, SetUpeFileCallback},
                                               {74, DrawingScaleCallback},
                                               {96, DrawingFileCallback}});
TEditorCallbackRegistration g_earthNetworkCallbacks({{93, EnumerateGroundNetCallback}, {95, PickGroundNetObjectCallback}});
TNamedBlock g_selvanto("QNSelvanto");
TNamedBlock g_tesrin("QNTesrin");
CDrawcoreExApp g_app;
TQnManagerFake g_connectorManager;

}  // namespace

CDrawcoreExApp& TheApp() { return g_app; }
TQnManagerFake& TheConnectorManager() { return g_connectorManager; }

win::TSharedBlock& SelvantoBlock() { return g_selvanto.block; }

}  // namespace engine

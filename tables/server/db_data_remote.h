// The engine-server back end (tables named "<server>file"), reached through the engine's
// client/server build. Its table operations are not built yet: the names are recognised
// and the open fails with the connection code.
#pragma once

namespace tables {
class TDbDataClass;
}

namespace tables::remote {

// The class as the manager registers it (second, after the local engine).
const TDbDataClass* DbDataClass();

}  // namespace tables::remote

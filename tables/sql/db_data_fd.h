// The SQL back end (tables named "<FD|server|database>table"). Its table operations are
// not built yet: the names are recognised and the open fails with the connection code.
#pragma once

namespace tables {
class TDbDataClass;
}

namespace tables::sql {

// The class as the manager registers it (third, after the two engine back ends).
const TDbDataClass* DbDataClass();

}  // namespace tables::sql

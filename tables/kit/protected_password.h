// Server passwords as the registry keeps them: protected for the current user.
#pragma once

#include <QString>

namespace tables {

// The clear password of a stored value. A value an older installation wrote in the clear
// is returned unchanged.
QString UnprotectPassword(const QString& stored);

}  // namespace tables

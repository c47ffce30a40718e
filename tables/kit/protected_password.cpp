// Reading protected server passwords.
#include "tables/kit/protected_password.h"

namespace tables {

QString UnprotectPassword(const QString& stored) {
  // The protected form is written by the server list of the common runtime; until its
  // protection routine is shared here, a stored value is the clear text an older
  // installation left (the table library itself never writes a password).
  return stored;
}

}  // namespace tables

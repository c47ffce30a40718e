// The SQL back end's programming errors and the box that shows database errors.
#include "tables/sql/fd_errors.h"

#include "platform/win/message_presenter.h"

namespace tables::sql {

void RaiseNotImplemented(const QString& operationName) {
  throw EDbDataFDNotImplemented(QStringLiteral("TDbDataFD Not Implemented: [%1]").arg(operationName));
}

void ShowFDException(const std::exception& error) {
  const auto* own = dynamic_cast<const qn::EQnError*>(&error);
  win::MessageBox(0, own ? own->message() : QString::fromLocal8Bit(error.what()), QString(),
                  win::MB_ICONERROR | win::MB_OK);
}

}  // namespace tables::sql

// The exceptions of the SQL back end for programming errors, with their fixed texts.
#pragma once

#include <QString>

#include <exception>

#include "common/qn_error.h"

namespace tables::sql {

// An expression, tag or order could not be translated.
class EDbDataFDParseError : public qn::EQnError {
 public:
  using qn::EQnError::EQnError;
};

// An operation that the SQL back end does not offer.
class EDbDataFDNotImplemented : public qn::EQnError {
 public:
  using qn::EQnError::EQnError;
};

// A write for another record than the current one.
class EDbDataFDWriteError : public qn::EQnError {
 public:
  using qn::EQnError::EQnError;
};

// Raises EDbDataFDNotImplemented: "TDbDataFD Not Implemented: [<operation>]".
[[noreturn]] void RaiseNotImplemented(const QString& operationName);

// Shows an error of the database layer to the user (the standard exception box).
void ShowFDException(const std::exception& error);

}  // namespace tables::sql

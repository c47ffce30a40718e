// The runtime's exceptions: raised inside a module, turned into integer results at every
// export, never let through one.
#pragma once

#include <QString>
#include <stdexcept>

namespace qn {

// An error with the system's own message text (Italian where the system shows it).
class EQnError : public std::runtime_error {
 public:
  explicit EQnError(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString& message() const noexcept { return message_; }

 private:
  QString message_;  // the text as shown to the user
};

}  // namespace qn

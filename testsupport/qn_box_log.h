// The message boxes a module shows while a BoxLog lives: without a display each box is
// answered with its default button and logged; the log lines ("[caption] text -> answer")
// are kept here, whichever module of the process showed them.
#pragma once

#include <QStringList>

namespace qntest {

class BoxLog {
 public:
  BoxLog();
  ~BoxLog();
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;
  QStringList boxes;
};

}  // namespace qntest

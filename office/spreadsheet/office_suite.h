// The office suite on this platform: a LibreOffice reached through its UNO bridge and
// offered to the Calc back end as the automation server "com.sun.star.ServiceManager".
#pragma once

#include <QString>

namespace qn {

inline constexpr char OFFICE_SUITE_KEY[] = "Software\\Norvane\\R12.2\\Office";
inline constexpr char OFFICE_SUITE_PROGRAM_VALUE[] = "SOfficePath";

struct TOfficeSuitePlace {
  QString program;     // soffice itself
  QString pipeName;    // the pipe the suite accepts on
  QString profileDir;  // the profile of a suite this program starts
};

// The user's place: soffice from the setting, else from PATH (empty when neither has it);
// the pipe named after the user; the profile in the user's own folder.
TOfficeSuitePlace DefaultOfficeSuitePlace();

// Registers the suite's server when `place.program` exists: its `running` connects to the
// instance accepting on the pipe, its `create` starts `soffice --headless` accepting there
// and waits for it at most `startTimeoutMs`. False (nothing registered) without soffice.
bool RegisterOfficeSuite(const TOfficeSuitePlace& place, int startTimeoutMs = 60000);

}  // namespace qn

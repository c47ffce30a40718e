// The printers known to the print system (CUPS), listed the way Windows' EnumPrinters does:
// into a buffer of a given size, failing when the list does not fit.
#pragma once

#include <QStringList>

#include <cstddef>

namespace win {

// Fills `names` with the printer queues. False when the print system cannot be asked, or
// when the list as Windows lays it out (a 24-byte record per printer plus its name in
// UTF-16 with terminator) needs more than `bufferBytes`.
bool EnumPrinters(QStringList* names, size_t bufferBytes);

// Makes the queue the user's default printer ("lpoptions -d"); false when the print system
// cannot be asked or refuses.
bool SetDefaultPrinterA(const QString& name);

}  // namespace win

// The comparison of the extraction files of two versions of a drawing: a third extraction
// file of what was added, what was removed and by how much each quantity changed.
#pragma once

#include <QString>
#include <QStringList>

namespace qn::partkit {

// The lines of a text file in the suite's default text encoding (the ANSI code page unless
// the file starts with a byte-order mark); false when the file cannot be read.
bool ReadExcLines(const QString& fileName, QStringList& lines);

// The differences from `older` to `newer` written to `output`: a version 2.0 file whose
// lines are the added items unchanged, the changed ones with the quantity's difference and
// the removed ones with the quantity negated. 1 when written; 0 when an input cannot be
// read or the output cannot be written, and then the output is left as it was.
int ExcCompare(const QString& older, const QString& newer, const QString& output);

}  // namespace qn::partkit

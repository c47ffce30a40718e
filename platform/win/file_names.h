// File names as the suite stores them (Windows paths, case-insensitive) mapped to this
// file system (native "/" paths, case-sensitive).
#pragma once

#include <QString>

namespace win {

// A stored path made native: "\\" and "/" both separate folders, a drive letter ("C:") is
// dropped, repeated separators fold into one. "C:\\Dati\\Progetto\\d_020.dbf" becomes
// "/Dati/Progetto/d_020.dbf"; a relative path stays relative.
QString nativePath(const QString& storedPath);

// The file or folder as it exists on disk: the exact name when it exists, else the first
// entry of its folder whose name equals it ignoring case (each folder of the path is
// matched the same way). Returns the native path unchanged when nothing matches, so a
// caller that creates the file creates it under the name it asked for.
QString resolveExistingPath(const QString& storedPath);

}  // namespace win

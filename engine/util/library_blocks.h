// Symbol-library blocks: one drawing file per block in the library folders, searched in a
// fixed order.
#pragma once

#include <QString>

namespace engine {

// The first existing file of the block in LIBRARY/LIB0, LIB6 and LIB7 of the common folder,
// then LIB and LIB1 to LIB5 of the library folder; empty when none exists or when the name
// could reach outside those folders (a separator or "..").
QString FindLibraryBlockPath(const QString& blockName);
// FindLibraryBlockFile, and when that gives 1, text 227 on the current drawing's command line.
int FindLibraryBlockFileOrReport(const QString& blockName, QString& path);
// 0 with the block's own name when the drawing defines it; else 0 with the library file, its
// folder ("LIB0\\", ..., "LIB5\\") becoming the symbol record's PERCORSO; 1 with an empty path
// when the library lacks it.
int FindLibraryBlockFile(const QString& blockName, QString& path);

}  // namespace engine

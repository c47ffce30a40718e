// What the title-block tests share: a fresh installation's folders in the path table and the
// file bytes a reader outside the suite sees.
#pragma once

#include <QString>

namespace tbtest {

// DefDir, LibMainDir, LocalCommonDir and MainIniFile in a fresh folder named `name`.
void UseFreshFolders(const QString& name);
// What `file --brief` says of the file.
QString FileKind(const QString& path);

}  // namespace tbtest

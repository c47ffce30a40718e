// The interface-text list: with an interface language other than Italian, the module keeps
// the Italian interface texts and their translations ("text=translation", a text still to
// translate has a single blank as its value) from Sheetdesk122.DAT in the shared common
// files folder. Whoever adds to it marks it changed; the file is then written back, in the
// encoding it was read with, when the module ends.
#pragma once

#include <QString>
#include <QStringList>

namespace qn {

// SharedCommonFilesDir()/Sheetdesk122.DAT.
QString InterfaceTextsFileName();

// Module start (once the module's language is known): the list from the file, when the
// interface is not Italian and the file exists; otherwise there is no list.
void LoadInterfaceTexts();
// Module end: a changed list is written back (a failure to write is ignored); the list goes.
void SaveInterfaceTexts();

// The list, nullptr when there is none.
QStringList* InterfaceTexts();
void MarkInterfaceTextsChanged();

}  // namespace qn

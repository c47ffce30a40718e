// The filter texts of the drawing-data searches, the entity lookup through the connector
// library, and the label texts of the symbol editor. (The guarded table opens are the
// project tables' OpenTableChecked and OpenTableByName, tables/project/db_open.h.)
#pragma once

#include "linkbase.h"

#include <QString>
#include <QStringList>

namespace qn::partkit {

// With a condition: the filter gets ".AND." when not empty, then the condition, and the
// result becomes the filter. An empty condition changes nothing.
void AppendFilterAnd(QString& result, QString& filter, const QString& condition);
int CountChar(const QString& text, QChar character);
// When the character occurs: its first occurrence and the text's last character become the
// replacement.
void ReplaceOuterChar(QString& text, QChar character, QChar replacement);
// A value quoted with one kind of quote that holds more of the same kind is quoted with the
// other kind; both kinds three times or more against at least one of the other give
// "Il filtro non deve contenere contemporaneamente apici e doppi apici." and an empty text.
QString FixFilterQuotes(const QString& text);

// The connector's entity of the handle, through DbcGetEntity of Linkbase122; nullptr when
// the library, the function or the entity is missing, and for an erased entity unless
// `includeErased`.
REntData* CallDbcGetEntity(void* connector, const QString& handle, bool includeErased);

// The document labels' list as the label manager loaded it: name=value lines, and whether
// it changed since it was saved.
struct TLabelList {
  QStringList Lines;
  bool Changed = false;
};
// nullptr until labels are loaded.
TLabelList* LabelList();
// Installs the loaded list (nullptr: none).
void SetLabelList(TLabelList* list);
// The label of a key: empty for an empty key; the key itself without list or without a
// non-empty label, and with `addMissing` a key not yet named in the list is added once with
// the value " " and the list marked changed, so that missing labels are collected.
QString GetLabelText(const QString& key, bool addMissing);

}  // namespace qn::partkit

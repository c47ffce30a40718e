// Filter texts, the connector's entities and the label texts.
#include "components/common/table_routines.h"

#include "common/messages/app_message_box.h"
#include "common/messages/resource_text.h"
#include "common/modules/module_loader.h"

namespace qn::partkit {

void AppendFilterAnd(QString& result, QString& filter, const QString& condition) {
  if (condition.isEmpty()) return;
  if (!filter.isEmpty()) filter += QStringLiteral(".AND.");
  filter += condition;
  result = filter;
}

int CountChar(const QString& text, QChar character) { return int(text.count(character)); }

void ReplaceOuterChar(QString& text, QChar character, QChar replacement) {
  const qsizetype first = text.indexOf(character);
  if (first < 0) return;
  text[first] = replacement;
  text[text.size() - 1] = replacement;
}

QString FixFilterQuotes(const QString& text) {
  const QChar quote = u'"';
  const QChar apostrophe = u'\'';
  const int quotes = CountChar(text, quote);
  const int apostrophes = CountChar(text, apostrophe);
  if ((quotes >= 3 && apostrophes > 0) || (apostrophes >= 3 && quotes > 0)) {
    AppMessageBox(ResourceText(QStringLiteral("Il filtro non deve contenere contemporaneamente apici e doppi apici.")),
                  win::MB_OK | win::MB_ICONWARNING);
    return QString();
  }
  QString fixed = text;
  if (quotes > 2) ReplaceOuterChar(fixed, quote, apostrophe);
  if (CountChar(fixed, apostrophe) > 2) ReplaceOuterChar(fixed, apostrophe, quote);
  return fixed;
}

REntData* CallDbcGetEntity(void* connector, const QString& handle, bool includeErased) {
  using TDbcGetEntity = REntData* (*)(void*, const lb_char*);
  const auto getEntity = GetLibProc<TDbcGetEntity>(QStringLiteral("Linkbase122.dll"), "DbcGetEntity");
  if (!getEntity) return nullptr;
  REntData* entity = getEntity(connector, reinterpret_cast<const lb_char*>(handle.utf16()));
  if (entity && !includeErased && entity->Erased != 0) return nullptr;
  return entity;
}

namespace {
TLabelList* g_labels = nullptr;  // the label manager's list, not owned
}

TLabelList* LabelList() { return g_labels; }

void SetLabelList(TLabelList* list) { g_labels = list; }

QString GetLabelText(const QString& key, bool addMissing) {
  if (key.isEmpty()) return QString();
  if (!g_labels) return key;
  const QString prefix = key + u'=';
  for (const QString& line : std::as_const(g_labels->Lines)) {
    if (!line.startsWith(prefix)) continue;
    const QString value = line.mid(prefix.size());
    return value.isEmpty() ? key : value;
  }
  if (addMissing) {
    g_labels->Lines << prefix + u' ';
    g_labels->Changed = true;
  }
  return key;
}

}  // namespace qn::partkit

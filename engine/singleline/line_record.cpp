// Line records of the hand-off file.
#include "engine/singleline/line_record.h"

#include <algorithm>
#include <iterator>

namespace engine {
namespace {

// The leading integer of a field (blanks, sign, digits), cut to the 32-bit range; 0 without
// digits. The text comes from another program: a run of digits of any length stays in range.
int32_t FieldInteger(const QString& field) {
  qsizetype i = 0;
  while (i < field.size() && (field[i] == u' ' || field[i] == u'\t')) ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == u'-' || field[i] == u'+')) negative = field[i++] == u'-';
  int64_t value = 0;
  for (; i < field.size() && field[i] >= u'0' && field[i] <= u'9'; ++i) {
    value = value * 10 + (field[i].unicode() - u'0');
    if (value > int64_t(INT32_MAX) + 1) value = int64_t(INT32_MAX) + 1;
  }
  if (negative) return int32_t(-value);
  return int32_t(std::min<int64_t>(value, INT32_MAX));
}

}  // namespace

QStringList SplitLineRecordFields(const QString& text, int maxFields) {
  QStringList fields;
  qsizetype end = text.size();
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      end = i;
      break;
    }
  }
  qsizetype pos = 0;
  while (pos < end && fields.size() < maxFields) {
    QString field;
    if (text[pos] == u'"') {
      ++pos;
      while (pos < end) {
        if (text[pos] == u'"') {
          if (pos + 1 < end && text[pos + 1] == u'"') {
            field += u'"';
            pos += 2;
            continue;
          }
          ++pos;  // the closing quote
          break;
        }
        field += text[pos++];
      }
      // Anything between the closing quote and the next separator belongs to the field.
      while (pos < end && text[pos] != u';') field += text[pos++];
    } else {
      const qsizetype next = text.indexOf(u';', pos);
      const qsizetype stop = next < 0 || next > end ? end : next;
      field = text.mid(pos, stop - pos);
      pos = stop;
    }
    fields << field;
    if (pos < end && text[pos] == u';') ++pos;
  }
  return fields;
}

TLineRecord ParseLineRecord(const QString& text) {
  const QStringList fields = SplitLineRecordFields(text);
  TLineRecord r;
  int32_t* targets[] = {&r.LineRecord,       &r.LineIndex,           &r.LineCount,    &r.LineContinue, &r.LineRole,
                      &r.LineIncomingLeft, &r.LineParentRecord,    &r.LineReferenceRecord, &r.LineRepeated,
                      &r.LineBusbar};
  for (qsizetype n = 0; n < fields.size() && n < qsizetype(std::size(targets)); ++n) *targets[n] = FieldInteger(fields[n]);
  return r;
}

}  // namespace engine

// Shared small routines of the connector.
#include "connector/designations.h"

#include <cmath>

#include "common/cad/drag_ini.h"
#include "common/messages/resource_text.h"
#include "common/text/float_format.h"
#include "common/text/format_settings.h"
#include "common/text/text_routines.h"

namespace qn {

QString ComposeDesignation(const QString& device, const QString& location, const QString& function, bool slash) {
  QString result = function;
  if (!result.isEmpty() && !result.startsWith(u'=')) result.prepend(u'=');
  QString l = location;
  if (!l.isEmpty() && !l.startsWith(u'+')) l.prepend(u'+');
  result += l;
  QString d = device;
  if (!d.isEmpty() && (slash || !result.isEmpty())) {
    const QChar sep = slash ? u'/' : u'-';
    if (!d.startsWith(sep)) d.prepend(sep);
  }
  return result + d;
}

QString StripLeadingChar(const QString& text, QChar ch) {
  return !text.isEmpty() && text[0] == ch ? text.mid(1) : text;
}

QString ComposeRelativeDesignation(const QString& device, const QString& location, const QString& function,
                                   const QString& contextLocation, const QString& contextFunction, bool relative,
                                   bool slash) {
  QString l = location, f = function;
  if (relative) {
    if (StripLeadingChar(f, u'=') == StripLeadingChar(contextFunction, u'=')) {
      f.clear();
      if (StripLeadingChar(l, u'+') == StripLeadingChar(contextLocation, u'+')) l.clear();
    }
  } else {
    l.clear();
    f.clear();
  }
  return ComposeDesignation(device, l, f, slash);
}

QString ComposeDesignationEx(const QString& device, const QString& deviceUF, const QString& location,
                             const QString& function, bool relative, bool slash, const QString& contextLocation,
                             const QString& contextFunction) {
  return ComposeRelativeDesignation(relative ? deviceUF : device, location, function, contextLocation,
                                    contextFunction, relative, slash);
}

bool SplitDesignation(const QString& text, QString& device, QString& location, QString& function) {
  device.clear();
  location.clear();
  function.clear();
  const qsizetype pe = text.indexOf(u'='), pp = text.indexOf(u'+'), pm = text.indexOf(u'-');
  if (pm < 0 || (pe < 0 && pp < 0)) return false;
  if (pp >= 0 && pp > pm) return false;
  const qsizetype firstOther = pp >= 0 ? pp : pm;
  if (pe >= 0 && pe > firstOther) return false;
  if ((pe >= 0 ? pe : pp) != 0) return false;
  device = text.mid(pm + 1);
  if (pp >= 0) location = text.mid(pp + 1, pm - pp - 1);
  if (pe >= 0) function = text.mid(pe + 1, firstOther - pe - 1);
  return true;
}

double AwgToMm2(int gauge) { return 0.012668 * std::pow(92.0, (36.0 - gauge) / 19.5); }

double WireSectionMm2(const QString& text) {
  if (!text.contains(QStringLiteral("AWG"))) return StrToFloatFiltered(text);
  QString rest = text;
  rest.remove(rest.indexOf(QStringLiteral("AWG")), 3);
  rest = rest.trimmed();
  bool ok = false;
  const qsizetype zero = rest.indexOf(QStringLiteral("/0"));
  if (zero >= 0) {
    int n = rest.left(zero).trimmed().toInt(&ok);
    if (!ok) n = 1;
    return AwgToMm2(1 - n);
  }
  int gauge = rest.toInt(&ok);
  return AwgToMm2(ok ? gauge : 18);
}

QString FormatSectionMm2(const QString& text) {
  if (text.isEmpty()) return text;
  for (QChar c : text)
    if (!c.isDigit() && c != u' ' && c != u',' && c != u'.') return text;
  const TFormatSettings& fs = FormatSettings();
  return FormatFloat(QStringLiteral("0.## mm\u00B2"), WireSectionMm2(text), fs.DecimalSeparator, fs.ThousandSeparator);
}

QString JoinWithSeparator(const QString& a, const QString& b, const QString& separator) {
  const QString tb = b.trimmed();
  if (tb.isEmpty()) return a.trimmed();
  return a.trimmed() + (tb.startsWith(separator) ? QString() : separator) + tb;
}

QString DeviceWithIndex(const QString& device, const QString& group, const QString& suffix) {
  QString result = device.trimmed();
  if (!group.trimmed().isEmpty()) result += u'[' + group.trimmed() + u']';
  const QString s = suffix.trimmed();
  if (!s.isEmpty()) {
    if (!result.endsWith(u'-') && !s.startsWith(u'-')) result += u'-';
    result += s;
  }
  return result;
}

QString ComposePinDesignation(const QString& device, const QString& pin, const QString& location,
                              const QString& function, const QString& group, const QString& suffix, bool relative,
                              const QString& contextLocation, const QString& contextFunction) {
  const QString withPin = JoinWithSeparator(DeviceWithIndex(device, group, suffix), pin, QStringLiteral(":"));
  return ComposeRelativeDesignation(withPin, ClearPanelLocation(location), function, contextLocation, contextFunction,
                                    relative, false);
}

QString ClearPanelLocation(const QString& location) {
  if (location.isEmpty()) return location;
  return location == ResourceText("Quadro") || location == ResourceText("Esterno") ? QString() : location;
}

QString StripTrailingDigits(const QString& text) {
  bool number = false;
  if (text.toInt(&number) >= 0 && number) return text;
  qsizetype end = text.size();
  auto trailing = [](QChar c) { return (c >= u'0' && c <= u'9') || QStringView(u"\u00B9\u00B2\u00B3\u00A8").contains(c); };
  while (end > 0 && trailing(text[end - 1])) --end;
  return text.left(end);
}

QString CompressDuplicates(QStringList& list) {
  QStringList out;
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QString item = list[i];
    if (item.isEmpty()) continue;
    int count = 1;
    for (qsizetype j = list.size() - 1; j > i; --j)
      if (list[j] == item) {
        list.removeAt(j);
        ++count;
      }
    out << (count > 1 ? QStringLiteral("%1[%2]").arg(item, QString::number(count)) : item);
  }
  return out.join(u';');
}

namespace {

bool IsAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

}  // namespace

QString IncrementIdentifier(const QString& current, const QString& defaultValue) {
  if (current.isEmpty()) return defaultValue;
  qsizetype end = current.size();
  while (end > 0 && !IsAsciiDigit(current[end - 1])) --end;
  if (end > 0) {
    qsizetype start = end;
    while (start > 0 && IsAsciiDigit(current[start - 1])) --start;
    // Added digit by digit: a run may be longer than any integer type holds.
    QString run = current.mid(start, end - start);
    qsizetype i = run.size() - 1;
    for (; i >= 0 && run[i] == u'9'; --i) run[i] = u'0';
    if (i >= 0) run[i] = QChar(char16_t(run[i].unicode() + 1));
    else run.prepend(u'1');
    return current.left(start) + run + current.mid(end);
  }
  QString text = current;
  bool anyLetter = false;
  for (qsizetype i = text.size() - 1; i >= 0; --i) {
    const QChar c = text[i];
    if (!c.isLetter()) continue;
    anyLetter = true;
    const bool carry = c == u'Z' || c == u'z';
    text[i] = c == u'Z' ? QChar(u'A') : c == u'z' ? QChar(u'a') : QChar(char16_t(c.unicode() + 1));
    if (!carry) return text;
  }
  return anyLetter ? current + u'A' : current + QStringLiteral("(1)");
}

std::unique_ptr<TCustomIniFile> NewDragMemIni(const QString& action, int selected) {
  return NewDragIni(action, selected, TIniClass::InMemory);
}

void WriteDragSheetItem(TCustomIniFile& ini, int n, const QString& sheet, const QString& drawing) {
  ini.WriteString(QStringLiteral("General"), QStringLiteral("S%1").arg(n), OneLine(sheet));
  ini.WriteString(QStringLiteral("General"), QStringLiteral("D%1").arg(n), OneLine(drawing));
}

void WriteEntityRef(TCustomIniFile& ini, const QString& drawing, const QString& handle, int n) {
  const QString section = QStringLiteral("ENTITY_%1").arg(n);
  ini.WriteString(section, QStringLiteral("DWG"), OneLine(drawing));
  ini.WriteString(section, QStringLiteral("HANDLE"), OneLine(handle));
}

QImage RotateBitmap90(const QImage& source, int mode) {
  const int w = source.width(), h = source.height();
  const QImage src = source.convertToFormat(QImage::Format_ARGB32);
  QImage out = mode == 1 ? QImage(w, h, QImage::Format_ARGB32) : QImage(h, w, QImage::Format_ARGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const QRgb p = src.pixel(x, y);
      if (mode == 0) out.setPixel(y, w - 1 - x, p);
      else if (mode == 1) out.setPixel(w - 1 - x, y, p);
      else out.setPixel(y, x, p);
    }
  return out;
}

}  // namespace qn

// Window-free rules of the cloud files dialog.
#include "utilities/cloud/ui/storage_view.h"

#include "common/text/float_format.h"
#include "common/text/format_settings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace qn::cloud {

QString FormatSize(qint64 Size) {
  if (Size == 0) return QString();
  static const char* const kUnits[] = {"B", "kB", "MB", "GB", "TB"};
  double x = static_cast<double>(Size);
  int unit = 0;
  while (x >= 1024 && unit < 4) {
    x /= 1024;
    ++unit;
  }
  // "0.##": at most two decimals, none shown when they are zero.
  QString number = QString::number(x, 'f', 2);
  if (number.contains(QLatin1Char('.'))) {
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
  }
  return number + QLatin1Char(' ') + QLatin1String(kUnits[unit]);
}

QString UsageGigabytes(qint64 Bytes) {
  return FormatFloat(QStringLiteral("0.#"), static_cast<double>(Bytes) / 1073741824.0, FormatSettings().DecimalSeparator,
                     FormatSettings().ThousandSeparator);
}

bool MatchesMask(const QString& Name, const QString& Mask) {
  if (Mask.isEmpty()) return true;
  const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(Mask),
                              QRegularExpression::CaseInsensitiveOption);
  return re.match(Name).hasMatch();
}

namespace {
QChar FoldAZ(QChar c) { return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c; }
}  // namespace

int CompareCaptions(const QString& A, const QString& B) {
  const qsizetype n = std::min(A.size(), B.size());
  for (qsizetype i = 0; i < n; ++i) {
    const QChar a = FoldAZ(A[i]), b = FoldAZ(B[i]);
    if (a != b) return a.unicode() < b.unicode() ? -1 : 1;
  }
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

int MaskIndexFor(const QString& FileName, const QList<TStorageFileMask>& Masks) {
  const QString suffix = QFileInfo(FileName).suffix();
  if (suffix.isEmpty()) return 0;
  const QString ext = QLatin1Char('.') + suffix;
  int found = 0;
  for (int i = 0; i < Masks.size(); ++i) {
    const QString& filter = Masks[i].Filter;
    if (filter.size() >= ext.size() && CompareCaptions(filter.right(ext.size()), ext) == 0) found = i;
  }
  return found;
}

int ProgressPercent(qint64 Count, qint64 Done, qint64 Total) {
  if (Total <= 0) return 0;
  const double share = static_cast<double>(std::min(Count + Done, Total)) / static_cast<double>(Total) * 100.0;
  return static_cast<int>(std::nearbyint(share));  // the default rounding takes halves to even
}

bool SafeLocalName(const QString& Name) {
  return !Name.isEmpty() && Name != QStringLiteral(".") && Name != QStringLiteral("..") &&
         !Name.contains(QLatin1Char('/')) && !Name.contains(QLatin1Char('\\'));
}

QString RedactSecrets(const QString& Text) {
  static const QString kNames = QStringLiteral(
      "access_token|refresh_token|id_token|token|ott|password|client_secret|secret|username|md5_password");
  static const QRegularExpression kJson(QStringLiteral("(\"(?:%1)\"\\s*:\\s*)\"(?:[^\"\\\\]|\\\\.)*\"").arg(kNames),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kField(QStringLiteral("(\\b(?:%1)=)[^&\\s\"]*").arg(kNames),
                                         QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kAuth(QStringLiteral("(Authorization\"?\\s*[:=]\\s*\"?)[^\"\\r\\n]*"),
                                        QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression kScheme(QStringLiteral("\\b(Bearer|Basic)\\s+[A-Za-z0-9._~+/=-]+"));
  static const QRegularExpression kOtt(QStringLiteral("(#ott=)[^&\\s]*"));
  QString text = Text;
  text.replace(kJson, QStringLiteral("\\1\"***\""));
  text.replace(kField, QStringLiteral("\\1***"));
  text.replace(kAuth, QStringLiteral("\\1***"));
  text.replace(kScheme, QStringLiteral("\\1 ***"));
  text.replace(kOtt, QStringLiteral("\\1***"));
  return text;
}

QString UploadMessage(const QString& FileName, const QString& Tail) {
  return QStringLiteral("Upload di \"%1\"").arg(FileName) + QLatin1Char(' ') + Tail;
}

}  // namespace qn::cloud

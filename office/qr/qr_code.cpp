// QR pictures through libqrencode, and the payload texts.
#include "office/qr/qr_code.h"

#include <QBuffer>
#include <QPainter>
#include <QRegularExpression>

#include <qrencode.h>

#include <memory>

namespace qn {

namespace {

const QString kLineBreak = QStringLiteral("\r\n");

// vCard 3.0 text values: backslash, semicolon, comma and line breaks escaped.
QString VCardText(const QString& text) {
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    if (ch == QLatin1Char('\\') || ch == QLatin1Char(';') || ch == QLatin1Char(',')) {
      out += QLatin1Char('\\');
      out += ch;
    } else if (ch == QLatin1Char('\r')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) ++i;
      out += QStringLiteral("\\n");
    } else if (ch == QLatin1Char('\n')) {
      out += QStringLiteral("\\n");
    } else {
      out += ch;
    }
  }
  return out;
}

// MATMSG values: backslash, semicolon, colon and comma escaped.
QString MatmsgText(const QString& text) {
  QString out;
  for (const QChar ch : text) {
    if (ch == QLatin1Char('\\') || ch == QLatin1Char(';') || ch == QLatin1Char(':') || ch == QLatin1Char(','))
      out += QLatin1Char('\\');
    out += ch;
  }
  return out;
}

}  // namespace

QImage QrCodeImage(const QString& text, int pixelsPerModule, int quietZoneModules) {
  if (text.isEmpty() || pixelsPerModule < 1 || quietZoneModules < 0) return QImage();
  // The encoder's automatic modes: it splits the text into numeric, alphanumeric and byte
  // segments as is densest.
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
  if (!code) return QImage();
  const int modules = code->width;
  const int side = (modules + 2 * quietZoneModules) * pixelsPerModule;
  QImage image(side, side, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int y = 0; y < modules; ++y)
    for (int x = 0; x < modules; ++x)
      if (code->data[y * modules + x] & 1)
        painter.fillRect((x + quietZoneModules) * pixelsPerModule, (y + quietZoneModules) * pixelsPerModule,
                         pixelsPerModule, pixelsPerModule, Qt::black);
  return image;
}

QByteArray BmpFileBytes(const QImage& image) {
  if (image.isNull()) return QByteArray();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  return image.save(&buffer, "BMP") ? bytes : QByteArray();
}

QString VCardPayload(const TQrContact& c) {
  QStringList parts = c.Address.split(QLatin1Char(';'));
  while (parts.size() < 4) parts << QString();
  // "Town(PROVINCE)" gives locality and region.
  QString town = parts[1], region;
  static const QRegularExpression bracketed(QStringLiteral("^(.*)\\(([^()]*)\\)\\s*$"));
  const QRegularExpressionMatch m = bracketed.match(town);
  if (m.hasMatch()) {
    town = m.captured(1).trimmed();
    region = m.captured(2).trimmed();
  }
  const QString address = QStringLiteral(";;") + VCardText(parts[0]) + QLatin1Char(';') + VCardText(town) +
                          QLatin1Char(';') + VCardText(region) + QLatin1Char(';') + VCardText(parts[2]) +
                          QLatin1Char(';') + VCardText(parts.mid(3).join(QLatin1Char(';')));
  return QStringList{QStringLiteral("BEGIN:VCARD"),
                     QStringLiteral("VERSION:3.0"),
                     QStringLiteral("N:") + VCardText(c.LastName) + QLatin1Char(';') + VCardText(c.FirstName),
                     QStringLiteral("FN:") + VCardText(c.FirstName + QLatin1Char(' ') + c.LastName),
                     QStringLiteral("ORG:") + VCardText(c.Company),
                     QStringLiteral("ADR:") + address,
                     QStringLiteral("TEL;CELL:") + VCardText(c.Phone),
                     QStringLiteral("EMAIL;WORK;INTERNET:") + VCardText(c.Email),
                     QStringLiteral("URL:") + VCardText(c.Web),
                     QStringLiteral("END:VCARD")}
      .join(kLineBreak);
}

QString CompanyQrAddress(const QString& address, const QString& town, const QString& district,
                         const QString& postalCode, const QString& country) {
  return address + QLatin1Char(';') + town + QLatin1Char('(') + district + QLatin1Char(')') + QLatin1Char(';') +
         postalCode + QLatin1Char(';') + country;
}

QString MailPayload(const QString& to, const QString& subject, const QString& body) {
  return QStringList{QStringLiteral("MATMSG:TO:"), MatmsgText(to) + QLatin1Char(';'), QStringLiteral("SUB:"),
                     MatmsgText(subject) + QLatin1Char(';'), QStringLiteral("BODY:"), MatmsgText(body) + QLatin1Char(';')}
      .join(kLineBreak);
}

}  // namespace qn

// QR symbols (error correction level L, the encoder choosing the modes) drawn as pictures,
// and the payloads of a contact card and a ready-made e-mail.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace qn {

// The symbol of `text` as black squares of `pixelsPerModule` on white, with a quiet zone of
// `quietZoneModules` (the standard's four unless told); a null image for an empty text or one
// too long to encode.
QImage QrCodeImage(const QString& text, int pixelsPerModule = 2, int quietZoneModules = 4);

// The picture as a Windows bitmap file; empty for a null image.
QByteArray BmpFileBytes(const QImage& image);

// A contact card (vCard 3.0), each text escaped; the address is split at ";" into street,
// town with the province in brackets, postal code and country, as a company fills it. Texts
// as typed would let a ";" or "," of a name or address shift the card's parts, and the
// address as one text would put the street where readers take the post-office box.
struct TQrContact {
  QString FirstName, LastName, Phone, Email, Company, Address, Web;
};
QString VCardPayload(const TQrContact& contact);
// The address of a company as the contact's address field shows it.
QString CompanyQrAddress(const QString& address, const QString& town, const QString& district,
                         const QString& postalCode, const QString& country);
// A ready-made e-mail (MATMSG), each text escaped: a ";" typed in a text would otherwise end
// it there, and readers would lose the rest.
QString MailPayload(const QString& to, const QString& subject, const QString& body);

}  // namespace qn

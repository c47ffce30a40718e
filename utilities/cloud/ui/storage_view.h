// The plain rules of the cloud files dialog that need no window: sizes, masks, sort orders,
// transfer progress, the masks offered for a file, names safe to download under, and the
// removal of secrets from what the API log and the error box show.
#pragma once

#include <QList>
#include <QString>

namespace qn::cloud {

struct TStorageFileMask {
  QString Filter;  // "*.schx"
  QString Prompt;  // shown in the combo; the filter when empty
};

// "" for 0, else "1023 B", "1.5 kB", "1 MB", ... up to "TB".
QString FormatSize(qint64 Size);
// Gigabytes as "0.#" with the module's decimal separator and no grouping: "1024", "1,5".
QString UsageGigabytes(qint64 Bytes);
// Wildcards "*", "?" and bracketed sets, case ignored.
bool MatchesMask(const QString& Name, const QString& Mask);
// Captions compared ignoring the case of A to Z only.
int CompareCaptions(const QString& A, const QString& B);
// The combo index to select for a local file: the last mask whose filter ends with the
// file's extension (A-Z case ignored), else 0.
int MaskIndexFor(const QString& FileName, const QList<TStorageFileMask>& Masks);
// The percentage of a transfer: min(count + done, total) / total × 100, halves to even.
int ProgressPercent(qint64 Count, qint64 Done, qint64 Total);
// A name from the service can be written into a chosen folder: not empty, no separator, not
// "." or "..".
bool SafeLocalName(const QString& Name);
// Text with the values of tokens, passwords, client secrets and Authorization headers
// replaced by "***" (JSON members, form and query fields, header lines): the debug log and
// error box are read on the screen, and must not show the login.
QString RedactSecrets(const QString& Text);
// "Upload di "name" completato".
QString UploadMessage(const QString& FileName, const QString& Tail);

}  // namespace qn::cloud

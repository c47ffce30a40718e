// Data protected for the current user, as the Windows per-user data protection keeps secrets:
// a blob that only this user, on this installation of the profile, can turn back into the data.
#pragma once

#include <QByteArray>
#include <QString>

namespace win {

// The folder of the user's master key: the registry folder's parent + "/keys" (so
// "~/.config/norvane/keys", or "$QN_REGISTRY_DIR/../keys"). Created 0700 on first protection.
QString dataProtectionKeyDir();

// The master key file inside it: 32 random bytes, mode 0600, owned by the user.
QString dataProtectionKeyFile();

// Protects `plain` for the current user. The master key is created on first use; when two
// processes create it at once both end up with the same key. False with a reason in `error`
// (and `blob` untouched) when the key cannot be created or read safely: a key folder or file
// that another user owns or may read is refused, never used.
//
// Blob layout: byte 0 the format version (1), bytes 1-12 a random nonce, then the data
// encrypted with AES-256-GCM under the master key, then the 16-byte authentication tag. The
// version byte is authenticated with the data.
bool protectForCurrentUser(const QByteArray& plain, QByteArray* blob, QString* error = nullptr);

// The data of a blob made by protectForCurrentUser. False with a reason in `error` (and
// `plain` untouched) when the blob is truncated, altered, of another version or made with
// another key, or when there is no usable master key; the master key is never created here.
bool unprotectForCurrentUser(const QByteArray& blob, QByteArray* plain, QString* error = nullptr);

}  // namespace win

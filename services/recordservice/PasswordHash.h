#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace recordservice {

// Argon2id password hashes (libsodium's encoded form, with its salt and cost inside) and random
// session tokens. Call `initializeCrypto` once before anything else.
bool initializeCrypto();
std::optional<QString> hashPassword(const QString &password);
bool verifyPassword(const QString &encodedHash, const QString &password);
// 32 random bytes, base64url without padding.
QString newSessionToken();
// What is stored of a token: its SHA-256.
QByteArray tokenHash(const QByteArray &token);
QByteArray sha256(QByteArrayView bytes);
// `_` and 32 random lower-case hex digits.
QString newUserRecordName();

}  // namespace recordservice

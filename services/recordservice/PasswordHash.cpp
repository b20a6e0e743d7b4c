/*
 * Turns passwords into self-describing hash strings and checks them, and makes random tokens and
 * names, all through libsodium and with no state kept here.
 */
#include "PasswordHash.h"

#include <sodium.h>

namespace recordservice {

// sodium_init returns 1 when it has already run, so a repeated call also counts as success.
bool initializeCrypto() { return sodium_init() >= 0; }

std::optional<QString> hashPassword(const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    char encoded[crypto_pwhash_STRBYTES];
    // This fails when the memory for the hash cannot be had; the caller then gets nullopt, not an
    // empty hash.
    if (crypto_pwhash_str_alg(encoded, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return std::nullopt;
    return QString::fromLatin1(encoded);
}

bool verifyPassword(const QString &encodedHash, const QString &password)
{
    const QByteArray encoded = encodedHash.toLatin1();
    const QByteArray utf8 = password.toUtf8();
    // Salt and cost are read from the encoded hash, so hashes made with other limits still verify;
    // a malformed hash gives false, like a wrong password.
    return crypto_pwhash_str_verify(encoded.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

QString newSessionToken()
{
    QByteArray bytes(32, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray sha256(QByteArrayView bytes)
{
    // Asked on every signed-in request (the token's hash); libsodium's sets up nothing beyond its
    // small state.
    QByteArray digest(crypto_hash_sha256_BYTES, Qt::Uninitialized);
    crypto_hash_sha256(reinterpret_cast<unsigned char *>(digest.data()), reinterpret_cast<const unsigned char *>(bytes.data()),
                       quint64(bytes.size()));
    return digest;
}

QByteArray tokenHash(const QByteArray &token) { return sha256(token); }

QString newUserRecordName()
{
    QByteArray bytes(16, Qt::Uninitialized);
    randombytes_buf(bytes.data(), size_t(bytes.size()));
    return QStringLiteral("_") + QString::fromLatin1(bytes.toHex());
}

}  // namespace recordservice

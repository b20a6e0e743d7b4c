/*
 * Checks names by length and by character, with one small predicate for each allowed alphabet.
 * Lengths count UTF-16 units, as `QString::size` does.
 */
#include "Names.h"

#include "Limits.h"

namespace recordservice {

namespace {

// True for an empty text, so each caller sets its own minimum length.
bool allOf(const QString &text, bool (*allowed)(QChar))
{
    for (QChar c : text) {
        if (!allowed(c))
            return false;
    }
    return true;
}

// Compared by ASCII range, as `QChar::isLetter` would also accept letters such as é.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isZoneChar(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'-' || c == u'.'; }
bool isIdentifierChar(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_'; }
bool isKeyChar(QChar c) { return isAsciiLetter(c) || isAsciiDigit(c) || c == u'_' || c == u'-'; }
bool isUserChar(QChar c) { return (c >= u'a' && c <= u'z') || isAsciiDigit(c) || c == u'_' || c == u'-' || c == u'.'; }
bool isLowerHex(QChar c) { return isAsciiDigit(c) || (c >= u'a' && c <= u'f'); }

}  // namespace

bool isValidZoneName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength || !allOf(name, isZoneChar))
        return false;
    // A leading underscore is kept for the one public zone: "_defaultZone" passes, "_notes" does
    // not.
    return !name.startsWith(u'_') || name == QLatin1String(kPublicZoneName);
}

bool isValidRecordName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return false;
    // Wider than the other names: spaces, slashes and non-ASCII letters pass, and only control
    // characters such as a tab or newline are refused.
    for (QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool isValidIdentifier(const QString &name)
{
    // The emptiness test must come first, since `front()` needs a character to read.
    return !name.isEmpty() && name.size() <= kMaxNameLength && isAsciiLetter(name.front()) && allOf(name, isIdentifierChar);
}

bool isValidIdempotencyKey(const QString &key)
{
    return key.size() >= 16 && key.size() <= 128 && allOf(key, isKeyChar);
}

bool isValidSubscriptionID(const QString &id)
{
    return !id.isEmpty() && id.size() <= kMaxNameLength && allOf(id, isZoneChar);
}

bool isValidUserName(const QString &folded)
{
    // Upper case is refused, so a name that was not folded first, such as "Anna", fails.
    return folded.size() >= 3 && folded.size() <= 64 && allOf(folded, isUserChar);
}

bool isValidSha256Hex(const QString &hex) { return hex.size() == 64 && allOf(hex, isLowerHex); }

bool isValidUserRecordName(const QString &name)
{
    // An underscore and 32 lower-case hex digits make up the 33 characters; the length test also
    // guards `front()`.
    return name.size() == 33 && name.front() == u'_' && allOf(name.mid(1), isLowerHex);
}

}  // namespace recordservice

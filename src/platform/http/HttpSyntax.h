#pragma once

#include <QByteArrayView>

#include <optional>

// The small pieces of HTTP/1.1's message syntax that both ends of our HTTP share: the service reading
// requests and the client reading answers.
namespace httpsyntax {

// A character a header name or another token may hold.
bool isTokenCharacter(char c);
// A header name, a method, a coding: one or more token characters.
bool isToken(QByteArrayView text);
// Text a header's value or a reason phrase may hold: visible characters, spaces, tabs and bytes above
// ASCII, no other control character.
bool isFieldText(QByteArrayView text);
// Without the spaces and tabs round it.
QByteArrayView trimmed(QByteArrayView text);
// Whether `text` is `lowerCase` in any letter case (header names and codings are not case-sensitive).
bool sameLetters(QByteArrayView text, QByteArrayView lowerCase);
// Whether a comma-separated list of tokens (a Connection header's, say) names `lowerCase`, in any
// letter case.
bool listNames(QByteArrayView list, QByteArrayView lowerCase);
// A Content-Length's value: one to `maximumDigits` decimal digits and nothing else.
std::optional<qint64> decimalLength(QByteArrayView value, qsizetype maximumDigits);

}  // namespace httpsyntax

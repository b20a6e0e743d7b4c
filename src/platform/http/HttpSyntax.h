#pragma once

#include <QByteArrayView>

// The small pieces of HTTP/1.1's message syntax that both ends of our HTTP share: the service reading
// requests and the client reading answers.
namespace httpsyntax {

// A character a header name or another token may hold.
bool isTokenCharacter(char c);
// A header name, a method, a coding: one or more token characters.
bool isToken(QByteArrayView text);
// Without the spaces and tabs round it.
QByteArrayView trimmed(QByteArrayView text);
// Whether `text` is `lowerCase` in any letter case (header names and codings are not case-sensitive).
bool sameLetters(QByteArrayView text, QByteArrayView lowerCase);

}  // namespace httpsyntax

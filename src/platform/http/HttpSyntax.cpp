/*
 * Checks and takes apart header bytes in place: nothing is copied, so a view that comes back
 * points into the caller's bytes and lasts only as long as they do. List matching is built from
 * the smaller helpers, an entry being trimmed before its letters are compared.
 */
#include "platform/http/HttpSyntax.h"

#include <algorithm>
#include <cstring>

namespace httpsyntax {

bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // strchr also finds the terminator of its string, so without the first test a zero byte would
    // count as a token character.
    return c != '\0' && std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

bool isToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isTokenCharacter);
}

bool isFieldText(QByteArrayView text)
{
    // The cast keeps bytes from 0x80 up out of the control range where char is signed.
    return std::none_of(text.begin(), text.end(), [](char c) { return (uchar(c) < 0x20 && c != '\t') || c == 0x7f; });
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

bool sameLetters(QByteArrayView text, QByteArrayView lowerCase)
{
    if (text.size() != lowerCase.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != lowerCase[i])
            return false;
    }
    return true;
}

bool listNames(QByteArrayView list, QByteArrayView lowerCase)
{
    while (!list.isEmpty()) {
        const qsizetype comma = list.indexOf(',');
        if (sameLetters(trimmed(comma < 0 ? list : list.first(comma)), lowerCase))
            return true;
        list = comma < 0 ? QByteArrayView() : list.sliced(comma + 1);
    }
    return false;
}

std::optional<qint64> decimalLength(QByteArrayView value, qsizetype maximumDigits)
{
    // The digit limit is what keeps the sum below from overflowing: any 18 digits fit a qint64, 19
    // nines do not.
    if (value.isEmpty() || value.size() > maximumDigits)
        return std::nullopt;
    qint64 length = 0;
    for (char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        length = length * 10 + (c - '0');
    }
    return length;
}

}  // namespace httpsyntax

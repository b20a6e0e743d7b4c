#include "values/FloatParsing.h"

#include <QVarLengthArray>

#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace values {

namespace {

locale_t cLocale()
{
    // Made once and kept for the life of the process; strtof_l and strtod_l only read it.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// The ASCII bytes of the text, NUL-terminated in `buffer` (grown only for long texts), or false when
// the text holds a character no number can contain.
bool asciiBytes(QStringView text, QVarLengthArray<char, 64> &buffer)
{
    buffer.resize(text.size() + 1);
    char *out = buffer.data();
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit == 0 || unit > 0x7f) {
            return false;
        }
        *out++ = char(unit);
    }
    *out = '\0';
    return true;
}

template <typename T, typename Convert> std::optional<T> parseWhole(QStringView text, Convert convert)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    QVarLengthArray<char, 64> bytes;
    if (!asciiBytes(text, bytes)) {
        return std::nullopt;
    }
    const char *begin = bytes.constData();
    // The C conversion skips leading white space; a whole-text number must not start with it.
    switch (begin[0]) {
    case ' ':
    case '\t':
    case '\n':
    case '\v':
    case '\f':
    case '\r':
        return std::nullopt;
    default:
        break;
    }
    char *end = nullptr;
    const T value = convert(begin, &end, cLocale());
    if (end != begin + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<float> parseFloat(QStringView text)
{
    return parseWhole<float>(text, strtof_l);
}

std::optional<double> parseDouble(QStringView text)
{
    return parseWhole<double>(text, strtod_l);
}

}  // namespace values

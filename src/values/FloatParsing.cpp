#include "values/FloatParsing.h"

#include <QVarLengthArray>

#include <charconv>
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

// Texts of the common plain form, an optional minus and decimal digits with at most one full stop and
// no exponent, short enough that no value can overflow or underflow the type. std::from_chars reads
// them as the C conversion does (both round correctly to nearest, ties to even), at a fraction of its
// cost: colours are read for every stroke drawn.
constexpr qsizetype kLongestPlainText = 24;

template <typename T> std::optional<T> parsePlainDecimal(QStringView text)
{
    if (text.size() > kLongestPlainText) {
        return std::nullopt;
    }
    char bytes[kLongestPlainText];
    qsizetype digits = 0;
    bool stop = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit >= u'0' && unit <= u'9') {
            ++digits;
        } else if (unit == u'.' && !stop) {
            stop = true;
        } else if (!(unit == u'-' && i == 0)) {
            return std::nullopt;
        }
        bytes[i] = char(unit);
    }
    if (digits == 0) {
        return std::nullopt;
    }
    T value{};
    const char *end = bytes + text.size();
    const std::from_chars_result result = std::from_chars(bytes, end, value);
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

template <typename T, typename Convert> std::optional<T> parseWhole(QStringView text, Convert convert)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    if (const std::optional<T> plain = parsePlainDecimal<T>(text)) {
        return plain;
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

#pragma once

#include <QStringView>

#include <optional>

namespace values {

// Whole-text number reading in the C locale, independent of the user's locale.
//
// The text must consist entirely of one number as the C library's string-to-float conversion reads
// it: an optional sign, decimal digits with an optional full stop and exponent, or the hexadecimal,
// infinity and not-a-number forms. A leading blank, an empty text or anything left over makes it
// invalid. A value too large for the type reads as infinity.
std::optional<float> parseFloat(QStringView text);
std::optional<double> parseDouble(QStringView text);

}  // namespace values

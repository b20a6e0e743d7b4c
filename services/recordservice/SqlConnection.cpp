/*
 * Reads one column of a copied result row as the type the caller asks for, converting between the
 * two number types and between text and UTF-8 bytes. A null, or a value of the other family, comes
 * back as 0 or empty, so only isNull tells a null from a stored 0.
 */
#include "SqlConnection.h"

namespace recordservice {

qint64 SqlRow::integer(int i) const
{
    const SqlValue &value = values.at(i);
    if (const auto *number = std::get_if<qint64>(&value))
        return *number;
    // The fraction is cut off toward zero: 2.9 reads as 2.
    if (const auto *number = std::get_if<double>(&value))
        return qint64(*number);
    return 0;
}

double SqlRow::real(int i) const
{
    const SqlValue &value = values.at(i);
    if (const auto *number = std::get_if<double>(&value))
        return *number;
    if (const auto *number = std::get_if<qint64>(&value))
        return double(*number);
    return 0;
}

QString SqlRow::text(int i) const
{
    const SqlValue &value = values.at(i);
    if (const auto *text = std::get_if<QString>(&value))
        return *text;
    if (const auto *bytes = std::get_if<QByteArray>(&value))
        return QString::fromUtf8(*bytes);
    return {};
}

QByteArray SqlRow::blob(int i) const
{
    const SqlValue &value = values.at(i);
    if (const auto *bytes = std::get_if<QByteArray>(&value))
        return *bytes;
    if (const auto *text = std::get_if<QString>(&value))
        return text->toUtf8();
    return {};
}

}  // namespace recordservice

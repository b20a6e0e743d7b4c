/*
 * Reduces Qt variants to a small set of storage values (null, 64-bit integer, double, text, bytes
 * or object key) and gives those values one total order. Input goes through toStorageValue first,
 * because the comparison code recognises numbers, text and bytes only by the exact types it
 * returns. compareStorageValues then ranks two values by storage class and, within one class,
 * hands them to the matching helper. Comparators return -1, 0 or 1, and no state is kept between
 * calls.
 */
#include "platform/store/predicate/StorageValue.h"

#include <QDateTime>
#include <QUuid>

#include <cmath>
#include <cstring>
#include <limits>

namespace store {

namespace {

int sign(qint64 a, qint64 b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Exact comparison of an integer with a real, as SQLite does it (no rounding of the integer).
int compareIntegerWithReal(qint64 i, double d)
{
    // 2^63 is exact as a double, while the largest qint64 (2^63 - 1) is not. The two range checks
    // keep the cast below defined: -2^63 itself still fits, hence the strict comparison there. NaN
    // would pass both checks, so it must be turned into null beforehand, as toStorageValue does.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (d >= kTwoTo63) {
        return -1;
    }
    if (d < -kTwoTo63) {
        return 1;
    }
    const auto truncated = static_cast<qint64>(d);
    if (i != truncated) {
        return sign(i, truncated);
    }
    // The integer parts are equal here, so the fraction decides. For i = -2 and d = -2.5,
    // truncated is -2 and the fraction is -0.5, giving 1 because -2 is the larger.
    const double fraction = d - static_cast<double>(truncated);
    return fraction > 0 ? -1 : (fraction < 0 ? 1 : 0);
}

int compareNumbers(const QVariant &a, const QVariant &b)
{
    const bool aInt = a.metaType().id() == QMetaType::LongLong;
    const bool bInt = b.metaType().id() == QMetaType::LongLong;
    if (aInt && bInt) {
        // Two integers never go through double, which would make 2^53 and 2^53 + 1 compare equal.
        return sign(a.toLongLong(), b.toLongLong());
    }
    if (aInt) {
        return compareIntegerWithReal(a.toLongLong(), b.toDouble());
    }
    if (bInt) {
        return -compareIntegerWithReal(b.toLongLong(), a.toDouble());
    }
    const double x = a.toDouble();
    const double y = b.toDouble();
    return x < y ? -1 : (x > y ? 1 : 0);
}

int compareBytes(const QByteArray &a, const QByteArray &b)
{
    // memcmp compares bytes as unsigned, so 0x80 sorts after 0x7F. If the common prefix matches,
    // the shorter array comes first.
    const int c =
        std::memcmp(a.constData(), b.constData(), static_cast<size_t>(std::min(a.size(), b.size())));
    if (c != 0) {
        return c < 0 ? -1 : 1;
    }
    return sign(a.size(), b.size());
}

int compareObjectKeys(const ObjectKey &a, const ObjectKey &b)
{
    // The later fields only break ties, so the result is 0 only when all four fields match.
    if (const int c = sign(a.primaryKey, b.primaryKey)) {
        return c;
    }
    if (a.temporaryId != b.temporaryId) {
        return a.temporaryId < b.temporaryId ? -1 : 1;
    }
    if (const int c = compareCodePoints(a.entityName, b.entityName)) {
        return c;
    }
    return compareCodePoints(a.storeIdentifier, b.storeIdentifier);
}

}  // namespace

// An empty optional means the type has no storage form, whereas an optional holding an invalid
// QVariant means null. Callers must keep the two apart.
std::optional<QVariant> toStorageValue(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return QVariant();
    }
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return QVariant(qint64(value.toBool() ? 1 : 0));
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return QVariant(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = value.toULongLong();
        // Values above 2^63 - 1 become doubles and may be rounded: 2^63 + 1 is stored as 2^63.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max())) {
            return QVariant(static_cast<double>(u));
        }
        return QVariant(static_cast<qint64>(u));
    }
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (std::isnan(d)) {
            return QVariant();
        }
        return QVariant(d);
    }
    case QMetaType::QString:
        return QVariant(value.toString());
    case QMetaType::QChar:
        return QVariant(QString(value.toChar()));
    case QMetaType::QByteArray:
        return QVariant(value.toByteArray());
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (!dateTime.isValid()) {
            return QVariant();
        }
        // Milliseconds since the UTC epoch, so equal instants in different time zones give the
        // same integer.
        return QVariant(dateTime.toMSecsSinceEpoch());
    }
    case QMetaType::QUuid: {
        const QUuid uuid = value.toUuid();
        if (uuid.isNull()) {
            return QVariant();
        }
        // Same upper-case, brace-free form as canonicalUuidText returns; text comparison is
        // case-sensitive, so the two must stay in step.
        return QVariant(uuid.toString(QUuid::WithoutBraces).toUpper());
    }
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<ObjectKey>()) {
        return value;
    }
    return std::nullopt;
}

std::optional<QString> canonicalUuidText(const QString &text)
{
    QStringView digits = QStringView(text).trimmed();
    // 38 characters are 36 plus two braces; stripping them leaves one length to check.
    if (digits.size() == 38 && digits.front() == u'{' && digits.back() == u'}') {
        digits = digits.mid(1, 36);
    }
    if (digits.size() != 36) {
        return std::nullopt;
    }
    for (qsizetype i = 0; i < digits.size(); ++i) {
        const QChar c = digits[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const bool hex = (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (dash ? c != u'-' : !hex) {
            return std::nullopt;
        }
    }
    return digits.toString().toUpper();
}

StorageClass storageClassOf(const QVariant &storageValue)
{
    if (!storageValue.isValid() || storageValue.isNull()) {
        return StorageClass::Null;
    }
    switch (storageValue.metaType().id()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        return StorageClass::Numeric;
    case QMetaType::QString:
        return StorageClass::Text;
    case QMetaType::QByteArray:
        return StorageClass::Blob;
    default:
        return StorageClass::Object;
    }
}

int compareStorageValues(const QVariant &a, const QVariant &b)
{
    const StorageClass ca = storageClassOf(a);
    const StorageClass cb = storageClassOf(b);
    if (ca != cb) {
        // The numeric values of the StorageClass enumerators define the order between classes, so
        // renumbering them changes sorting.
        return static_cast<int>(ca) < static_cast<int>(cb) ? -1 : 1;
    }
    switch (ca) {
    case StorageClass::Null:
        return 0;
    case StorageClass::Numeric:
        return compareNumbers(a, b);
    case StorageClass::Text:
        return compareCodePoints(a.toString(), b.toString());
    case StorageClass::Blob:
        return compareBytes(a.toByteArray(), b.toByteArray());
    case StorageClass::Object:
        return compareObjectKeys(a.value<ObjectKey>(), b.value<ObjectKey>());
    }
    return 0;
}

int compareCodePoints(const QString &a, const QString &b)
{
    // UTF-16 code units sort like code points once the surrogates (D800-DFFF) are moved above
    // E000-FFFF.
    const auto fixup = [](char16_t unit) -> int {
        // Example: U+1F600 starts with D83D, which maps to F83D, while U+FF5E maps to F75E. The
        // emoji therefore sorts last, as its code point requires, although D83D is below FF5E.
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            return unit + 0x2000;
        }
        if (unit >= 0xE000) {
            return unit - 0x800;
        }
        return unit;
    };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x != y) {
            return fixup(x) < fixup(y) ? -1 : 1;
        }
    }
    return sign(a.size(), b.size());
}

}  // namespace store

/*
 * Reads and writes the text form of watermarks: single specs, and the list of page entries that
 * each put a page index before a spec. joinWatermarkSpec and watermarkSpecFields are a pair, and
 * the encoding done by one must be undone by the other. The page functions find an entry by the
 * same prefix, so the entry that is replaced is also the one that is read. Nothing is kept between
 * calls.
 */
#include "forms/WatermarkSpec.h"

#include <QLocale>

#include <cmath>

namespace forms {

namespace {

QString encodedText(const QString &text)
{
    QString encoded = text;
    // "%" has to be replaced before "$". The other way round, the "%" of a new "%24" would be
    // encoded again and "$" would end up as "%2524".
    encoded.replace(QLatin1Char('%'), QStringLiteral("%25"));
    encoded.replace(QLatin1Char('$'), QStringLiteral("%24"));
    return encoded;
}

// Goes through the text once from left to right, so a decoded character is not read again: "%2524"
// gives "%24" and not "$".
QString decodedText(const QString &text)
{
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Near the end the view is shorter than three characters and matches neither code, so a
        // last "%" is copied as it is.
        const QStringView code = QStringView(text).mid(i, 3);
        if (code == QLatin1String("%24") || code == QLatin1String("%25")) {
            decoded += code == QLatin1String("%24") ? QLatin1Char('$') : QLatin1Char('%');
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

}  // namespace

QStringList watermarkSpecFields(const QString &spec)
{
    QStringList fields = spec.split(kWatermarkFieldSeparator);
    if (fields.size() == 6 && fields[5] == kWatermarkEncodedTextMark) {
        fields.removeLast();
        fields[0] = decodedText(fields[0]);
        return fields;
    }
    // For example "a$W$b$W$100.000$W$black$W$0$W$2" splits into six fields whose last is not the
    // mark. The first 6 - 4 = 2 are joined to the text "a$W$b", and five fields are returned.
    if (fields.size() > 5) {
        // Written as typed by an earlier version: the text held separators.
        const qsizetype textFields = fields.size() - 4;
        const QString text = QStringList(fields.mid(0, textFields)).join(kWatermarkFieldSeparator);
        QStringList rest = fields.mid(textFields);
        rest.prepend(text);
        return rest;
    }
    return fields;
}

QString joinWatermarkSpec(const QString &text, const QStringList &otherFields)
{
    // A text with "%" but no "$" is not encoded. It gets no mark either, so reading leaves its "%"
    // alone.
    const bool encode = text.contains(QLatin1Char('$'));
    QStringList fields{encode ? encodedText(text) : text};
    fields += otherFields;
    if (encode)
        fields += kWatermarkEncodedTextMark;
    return fields.join(kWatermarkFieldSeparator);
}

QStringList watermarkFieldsForPage(const std::optional<QString> &all, const std::optional<QString> &pages,
                                   int pageIndex, bool *fromPageEntry)
{
    if (fromPageEntry)
        *fromPageEntry = false;
    if (pages) {
        // The separator belongs to the prefix: with the index alone, page 1 would also match an
        // entry of page 12.
        const QString prefix = QString::number(pageIndex) + kWatermarkFieldSeparator;
        for (const QString &entry : pages->split(kWatermarkEntrySeparator)) {
            if (entry.startsWith(prefix)) {
                if (fromPageEntry)
                    *fromPageEntry = true;
                return watermarkSpecFields(entry.mid(prefix.size()));
            }
        }
    }
    return all ? watermarkSpecFields(*all) : QStringList();
}

QString replacingWatermarkPageEntry(const std::optional<QString> &pages, int pageIndex, const QString &spec)
{
    const QString prefix = QString::number(pageIndex) + kWatermarkFieldSeparator;
    const QString entry = prefix + spec;
    QStringList entries = pages ? pages->split(kWatermarkEntrySeparator) : QStringList();
    bool replaced = false;
    for (QString &existing : entries) {
        if (existing.startsWith(prefix)) {
            existing = entry;
            replaced = true;
            // Only the first match is replaced, the one watermarkFieldsForPage finds. Further
            // entries of the same page stay as they are.
            break;
        }
    }
    if (!replaced)
        entries += entry;
    return entries.join(kWatermarkEntrySeparator);
}

std::optional<double> watermarkNumber(const QString &field)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(field.trimmed(), &ok);
    // The conversion also accepts words such as "inf" and "nan", so a number that is not finite is
    // turned away here and the caller's default applies.
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

}  // namespace forms

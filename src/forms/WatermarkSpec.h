#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace forms {

// A note's watermark settings are stored as text: a spec of five fields joined by "$W$" (text, font size
// "%.3f", colour string with the opacity as alpha, case flag "0" upper case / "1" as typed, angle code),
// and page entries ("index$W$spec") joined by "$WW$".
//
// A text holding "$" could fake a separator, so such a text is written percent-encoded ("%" as "%25",
// "$" as "%24") and the spec gets a sixth field, "%", that says so. Readers that know only five fields
// show the encoded text and read the other fields as before; a text without "$" is written exactly as
// typed, as it always was.
inline const QString kWatermarkFieldSeparator = QStringLiteral("$W$");
inline const QString kWatermarkEntrySeparator = QStringLiteral("$WW$");
inline const QString kWatermarkEncodedTextMark = QStringLiteral("%");

// The fields of a spec, the text decoded: text, size, colour, case flag and angle, as far as present
// (a spec of four fields has no angle). A spec written before texts were encoded whose text held "$W$"
// splits into more than five fields: the four last are then the size, colour, case and angle and the
// rest is the text, joined again.
QStringList watermarkSpecFields(const QString &spec);
// The spec of five fields (six when the text needed encoding).
QString joinWatermarkSpec(const QString &text, const QStringList &otherFields);

// The fields that apply to page pageIndex: the first page entry of `pages` that begins with the index
// and "$W$" (fromPageEntry set), else those of `all`; empty when neither gives any.
QStringList watermarkFieldsForPage(const std::optional<QString> &all, const std::optional<QString> &pages,
                                   int pageIndex, bool *fromPageEntry = nullptr);

// `pages` with the entry of page pageIndex replaced in place, or appended when it has none.
QString replacingWatermarkPageEntry(const std::optional<QString> &pages, int pageIndex, const QString &spec);

// A number field as written ("%.3f", a full stop as the decimal sign, whatever the user's locale).
std::optional<double> watermarkNumber(const QString &field);

}  // namespace forms

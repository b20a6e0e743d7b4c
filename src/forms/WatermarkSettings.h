#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace forms {

// What the watermark sheet edits: one line of text drawn across the note's pages.
struct WatermarkSettings {
    QString boxName = QStringLiteral("Sample");  // the text as typed
    double fontSize = 100;                        // points
    QColor textColor = QColor(Qt::black);         // always opaque here: the opacity is its own value
    double opacity = 0.3;                         // 0 to 1
    bool capitalized = true;                      // drawn in upper case
    int boxstyle = 1;                             // angle code: 0 none, 1 +45°, 2 −45°, 3 +90°
    int addTo = 0;                                // 0 the whole document, any other the current page

    friend bool operator==(const WatermarkSettings &, const WatermarkSettings &) = default;
};

// The note's two watermark attributes.
struct StoredWatermark {
    std::optional<QString> watermarkAll;    // the whole document's spec
    std::optional<QString> watermarkPages;  // page entries
    friend bool operator==(const StoredWatermark &, const StoredWatermark &) = default;
};

// The settings the sheet opens with on page currentPage (none: no page is chosen, so only the whole
// document's watermark is read): that page's own entry with addTo 1, else the whole document's spec
// with addTo 0, else the defaults. A spec of three fields or fewer gives the defaults; a field that does
// not read takes its default (size 100, black at 0.3, upper case, angle 0).
WatermarkSettings watermarkSettings(const StoredWatermark &stored, std::optional<int> currentPage);

// The spec of the settings: text, size "%.3f", colour string of the text colour with the opacity as
// alpha, "0" for upper case else "1", angle code. Numbers are written the same in every locale.
QString watermarkSpec(const WatermarkSettings &settings);

// The attributes after Done. The whole document: its spec replaces watermarkAll and every page entry
// goes. The current page: its entry is replaced in place or appended, watermarkAll stays. None when the
// settings are for the current page and there is none: nothing is written then.
std::optional<StoredWatermark> savedWatermark(const StoredWatermark &before, const WatermarkSettings &settings,
                                              std::optional<int> currentPage);

}  // namespace forms

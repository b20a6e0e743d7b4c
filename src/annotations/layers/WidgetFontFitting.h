#pragma once

#include <QSizeF>
#include <QString>

#include <optional>

namespace persistence {
class Annotation;
}

namespace annotations {

// The font size at which content that needs `needed` at `fontSize` fills a view of `view`:
// min(view width / needed width, 0.9 × view height / needed height) × fontSize. Returned, with
// `onlyShrink` false, when it differs from fontSize by more than 0.5; with `onlyShrink` true, when it
// is smaller. Nothing for a needed size without area.
std::optional<double> fittingFontSize(const QSizeF &needed, const QSizeF &view, double fontSize,
                                      bool onlyShrink);

// The size a field's content needs at its stored font: for a text field its caption (when shown) and
// value as shown (masked for passwords), for buttons and choices the caption; nothing when there is
// nothing to measure.
std::optional<QSizeF> widgetContentSize(const persistence::Annotation &annotation);

// The font size for a form field whose view now has `viewSize`: nothing for multi-line text fields
// (they keep theirs), for a text field without value, caption and shown caption, and whenever
// fittingFontSize gives nothing. The stored size counts as 14 when missing.
std::optional<double> widgetFittingFontSize(const persistence::Annotation &annotation, const QSizeF &viewSize,
                                            bool onlyShrink);

}  // namespace annotations

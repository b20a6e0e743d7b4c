#pragma once

#include <functional>

class QTextDocument;

namespace pdfcontent {

// The single line height that makes a paragraph's laid-out text as tall as the paragraph stood on the
// page, so that the words being typed sit where the old lines were.
struct LineFit {
    double lineHeight = 0;
    int corrections = 0;  // proportional corrections made
    double height = 0;    // the text's height at lineHeight
};

inline constexpr double kLineFitStartHeight = 30;  // the line height the fitting starts from
inline constexpr double kLineFitTolerance = 0.2;   // close enough (same units as the heights)
inline constexpr int kLineFitMaxCorrections = 6;

// Starting at startLineHeight, scales the line height by frameHeight / measured height until the two
// differ by less than the tolerance or the corrections run out (the last line height stays). measure
// lays the text out with lines of the given height and answers its height. A frame or a measure that is
// not positive leaves the start.
LineFit fitLineHeight(double frameHeight, const std::function<double(double lineHeight)> &measure,
                      double startLineHeight = kLineFitStartHeight);

// Every line of every paragraph of document is lineHeight tall (the document's own units).
void setFixedLineHeight(QTextDocument &document, double lineHeight);

// The height of document's text laid out textWidth wide with lines of lineHeight (0: the fonts' own),
// without margins. Works on a copy: document is unchanged.
double heightWithLineHeight(const QTextDocument &document, double textWidth, double lineHeight);

}  // namespace pdfcontent

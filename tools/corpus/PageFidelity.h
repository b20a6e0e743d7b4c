#pragma once

#include <QByteArray>

#include <optional>

namespace corpus {

// How far page 1 of an export strays from page 1 of the original: both drawn by poppler at 72 dpi
// with their annotations and form fields, the share (0..1) of pixels where some channel differs by
// more than kFidelityTolerance. Pages of different sizes differ everywhere (1). Nothing when either
// file has no page poppler can draw. With CORPUS_PICTURES set to a folder, both pictures are saved
// there ("original.png", "export.png", with the export itself as "export.pdf") for a look at what differs.
inline constexpr int kFidelityTolerance = 32;
std::optional<double> firstPageDifference(const QByteArray &original, const QByteArray &exported);

}  // namespace corpus

#pragma once

#include "platform/pdf/Annotation.h"
#include "platform/pdf/Document.h"

#include <QImage>

namespace annotations {

// The largest picture the import makes of a PDF annotation, and the largest area in square points it
// takes over at all: a 5,792-point square. Larger annotations stay in the PDF.
inline constexpr qint64 kMaximumImportPixels = qint64(1) << 25;

// The annotation (annotation.indexOnPage of page pageIndex) drawn alone with its normal appearance on
// transparent paper, at scale pixels per point, turned by pageRotation (clockwise quarter turns, the
// page's /Rotate) as it shows on its page. The picture's devicePixelRatio is the scale. Null when the
// annotation has no appearance, cannot be drawn, its drawing overruns the budget (given up, so the
// import waits no longer than the budget and its allowance), or its picture would exceed
// kMaximumImportPixels.
QImage pdfAnnotationAppearanceImage(const pdf::Document &document, int pageIndex, const pdf::Annotation &annotation,
                                    double scale, int pageRotation = 0,
                                    std::chrono::milliseconds budget = pdf::Document::kAppearanceBudget);

}  // namespace annotations

#pragma once

#include "library/IconItems.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QLocale>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace library {

// New PDFs made from page images: a picture PDF (one page per image, each at most 1024 points on its
// longer side) or a searchable PDF (one page per image showing it, with the text recognised in it
// written over the words as invisible text). Plain functions over values; they run on any thread.

inline constexpr int kMaximumRecognitionPages = 50;
inline constexpr double kMaximumPictureSide = 1024;

// An image's page in the picture PDF: its size in pixels taken as points, scaled down to fit 1024.
QSizeF picturePageSize(const QSize &imagePixels);
// One page per image, in order. None for an empty list.
std::optional<QByteArray> buildPicturePdf(const QList<QImage> &images);

// A text page's size: the image size divided by the scale, else US Letter.
QSizeF textPageSize(const OcrPage &page);
// The resolution a record's image is read at: 72 dots per inch times its scale; without a scale, what
// the recogniser assumes.
int recognitionResolution(const OcrPage &page);
// Recognises every record without a result, several at once (one engine per core), in the records'
// order of results; `done(finished, total)` hears each page as it finishes. False when cancelled.
// Blocking: call it on a worker thread.
bool recognizeOcrPages(QList<OcrPage> &pages, const std::atomic<bool> *cancelled,
                       const std::function<void(int finished, int total)> &done = {});
// One page per record, in order: a page of textPageSize showing the record's image (fitted, centred)
// with its recognised words as invisible text over it. None for an empty list.
std::optional<QByteArray> buildTextPdf(const QList<OcrPage> &pages);

// How long one page of a picked PDF may take to draw for recognition.
inline constexpr std::chrono::milliseconds kRecognitionPageBudget{15000};

// The pages of a picked PDF as images for recognition: at most 50; pages narrower than 1000 points at
// twice their size (scale 2), the others at their size (scale 1). None when the bytes are no PDF, or
// when cancelled. A page that cannot be drawn, or whose drawing overruns pageBudget and is given up
// (waited for no longer than the budget and its allowance), is not recognisable: it keeps its place as
// the page's placeholder, the others go on, and `unrecognisable` (when given) gets a message naming it
// ("Page 3 cannot be recognised: ..."), counted from 1. Blocks its caller: call it on a worker thread.
std::optional<QList<OcrPage>> renderPdfPagesForRecognition(const QByteArray &pdf,
                                                           const std::atomic<bool> *cancelled = nullptr,
                                                           QStringList *unrecognisable = nullptr,
                                                           std::chrono::milliseconds pageBudget =
                                                               kRecognitionPageBudget);

// "Scan " or "OCR " followed by the date and time as "MM, dd yyyy h mm a" in the locale.
QString scanDocumentName(const QString &prefix, const QDateTime &when, const QLocale &locale = QLocale());

}  // namespace library

#pragma once

#include "library/ScanPdf.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>

namespace pages {

// The PDF of the pages a picked file or photo adds to a note: a picture becomes one picture page (at
// most 1024 points a side); a PDF is taken as it is. With text recognition, each picture, or each of
// the PDF's first 50 pages, becomes a page showing the picture with its recognised words written over
// it as invisible text, which search, selection and copying find (a picture whose text cannot be
// recognised gives a page without text). `fileName` decides by its
// extension, in any case: "pdf" is a PDF, anything else a picture. None when the bytes are neither a
// readable picture nor a readable PDF, or when cancelled. A PDF page that cannot be drawn for
// recognition goes in as a placeholder, named in `unrecognisable` (when given). With text recognition,
// `recognised` (when given) hears (0, n) before the first of the n pictures is recognised and (i, n) as
// the i-th finishes (pictures are recognised several at once, on the recognising threads). Blocking: run it off the main thread.
std::optional<QByteArray> addedPagesPdf(const QByteArray &bytes, const QString &fileName, bool recognizeText,
                                        const std::atomic<bool> *cancelled = nullptr,
                                        QStringList *unrecognisable = nullptr,
                                        std::chrono::milliseconds pageBudget = library::kRecognitionPageBudget,
                                        const std::function<void(int recognised, int total)> &recognised = {});

// Whether the file goes through addedPagesPdf as a PDF (its extension, in any case, is "pdf").
bool isPdfFileName(const QString &fileName);

// A PDF of one blank page of the size (the grid's "Blank Page").
QByteArray blankPagePdf(double width, double height);

}  // namespace pages

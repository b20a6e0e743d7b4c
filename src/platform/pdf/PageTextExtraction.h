#pragma once

#include "platform/pdf/Result.h"

#include <QByteArray>
#include <QRectF>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace pdf {

// The text of one page in reading order as poppler lays it out: words separated by one space where
// poppler sees one, lines ended by "\n".
struct ExtractedPageText {
    QString text;
    // With boxes asked for: one box per UTF-16 unit of `text`, in points of the page as shown (rotation
    // applied, origin at the top-left of the crop box, y growing downwards); spaces and line breaks get
    // the empty box at the end of the character before them.
    std::vector<QRectF> characterBoxes;
    // False when poppler could not read the page: its text is empty.
    bool readable = true;
};

enum class CharacterBoxes { Omit, Include };

// The text of every page of the PDF, in page order, through poppler. Damaged when poppler cannot open
// the bytes at all, Encrypted when they need a password. `cancel`, when given and set, stops between
// pages (RenderFailed). Uses its own poppler document: call from any one thread.
Result<std::vector<ExtractedPageText>> extractPageTexts(const QByteArray &pdfBytes,
                                                        CharacterBoxes boxes = CharacterBoxes::Omit,
                                                        const std::atomic<bool> *cancel = nullptr);

// The same texts handed to `page` one at a time, in page order, as soon as each is read (nothing is kept);
// `page` returning false stops the reading there, which is no error.
Result<void> readPageTexts(const QByteArray &pdfBytes, CharacterBoxes boxes,
                           const std::function<bool(int pageIndex, ExtractedPageText text)> &page,
                           const std::atomic<bool> *cancel = nullptr);

// The text of one page (boxes included); PageOutOfRange for an index outside the document.
Result<ExtractedPageText> extractPageText(const QByteArray &pdfBytes, int pageIndex);

}  // namespace pdf

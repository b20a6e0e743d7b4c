#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>

namespace pdfdocx {

struct DocxConversion {
    int pages = 0;
    QString error;  // empty on success
};

// Converts a PDF into a Word document written at `docxPath`: its words and pictures read, laid out in
// reading order (PageLayout) and written as WordprocessingML (DocxWriter). At most kMaximumPages pages.
DocxConversion convertPdfToDocx(const QByteArray &pdf, const QString &docxPath, const std::atomic<bool> *cancel = nullptr);

}  // namespace pdfdocx

#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <vector>

namespace pdfdocx {

// One word as the page shows it: its box in points from the page's top-left corner (y downwards),
// its font family, size and style.
struct PageWord {
    QRectF box;
    QString text;
    QString family;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool spaceAfter = true;
};

// One picture the page draws, with its box as for words: a JPEG's own bytes, or the decoded picture.
struct PageImage {
    QRectF box;
    QByteArray jpeg;
    QImage image;
};

struct PageContent {
    QSizeF size;
    std::vector<PageWord> words;
    std::vector<PageImage> images;
};

// The family and style a font's name tells: "ABCDEF+DejaVuSerif-BoldItalic" is DejaVuSerif, bold and
// italic. The subset tag goes, and the style suffix after the last '-' or ','.
struct FontStyle {
    QString family;
    bool bold = false;
    bool italic = false;
};
FontStyle fontStyleFromName(const QString &fontName);

inline constexpr int kMaximumPages = 100;
inline constexpr int kMaximumImagesPerPage = 64;
inline constexpr qsizetype kMaximumImageBytes = 32 * 1024 * 1024;

struct PdfReading {
    std::vector<PageContent> pages;
    QString error;  // empty on success
};

// The words and pictures of every page, through poppler (words with their fonts) and qpdf (where each
// picture is drawn). A page whose pictures cannot be read keeps its words. `cancel`, when set, stops
// between pages with an error.
PdfReading readPdfContent(const QByteArray &pdf, const std::atomic<bool> *cancel = nullptr);

}  // namespace pdfdocx

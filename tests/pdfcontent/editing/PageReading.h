#pragma once

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <QByteArray>
#include <QString>

#include <memory>

namespace editingtest {

// The text poppler reads off page 0 of a PDF, blanks simplified; empty when it cannot be read.
inline QString pageText(const QByteArray &pdf)
{
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->pages() < 1)
        return {};
    std::unique_ptr<poppler::page> page(document->create_page(0));
    const poppler::byte_array utf8 = page->text().to_utf8();
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).simplified();
}

// The size poppler gives the first word of page 0 that equals word (0 when there is none).
inline double wordFontSize(const QByteArray &pdf, const QString &word)
{
    std::unique_ptr<poppler::document> document(poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    if (!document || document->pages() < 1)
        return 0;
    std::unique_ptr<poppler::page> page(document->create_page(0));
    for (poppler::text_box &box : page->text_list(poppler::page::text_list_include_font)) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        if (QString::fromUtf8(utf8.data(), qsizetype(utf8.size())) == word)
            return box.get_font_size();
    }
    return 0;
}

}  // namespace editingtest

#pragma once

#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"

#include <QByteArray>
#include <QImage>

#include <gtest/gtest.h>

namespace fixtures {

// The document the bytes hold; a failure to open is a test failure (and gives an empty document).
inline pdf::Document openDocument(const QByteArray &bytes)
{
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(bytes);
    if (!document)
        ADD_FAILURE() << document.error().message.toStdString();
    return document ? std::move(document).value() : pdf::Document::createEmpty();
}

// The document written out; a failed write is a test failure (and gives no bytes).
inline QByteArray bytesOf(const pdf::Document &document)
{
    pdf::Result<QByteArray> bytes = document.toBytes();
    EXPECT_TRUE(bytes.ok());
    return bytes.ok() ? bytes.value() : QByteArray();
}

// Page index drawn at a quarter of its size, or a null picture when it cannot be drawn.
inline QImage renderQuarter(const QByteArray &bytes, int index)
{
    pdf::Result<pdf::PageRenderer> renderer = pdf::PageRenderer::fromBytes(bytes);
    if (!renderer.ok())
        return {};
    pdf::Result<QImage> image = renderer.value().render(index, 0.25);
    return image.ok() ? image.value() : QImage();
}

}  // namespace fixtures

#pragma once

// One-page PDFs drawn with QPainter, as the annotation export and the flattening hand them over.

#include <QBuffer>
#include <QByteArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <functional>

namespace fixtures {

// A page of the given whole-point size, the painter in points with y downwards.
inline QByteArray drawingPdf(const QSize &points, const std::function<void(QPainter &)> &draw)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(72);
        QPainter painter(&writer);
        draw(painter);
    }
    return bytes;
}

}  // namespace fixtures

#pragma once

// Internal to platform/pdf (Document.cpp and FirstPageGeometry.cpp): a page's boxes and turn read from
// its qpdf objects, the same way wherever a page's geometry is read.

#include "platform/pdf/Document.h"

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <QRectF>

#include <optional>

namespace pdf::detail {

// A PDF rectangle array as a normalised QRectF (x = left, y = bottom), or nothing when the object is
// not a rectangle of finite numbers with a positive area.
std::optional<QRectF> rectangleFrom(QPDFObjectHandle object);
// /Rotate as 0, 90, 180 or 270; values that are not multiples of 90 count as 0, as viewers treat them.
int rotationFrom(QPDFObjectHandle object);
// The page's boxes (inherited ones included) and turn, as PageGeometry describes them. The page must be
// a dictionary; qpdf may throw on damaged objects.
PageGeometry geometryOfPage(QPDFPageObjectHelper &page);

}  // namespace pdf::detail

/*
 * Pure geometry for a button's picture and title: one function places both in given bounds, the
 * other works out insets which, passed to the first, stack them.
 */
#include "ui/components/controls/ButtonLayout.h"

namespace components {

namespace {

QPointF offsetFor(const EdgeInsets &insets)
{
    return {(insets.left - insets.right) / 2, (insets.top - insets.bottom) / 2};
}

}  // namespace

ButtonContentLayout buttonContentLayout(const QRectF &bounds, const QSizeF &image, const QSizeF &title,
                                        const EdgeInsets &imageInsets, const EdgeInsets &titleInsets)
{
    const double groupLeft = bounds.center().x() - (image.width() + title.width()) / 2;
    const double middle = bounds.center().y();
    QRectF imageRect(groupLeft, middle - image.height() / 2, image.width(), image.height());
    QRectF titleRect(groupLeft + image.width(), middle - title.height() / 2, title.width(), title.height());
    return {imageRect.translated(offsetFor(imageInsets)), titleRect.translated(offsetFor(titleInsets))};
}

// With a 20 × 20 picture, a 40 × 14 title and spacing 6, total is 40: the picture moves 20 right
// and 10 up, the title 10 left and 13 down, so both centre on one line with a gap of 6.
ImageAboveTitleInsets imageAboveTitleInsets(const QSizeF &image, const QSizeF &title, double spacing)
{
    const double total = image.height() + title.height() + spacing;
    return {{-(total - image.height()), 0, 0, -title.width()},
            {0, -image.width(), -(total - title.height()), 0}};
}

}  // namespace components

/*
 * Keeps an image view out of keyboard focus in two steps: each constructor sets the no-focus
 * policy, which stops Tab and clicks, and focusInEvent() gives back focus that setFocus() grants
 * whatever the policy.
 */
#include "ui/components/views/IScreenImageView.h"

namespace components {

IScreenImageView::IScreenImageView(QWidget *parent) : PlainImageView(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

IScreenImageView::IScreenImageView(const QImage &image, QWidget *parent) : PlainImageView(image, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

IScreenImageView::IScreenImageView(const QImage &image, const QImage &highlightedImage, QWidget *parent)
    : PlainImageView(image, highlightedImage, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void IScreenImageView::focusInEvent(QFocusEvent *event)
{
    PlainImageView::focusInEvent(event);
    // Focus given from code does not stay either.
    clearFocus();
}

}  // namespace components

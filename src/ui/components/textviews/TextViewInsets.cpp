/*
 * Turns a view's insets and line padding into the root frame margins of its document, and into the
 * width its text container gets.
 */
#include "ui/components/textviews/TextViewInsets.h"

#include <QTextDocument>
#include <QTextFrame>

#include <algorithm>

namespace components {

namespace textview {

QMarginsF TextViewInsets::documentMargins() const
{
    return contentInset + textContainerInset + QMarginsF(lineFragmentPadding, 0, lineFragmentPadding, 0);
}

QMarginsF TextViewInsets::placeholderInsets() const
{
    return documentMargins();
}

double TextViewInsets::containerWidth(double viewWidth) const
{
    // The line fragment padding is not taken off: a view 100 wide with content insets of 10 at
    // both sides and the other defaults gives 80, of which 70 holds text.
    return std::max(0.0, viewWidth - contentInset.left() - contentInset.right() - textContainerInset.left() -
                             textContainerInset.right());
}

void applyDocumentMargins(QTextDocument &document, const QMarginsF &margins)
{
    QTextFrameFormat format = document.rootFrame()->frameFormat();
    const QMarginsF current(format.leftMargin(), format.topMargin(), format.rightMargin(),
                            format.bottomMargin());
    // Setting the frame format makes the document lay itself out again, so equal margins stop
    // here.
    if (current == margins)
        return;
    format.setLeftMargin(margins.left());
    format.setTopMargin(margins.top());
    format.setRightMargin(margins.right());
    format.setBottomMargin(margins.bottom());
    document.rootFrame()->setFrameFormat(format);
}

}  // namespace textview

}  // namespace components

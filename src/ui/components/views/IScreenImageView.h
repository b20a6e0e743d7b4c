/*
 * Declares an image view built like its base class but closed to focus, with a handler that drops
 * focus when it arrives.
 */
#pragma once

#include "ui/components/views/PlainImageView.h"

namespace components {

// An image view that never takes keyboard focus.
class IScreenImageView : public PlainImageView {
    Q_OBJECT
public:
    explicit IScreenImageView(QWidget *parent = nullptr);
    explicit IScreenImageView(const QImage &image, QWidget *parent = nullptr);
    IScreenImageView(const QImage &image, const QImage &highlightedImage, QWidget *parent = nullptr);

    // A fixed answer, not read from the focus policy.
    bool canBecomeFocused() const { return false; }
    bool canBecomeFirstResponder() const { return false; }

protected:
    void focusInEvent(QFocusEvent *event) override;
};

}  // namespace components

#pragma once

#include <QString>

#include <memory>
#include <optional>

class QGraphicsItem;

namespace persistence {
class Annotation;
}

namespace annotations {

class OverlayPresenter;

// What a form-field view reports to, and asks of, the layer object that owns it. Main thread only.
class IFormWidgetViewDelegate {
public:
    virtual ~IFormWidgetViewDelegate() = default;

    // The record the view shows.
    virtual std::shared_ptr<persistence::Annotation> widgetAnnotation() const = 0;
    // Each returns the token of the stored change, or nothing when nothing was stored.
    virtual std::optional<QString>
    formButtonWidgetDidToggle(const std::shared_ptr<persistence::Annotation> &record,
                              QGraphicsItem *button) = 0;
    virtual std::optional<QString>
    formChoiceWidgetDidChange(const std::shared_ptr<persistence::Annotation> &record,
                              const QString &value) = 0;
    virtual std::optional<QString>
    formTextWidgetDidChange(const std::shared_ptr<persistence::Annotation> &record, const QString &text,
                            double fontSize) = 0;
    // Whether the record is selected in the overlay (a click on it then belongs to the selection).
    virtual bool askFloatingViewDelegate() = 0;
    // Tab and Shift-Tab in a text field.
    virtual void focusNextTextWidget(QGraphicsItem *sender) = 0;
    virtual void focusPreviousTextWidget(QGraphicsItem *sender) = 0;
    // Where a drop-down list opens; null: it does not.
    virtual OverlayPresenter *presenter() = 0;
    // A text or comb field began editing (a click or Tab into it): its owner may scroll it into view.
    virtual void textWidgetBeganEditing(QGraphicsItem *field) { (void)field; }
};

}  // namespace annotations

#pragma once

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace components {

// Overlays that cover a view while long work runs. Each is a child of the view marked with a fixed
// tag (the dynamic property "viewTag"), by which later calls and callers find and remove it. They
// follow the view's size and swallow the mouse over it.

constexpr int kLoadingOverlayTag = -888754;
constexpr int kUpdateOverlayTag = -888754;  // shared with the loading overlay, which it replaces
constexpr int kBusyOverlayTag = -888755;
constexpr int kSnapshotOverlayTag = 999;

// Tags of the parts inside the loading overlay.
constexpr int kLoadingIndicatorTag = 0;
constexpr int kLoadingMessageTag = 1;

void setViewTag(QWidget *widget, int tag);
std::optional<int> viewTag(const QWidget *widget);

// The view's direct child with the tag, or null.
QWidget *findOverlay(const QWidget *view, int tag);
// Removes every direct child of the view with the tag.
void removeOverlay(QWidget *view, int tag);

// Turns the view's input off and covers it with a spinner (and the message below it) in the colour.
QWidget *showLoadingOverlay(QWidget *view, const QColor &color, const std::optional<QString> &message = {});
// Removes the loading overlay and turns the view's input back on.
void hideLoadingOverlay(QWidget *view);

// Replaces the view's busy overlay: a dark cover with the page-turning picture on a blue panel and
// the optional title, message and button below it.
QWidget *showGuideOverlay(QWidget *view, const std::optional<QString> &title,
                          const std::optional<QString> &message, const std::optional<QString> &buttonTitle,
                          std::function<void()> buttonAction = {});

// Replaces the view's loading or update overlay with one pointing the user to the update, leaving
// the view's input on so the button can be used.
QWidget *showDownloadGuideOverlay(QWidget *view, const std::optional<QString> &title,
                                  const std::optional<QString> &buttonTitle,
                                  std::function<void()> buttonAction = {});

// Replaces the view's snapshot overlay with a frozen picture of its current look; null, adding
// nothing, when the view has nothing to show.
QWidget *addSnapshotOverlay(QWidget *view);

}  // namespace components

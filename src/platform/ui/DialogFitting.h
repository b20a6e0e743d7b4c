#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

class QDialog;
class QWidget;
class QFontMetrics;

namespace ui {

// The title a window manager shows for a window titled `title` in an application whose display name
// is `displayName`: Qt appends the name after " — " unless the title already ends with it; an untitled
// window shows the name alone.
QString shownWindowTitle(const QString &title, const QString &displayName);

// The narrowest a small dialog may be: wide enough for `shownTitle` in a title bar drawn with
// `titleFont`, beside the frame's icon and its three buttons; never below kSmallDialogWidth.
int dialogWidthForTitle(const QFontMetrics &titleFont, const QString &shownTitle);

inline constexpr int kSmallDialogWidth = 320;

// Gives `dialog` (a name or page number prompt) that width as its minimum, measured with the bold
// application font title bars commonly use, so its window manager never shortens its title: through
// its column layout when it has one (as an input dialog does), else as its minimum width. Call it once
// the title is set; a later, longer title needs another call.
void fitDialogToTitle(QDialog &dialog);

// The size a dialog asking for `wanted` (never below `minimum`) takes inside `available`, the screen's free
// area, once the window manager's `frame` is around it: no wider or taller than the frame leaves room for.
// A minimum larger than the room wins (the dialog cannot be smaller than its contents).
QSize dialogSizeWithin(const QSize &wanted, const QSize &minimum, const QRect &available, const QMargins &frame);

// Gives `dialog`, before it is shown, the size it asks for (`wanted`) or what of it fits on the screen of its
// parent window, with a frame like that window's around it, so that no part of it lies off the screen.
void fitDialogToScreen(QDialog &dialog, const QSize &wanted);

// The same for any window of its own (a widget made with Qt::Window), such as a tool window beside the
// main one: on a small screen its lowest buttons stay reachable.
void fitWindowToScreen(QWidget &window, const QSize &wanted);

}  // namespace ui

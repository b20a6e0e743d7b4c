#pragma once

#include <QString>

class QDialog;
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

}  // namespace ui

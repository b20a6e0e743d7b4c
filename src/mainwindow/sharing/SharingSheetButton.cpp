/*
 * Widens the style's size hint where needed and uses the result as the minimum too, so a layout
 * does not squeeze the text.
 */
#include "mainwindow/sharing/SharingSheetButton.h"

#include <QFontMetrics>

#include <algorithm>

namespace mainwindow {

SharingSheetButton::SharingSheetButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

QSize SharingSheetButton::sizeHint() const
{
    QSize hint = QPushButton::sizeHint();
    int content = fontMetrics().size(Qt::TextShowMnemonic, text()).width();
    if (!icon().isNull())
        content += iconSize().width() + 4;  // the gap the style leaves between icon and text
    // A text of 100 with an icon of 16 gives 120, plus 24 is 144; a style hint of 130 yields to
    // it.
    hint.setWidth(std::max(hint.width(), content + 2 * kTextRoom));
    return hint;
}

QSize SharingSheetButton::minimumSizeHint() const
{
    return sizeHint();
}

}  // namespace mainwindow

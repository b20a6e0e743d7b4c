#include "platform/ui/DialogFitting.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace ui {

namespace {

// The frame's icon and its minimise, maximise and close buttons, with the padding around the title.
constexpr int kTitleBarAllowance = 140;

}  // namespace

QString shownWindowTitle(const QString &title, const QString &displayName)
{
    if (displayName.isEmpty() || title.endsWith(displayName))
        return title;
    return title.isEmpty() ? displayName : title + QStringLiteral(" \u2014 ") + displayName;
}

int dialogWidthForTitle(const QFontMetrics &titleFont, const QString &shownTitle)
{
    return std::max(kSmallDialogWidth, titleFont.horizontalAdvance(shownTitle) + kTitleBarAllowance);
}

void fitDialogToTitle(QDialog &dialog)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QString shown = shownWindowTitle(dialog.windowTitle(), QGuiApplication::applicationDisplayName());
    const int width = dialogWidthForTitle(QFontMetrics(font), shown);
    // An input dialog makes its layout when first measured, and that layout then sets the dialog's
    // minimum size itself: the width goes into the layout as a strut, where it counts.
    (void)dialog.sizeHint();
    auto *column = qobject_cast<QBoxLayout *>(dialog.layout());
    if (column && (column->direction() == QBoxLayout::TopToBottom || column->direction() == QBoxLayout::BottomToTop)) {
        const QMargins margins = column->contentsMargins();
        column->addStrut(width - margins.left() - margins.right());
    } else {
        dialog.setMinimumWidth(width);
    }
}

QSize dialogSizeWithin(const QSize &wanted, const QSize &minimum, const QRect &available, const QMargins &frame)
{
    const QSize room(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
    return wanted.boundedTo(room).expandedTo(minimum);
}

void fitDialogToScreen(QDialog &dialog, const QSize &wanted)
{
    fitWindowToScreen(dialog, wanted);
}

void fitWindowToScreen(QWidget &window, const QSize &wanted)
{
    QWidget *owner = window.parentWidget() ? window.parentWidget()->window() : nullptr;
    QScreen *screen = owner ? owner->screen() : window.screen();
    if (!screen)
        return;
    // The frame is known once a window is shown: the owner's stands for the one this window will get.
    const QMargins frame = owner && owner->windowHandle() ? owner->windowHandle()->frameMargins() : QMargins();
    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
    window.resize(dialogSizeWithin(wanted, minimum, screen->availableGeometry(), frame));
}

}  // namespace ui

#include "platform/ui/DialogFitting.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QFontMetrics>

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

}  // namespace ui

/*
 * Compares a caching scroll bar, pixel by pixel, with a plain one given the same size, range and
 * value, and counts how often the cached one paints through the style. The same bar is used
 * throughout, so whether a step needs a styled paint depends on the picture the step before it
 * left behind.
 */
#include "library/CachedScrollBar.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace library {
namespace {

// A scroll bar of a long view, as the grid has it.
void configure(QScrollBar &bar, int value)
{
    // At most 600 pixels stand for 680000 values, so a pixel is worth more than 1100 of them and
    // the step from 1000 to 1100 can leave the slider where it was.
    bar.resize(16, 600);
    bar.setRange(0, 680000);
    bar.setPageStep(800);
    bar.setValue(value);
}

QImage pictureOf(QScrollBar &bar)
{
    return bar.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

TEST(CachedScrollBarTest, ShowsWhatAPlainScrollBarShowsAndDrawsThroughTheStyleOnlyWhenThatChanges)
{
    CachedScrollBar cached(Qt::Vertical);
    QScrollBar plain(Qt::Vertical);
    const struct {
        const char *why;
        int value;
        bool styled;
    } steps[] = {
        {"the first picture", 1000, true},
        {"a step the slider does not move a pixel for", 1100, false},
        {"the slider moved", 40000, true},
        {"at the start", 0, true},
        {"at the end", 680000, true},
    };
    for (const auto &step : steps) {
        configure(cached, step.value);
        configure(plain, step.value);
        // The counter runs on over the steps, so it is read before the grab and the difference is
        // compared.
        const int before = cached.styledPaints();
        EXPECT_EQ(pictureOf(cached), pictureOf(plain)) << step.why;
        EXPECT_EQ(cached.styledPaints() - before, step.styled ? 1 : 0) << step.why;
    }

    // A new palette is drawn again.
    QPalette colours = cached.palette();
    colours.setColor(QPalette::Button, QColor(200, 40, 40));
    colours.setColor(QPalette::Window, QColor(200, 40, 40));
    cached.setPalette(colours);
    plain.setPalette(colours);
    const int before = cached.styledPaints();
    EXPECT_EQ(pictureOf(cached), pictureOf(plain));
    EXPECT_EQ(cached.styledPaints() - before, 1);

    cached.setEnabled(false);
    plain.setEnabled(false);
    EXPECT_EQ(pictureOf(cached), pictureOf(plain)) << "disabled";
}

}  // namespace
}  // namespace library

#include "mainwindow/panes/RecordingButton.h"
#include "platform/ui/ColorAssets.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

namespace mainwindow {
namespace {

// The colour of the symbol as drawn: the average of its opaque pixels.
QColor drawnColor(const QToolButton &button)
{
    const QImage image = button.icon().pixmap(RecordingButton::kSymbolSize).toImage().convertToFormat(QImage::Format_ARGB32);
    long red = 0, green = 0, blue = 0, count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QRgb pixel = image.pixel(x, y); qAlpha(pixel) > 200) {
                red += qRed(pixel), green += qGreen(pixel), blue += qBlue(pixel), ++count;
            }
    return count ? QColor(int(red / count), int(green / count), int(blue / count)) : QColor();
}

class RecordingButtonTest : public ::testing::Test {
protected:
    void TearDown() override { ui::setAppearance(m_desktopLook); }
    const ui::Appearance m_desktopLook = ui::currentAppearance();
};

// The microphone stays readable when the look changes while it is shown: its symbol, a picture in one
// colour, is drawn again in the new look's text colour; while recording it is red in either look.
TEST_F(RecordingButtonTest, TheSymbolFollowsTheLookAndIsRedWhileRecording)
{
    ui::setAppearance(ui::Appearance::Light);
    RecordingButton button;
    button.show();
    const auto differs = [](const QColor &a, const QColor &b) {
        return std::abs(a.lightness() - b.lightness()) > 90;
    };
    for (const auto look : {ui::Appearance::Dark, ui::Appearance::Light, ui::Appearance::Dark}) {
        ui::setAppearance(look);
        QCoreApplication::processEvents();
        SCOPED_TRACE(look == ui::Appearance::Dark ? "dark" : "light");
        const QColor ground = button.palette().color(QPalette::Button);
        const QColor symbol = drawnColor(button);
        ASSERT_TRUE(symbol.isValid()) << "no symbol drawn";
        EXPECT_TRUE(differs(symbol, ground)) << "symbol " << symbol.name().toStdString() << " on "
                                             << ground.name().toStdString();
        EXPECT_EQ(button.text(), QStringLiteral("Recording"));

        button.setRecording(true);
        const QColor recording = drawnColor(button);
        EXPECT_GT(recording.red(), 180);
        EXPECT_LT(recording.green(), 90);
        EXPECT_EQ(button.text(), QStringLiteral("Stop Recording"));
        EXPECT_EQ(button.toolTip(), QStringLiteral("Stop Recording"));
        button.setRecording(false);
        EXPECT_TRUE(differs(drawnColor(button), ground)) << "back from recording";
    }
    // A look changed while recording keeps the red.
    button.setRecording(true);
    ui::setAppearance(ui::Appearance::Light);
    QCoreApplication::processEvents();
    EXPECT_GT(drawnColor(button).red(), 180);
    EXPECT_LT(drawnColor(button).green(), 90);
}

}  // namespace
}  // namespace mainwindow

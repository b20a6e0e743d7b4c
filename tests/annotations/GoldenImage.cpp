/*
 * Compares a drawn image with a reference picture pixel by pixel and returns a googletest result
 * that says how far apart they are. matchesGolden saves the drawing, then either rewrites the PNG
 * reference or loads it and hands both images to matchesPicture, which does the comparing. A
 * picture that strays too far also leaves a copy with the differing pixels marked.
 */
#include "GoldenImage.h"

#include "Screenshot.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>

namespace goldens {

namespace {

QString referencePath(const QString &name)
{
    return QDir(QStringLiteral(INKWARDEN_GOLDEN_DIR)).filePath(name + QStringLiteral(".png"));
}

bool updating()
{
    return qEnvironmentVariable("INKWARDEN_UPDATE_GOLDENS") == QLatin1String("1");
}

}  // namespace

::testing::AssertionResult matchesGolden(const QImage &image, const QString &name, Tolerance tolerance)
{
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    testsupport::saveImage(actual, QStringLiteral("annotation-") + name);
    const QString path = referencePath(name);
    // Writing replaces comparing: success here means that the file was saved and says nothing
    // about the drawing.
    if (updating()) {
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !actual.save(path))
            return ::testing::AssertionFailure() << "could not write " << path.toStdString();
        return ::testing::AssertionSuccess();
    }
    // A file that exists but cannot be decoded also gives a null image and is reported as missing.
    const QImage reference = QImage(path);
    if (reference.isNull())
        return ::testing::AssertionFailure()
               << "no reference " << path.toStdString() << " (INKWARDEN_UPDATE_GOLDENS=1 writes it)";
    return matchesPicture(actual, reference, name, tolerance);
}

::testing::AssertionResult matchesPicture(const QImage &image, const QImage &expected, const QString &name,
                                          Tolerance tolerance)
{
    const QImage actual = image.convertToFormat(QImage::Format_ARGB32);
    const QImage reference = expected.convertToFormat(QImage::Format_ARGB32);
    // The loop indexes the reference by the drawing's width and height, so unequal sizes have to
    // stop here.
    if (reference.size() != actual.size())
        return ::testing::AssertionFailure()
               << name.toStdString() << ": " << actual.width() << " x " << actual.height()
               << " against a reference of " << reference.width() << " x " << reference.height();
    // Grey first, so that the red marks stand out, then back to 32 bits, as one grey byte per
    // pixel could not hold red.
    QImage diff = actual.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
    qsizetype differing = 0;
    int worst = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(actual.constScanLine(y));
        const auto *r = reinterpret_cast<const QRgb *>(reference.constScanLine(y));
        auto *d = reinterpret_cast<QRgb *>(diff.scanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            // The largest channel difference counts, not the sum: (200, 100, 50) against (170,
            // 145, 50) gives 45, which is over the default 40, while exactly 40 would still match.
            const int delta =
                std::max({std::abs(qRed(a[x]) - qRed(r[x])), std::abs(qGreen(a[x]) - qGreen(r[x])),
                          std::abs(qBlue(a[x]) - qBlue(r[x])), std::abs(qAlpha(a[x]) - qAlpha(r[x]))});
            worst = std::max(worst, delta);
            if (delta > tolerance.channel) {
                ++differing;
                d[x] = qRgb(255, 0, 0);
            }
        }
    }
    // At the default share of 0.005 a picture of 200 × 100 may have 100 differing pixels; 101
    // fail.
    const double share = double(differing) / (double(actual.width()) * actual.height());
    if (share <= tolerance.differingFraction)
        return ::testing::AssertionSuccess();
    testsupport::saveImage(diff, QStringLiteral("annotation-") + name + QStringLiteral("-diff"));
    return ::testing::AssertionFailure()
           << name.toStdString() << ": " << differing << " pixels (" << share * 100
           << "%) differ by more than " << tolerance.channel << " (worst " << worst << "); allowed "
           << tolerance.differingFraction * 100 << "%";
}

}  // namespace goldens

/*
 * Checks how pictures are listed, decoded and scaled down, using real files in temporary folders
 * and images made in memory. The files get chosen modification times, so the expected order does
 * not depend on how fast the test writes them.
 */
#include "toolbars/toolbar/PictureSources.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace toolbars {
namespace {

// The time is set after saving, because saving stamps the file with the current time. A failed
// ASSERT leaves this helper but not the test that called it.
void writePicture(const QString &path, const QDateTime &modified, QSize size = {8, 6})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(path));
    QFile file(path);
    // ReadWrite keeps the saved picture; WriteOnly would empty the file before its time is set.
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
}

TEST(PictureSourcesTest, NewestSixteenPicturesNewestFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Holiday")));
    const QDateTime base = QDateTime::currentDateTime().addDays(-40);
    // Even numbers go into the folder itself and odd ones into Holiday, one minute apart, so the
    // sixteen newest, p29 down to p14, come from both places.
    for (int i = 0; i < 30; ++i) {
        const QString folder = i % 2 ? dir.filePath(QStringLiteral("Holiday")) : dir.path();
        writePicture(QStringLiteral("%1/p%2.png").arg(folder).arg(i), base.addSecs(i * 60));
    }
    // Written now, about forty days after the pictures' times, so this file would lead the list if
    // it were taken for a picture.
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    const QStringList newest = newestPictures(dir.path());
    ASSERT_EQ(newest.size(), 16);
    EXPECT_EQ(QFileInfo(newest.first()).fileName(), QStringLiteral("p29.png"));
    EXPECT_EQ(QFileInfo(newest.last()).fileName(), QStringLiteral("p14.png"));
    EXPECT_EQ(newestPictures(dir.path(), 5).size(), 5);
    EXPECT_TRUE(newestPictures(dir.filePath(QStringLiteral("missing"))).isEmpty());
    EXPECT_TRUE(newestPictures(QString()).isEmpty());
}

TEST(PictureSourcesTest, DecodingRefusesNonPicturesAndOversizedOnes)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    writePicture(good, QDateTime::currentDateTime(), {40, 30});
    EXPECT_EQ(decodePicture(good).image.size(), QSize(40, 30));

    // The name claims a picture and the content is text, so the refusal has to come from reading
    // the file.
    const QString text = dir.filePath(QStringLiteral("fake.png"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const DecodedPicture bad = decodePicture(text);
    EXPECT_TRUE(bad.image.isNull());
    EXPECT_FALSE(bad.error.isEmpty());

    const QString big = dir.filePath(QStringLiteral("big.png"));
    writePicture(big, QDateTime::currentDateTime(), {3000, 3000});  // 36 MB decoded
    EXPECT_TRUE(decodePicture(big, 8).image.isNull()) << "over the limit: refused before decoding";
    EXPECT_FALSE(decodePicture(big, 64).image.isNull());
    EXPECT_LE(decodeThumbnail(big, 100).width(), 100);
}

TEST(PictureSourcesTest, ScannedPagesAreLimitedTo1024)
{
    // The longer side is brought down to 1024 and the other keeps the proportion: 800 x 1200 gives
    // 800 * 1024 / 1200 = 682.7, rounded to 683. Smaller pages are not enlarged.
    const struct {
        const char *name;
        QSize page;
        QSize inserted;
    } rows[] = {
        {"landscape halves", {2048, 1536}, {1024, 768}},
        {"portrait by its height", {800, 1200}, {683, 1024}},
        {"square at the limit is unchanged", {1024, 1024}, {1024, 1024}},
        {"small is unchanged", {300, 200}, {300, 200}},
    };
    for (const auto &row : rows) {
        QImage page(row.page, QImage::Format_RGB32);
        page.fill(Qt::white);
        EXPECT_EQ(limitScannedPage(page).size(), row.inserted) << row.name;
    }
}

}  // namespace
}  // namespace toolbars

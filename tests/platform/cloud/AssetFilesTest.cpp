// A downloaded asset's file is named after its hash, so only a hash of exactly 64 lower-case hex digits
// goes into a file's name: anything after them (a line break, a NUL) is refused before a path is made
// of it. Each download has a file of its own, which its owner removes without touching another's.
#include "platform/cloud/AssetFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace cloud;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

Record pageWith(const QString &name, const Asset &asset)
{
    Record record(QStringLiteral("Page"), RecordID{name, RecordZoneID::myZone()});
    record.setValue(QStringLiteral("pdf"), RecordScalar{asset});
    return record;
}

}  // namespace

TEST(AssetFilesTest, OnlyAnExactHashNamesADownloadedFile)
{
    const QByteArray bytes("the bytes of a page");
    const QString hash = sha256Of(bytes);
    const struct {
        const char *why;
        QString sha256;
        bool stored;
    } cases[] = {
        {"the hash", hash, true},
        {"upper-case digits", hash.toUpper(), false},
        {"a line break after it", hash + u'\n', false},
        {"a carriage return and a line break after it", hash + QStringLiteral("\r\n"), false},
        {"a NUL after it", hash + QChar(u'\0'), false},
        {"a line break before it", u'\n' + hash, false},
        {"one digit short", hash.left(63), false},
        {"a folder in front", QStringLiteral("../") + hash.left(61), false},
    };
    for (const auto &c : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        Asset asset;
        asset.sha256 = c.sha256;
        asset.size = bytes.size();
        const std::optional<CloudError> error = storeDownloadedAsset(asset, bytes, folder.path());
        EXPECT_EQ(!error, c.stored) << c.why;
        if (error) {
            EXPECT_EQ(error->message, QStringLiteral("An asset has no valid hash.")) << c.why;
            EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty()) << c.why;
        } else {
            const QFileInfo stored(asset.filePath);
            EXPECT_EQ(stored.absolutePath(), QFileInfo(folder.path()).absoluteFilePath()) << c.why;
            EXPECT_TRUE(stored.fileName().startsWith(hash)) << c.why;
            EXPECT_EQ(contents(asset.filePath), bytes) << c.why;
        }
    }
}

// Two records with the same bytes: two files, and removing the files of one (given up, or saved
// already) leaves the other's as it was; a file of the folder that no record names stays too.
TEST(AssetFilesTest, TheSameBytesStoredTwiceAreTwoFilesAndEachGoesAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray bytes("one page, two records");
    Asset first{{}, sha256Of(bytes), bytes.size()};
    Asset second = first;
    ASSERT_FALSE(storeDownloadedAsset(first, bytes, folder.path()));
    ASSERT_FALSE(storeDownloadedAsset(second, bytes, folder.path()));
    EXPECT_NE(first.filePath.toStdString(), second.filePath.toStdString());

    removeAssetFilesIn(pageWith(QStringLiteral("Page.second"), second), QFileInfo(folder.path()).canonicalFilePath());
    EXPECT_FALSE(QFile::exists(second.filePath));
    EXPECT_EQ(contents(first.filePath), bytes) << "the other record's file went with it";
}

// Downloads of the same bytes at once into one folder, each reading its file back and removing it as
// a save does: none finds its file gone or changed.
TEST(AssetFilesTest, DownloadsOfTheSameBytesAtOnceEachKeepTheirFileUntilTheyRemoveIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray bytes(4096, 'p');
    const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    constexpr int kDownloads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> lost{0};
    std::vector<std::thread> downloads;
    for (int d = 0; d < kDownloads; ++d) {
        downloads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                Asset asset{{}, sha256Of(bytes), bytes.size()};
                if (storeDownloadedAsset(asset, bytes, folder.path()) || contents(asset.filePath) != bytes)
                    ++lost;
                removeAssetFilesIn(pageWith(QStringLiteral("Page.x"), asset), canonical);
            }
        });
    }
    for (std::thread &download : downloads)
        download.join();
    EXPECT_EQ(lost.load(), 0);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

// A downloaded asset's file is named by its hash, so only a hash of exactly 64 lower-case hex digits
// names a file: anything after them (a line break, a NUL) is refused before a path is made of it.
#include "platform/cloud/AssetFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace cloud;

TEST(AssetFilesTest, OnlyAnExactHashNamesADownloadedFile)
{
    const QByteArray bytes("the bytes of a page");
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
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
            EXPECT_EQ(asset.filePath, QDir(folder.path()).filePath(hash)) << c.why;
        }
    }
}

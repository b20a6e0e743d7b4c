#include "mainwindow/DocumentSharing.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <minizip/unzip.h>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(ShareNames, DocumentsOfOneNameGetNumberedFilesAndOddNamesAreCleaned)
{
    const QStringList names = uniqueExportFileNames(
        {QStringLiteral("Plan"), QStringLiteral("Plan"), QStringLiteral("Plan"), std::nullopt, QString(),
         QStringLiteral("a/b:c"), QStringLiteral("plan")});
    EXPECT_EQ(names, (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf"),
                                  QStringLiteral("Plan_(3).pdf"), QStringLiteral("share.pdf"),
                                  QStringLiteral("share_(2).pdf"), QStringLiteral("a-b-c.pdf"),
                                  QStringLiteral("plan_(4).pdf")}))
        << "names differing only in case collide when the archive is unpacked";
}

QStringList zipEntries(const QString &path)
{
    QStringList entries;
    unzFile zip = unzOpen(QFile::encodeName(path).constData());
    if (!zip)
        return entries;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        char name[256];
        unz_file_info info;
        unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        entries.append(QString::fromUtf8(name));
    }
    unzClose(zip);
    return entries;
}

TEST(ShareFiles, OneDocumentIsItsOwnFileSeveralGoIntoShareZip)
{
    QTemporaryDir dir;
    const ShareResult one = writeShareFiles({{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}}, dir.path());
    ASSERT_TRUE(one.ok()) << one.error.toStdString();
    EXPECT_EQ(one.filePath, dir.filePath(QStringLiteral("Plan.pdf")));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("share.zip"))));

    // An earlier archive is replaced.
    QFile old(dir.filePath(QStringLiteral("share.zip")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("stale");
    old.close();
    const ShareResult several = writeShareFiles(
        {{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}, {QStringLiteral("Plan_(2).pdf"), QByteArray("%PDF-2")}},
        dir.path());
    ASSERT_TRUE(several.ok()) << several.error.toStdString();
    EXPECT_EQ(several.filePath, dir.filePath(QStringLiteral("share.zip")));
    EXPECT_EQ(zipEntries(several.filePath), (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf")}));
}

TEST(ShareFiles, AFailedWriteIsReportedAndNoOlderFileIsHandedOn)
{
    QTemporaryDir dir;
    // A folder where the file should be: the write cannot take its place.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Plan.pdf/inside")));
    const ShareResult result = writeShareFiles({{QStringLiteral("Plan.pdf"), QByteArray("%PDF-1")}}, dir.path());
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(result.filePath.isEmpty());
    EXPECT_FALSE(result.error.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("share.zip/inside")));
    const ShareResult zip = writeShareFiles({{QStringLiteral("A.pdf"), QByteArray("1")}, {QStringLiteral("B.pdf"), QByteArray("2")}},
                                            dir.path());
    EXPECT_FALSE(zip.ok());
    EXPECT_TRUE(zip.filePath.isEmpty());
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("share.zip.part"))));
}

}  // namespace
}  // namespace mainwindow

#include "ImportFixture.h"
#include "mainwindow/PdfImport.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PdfFixtures.h"

namespace mainwindow {
namespace {

class ShareDocumentsTest : public ManagerFixture {};

bool sharedFileIsProtected(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    pdf::Result<pdf::Document> document = pdf::Document::fromBytes(file.readAll());
    EXPECT_TRUE(document.ok());
    return document.ok() && document.value().isProtected();
}

TEST_F(ShareDocumentsTest, AProtectedDocumentIsSharedWithItsProtectionUnlessTheUserRemovesIt)
{
    PdfImporter importer(*manager);
    int stored = 0;
    importer.importPDFData({restrictedCopy(fixtures::makePdf({{}})), QStringLiteral("/x/Owned.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    importer.importPDFData({fixtures::makePdf({{}}), QStringLiteral("/x/Open.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored == 2; }));
    std::shared_ptr<persistence::Note> owned, open;
    for (const auto &note : allNotes())
        (note->name() == QStringLiteral("Owned") ? owned : open) = note;
    ASSERT_TRUE(owned && open);

    EXPECT_TRUE(anyDocumentProtected(*manager, {open, owned}));
    EXPECT_FALSE(anyDocumentProtected(*manager, {open}));

    const ShareResult kept = shareDocuments(*manager, {owned});
    ASSERT_TRUE(kept.ok()) << kept.error.toStdString();
    EXPECT_TRUE(sharedFileIsProtected(kept.filePath));
    const ShareResult removed = shareDocuments(*manager, {owned}, noteexport::ExportProtection::Remove);
    ASSERT_TRUE(removed.ok()) << removed.error.toStdString();
    EXPECT_FALSE(sharedFileIsProtected(removed.filePath));
    QFile::remove(kept.filePath);
    QFile::remove(removed.filePath);
}

TEST_F(ShareDocumentsTest, TwoDocumentsOfOneNameShareAsTwoFilesAndKeepTheirNames)
{
    PdfImporter importer(*manager);
    int stored = 0;
    for (int i = 0; i < 2; ++i)
        importer.importPDFData({fixtures::makePdf({{}}), QStringLiteral("/x/Plan.pdf"), {}}, {}, [&](bool ok) { stored += ok; });
    ASSERT_TRUE(test::spinUntil([&] { return stored == 2; }));
    const auto notes = allNotes();
    ASSERT_EQ(notes.size(), 2);

    const ShareResult result = shareDocuments(*manager, notes);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    EXPECT_TRUE(result.filePath.endsWith(QStringLiteral("/share.zip")));
    EXPECT_EQ(zipEntries(result.filePath), (QStringList{QStringLiteral("Plan.pdf"), QStringLiteral("Plan_(2).pdf")}));
    for (const auto &note : notes)
        EXPECT_EQ(note->name(), QStringLiteral("Plan"));
    EXPECT_FALSE(context().hasChanges()) << "exporting changes nothing stored";

    // Every export writes into a folder of its own: a second one never overwrites the first.
    const ShareResult again = shareDocuments(*manager, {notes.first()});
    ASSERT_TRUE(again.ok());
    EXPECT_NE(QFileInfo(again.filePath).path(), QFileInfo(result.filePath).path());
    EXPECT_TRUE(QFile::exists(result.filePath));
    QFile::remove(result.filePath);
    QFile::remove(again.filePath);
}

}  // namespace
}  // namespace mainwindow

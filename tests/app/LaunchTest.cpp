#include "app/Launch.h"
#include "persistence/entities/Note.h"
#include "persistence/manager/PersistenceManager.h"
#include "persistence/pdfstorage/PDFImportState.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace app {
namespace {

TEST(LaunchTest, ANoteWhoseImportWasCutShortIsMarkedAsAFailedImport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const LaunchFolders folders{folder.filePath(QStringLiteral("data")), folder.filePath(QStringLiteral("tmp")),
                                folder.filePath(QStringLiteral("notes")), folder.filePath(QStringLiteral("fonts"))};
    auto opened = openPersistence(folders);
    ASSERT_TRUE(opened.ok()) << opened.error().message.toStdString();
    const std::shared_ptr<persistence::PersistenceManager> manager = opened.value();
    const auto &main = manager->mainThreadManagedObjectContext();
    auto importing = main->insertNewObject<persistence::Note>();
    importing->setPdftoken(QStringLiteral("PDFLOADING"));
    auto stored = main->insertNewObject<persistence::Note>();
    stored->setPdftoken(QStringLiteral("token-1"));

    foundation::UserDefaults defaults(QStringLiteral("launch"), folder.path());
    finishLaunching(*manager, folders, defaults);

    EXPECT_EQ(importing->pdftoken(), QString::fromLatin1(persistence::kPDFImportFailedToken));
    EXPECT_EQ(stored->pdftoken(), QStringLiteral("token-1"));
    persistence::PersistenceManager::setShared(nullptr);
}

}  // namespace
}  // namespace app

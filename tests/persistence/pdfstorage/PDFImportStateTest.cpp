#include "StorageFixture.h"

#include "persistence/pdfstorage/PDFImportState.h"

namespace {

class PDFImportStateTest : public StorageFixture {
public:
    bool spinUntil(const std::function<bool()> &done, int timeoutMs = 10000)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    }
};

}  // namespace

TEST_F(PDFImportStateTest, ImportsLeftLoadingByAnEarlierRunAreMarkedFailedAndKept)
{
    auto loading = newNote();
    loading->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    auto done = newNote();
    done->setPdftoken(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    ASSERT_TRUE(context().save().ok());

    EXPECT_EQ(persistence::markInterruptedImports(context()), 1);
    EXPECT_FALSE(loading->isDeleted());
    EXPECT_FALSE(persistence::importFailureMessage(*loading).isEmpty());
    EXPECT_TRUE(persistence::importFailureMessage(*done).isEmpty());
}

TEST_F(PDFImportStateTest, WaitingForPagesEndsWhenTheyAreStoredOrTheTimeOutPasses)
{
    auto notebook = newNote();
    notebook->setIsNotebook(true);
    std::optional<bool> notebookStored;
    persistence::pdfSavedCallback(notebook, [&](bool stored) { notebookStored = stored; });
    EXPECT_EQ(notebookStored, true) << "a notebook does not wait";

    auto importing = newNote();
    importing->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    std::optional<bool> stored;
    persistence::pdfSavedCallback(importing, [&](bool result) { stored = result; });
    EXPECT_FALSE(stored.has_value());
    importing->setPdftoken(QStringLiteral("0F8FAD5B-D9CB-469F-A165-70867728950E"));
    ASSERT_TRUE(spinUntil([&] { return stored.has_value(); }));
    EXPECT_EQ(stored, true);

    auto stuck = newNote();
    stuck->setPdftoken(QString::fromLatin1(persistence::kPDFLoadingToken));
    std::optional<bool> gaveUp;
    persistence::pdfSavedCallback(stuck, [&](bool result) { gaveUp = result; }, std::chrono::milliseconds(300));
    ASSERT_TRUE(spinUntil([&] { return gaveUp.has_value(); }));
    EXPECT_EQ(gaveUp, false);
}

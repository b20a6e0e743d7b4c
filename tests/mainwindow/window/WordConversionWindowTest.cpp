// Office documents in and Word documents out, in the real window on an X server: a Word file made by
// the test is picked, converted by LibreOffice and opened as a note; the note is then converted to Word
// through a record service started by the test, with the progress sheet over the window, and saved
// where the user chose; the window's own save dialog for it is titled "Export". Screenshots: the opened
// office note, the sheet at each step, that dialog.
// Needs an X server (run under xvfb-run: the ctest entry does); skips itself otherwise.
#include "PagewrightWindowFixture.h"

#include "ImportFixture.h"
#include "OfficeFixtures.h"
#include "ServiceHarness.h"
#include "platform/pdf/PdfFixtures.h"

#include "library/IconGridModel.h"
#include "library/IconViewController.h"
#include "library/LibraryGridView.h"
#include "mainwindow/WordConversion.h"
#include "pdfcontent/conversion/Pdf2DocxManager.h"
#include "pdfcontent/conversion/Pdf2DocxMessageViewController.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "sync/SyncDefaultsKeys.h"

#include <QDir>
#include <QJsonArray>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <QLabel>
#include <QMenu>
#include <QUuid>

#include <signal.h>

namespace mainwindow {
namespace {

// The window with a record service of the test's own, signed in.
class WordConversionWindowTest : public PagewrightWindowFixture {
protected:
    void openSignedIn()
    {
        service = std::make_unique<rsharness::ServiceProcess>(rsharness::EngineKind::Sqlite, data.path(), QString());
        ASSERT_TRUE(service->start()) << service->output().toStdString();
        http = std::make_unique<rsharness::HttpClient>(service->port());
        token = rsharness::signUp(*http, QStringLiteral("w") + QUuid::createUuid().toString(QUuid::Id128).left(16));
        ASSERT_FALSE(token.isEmpty());
        openWindow(QStringLiteral("word"), QSize(1200, 860));
        if (!window)
            return;
        const QUrl address(QStringLiteral("http://127.0.0.1:%1").arg(service->port()));
        defaults->setString(QLatin1String(cloudsync::kServiceAddressKey), address.toString());
        window->wordConversion().setTransportSource([this, address] {
            auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
            endpoint->setAddress(address);
            endpoint->setSessionToken(token);
            endpoint->setSendingAllowed(true);
            return std::make_shared<cloud::ServiceTransport>(endpoint);
        });
    }
    int remainingOnService()
    {
        return int(http->request("GET", QStringLiteral("/v1/conversions"), {}, token).json().value(QLatin1String("objects")).toArray().size());
    }
    // A note of a PDF made here, opened.
    std::shared_ptr<persistence::Note> openNote()
    {
        const QString path = dir.filePath(QStringLiteral("Tide Tables.pdf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixtures::makePdf(std::vector<fixtures::FixturePage>(3, fixtures::FixturePage())));
        file.close();
        window->importPickedFiles({path}, QString());
        EXPECT_TRUE(test::spinUntil([&] { return window->notePane() && controller().note(); }, 30000));
        return controller().note();
    }

    // Signed in, with that note open; none when the window did not open.
    std::shared_ptr<persistence::Note> openSignedInWithNote()
    {
        openSignedIn();
        return window ? openNote() : nullptr;
    }

    QTemporaryDir data;
    std::unique_ptr<rsharness::ServiceProcess> service;
    std::unique_ptr<rsharness::HttpClient> http;
    QString token;
};

TEST_F(WordConversionWindowTest, AnOfficeFileOpensAsANoteAndTheNoteComesBackAsAWordDocument)
{
    openSignedIn();
    if (!window)
        return;
    const QString saveAs = dir.filePath(QStringLiteral("Saved Survey.docx"));
    WindowPrompts prompts;
    prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
    QStringList questions;
    prompts.question = [&](const QString &message, const QStringList &, std::function<void(int)> answer) {
        questions.append(message);
        answer(0);
    };
    prompts.pickExportPath = [&](const QString &, const QString &suggested) {
        EXPECT_EQ(suggested, QStringLiteral("Harbour Survey.docx"));
        return saveAs;
    };
    window->setPrompts(prompts);

    // The office file, picked as a user picks it: LibreOffice turns it into the note that opens.
    const QString docx = dir.filePath(QStringLiteral("Harbour Survey.docx"));
    officefixtures::writeDocx(docx, "Harbour survey of the northern quay", "Tide tables for the western berth");
    window->importPickedFiles({docx}, QString());
    ASSERT_TRUE(test::spinUntil([&] { return window->notePane() && controller().note(); }, 90000)) << alerts.join(u'\n').toStdString();
    const auto note = controller().note();
    EXPECT_EQ(note->name(), QStringLiteral("Harbour Survey"));
    test::spinFor(800);
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-office-note-open"));

    // Convert to Word: consent once, the sheet over the window following the steps, the file saved.
    QStringList sheetSteps;
    auto &converter = window->wordConversion().converter();
    QObject::connect(&converter, &pdfconversion::Pdf2DocxManager::stepChanged, window.get(), [&](const QString &step) {
        // Once the sheet has taken the step up too.
        QMetaObject::invokeMethod(window.get(), [&, step] {
            auto *sheet = window->findChild<pdfconversion::Pdf2DocxMessageViewController *>();
            auto *overlay = window->findChild<QWidget *>(QLatin1String(pdfconversion::kDimViewName));
            ASSERT_NE(sheet, nullptr);
            ASSERT_NE(overlay, nullptr);
            EXPECT_EQ(sheet->size(), QSize(260, 220));
            EXPECT_EQ(sheet->geometry().center(), window->rect().center());
            EXPECT_EQ(overlay->geometry(), window->rect());
            sheetSteps.append(sheet->lblMessage()->text());
            testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-sheet-") + QString(step).remove(u'.').toLower());
        }, Qt::QueuedConnection);
    });
    std::optional<QString> saved;
    QObject::connect(&window->wordConversion(), &WordConversion::finished, window.get(), [&](const QString &path) { saved = path; });
    // As a user does it: back in the library, the document's menu, "Convert PDF to Word".
    window->performAction(MenuAction::CloseDocument);
    library::IconViewController *grid = nullptr;
    int cell = -1;
    ASSERT_TRUE(test::spinUntil([&] {
        grid = window->findChild<library::IconViewController *>();
        if (!grid || !grid->isVisible())
            return false;
        const auto &items = grid->model().items();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->section && items[i]->section->objectID() == note->objectID())
                cell = i;
        return cell >= 0;
    }, 30000));
    emit grid->gridView().menuRequested(cell, QRect(20, 20, 24, 24));
    QAction *convert = nullptr;
    QMenu *menu = nullptr;
    ASSERT_TRUE(test::spinUntil([&] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *open = qobject_cast<QMenu *>(widget); open && open->isVisible())
                for (QAction *action : open->actions())
                    if (action->text() == QStringLiteral("Convert PDF to Word")) {
                        convert = action;
                        menu = open;
                    }
        return convert != nullptr;
    }));
    menu->hide();  // as a click on the entry closes it
    convert->trigger();
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && !converter.isRunning(); }, 60000)) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.value(0).startsWith(WordConversion::consentTitle()));
    EXPECT_EQ(sheetSteps, (QStringList{"Uploading...", "Processing...", "Downloading..."}));
    EXPECT_EQ(*saved, saveAs);
    QFile result(saveAs);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(4), QByteArray("PK\x03\x04"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(remainingOnService(), 0) << "nothing left on the service";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QWidget *>(QLatin1String(pdfconversion::kDimViewName)), nullptr);
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-after-conversion"));

    // The second time the consent is not asked again.
    saved.reset();
    window->convertToWord(note->objectID(), false);
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && !converter.isRunning(); }, 60000));
    EXPECT_EQ(questions.size(), 1);
}

TEST_F(WordConversionWindowTest, TheWordDocumentIsOfferedInTheWindowsOwnExportDialog)
{
    keepSaveDialogs = true;
    const auto note = openSignedInWithNote();
    if (!window)
        return;
    ASSERT_TRUE(note);
    auto &converter = window->wordConversion().converter();
    std::optional<QString> saved;
    QObject::connect(&window->wordConversion(), &WordConversion::finished, window.get(), [&](const QString &path) { saved = path; });
    // The dialog runs its own event loop: a timer inside it reads the dialog and cancels it.
    QString title;
    QString offeredName;
    QTimer watch;
    watch.setInterval(100);
    QObject::connect(&watch, &QTimer::timeout, window.get(), [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || !title.isEmpty())
            return;
        title = dialog->windowTitle();
        if (auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            offeredName = name->text();
        testsupport::saveScreenshot(dialog, QStringLiteral("word-export-dialog"));
        dialog->reject();
    });
    watch.start();
    window->convertToWord(note->objectID(), true);
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && !converter.isRunning(); }, 60000)) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(title, QStringLiteral("Export"));
    EXPECT_EQ(offeredName, QStringLiteral("Tide Tables.docx"));
    EXPECT_TRUE(saved->isEmpty()) << "cancelled: nothing saved";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
}

TEST_F(WordConversionWindowTest, CancelOnTheSheetWhileTheServiceWorksLeavesNothingThereAndNothingHere)
{
    const auto note = openSignedInWithNote();
    if (!window)
        return;
    ASSERT_TRUE(note);
    auto &converter = window->wordConversion().converter();
    bool completed = false;
    QObject::connect(&window->wordConversion(), &WordConversion::finished, window.get(), [&] { completed = true; });
    // The service is held still once the upload is in, so that the sheet waits on "Processing...".
    bool paused = false;
    QObject::connect(&converter, &pdfconversion::Pdf2DocxManager::stepChanged, window.get(), [&](const QString &step) {
        if (step == QLatin1String("Processing...") && !paused) {
            ::kill(pid_t(service->pid()), SIGSTOP);
            paused = true;
        }
    });
    window->convertToWord(note->objectID(), true);
    ASSERT_TRUE(test::spinUntil([&] { return paused; }, 30000));
    test::spinFor(300);
    auto *sheet = window->findChild<pdfconversion::Pdf2DocxMessageViewController *>();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->lblMessage()->text(), QStringLiteral("Processing..."));
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-sheet-before-cancel"));
    // The user presses Cancel on the sheet.
    const QPoint cancel = sheet->cancelButton()->mapToGlobal(sheet->cancelButton()->rect().center());
    testsupport::moveTo(cancel);
    testsupport::xdo({QStringLiteral("click"), QStringLiteral("1")}, 400);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<pdfconversion::Pdf2DocxMessageViewController *>(), nullptr) << "the sheet went at once";
    EXPECT_EQ(window->findChild<QWidget *>(QLatin1String(pdfconversion::kDimViewName)), nullptr);
    EXPECT_TRUE(converter.isCancelled());
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-after-cancel"));

    ::kill(pid_t(service->pid()), SIGCONT);
    ASSERT_TRUE(test::spinUntil([&] { return !converter.isRunning(); }, 60000));
    EXPECT_FALSE(completed) << "a cancelled conversion offers nothing to save";
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(remainingOnService(), 0) << "the upload and the document made after the cancel were deleted";
}

}  // namespace
}  // namespace mainwindow

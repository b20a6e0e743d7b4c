// Office documents in and Word documents out, in the real window on an X server: a Word file made by
// the test is picked, converted by LibreOffice and opened as a note; the note is then converted to Word
// through a record service started by the test, with the progress sheet over the window, and saved
// where the user chose. Screenshots: the opened office note, the sheet at each step.
// Needs an X server (run under xvfb-run: the ctest entry does); skips itself otherwise.
#include "PagewrightWindowFixture.h"

#include "ImportFixture.h"
#include "OfficeFixtures.h"
#include "ServiceHarness.h"

#include "mainwindow/WordConversion.h"
#include "pdfcontent/conversion/Pdf2DocxManager.h"
#include "pdfcontent/conversion/Pdf2DocxMessageViewController.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/cloud/ServiceTransport.h"
#include "sync/SyncDefaultsKeys.h"

#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QUuid>

namespace mainwindow {
namespace {

class WordConversionWindowTest : public PagewrightWindowFixture {};

TEST_F(WordConversionWindowTest, AnOfficeFileOpensAsANoteAndTheNoteComesBackAsAWordDocument)
{
    QTemporaryDir data;
    rsharness::ServiceProcess service(rsharness::EngineKind::Sqlite, data.path(), QString());
    ASSERT_TRUE(service.start()) << service.output().toStdString();
    rsharness::HttpClient http(service.port());
    const QString token = rsharness::signUp(http, QStringLiteral("w") + QUuid::createUuid().toString(QUuid::Id128).left(16));
    ASSERT_FALSE(token.isEmpty());

    openWindow(QStringLiteral("word"), QSize(1200, 860));
    if (!window)
        return;
    defaults->setString(QLatin1String(cloudsync::kServiceAddressKey), QStringLiteral("http://127.0.0.1:%1").arg(service.port()));
    window->wordConversion().setTransportSource([&] {
        auto endpoint = std::make_shared<cloud::ServiceEndpoint>();
        endpoint->setAddress(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(service.port())));
        endpoint->setSessionToken(token);
        endpoint->setSendingAllowed(true);
        return std::make_shared<cloud::ServiceTransport>(endpoint);
    });
    const QString saveAs = dir.filePath(QStringLiteral("Saved Survey.docx"));
    WindowPrompts prompts;
    prompts.alert = [this](const QString &, const QString &message) { alerts.append(message); };
    QStringList questions;
    prompts.question = [&](const QString &message, const QStringList &, std::function<void(int)> answer) {
        questions.append(message);
        answer(0);
    };
    prompts.pickExportPath = [&](const QString &suggested) {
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
    window->convertToWord(note->objectID(), false);
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && !converter.isRunning(); }, 60000)) << alerts.join(u'\n').toStdString();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.value(0).startsWith(WordConversion::consentTitle()));
    EXPECT_EQ(sheetSteps, (QStringList{"Uploading...", "Processing...", "Downloading..."}));
    EXPECT_EQ(*saved, saveAs);
    QFile result(saveAs);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.read(4), QByteArray("PK\x03\x04"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(u'\n').toStdString();
    EXPECT_TRUE(http.request("GET", QStringLiteral("/v1/conversions"), {}, token).json().value(QLatin1String("objects")).toArray().isEmpty())
        << "nothing left on the service";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window->findChild<QWidget *>(QLatin1String(pdfconversion::kDimViewName)), nullptr);
    testsupport::saveWindowScreenshot(window.get(), QStringLiteral("word-after-conversion"));

    // The second time the consent is not asked again.
    saved.reset();
    window->convertToWord(note->objectID(), false);
    ASSERT_TRUE(test::spinUntil([&] { return saved.has_value() && !converter.isRunning(); }, 60000));
    EXPECT_EQ(questions.size(), 1);
}

}  // namespace
}  // namespace mainwindow

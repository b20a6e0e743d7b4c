// The PDF-to-Word client against the real record service: the steps and the sheet that follows them,
// a Word document at the end, and nothing left on the service after a success, a failure at each
// step, a cancel at each step or a time-out. The page checks and the upload key are pure code.
#include "LocalRecordService.h"
#include "Screenshot.h"
#include "support/WaitHelpers.h"

#include "pdfcontent/conversion/ConversionQuota.h"
#include "pdfcontent/conversion/Pdf2DocxManager.h"
#include "pdfcontent/conversion/Pdf2DocxMessageViewController.h"
#include "platform/cloud/ServiceEndpoint.h"
#include "platform/foundation/UserDefaults.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPdfWriter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace pdfconversion {
namespace {

// Builds a PDF in memory with one line of text on each page. The writer opens its first page by
// itself, so newPage() is called only from the second page on: textPdf(2) calls it once, and
// textPdf(0) would still give one blank page.
QByteArray textPdf(int pages)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, so the text position below is in points.
    writer.setResolution(72);
    QPainter painter(&writer);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(QPointF(72, 100), QStringLiteral("Page %1 of the harbour report").arg(page + 1));
    }
    // Ending the painter makes the writer finish the document with its cross-reference table and
    // trailer. It has to come before the return, or the bytes handed back could be an incomplete
    // PDF.
    painter.end();
    return bytes;
}

// Both arguments of the completion as it received them. run() also puts the marker "<no
// completion>" in message when the completion was never called, so a cancel can be told from a
// failure.
struct Outcome {
    std::optional<QString> docx;
    std::optional<QString> message;
};

// Gives each test its own service, account, temporary folder and settings, so page counts and
// leftover files can't carry over from one test to another.
class ConversionClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_service = std::make_unique<cloudtest::LocalRecordService>();
        ASSERT_TRUE(m_service->start()) << m_service->output().toStdString();
        m_http = std::make_unique<rsharness::HttpClient>(m_service->port());
        m_token = m_service->signUp().token;
        ASSERT_FALSE(m_token.isEmpty());
        m_transport = m_service->transport(m_token);
        m_pdfPath = m_files.filePath(QStringLiteral("Report.pdf"));
        QFile pdf(m_pdfPath);
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        // The two pages are what the quota counters are expected to show after a success. The file
        // is closed when pdf goes out of scope, so its content is complete before a test reads it.
        pdf.write(textPdf(2));
    }

    // What the service still holds for the account, as it says and as its folder shows.
    int remainingOnService()
    {
        // Counts twice, by the service's own listing and by the files on its disk, so an object
        // that is deleted from only one of the two fails the calling test.
        const auto listed = m_http->request("GET", QStringLiteral("/v1/conversions"), {}, m_token);
        int files = 0;
        const QDir root(m_service->dataPath() + QStringLiteral("/conversions"));
        // One folder per account, with the files directly in it. If the conversions folder doesn't
        // exist the list is empty and the count is 0.
        for (const QString &account : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            files += int(QDir(root.filePath(account)).entryList(QDir::Files).size());
        EXPECT_EQ(files, listed.json().value(QLatin1String("objects")).toArray().size());
        return files;
    }

    // Runs one conversion to its end (the deletions answered too).
    Outcome run(Pdf2DocxManager &manager, const std::function<void(const QString &step)> &onStep = {})
    {
        Outcome outcome;
        bool completed = false;
        // Connected before convertPDF so that the first step is not missed. The connection lasts
        // as long as the manager and its lambda refers to this call's onStep, so each manager is
        // meant for one run.
        QObject::connect(&manager, &Pdf2DocxManager::stepChanged, &manager, [&](const QString &step) {
            // Recorded before onStep runs, so that a cancel made inside onStep still finds its own
            // step as the last one in m_steps.
            m_steps.append(step);
            if (onStep)
                onStep(step);
        });
        manager.convertPDF(m_pdfPath, m_transport, [&](std::optional<QString> docx, std::optional<QString> message) {
            completed = true;
            outcome = {docx, message};
        });
        // Waits for the manager to stop rather than for the completion, because after a cancel no
        // completion comes.
        EXPECT_TRUE(test::spinUntil([&] { return !manager.isRunning(); }, 60000));
        if (!completed)
            outcome.message = QStringLiteral("<no completion>");
        return outcome;
    }

    // Must stay declared before m_defaults, whose initializer asks it for a path. Members are
    // destroyed in reverse order, so the folder also outlives everything that uses it.
    QTemporaryDir m_files;
    std::unique_ptr<cloudtest::LocalRecordService> m_service;
    std::unique_ptr<rsharness::HttpClient> m_http;
    QString m_token;
    std::shared_ptr<cloud::ServiceTransport> m_transport;
    QString m_pdfPath;
    // Grows over every run of a test; a test that runs several conversions clears it before each.
    QStringList m_steps;
    foundation::UserDefaults m_defaults{QStringLiteral("conversion"), m_files.filePath(QStringLiteral("settings"))};
};

TEST_F(ConversionClientTest, AConversionFollowsItsStepsOnTheSheetAndLeavesOnlyTheWordDocument)
{
    QWidget window;
    window.resize(900, 700);
    Pdf2DocxManager manager(m_defaults);
    manager.setResultFolder(m_files.path());
    QStringList shownOnSheet;
    // The sheet is made inside started, which has to come before the first stepChanged: otherwise
    // the sheet would miss "Uploading..." and shownOnSheet would differ from m_steps.
    QObject::connect(&manager, &Pdf2DocxManager::started, &window, [&] {
        auto *sheet = presentConversionSheet(&window, manager);
        // Centred in the 900 by 700 window: (900 - 260) / 2 = 320 and (700 - 220) / 2 = 240.
        EXPECT_EQ(sheet->geometry(), QRect(320, 240, 260, 220));
        // Qt calls slots in the order they were connected, so this one reads the label after any
        // slot that presentConversionSheet connected has set it.
        QObject::connect(&manager, &Pdf2DocxManager::stepChanged, sheet, [&shownOnSheet, sheet] { shownOnSheet.append(sheet->lblMessage()->text()); });
        // The completion runs next and may open a save dialog or an alert at once: nothing dims the window then.
        QObject::connect(&manager, &Pdf2DocxManager::dismissed, &window, [&window] {
            // The test never shows the window, so isVisible() would be false for the overlay in
            // any case. isHidden() tells whether the overlay itself was hidden.
            for (auto *overlay : window.findChildren<QWidget *>(QLatin1String(kDimViewName)))
                EXPECT_TRUE(overlay->isHidden()) << "the overlay stays up after the sheet came down";
        });
    });
    const Outcome outcome = run(manager);
    // Fatal, because the optional is dereferenced below.
    ASSERT_TRUE(outcome.docx.has_value()) << outcome.message.value_or(QString()).toStdString();
    EXPECT_FALSE(outcome.message.has_value());
    EXPECT_EQ(*outcome.docx, m_files.filePath(QStringLiteral("Report.docx")));
    QFile docx(*outcome.docx);
    ASSERT_TRUE(docx.open(QIODevice::ReadOnly));
    // A .docx file is a ZIP archive, which starts with these four bytes; an error page saved under
    // the name would not.
    const QByteArray head = docx.read(4);
    EXPECT_EQ(head, QByteArray("PK\x03\x04")) << head.toHex().toStdString();
    EXPECT_EQ(m_steps, (QStringList{"Uploading...", "Processing...", "Downloading..."}));
    EXPECT_EQ(shownOnSheet, m_steps);
    // deleteLater() only posts an event. Delivering those events here makes the deletions happen
    // before the child lookups below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<QWidget *>(QLatin1String(kDimViewName)), nullptr) << "the overlay went with the sheet";
    EXPECT_EQ(window.findChild<Pdf2DocxMessageViewController *>(), nullptr);
    // 17 digits of date and time down to the millisecond (4+2+2+2+2+2+3), three underscores and 32
    // upper-case hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{17}___[0-9A-F]{32}\\.pdf$")).match(manager.uploadKey()).hasMatch());
    EXPECT_EQ(remainingOnService(), 0);
    EXPECT_EQ(m_defaults.integer(QLatin1String(kConvertedPDFTotalKey)), 2);
    EXPECT_EQ(m_defaults.integer(QLatin1String(kConvertedPDFTodayKey)), 2);
}

TEST_F(ConversionClientTest, ACancelAtEachStepOnTheSheetLeavesNothingOnTheServiceAndCallsNoCompletion)
{
    // The sheet's Cancel button, or Escape where the keyboard focus stands (the button, as the sheet shows).
    const struct {
        const char *step;
        bool escape;
    } table[] = {
        {"Uploading...", false}, {"Processing...", false}, {"Downloading...", false},
        {"Uploading...", true},  {"Processing...", true},  {"Downloading...", true},
    };
    for (const auto &row : table) {
        const char *const step = row.step;
        const bool escape = row.escape;
        SCOPED_TRACE(std::string(step) + (escape ? " by Escape" : " by Cancel"));
        QWidget window;
        window.resize(400, 300);
        Pdf2DocxManager manager(m_defaults);
        manager.setResultFolder(m_files.path());
        // Goes null when the sheet is deleted, so the step callback can test it before use.
        QPointer<Pdf2DocxMessageViewController> sheet;
        QObject::connect(&manager, &Pdf2DocxManager::started, &window, [&] { sheet = presentConversionSheet(&window, manager); });
        m_steps.clear();
        // The cancel comes from inside the stepChanged signal, while the manager is still emitting
        // it, so the manager has to bear being cancelled in the middle of its own step.
        const Outcome outcome = run(manager, [&](const QString &now) {
            if (now != QLatin1String(step) || !sheet)
                return;
            if (!escape) {
                sheet->cancelButton()->click();
                return;
            }
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            // Sent to the button, not the sheet: a key press the button ignores travels on to its
            // parent widgets, which is the way a real Escape would take.
            QCoreApplication::sendEvent(sheet->cancelButton(), &key);
        });
        EXPECT_EQ(outcome.message, QStringLiteral("<no completion>"));
        EXPECT_TRUE(manager.isCancelled());
        EXPECT_EQ(m_steps.last(), QLatin1String(step)) << "no step after the cancel";
        EXPECT_EQ(remainingOnService(), 0);
        // All rows share one result folder, so a document left by one row would also fail the rows
        // after it.
        EXPECT_FALSE(QFile::exists(m_files.filePath(QStringLiteral("Report.docx"))));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QWidget *>(QLatin1String(kDimViewName)), nullptr);
    }
    EXPECT_EQ(m_defaults.integer(QLatin1String(kConvertedPDFTotalKey)), 0) << "nothing came back, nothing is counted";
}

// Steps that ask the service for what is not there, as a service failing at that step would answer.
class FailingManager : public Pdf2DocxManager {
public:
    // failConversion picks the one step that fails: true for the conversion, false for the
    // download. The other step runs as in the base class.
    FailingManager(foundation::UserDefaults &defaults, bool failConversion) : Pdf2DocxManager(defaults), m_failConversion(failConversion) {}

protected:
    void invokeConverter() override
    {
        if (!m_failConversion)
            return Pdf2DocxManager::invokeConverter();
        // The key has the right form but was never uploaded, so the service itself refuses it,
        // while the PDF really uploaded is there to be cleaned up.
        sent(transport().post(QStringLiteral("/v1/conversions/20260101000000000___%1.pdf/convert").arg(QStringLiteral("0").repeated(32)),
                              QJsonObject{}, onMainThread(&FailingManager::invocationFinished)));
    }
    void downloadDocx() override
    {
        // With a failing download the upload and the conversion are real, so both the PDF and the
        // Word document have to be removed from the service.
        if (m_failConversion)
            return Pdf2DocxManager::downloadDocx();
        sent(transport().getBytes(servicePath(QStringLiteral(".missing/result")), 1024, onMainThread(&FailingManager::downloadFinished)));
    }

private:
    bool m_failConversion;
};

TEST_F(ConversionClientTest, AFailureAtEachStepOrATimeOutSaysSoAndLeavesNothingOnTheService)
{
    {
        FailingManager manager(m_defaults, true);
        const Outcome outcome = run(manager);
        EXPECT_FALSE(outcome.docx.has_value());
        EXPECT_EQ(outcome.message, QStringLiteral("no such upload"));
        EXPECT_EQ(remainingOnService(), 0);
    }
    {
        FailingManager manager(m_defaults, false);
        const Outcome outcome = run(manager);
        EXPECT_FALSE(outcome.docx.has_value());
        // Only the start is compared, as the rest depends on the error reported.
        EXPECT_TRUE(outcome.message.value_or(QString()).startsWith(QLatin1String("Download failed with error: (")))
            << outcome.message.value_or(QString()).toStdString();
        EXPECT_EQ(remainingOnService(), 0) << "the Word document made by the service went too";
    }
    {
        Pdf2DocxManager manager(m_defaults);
        manager.setTimeout(std::chrono::milliseconds(1));
        const Outcome outcome = run(manager);
        EXPECT_EQ(outcome.message, QStringLiteral("The conversion took too long and was stopped."));
        // Polled, unlike the cases above: the service may become empty only some time after the
        // manager has stopped.
        EXPECT_TRUE(test::spinUntil([&] { return remainingOnService() == 0; }, 3000));
    }
    EXPECT_EQ(m_defaults.integer(QLatin1String(kConvertedPDFTotalKey)), 0);
}

TEST_F(ConversionClientTest, WhatFailsItsChecksEndsAtOnceWithoutASheetOrAnUpload)
{
    Pdf2DocxManager manager(m_defaults);
    bool started = false;
    QObject::connect(&manager, &Pdf2DocxManager::started, [&] { started = true; });
    // The name ends in .pdf but the content is plain text, so the refusal has to come from reading
    // the file.
    const QString notPdf = m_files.filePath(QStringLiteral("Notes.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain words");
    file.close();
    std::optional<QString> message;
    manager.convertPDF(notPdf, m_transport, [&](std::optional<QString>, std::optional<QString> text) { message = text; });
    // No event loop runs between the call and this check, so the completion must be called before
    // convertPDF returns.
    EXPECT_EQ(message, QStringLiteral("This is not PDF document."));

    auto signedOut = std::make_shared<cloud::ServiceTransport>(std::make_shared<cloud::ServiceEndpoint>());
    // Cleared so that the first message can't pass for an answer to the second call.
    message.reset();
    manager.convertPDF(m_pdfPath, signedOut, [&](std::optional<QString>, std::optional<QString> text) { message = text; });
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QLatin1String("Sign in")));
    EXPECT_FALSE(started);
    EXPECT_EQ(remainingOnService(), 0);
}

TEST(ConversionQuota, DocumentDailyAndTotalLimitsInTheirOrder)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("quota"), dir.path());
    const QDateTime now(QDate(2026, 12, 29), QTime(10, 0));
    // The limits are inclusive: 950 + 50 = 1000 passes and 950 + 51 = 1001 is refused. A stored
    // day that is past or unreadable restarts the day's count, so 950 and 100 more give 100. Where
    // several limits are broken the document's comes first, then the day's, then the total: 990 +
    // 11 and 9990 + 11 break the last two, and the daily message is given.
    const struct {
        qint64 today;
        const char *storedDay;
        qint64 total;
        int pages;
        const char *message;  // null: passes
        qint64 newToday;
    } cases[] = {
        {0, nullptr, 0, 100, nullptr, 100},
        {1000, "2026-12-29", 10000, 101, "This PDF is more than 100 pages and is too big to convert.", 0},
        {950, "2026-12-29", 0, 50, nullptr, 1000},
        {950, "2026-12-29", 0, 51, "You can't convert more than 1000 pages in a day. Please try again tomorrow.", 0},
        {950, "2026-12-28", 0, 100, nullptr, 100},
        {950, "not a day", 0, 100, nullptr, 100},
        {0, nullptr, 9990, 10, nullptr, 10},
        {0, nullptr, 9990, 11, "You can't convert more than 10000 pages total.", 0},
        {990, "2026-12-29", 9990, 11, "You can't convert more than 1000 pages in a day. Please try again tomorrow.", 0},
    };
    for (const auto &c : cases) {
        defaults.setInteger(QLatin1String(kConvertedPDFTodayKey), c.today);
        defaults.setInteger(QLatin1String(kConvertedPDFTotalKey), c.total);
        // The rows share one store, so a row without a day must remove the one left by the row
        // before.
        if (c.storedDay)
            defaults.setString(QLatin1String(kConvertedPDFTodayDateKey), QLatin1String(c.storedDay));
        else
            defaults.removeObject(QLatin1String(kConvertedPDFTodayDateKey));
        const QuotaCheck check = checkConversionQuota(c.pages, defaults, now);
        EXPECT_EQ(check.message.value_or(QString()), QLatin1String(c.message ? c.message : "")) << c.today << " " << c.pages;
        // newToday is compared only for rows that pass; the 0 in refused rows is a filler.
        if (!c.message) {
            EXPECT_EQ(check.newToday, c.newToday) << c.today << " " << c.pages;
        }
    }
}

TEST(ConversionQuota, UploadKeysTakeTheWeekBasedYear)
{
    // 29 December 2025 is in week 1 of 2026.
    const QString key = makeUploadKey(QDateTime(QDate(2025, 12, 29), QTime(9, 8, 7, 65)));
    // Only the year is week-based; month and day stay those of the calendar. 29 December 2025 at
    // 09:08:07.065 therefore gives 2026 12 29 09 08 07 065.
    EXPECT_TRUE(key.startsWith(QLatin1String("20261229090807065___"))) << key.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{17}___[0-9A-F]{32}\\.pdf$")).match(key).hasMatch());
}

TEST(ConversionSheet, CentredAtItsSizeInAnyContainer)
{
    // (1000 - 260) / 2 = 370 and (800 - 220) / 2 = 290.
    EXPECT_EQ(frameOfPresentedViewInContainerView(QRect(0, 0, 1000, 800)), QRect(370, 290, 260, 220));
    // A container smaller than the sheet doesn't shrink it, and the container's own offset counts:
    // 10 + (200 - 260) / 2 = -20 and 20 + (100 - 220) / 2 = -40.
    EXPECT_EQ(frameOfPresentedViewInContainerView(QRect(10, 20, 200, 100)), QRect(-20, -40, 260, 220));
    // An empty container gives an empty frame, not a sheet centred on the origin.
    EXPECT_EQ(frameOfPresentedViewInContainerView(QRect()), QRect());
}

}  // namespace
}  // namespace pdfconversion

namespace pdfconversion {
namespace {

TEST(ConversionSheet, ReadsInBothLooksOverItsOverlay)
{
    QTemporaryDir dir;
    foundation::UserDefaults defaults(QStringLiteral("sheet"), dir.path());
    // No conversion is run. The test emits the manager's signals itself to drive the sheet, and
    // one manager serves all looks.
    Pdf2DocxManager manager(defaults);
    testsupport::forEachTheme([&](testsupport::Theme, const QString &suffix) {
        QWidget window;
        window.resize(640, 480);
        auto *sheet = presentConversionSheet(&window, manager);
        emit manager.stepChanged(QStringLiteral("Processing..."));
        EXPECT_EQ(sheet->lblMessage()->text(), QStringLiteral("Processing..."));
        const QString shot = testsupport::saveScreenshot(&window, QStringLiteral("conversion-sheet-") + suffix);
        // A fatal check leaves only this lambda, so the remaining looks still run.
        ASSERT_FALSE(shot.isEmpty());
        // The overlay dims what lies around the sheet; the sheet itself is drawn in the look's window colour.
        auto *overlay = window.findChild<QWidget *>(QLatin1String(kDimViewName));
        ASSERT_NE(overlay, nullptr);
        const QColor windowColour = window.palette().color(QPalette::Window);
        // More than 60 percent of the sheet's pixels must be within 12 grey levels of the window
        // colour; the rest leaves room for the text and the button.
        EXPECT_GT(testsupport::shareOfPixels(shot, &window, sheet, [&](QColor c) { return std::abs(qGray(c.rgb()) - qGray(windowColour.rgb())) < 12; }), 0.6)
            << suffix.toStdString();
        // Takes this look's sheet down before the window goes, and the check below proves that the
        // overlay went with it.
        emit manager.dismissed();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window.findChild<QWidget *>(QLatin1String(kDimViewName)), nullptr);
    });
}

}  // namespace
}  // namespace pdfconversion

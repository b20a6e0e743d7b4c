/*
 * Turns a note into a Word document. convertToWord settles consent, convert exports the note as a
 * PDF into a cache subfolder and hands it to the converter, and handleWordConversionResult copies
 * the returned document to the path the user picks. Control comes back through callbacks, so they
 * check a QPointer or use this object as their connection context. m_exportedPath names the PDF of
 * the current conversion until that file is deleted. The finished signal comes from the result
 * handler alone, so a request that stops earlier ends without it.
 */
#include "mainwindow/WordConversion.h"

#include "mainwindow/DocumentSharing.h"
#include "mainwindow/MainWindow.h"
#include "pdfcontent/conversion/Pdf2DocxManager.h"
#include "pdfcontent/conversion/Pdf2DocxMessageViewController.h"
#include "persistence/entities/Note.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace mainwindow {

// The manager, defaults and prompts are held by reference and must outlive this object. The window
// becomes the QObject parent and deletes it.
WordConversion::WordConversion(persistence::PersistenceManager &manager, foundation::UserDefaults &defaults, QWidget *window,
                               const WindowPrompts &prompts, TransportSource transport)
    : QObject(window), m_manager(manager), m_defaults(defaults), m_window(window), m_prompts(prompts), m_transport(std::move(transport))
{
    // Owned through the QObject parent, so the destructor has nothing to delete.
    m_converter = new pdfconversion::Pdf2DocxManager(defaults, this);
    // The exported PDF and the Word document that comes back live in the cache folder.
    m_exportFolder = QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("word"));
    // mkpath creates missing parent folders too and succeeds when the folder is already there.
    QDir().mkpath(m_exportFolder);
    m_converter->setResultFolder(m_exportFolder);
    connect(m_converter, &pdfconversion::Pdf2DocxManager::started, this,
            [this] { pdfconversion::presentConversionSheet(m_window, *m_converter); });
    // The PDF written for the conversion goes once nothing of it is on its way, cancelled or not.
    connect(m_converter, &pdfconversion::Pdf2DocxManager::idle, this, [this] {
        if (!m_exportedPath.isEmpty())
            QFile::remove(m_exportedPath);
        // Cleared so that a later idle signal finds nothing to remove.
        m_exportedPath.clear();
    });
}

WordConversion::~WordConversion() = default;

QString WordConversion::consentTitle() { return QStringLiteral("Allow PDF to Word conversion to be done online?"); }

QString WordConversion::consentMessage()
{
    return QStringLiteral("Your PDF will be uploaded to your account's service and converted to Word. After the conversion, "
                          "we will IMMEDIATELY delete all files and just incase, we automatically delete any files every 24 hours.");
}

void WordConversion::convertToWord(const std::shared_ptr<persistence::Note> &note, bool consentGiven)
{
    if (!note)
        return;
    // Either form of consent is enough. Consent passed in by the caller is not stored, so it
    // covers this call only.
    if (consentGiven || m_defaults.boolValue(QLatin1String(kPdfToWordAlertShownKey))) {
        convert(note);
        return;
    }
    // Without a way to ask there is no consent, so nothing is exported or uploaded.
    if (!m_prompts.question)
        return;
    // The answer may come after this object is gone. The note is held by its shared pointer until
    // then.
    QPointer<WordConversion> self(this);
    m_prompts.question(consentTitle() + QStringLiteral("\n\n") + consentMessage(),
                       {QStringLiteral("Allow"), QStringLiteral("Don't Allow")}, [self, note](int answer) {
                           // The answer is an index into the button list: 0 is Allow, and any
                           // other value counts as a refusal. A refusal is not stored, so the next
                           // request asks again.
                           if (!self || answer != 0)
                               return;
                           self->m_defaults.setBool(QLatin1String(kPdfToWordAlertShownKey), true);
                           self->convert(note);
                       });
}

void WordConversion::convert(const std::shared_ptr<persistence::Note> &note)
{
    const ShareResult exported =
        exportShare(m_manager, shareSources({note}), noteexport::ExportProtection::Keep, m_exportFolder, ShareProgress{});
    // An export that yields no file starts nothing and shows nothing.
    if (!exported.ok() || exported.filePath.isEmpty() || !exported.filePath.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return;
    // This check follows the export, so the PDF just written has to be removed here.
    // m_exportedPath stays as it is, because it names the PDF of the running conversion.
    if (m_converter->isRunning()) {
        QFile::remove(exported.filePath);
        if (m_prompts.alert)
            m_prompts.alert(QStringLiteral("Error"), QStringLiteral("A conversion is still finishing. Try again in a moment."));
        return;
    }
    m_exportedPath = exported.filePath;
    QPointer<WordConversion> self(this);
    // The transport is fetched anew for each conversion, so a source set with setTransportSource
    // counts from the next one on.
    m_converter->convertPDF(m_exportedPath, m_transport(), [self](std::optional<QString> docx, std::optional<QString> message) {
        if (self)
            self->handleWordConversionResult(docx, message);
    });
    // A conversion refused by its checks never runs, so it never goes idle.
    if (!m_converter->isRunning()) {
        QFile::remove(m_exportedPath);
        m_exportedPath.clear();
    }
}

void WordConversion::handleWordConversionResult(const std::optional<QString> &docx, const std::optional<QString> &message)
{
    // A message takes precedence: even if a document came with it, the conversion counts as
    // failed.
    if (message) {
        if (m_prompts.alert)
            m_prompts.alert(QStringLiteral("Error"), *message);
        emit finished({});
        return;
    }
    if (!docx) {
        emit finished({});
        return;
    }
    // The Word document is exported, not shared: the save dialog says so.
    const QString target =
        m_prompts.pickExportPath ? m_prompts.pickExportPath(QStringLiteral("Export"), QFileInfo(*docx).fileName()) : QString();
    // Stays empty when no path is picked or the copy fails, and finished then reports an empty
    // path.
    QString saved;
    if (!target.isEmpty()) {
        // QFile::copy does not overwrite, so an existing file at the chosen path has to go first.
        QFile::remove(target);
        if (QFile::copy(*docx, target))
            saved = target;
        else if (m_prompts.alert)
            m_prompts.alert(QStringLiteral("Error"), QStringLiteral("The file %1 could not be written.").arg(target));
    }
    // The cached document goes whether or not it was saved, so this has to follow the copy.
    QFile::remove(*docx);
    emit finished(saved);
}

}  // namespace mainwindow

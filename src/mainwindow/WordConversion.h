#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace cloud {
class ServiceTransport;
}
namespace foundation {
class UserDefaults;
}
namespace persistence {
class Note;
class PersistenceManager;
}
namespace pdfconversion {
class Pdf2DocxManager;
}

namespace mainwindow {

struct WindowPrompts;

inline constexpr const char *kPdfToWordAlertShownKey = "pdfToWordAlertShown";

// The window's "Convert to Word" (`convertToWord`): asks once for the user's consent to the online
// conversion, writes the note as a PDF, converts it through the record service with its progress sheet
// over the window, and offers the Word document for saving. Failures are shown under "Error".
class WordConversion : public QObject {
    Q_OBJECT
public:
    using TransportSource = std::function<std::shared_ptr<cloud::ServiceTransport>()>;
    WordConversion(persistence::PersistenceManager &manager, foundation::UserDefaults &defaults, QWidget *window,
                   const WindowPrompts &prompts, TransportSource transport);
    ~WordConversion() override;

    // `consentGiven`: the caller asked already (the toolbar asks every time).
    void convertToWord(const std::shared_ptr<persistence::Note> &note, bool consentGiven);
    pdfconversion::Pdf2DocxManager &converter() { return *m_converter; }
    // Where the transport of each conversion comes from (the window's signed-in session).
    void setTransportSource(TransportSource transport) { m_transport = std::move(transport); }

    static QString consentTitle();
    static QString consentMessage();

signals:
    // A conversion ended: with the saved Word document, or an empty path.
    void finished(const QString &savedPath);

private:
    void convert(const std::shared_ptr<persistence::Note> &note);
    void handleWordConversionResult(const std::optional<QString> &docx, const std::optional<QString> &message);

    persistence::PersistenceManager &m_manager;
    foundation::UserDefaults &m_defaults;
    QWidget *m_window;
    const WindowPrompts &m_prompts;
    TransportSource m_transport;
    pdfconversion::Pdf2DocxManager *m_converter;
    QString m_exportFolder;
    QString m_exportedPath;  // the PDF of the conversion running
};

}  // namespace mainwindow

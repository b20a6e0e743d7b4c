#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QProcess;
class QTemporaryDir;
class QTimer;

namespace mainwindow {

// The name the temporary copy of an outside file takes: "document" with the file's own extension when
// that is 1 to 10 letters and digits, else without one. The outside name never becomes a path.
QString temporaryCopyName(const QString &sourcePath);

// The LibreOffice call that converts `input` to a PDF in `outputFolder`: headless, without the start
// centre, restore or lock checks, with the throw-away profile in `profileFolder`. An argument vector,
// never a shell line.
QStringList officeConversionArguments(const QString &input, const QString &outputFolder,
                                      const QString &profileFolder);

// The settings the throw-away profile starts with ("user/registrymodifications.xcu" below it): macros
// never run (macro execution disabled, macro security at its highest level), whatever the document holds.
QByteArray officeProfileSettings();
// Writes officeProfileSettings into a new profile in `profileFolder`; false when it cannot be written.
bool writeOfficeProfile(const QString &profileFolder);

// Whether `bytes` start as a PDF: its header within the first kilobyte, where readers look for it.
bool looksLikePDF(const QByteArray &bytes);

// Whether picked bytes go to the office conversion before the import: they do not start as a PDF and
// come from a file whose name does not end in ".pdf" (any case). A damaged file named as a PDF is
// imported as one, so its refusal says that the document cannot be opened, not that LibreOffice is missing.
bool needsOfficeConversion(const QByteArray &bytes, const QString &sourcePath);

// The LibreOffice program on PATH ("soffice", else "libreoffice"); empty when not installed.
QString findOfficeProgram();

inline constexpr const char *kOfficeMissingMessage =
    "This document is not a PDF. Converting it needs LibreOffice, which is not installed. Install "
    "LibreOffice (for example the package libreoffice-writer-nogui) and add the document again.";

// Office documents to PDF (`ConvertOfficeToPDF`) with LibreOffice run headless in a private temporary
// folder that is removed afterwards. One conversion at a time; `done` runs on the main thread with the
// PDF bytes, or empty bytes and a message (not installed, failed, timed out, cancelled).
class OfficeConverter : public QObject {
    Q_OBJECT
public:
    explicit OfficeConverter(QObject *parent = nullptr);
    ~OfficeConverter() override;

    void setProgram(const QString &program) { m_program = program; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    // Where the private folder of each conversion (input copy, output, profile) is made; the system's
    // temporary folder by default.
    void setWorkFolderParent(const QString &folder) { m_workFolderParent = folder; }

    void convert(const QByteArray &bytes, const QString &sourcePath,
                 std::function<void(const QByteArray &pdf, const QString &error)> done);
    void cancel();
    bool isRunning() const;

signals:
    void started();
    void finished();

private:
    void finish(const QByteArray &pdf, const QString &error);

    QString m_program;
    QString m_workFolderParent;
    std::chrono::milliseconds m_timeout{std::chrono::minutes(2)};
    std::unique_ptr<QTemporaryDir> m_folder;
    QProcess *m_process = nullptr;
    QTimer *m_timer = nullptr;
    QString m_expectedOutput;
    bool m_cancelled = false;
    std::function<void(const QByteArray &, const QString &)> m_done;
};

}  // namespace mainwindow

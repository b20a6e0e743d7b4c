/*
 * Turns a document into PDF bytes by running LibreOffice as a separate process on a copy in a
 * temporary folder. The free functions decide whether bytes need converting, name the copy, write
 * the profile and build the argument list. The converter strings them together: it prepares the
 * folder, has the copy checked, starts the process and waits for its end, a timeout or a cancel.
 * Once a request has been accepted, each of these outcomes goes through finish, which clears the
 * state before it hands over the result.
 */
#include "mainwindow/OfficeConversion.h"

#include "mainwindow/OfficeDocumentCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <signal.h>
#include <unistd.h>

namespace mainwindow {

QString temporaryCopyName(const QString &sourcePath)
{
    static const QRegularExpression plainSuffix(QRegularExpression::anchoredPattern(u"[A-Za-z0-9]{1,10}"));
    const QString suffix = QFileInfo(sourcePath).suffix();
    // The whole suffix must match: "Report.DOCX" becomes "document.docx", "a.tar.gz" becomes
    // "document.gz", and "a.do-c" becomes plain "document".
    if (plainSuffix.match(suffix).hasMatch())
        return QStringLiteral("document.") + suffix.toLower();
    return QStringLiteral("document");
}

QStringList officeConversionArguments(const QString &input, const QString &outputFolder,
                                      const QString &profileFolder)
{
    // A profile of its own keeps the run apart from a LibreOffice the user has open, which would
    // otherwise be handed the request. The option takes a file URL, not a path.
    return {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(),
            QStringLiteral("--headless"),
            QStringLiteral("--invisible"),
            QStringLiteral("--nodefault"),
            QStringLiteral("--nofirststartwizard"),
            QStringLiteral("--nolockcheck"),
            QStringLiteral("--nologo"),
            QStringLiteral("--norestore"),
            QStringLiteral("--convert-to"),
            QStringLiteral("pdf"),
            QStringLiteral("--outdir"),
            outputFolder,
            input};
}

QByteArray officeProfileSettings()
{
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
        "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
        "<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
        "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\">"
        "<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
        "</oor:items>\n");
}

bool writeOfficeProfile(const QString &profileFolder)
{
    QDir profile(profileFolder);
    if (!profile.mkpath(QStringLiteral("user")))
        return false;
    QFile settings(profile.filePath(QStringLiteral("user/registrymodifications.xcu")));
    const QByteArray bytes = officeProfileSettings();
    // NewOnly refuses a settings file that already exists, and the size check and flush turn an
    // incomplete write into a failure.
    return settings.open(QIODevice::WriteOnly | QIODevice::NewOnly) && settings.write(bytes) == bytes.size() &&
           settings.flush();
}

bool looksLikePDF(const QByteArray &bytes)
{
    // All five characters must lie within the 1024 bytes: a header at offset 1019 is found, one at
    // 1020 is not.
    return bytes.left(1024).contains("%PDF-");
}

bool needsOfficeConversion(const QByteArray &bytes, const QString &sourcePath)
{
    if (looksLikePDF(bytes) || sourcePath.isEmpty())
        return false;
    // A name without an extension also counts as not a PDF, so such a file is converted unless its
    // bytes say otherwise.
    return QFileInfo(sourcePath).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0;
}

QString findOfficeProgram()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

namespace {

// LibreOffice's launcher starts the office in a child of its own, which killing the launcher alone
// leaves running: the conversion runs in a process group of its own, and the whole group is stopped.
void stopProcessGroup(QProcess &process)
{
    // The id is 0 when no process runs, and kill with 0 would signal the application's own group.
    // The negative id addresses the group that the launcher leads.
    const qint64 id = process.processId();
    if (id > 0)
        ::kill(-pid_t(id), SIGKILL);
    process.kill();
    // Blocks the calling thread for up to five seconds until the launcher has ended.
    process.waitForFinished(5000);
}

}  // namespace

OfficeConverter::OfficeConverter(QObject *parent) : QObject(parent) {}

OfficeConverter::~OfficeConverter()
{
    if (m_process)
        stopProcessGroup(*m_process);
}

bool OfficeConverter::isRunning() const
{
    return m_process != nullptr;
}

void OfficeConverter::convert(const QByteArray &bytes, const QString &sourcePath,
                              std::function<void(const QByteArray &, const QString &)> done)
{
    // A second request is refused through its own callback; m_done and the running conversion stay
    // untouched.
    if (isRunning()) {
        done({}, QStringLiteral("Another document is being converted. Try again when it is done."));
        return;
    }
    const QString program = m_program.isEmpty() ? findOfficeProgram() : m_program;
    if (program.isEmpty()) {
        done({}, QString::fromLatin1(kOfficeMissingMessage));
        return;
    }
    // From here on failures go through finish, which also removes the folder. One that comes
    // before the process is set up emits finished() without a started() before it.
    m_done = std::move(done);
    m_cancelled = false;
    // Private: made with owner-only permissions.
    m_folder = m_workFolderParent.isEmpty()
                   ? std::make_unique<QTemporaryDir>()
                   : std::make_unique<QTemporaryDir>(QDir(m_workFolderParent).filePath(QStringLiteral("office-XXXXXX")));
    QDir folder(m_folder->path());
    // Without its settings the profile would run a document's macros by LibreOffice's defaults: no run.
    if (!m_folder->isValid() || !folder.mkdir(QStringLiteral("in")) || !folder.mkdir(QStringLiteral("out")) ||
        !writeOfficeProfile(folder.filePath(QStringLiteral("profile")))) {
        finish({}, QStringLiteral("Cannot open document."));
        return;
    }
    const QString name = temporaryCopyName(sourcePath);
    const QString input = folder.filePath(QStringLiteral("in/") + name);
    QFile copy(input);
    if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size()) {
        finish({}, QStringLiteral("The document could not be copied for conversion: %1").arg(copy.errorString()));
        return;
    }
    // Closing writes out what is still buffered, since the check below and LibreOffice read the
    // file by its path.
    copy.close();
    if (const QString problem = officeDocumentProblem(input, sourcePath); !problem.isEmpty()) {
        finish({}, problem);
        return;
    }
    // LibreOffice names its output after the input's base name: "in/document.docx" gives
    // "out/document.pdf".
    m_expectedOutput = folder.filePath(QStringLiteral("out/") + QFileInfo(name).completeBaseName() + QStringLiteral(".pdf"));

    m_process = new QProcess(this);
    m_process->setProgram(program);
    m_process->setArguments(officeConversionArguments(input, folder.filePath(QStringLiteral("out")),
                                                      folder.filePath(QStringLiteral("profile"))));
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the program starts and makes it the leader of a new group, which
    // stopProcessGroup relies on.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        finish({}, QStringLiteral("Converting the document took too long and was stopped."));
    });
    connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (!m_process)
            return;
        if (m_cancelled) {
            finish({}, QStringLiteral("The conversion was cancelled."));
            return;
        }
        QFile output(m_expectedOutput);
        // Exit code 0 is not enough: without a readable output file the conversion counts as
        // failed.
        if (status != QProcess::NormalExit || exitCode != 0 || !output.open(QIODevice::ReadOnly)) {
            finish({}, QStringLiteral("Cannot open document."));
            return;
        }
        // The bytes are read before finish is entered, because finish deletes the folder that
        // holds the output.
        finish(output.readAll(), {});
    });
    connect(m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // Only a failed start is handled here, as no finished signal follows it. After a crash
        // that signal does come and reports the failure.
        if (error == QProcess::FailedToStart)
            finish({}, QString::fromLatin1(kOfficeMissingMessage));
    });
    emit started();
    // The timer starts first because a failing start may already run finish, which sets m_timer
    // and m_process to null.
    m_timer->start(m_timeout);
    m_process->start();
}

void OfficeConverter::cancel()
{
    if (!m_process)
        return;
    m_cancelled = true;
    // The callback runs before cancel returns, with empty bytes and this message.
    finish({}, QStringLiteral("The conversion was cancelled."));
}

void OfficeConverter::finish(const QByteArray &pdf, const QString &error)
{
    if (m_timer) {
        m_timer->stop();
        // Deleted later, not at once, because finish may be running inside this timer's own
        // timeout signal; the same holds for the process below.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    if (m_process) {
        QProcess *process = m_process;
        // Clearing the member and disconnecting come before the kill, whose wait can emit the
        // process's finished signal and would otherwise lead back into finish.
        m_process = nullptr;
        process->disconnect(this);
        // The group may outlive the launcher; stopping it when the launcher has ended is harmless.
        stopProcessGroup(*process);
        process->deleteLater();
    }
    // Removed only after the process has been stopped, so that it is not still writing there.
    m_folder.reset();
    // The callback is moved out and called last, when isRunning is already false, so it may start
    // the next conversion without its own m_done being overwritten.
    auto done = std::move(m_done);
    m_done = nullptr;
    emit finished();
    if (done)
        done(pdf, error);
}

}  // namespace mainwindow

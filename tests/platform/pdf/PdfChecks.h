#pragma once

// What other readers make of a written PDF: qpdf's own check (as `qpdf --check` runs it) and qpdf's
// warnings on reading. Header-only so that other test folders can include it.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <sstream>
#include <string>

namespace fixtures {

struct CheckOutcome {
    int exitCode = -1;   // 0 clean, 3 warnings, 2 errors
    std::string output;  // what the check printed
    bool clean() const { return exitCode == 0 && output.find("WARNING") == std::string::npos; }
};

// `qpdf --check` of the bytes, run in this process through the library.
inline CheckOutcome qpdfCheck(const QByteArray &bytes)
{
    CheckOutcome outcome;
    QTemporaryFile file;
    if (!file.open())
        return outcome;
    file.write(bytes);
    file.flush();
    const std::string path = file.fileName().toStdString();
    std::ostringstream out;
    std::ostringstream err;
    auto logger = QPDFLogger::create();
    logger->setOutputStreams(&out, &err);
    QPDFJob job;
    job.setLogger(logger);
    const char *argv[] = {"qpdf", "--check", path.c_str(), nullptr};
    try {
        job.initializeFromArgv(argv);
        job.run();
        outcome.exitCode = job.getExitCode();
    } catch (const std::exception &exception) {
        outcome.exitCode = 2;
        err << exception.what();
    }
    outcome.output = out.str() + err.str();
    return outcome;
}

// qpdf's warnings on reading the bytes and walking every object.
inline std::string qpdfReadWarnings(const QByteArray &bytes)
{
    QPDF pdf;
    pdf.setSuppressWarnings(true);
    std::string warnings;
    try {
        pdf.processMemoryFile("written", bytes.constData(), size_t(bytes.size()));
        for (QPDFObjectHandle &object : pdf.getAllObjects()) {
            if (object.isStream())
                (void)object.getStreamData(qpdf_dl_generalized);
        }
    } catch (const std::exception &exception) {
        warnings += std::string("error: ") + exception.what() + "\n";
    }
    for (const QPDFExc &warning : pdf.getWarnings())
        warnings += std::string(warning.what()) + "\n";
    return warnings;
}

}  // namespace fixtures

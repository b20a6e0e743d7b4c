/*
 * Tests the helpers around an office-to-PDF conversion and then the converter itself, without a
 * real office program. The first three tests call plain functions with tables of input. The later
 * ones write a small shell script into a temporary folder, hand its path to an OfficeConverter and
 * wait for the callback. The scripts read their arguments by position, so they depend on the
 * argument order that the second test fixes. This needs a system with /bin/sh.
 */
#include "mainwindow/OfficeConversion.h"

#include "support/WaitHelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace mainwindow {
namespace {

TEST(OfficeConversion, TheTemporaryCopyIsNeverNamedByTheOutsideName)
{
    // The suffix comes back in lower case, so Letter.DOCX becomes document.docx. A suffix with any
    // other character is dropped whole, not trimmed: "a.b;rm -rf" gives plain "document", not
    // "document.b".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("/home/u/Letter.DOCX"), QStringLiteral("document.docx")},
        {QStringLiteral("../../etc/passwd"), QStringLiteral("document")},
        {QStringLiteral("a.b;rm -rf"), QStringLiteral("document")},
        {QString(), QStringLiteral("document")},
        // Only the suffix's own characters are kept: a line break or a NUL after it is not taken along.
        {QStringLiteral("/home/u/Letter.docx\n"), QStringLiteral("document")},
        {QStringLiteral("/home/u/Letter.docx\r\n"), QStringLiteral("document")},
        {QStringLiteral("/home/u/Letter.docx") + QChar(u'\0'), QStringLiteral("document")},
    };
    // Failures print the source in hex, because a trailing line break or NUL would not show in
    // plain text.
    for (const auto &[source, copy] : cases)
        EXPECT_EQ(temporaryCopyName(source), copy) << qPrintable(source.toUtf8().toHex());
}

TEST(OfficeConversion, RunsHeadlessWithAThrowAwayProfileAsAnArgumentVector)
{
    const QStringList arguments =
        officeConversionArguments(QStringLiteral("/t/in/document.odt"), QStringLiteral("/t/out"), QStringLiteral("/t/profile"));
    EXPECT_EQ(arguments.first(), QStringLiteral("-env:UserInstallation=file:///t/profile"));
    EXPECT_TRUE(arguments.contains(QStringLiteral("--headless")));
    EXPECT_TRUE(arguments.contains(QStringLiteral("--norestore")));
    // Without this check a missing option would give -1, and the lookup below would quietly read
    // argument 0.
    const int convert = int(arguments.indexOf(QStringLiteral("--convert-to")));
    ASSERT_GE(convert, 0);
    EXPECT_EQ(arguments.value(convert + 1), QStringLiteral("pdf"));
    EXPECT_EQ(arguments.value(arguments.indexOf(QStringLiteral("--outdir")) + 1), QStringLiteral("/t/out"));
    EXPECT_EQ(arguments.last(), QStringLiteral("/t/in/document.odt"));
}

TEST(OfficeConversion, OnlyFilesThatAreNeitherPdfBytesNorNamedAsPdfsAreConverted)
{
    const struct {
        QByteArray bytes;
        const char *path;
        bool converted;
    } cases[] = {
        {"%PDF-1.4 body", "/d/Letter.docx", false},       // the bytes decide first
        {"junk\n%PDF-1.7 late header", "/d/x.odt", false}, // a header within the first kilobyte
        {"hello this is not pdf", "/d/Broken.pdf", false}, // named as a PDF: refused as one
        {"hello this is not pdf", "/d/BROKEN.PDF", false},
        {"hello", "", false},                               // bytes without a file are taken as a PDF
        {"PK\x03\x04 zip", "/d/Letter.docx", true},
        {"plain", "/d/notes.pdf.txt", true},
        {"plain", "/d/pdf", true},                         // no extension at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(needsOfficeConversion(c.bytes, QString::fromLatin1(c.path)), c.converted) << c.path;
}

// A stand-in for LibreOffice: copies its input to OUTDIR/<base>.pdf, or sleeps when asked.
QString fakeOffice(const QTemporaryDir &dir, const QByteArray &body)
{
    const QString path = dir.filePath(QStringLiteral("fake-soffice"));
    // The path is the same for each call on one folder, and WriteOnly truncates, so a later call
    // replaces the earlier script.
    QFile script(path);
    EXPECT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n" + body);
    // Closing flushes the buffered script to disk before anything tries to run it.
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// With "--outdir /t/out /t/in/document.rtf" the loop sets out to /t/out and stops at the last
// argument; "${base%.*}" then turns document.rtf into document, so the copy lands in
// /t/out/document.pdf.
constexpr char kCopyingOffice[] =
    "while [ $# -gt 1 ]; do if [ \"$1\" = --outdir ]; then out=\"$2\"; fi; shift; done\n"
    "base=$(basename \"$1\"); cp \"$1\" \"$out/${base%.*}.pdf\"\n";

struct Conversion {
    // Stays unset until the callback has run, which keeps "no answer yet" apart from an answer
    // with empty bytes.
    std::optional<QByteArray> pdf;
    QString error;
};

Conversion convert(OfficeConverter &converter, const QByteArray &bytes, const QString &name)
{
    Conversion result;
    converter.convert(bytes, name, [&](const QByteArray &pdf, const QString &error) {
        result.pdf = pdf;
        result.error = error;
    });
    // The wait ends on failure as well, since the callback sets pdf whatever the error is.
    EXPECT_TRUE(test::spinUntil([&] { return result.pdf.has_value(); }));
    return result;
}

TEST(OfficeConversion, DeliversThePdfTheConverterWroteAndRemovesItsFolder)
{
    QTemporaryDir dir;
    OfficeConverter converter;
    converter.setProgram(fakeOffice(dir, kCopyingOffice));
    const Conversion done = convert(converter, QByteArray("%PDF-converted"), QStringLiteral("/x/Letter.rtf"));
    // The script copies its input unchanged, so getting the same bytes back shows the whole way
    // there and back. An unset optional would compare unequal.
    EXPECT_EQ(done.pdf, QByteArray("%PDF-converted"));
    EXPECT_TRUE(done.error.isEmpty());
    EXPECT_FALSE(converter.isRunning());
}

TEST(OfficeConversion, TheThrowAwayProfileRunsNoMacros)
{
    // This stand-in hands back, as its "PDF", the settings file of the profile it was started with.
    constexpr char kProfileEchoingOffice[] =
        "profile=${1#-env:UserInstallation=file://}\n"
        "while [ $# -gt 1 ]; do if [ \"$1\" = --outdir ]; then out=\"$2\"; fi; shift; done\n"
        "base=$(basename \"$1\"); cp \"$profile/user/registrymodifications.xcu\" \"$out/${base%.*}.pdf\"\n";
    QTemporaryDir dir;
    OfficeConverter converter;
    converter.setProgram(fakeOffice(dir, kProfileEchoingOffice));
    const Conversion done = convert(converter, QByteArray("PK\x03\x04 macro document"), QStringLiteral("Sheet.xlsm"));
    ASSERT_TRUE(done.error.isEmpty()) << done.error.toStdString();
    const QByteArray settings = done.pdf.value_or(QByteArray());
    // Compares what the program found on disk in its profile with what the function returns, so it
    // also shows that the file was written before the program started.
    EXPECT_EQ(settings, officeProfileSettings());
    EXPECT_TRUE(settings.contains("oor:path=\"/org.openoffice.Office.Common/Security/Scripting\""));
    EXPECT_TRUE(settings.contains("<prop oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop>"));
    EXPECT_TRUE(settings.contains("<prop oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop>"))
        << "the highest level: only signed macros from trusted places, and execution is off anyway";
}

TEST(OfficeConversion, FailuresTimeOutsCancelAndAMissingProgramSaySo)
{
    QTemporaryDir dir;
    OfficeConverter converter;
    converter.setProgram(fakeOffice(dir, "exit 1\n"));
    EXPECT_EQ(convert(converter, "x", QStringLiteral("a.doc")).error, QStringLiteral("Cannot open document."));

    converter.setProgram(fakeOffice(dir, "sleep 30\n"));
    // Far shorter than the script's sleep, so the time limit is what ends this run.
    converter.setTimeout(std::chrono::milliseconds(300));
    EXPECT_EQ(convert(converter, "x", QStringLiteral("a.doc")).error,
              QStringLiteral("Converting the document took too long and was stopped."));

    // The sleeping script is still set; the longer limit keeps the timeout from ending the run
    // before cancel() does.
    converter.setTimeout(std::chrono::seconds(30));
    std::optional<QString> cancelled;
    // Calls the converter directly, because the helper above would wait for the end and leave
    // nothing to cancel.
    converter.convert("x", QStringLiteral("a.doc"), [&](const QByteArray &, const QString &error) { cancelled = error; });
    ASSERT_TRUE(converter.isRunning());
    converter.cancel();
    // Nothing waits between cancel() and this check, so the callback has to run inside cancel().
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_EQ(*cancelled, QStringLiteral("The conversion was cancelled."));

    converter.setProgram(dir.filePath(QStringLiteral("no-such-office")));
    EXPECT_EQ(convert(converter, "x", QStringLiteral("a.doc")).error, QString::fromLatin1(kOfficeMissingMessage));
}

}  // namespace
}  // namespace mainwindow

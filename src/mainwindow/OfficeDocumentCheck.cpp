/*
 * Screens the copied document before LibreOffice is started and returns a message for the user, or
 * an empty string to let the conversion go ahead. It judges by the leading bytes, by the manifest
 * inside a zip package and by the extension of the source name. Whatever it cannot classify is let
 * through.
 */
#include "mainwindow/OfficeDocumentCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <unzip.h>

namespace mainwindow {

namespace {

// The compound-file signature that encrypted OOXML documents (and legacy binary ones) start with.
constexpr char kCompoundFileSignature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";

// Lists formats that are zip packages unless encrypted. Older binary kinds such as "doc" are left
// out, so a missing zip header is no fault in them.
bool isPackageKind(const QString &suffix)
{
    static const QSet<QString> kinds = {
        QStringLiteral("docx"), QStringLiteral("docm"), QStringLiteral("dotx"), QStringLiteral("dotm"),
        QStringLiteral("xlsx"), QStringLiteral("xlsm"), QStringLiteral("xltx"), QStringLiteral("xltm"),
        QStringLiteral("pptx"), QStringLiteral("pptm"), QStringLiteral("potx"), QStringLiteral("ppsx"),
        QStringLiteral("odt"),  QStringLiteral("ods"),  QStringLiteral("odp"),  QStringLiteral("odg"),
        QStringLiteral("ott"),  QStringLiteral("ots"),  QStringLiteral("otp")};
    return kinds.contains(suffix.toLower());
}

// The UTF-16 stream name that only an encrypted OOXML container carries.
bool holdsEncryptionInfo(const QByteArray &head)
{
    static const QByteArray name = [] {
        QByteArray utf16;
        // Each letter is followed by a zero byte, so the 14 letters become 28 bytes.
        for (char c : QByteArrayLiteral("EncryptionInfo"))
            utf16.append(c).append('\0');
        return utf16;
    }();
    return head.contains(name);
}

// Reads the package's manifest (bounded) and looks for encrypted entries. False when the package has
// no manifest or cannot be read: LibreOffice then decides.
bool manifestDeclaresEncryption(const QString &path)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip)
        return false;
    bool encrypted = false;
    if (unzLocateFile(zip, "META-INF/manifest.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        // Reading stops at 1 MiB however large the entry unpacks. The buffer may stay
        // uninitialized because only the bytes actually read are searched.
        QByteArray manifest(1 << 20, Qt::Uninitialized);
        const int read = unzReadCurrentFile(zip, manifest.data(), unsigned(manifest.size()));
        if (read > 0)
            encrypted = QByteArrayView(manifest.constData(), read).contains("encryption-data");
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return encrypted;
}

}  // namespace

QString officeDocumentProblem(const QString &copyPath, const QString &sourcePath)
{
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly))
        return QString::fromLatin1(kOfficeDamagedMessage);
    if (file.size() == 0)
        return QString::fromLatin1(kOfficeEmptyMessage);
    const QByteArray head = file.read(64 * 1024);
    file.close();
    // Must come before the extension check: an encrypted "docx" is no zip and would be reported as
    // damaged. The signature alone is not enough, since unencrypted legacy documents share it.
    if (head.startsWith(QByteArray(kCompoundFileSignature, 8)) && holdsEncryptionInfo(head))
        return QString::fromLatin1(kOfficePasswordMessage);
    const bool zip = head.startsWith("PK\x03\x04");
    if (zip && manifestDeclaresEncryption(copyPath))
        return QString::fromLatin1(kOfficePasswordMessage);
    // Plain text named "report.docx" is refused here, while the same bytes named "report.txt" go
    // on to LibreOffice.
    if (!zip && isPackageKind(QFileInfo(sourcePath).suffix()))
        return QString::fromLatin1(kOfficeDamagedMessage);
    return {};
}

}  // namespace mainwindow

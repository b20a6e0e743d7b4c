/*
 * Builds small office files in memory and writes them as zip packages for tests to convert. The
 * document writers put together XML parts as byte strings and pass them as ordered entries to one
 * zip writer. The password-protected text document takes a longer path: its content is deflated,
 * encrypted under a key derived from the password, and described in a manifest that must agree
 * with each of those steps. The writers report failure through gtest assertions, so they belong
 * inside a running test. Text passed in goes into the XML as it is, so it must already be escaped:
 * a bare "&" or "<" would make the part malformed.
 */
#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QMessageAuthenticationCode>
#include <QString>
#include <QtEndian>

#include <gtest/gtest.h>
#include <qpdf/QPDFCryptoProvider.hh>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <utility>
#include <vector>

// Small office documents made here, as their formats define them, so that LibreOffice converts files
// no program of ours wrote for it. Entries go into the zip in order; an ODF package's "mimetype" first
// and stored, as its format asks.
namespace officefixtures {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// `storedNames`: entries written as they are, not deflated.
inline void writeZip(const QString &path, const Entries &entries, const std::vector<QByteArray> &storedNames = {})
{
    // APPEND_STATUS_CREATE starts a new archive, so a file already at this path is replaced.
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    // A failed ASSERT returns from this function alone, which is why it must return void; the
    // calling test goes on unless it checks for the failure.
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, body] : entries) {
        // "mimetype" is stored whether or not the caller lists it; the other entries are deflated
        // unless named in storedNames.
        const bool stored = name == "mimetype" || std::find(storedNames.begin(), storedNames.end(), name) != storedNames.end();
        zip_fileinfo info{};
        // Method 0 stores the bytes and Z_DEFLATED compresses them. The final 0 leaves zip64 off
        // for the entry, which limits it to less than 4 GiB.
        ASSERT_EQ(zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                        stored ? 0 : Z_DEFLATED, stored ? 0 : Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, body.constData(), unsigned(body.size())), ZIP_OK);
        zipCloseFileInZip(zip);
    }
    // Closing writes the central directory, without which readers can't find the entries.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A Word document of two pages: a paragraph, a page break, a paragraph.
inline void writeDocx(const QString &path, const QByteArray &firstPage, const QByteArray &secondPage)
{
    // A reader starts at _rels/.rels, follows its target to word/document.xml and learns that
    // part's type from [Content_Types].xml, so the path has to be the same in all three places.
    // The page break sits in a paragraph of its own between the two texts.
    writeZip(path, {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>)"},
        {"word/document.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body><w:p><w:r><w:t>)" + firstPage +
             R"(</w:t></w:r></w:p><w:p><w:r><w:br w:type="page"/></w:r></w:p><w:p><w:r><w:t>)" + secondPage +
             R"(</w:t></w:r></w:p></w:body></w:document>)"},
    });
}

// A spreadsheet of one sheet whose cells hold the given words, one row each.
inline void writeXlsx(const QString &path, const std::vector<QByteArray> &rows)
{
    QByteArray sheetRows;
    // Rows count from 1 in the sheet. For the words "a" and "b" this gives A1 = a, B1 = 10, A2 =
    // b, B2 = 20, so each row also holds a number.
    for (size_t i = 0; i < rows.size(); ++i) {
        const QByteArray row = QByteArray::number(qulonglong(i + 1));
        // "inlineStr" keeps the text in the cell itself, so the package needs no shared strings
        // part.
        sheetRows += "<row r=\"" + row + "\"><c r=\"A" + row + "\" t=\"inlineStr\"><is><t>" + rows[i] +
                     "</t></is></c><c r=\"B" + row + "\"><v>" + QByteArray::number(qulonglong((i + 1) * 10)) + "</v></c></row>";
    }
    // The workbook's r:id must match the Id in xl/_rels/workbook.xml.rels, which leads to the
    // sheet. The rId1 in _rels/.rels doesn't clash with it, since ids count within their own
    // relationships file. Column A is widened to give the words room.
    writeZip(path, {
        {"[Content_Types].xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/><Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/></Types>)"},
        {"_rels/.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Figures" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/></Relationships>)"},
        {"xl/worksheets/sheet1.xml",
         R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><cols><col min="1" max="1" width="30" customWidth="1"/></cols><sheetData>)" + sheetRows +
             "</sheetData></worksheet>"},
    });
}

// A presentation with one slide per title.
inline void writeOdp(const QString &path, const std::vector<QByteArray> &slideTitles)
{
    QByteArray pages;
    // Page names count from 1: page1, page2 and so on. An empty list gives a presentation without
    // any page.
    for (size_t i = 0; i < slideTitles.size(); ++i)
        pages += "<draw:page draw:name=\"page" + QByteArray::number(qulonglong(i + 1)) +
                 "\"><draw:frame svg:x=\"2cm\" svg:y=\"2cm\" svg:width=\"20cm\" svg:height=\"4cm\"><draw:text-box><text:p>" +
                 slideTitles[i] + "</text:p></draw:text-box></draw:frame></draw:page>";
    // The type in "mimetype" and the one the manifest gives for "/" must be the same. "mimetype"
    // has to stay first in this list, because the zip writer keeps the order it is given.
    writeZip(path, {
        {"mimetype", "application/vnd.oasis.opendocument.presentation"},
        {"META-INF/manifest.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.presentation"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml"/></manifest:manifest>)"},
        {"content.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" office:version="1.2"><office:body><office:presentation>)" +
             pages + "</office:presentation></office:body></office:document-content>"},
    });
}

// Deflates `bytes` raw (no zlib header), as a zip entry's data is.
inline QByteArray rawDeflate(const QByteArray &bytes)
{
    // Zeroing the struct leaves the allocator fields null, which makes zlib use its own allocation
    // functions.
    z_stream stream{};
    // The negative window size asks for raw deflate: a 32 KiB window with neither zlib header nor
    // checksum.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // deflateBound needs the initialised stream. It gives the largest size the output can reach,
    // so the single deflate call below can finish without a loop for more space.
    QByteArray out(int(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    // zlib's input pointer may be declared non-const, but deflate doesn't write through it.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the upper bound to the bytes really written; the rest is uninitialised.
    out.resize(int(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// PBKDF2 with HMAC-SHA1, as ODF derives its keys.
inline QByteArray pbkdf2Sha1(const QByteArray &secret, const QByteArray &salt, int iterations, int length)
{
    QByteArray key;
    // Each block adds the 20 bytes of a SHA-1 digest. For a length of 32 the loop runs twice,
    // giving 40 bytes, and the last 8 are cut off at the end. Block numbers start at 1, as PBKDF2
    // defines them.
    for (quint32 block = 1; key.size() < length; ++block) {
        QByteArray index(4, '\0');
        // The block number follows the salt as four big-endian bytes, 00 00 00 01 for the first,
        // whatever the byte order of the machine.
        qToBigEndian(block, index.data());
        // The message comes first and the key second in this call. Both are byte arrays, so
        // swapping them would compile and give a wrong key.
        QByteArray u = QMessageAuthenticationCode::hash(salt + index, secret, QCryptographicHash::Sha1);
        QByteArray t = u;
        // Starts at 1 because the hash above was the first iteration: 1024 iterations mean 1023
        // rounds here. Each round hashes the previous result and XORs it into the block.
        for (int i = 1; i < iterations; ++i) {
            u = QMessageAuthenticationCode::hash(u, secret, QCryptographicHash::Sha1);
            for (int j = 0; j < t.size(); ++j)
                t[j] = char(t[j] ^ u[j]);
        }
        key += t;
    }
    return key.left(length);
}

// AES-256 in CBC mode with PKCS#7 padding (qpdf's cipher, the one it encrypts PDFs with).
inline QByteArray aes256CbcEncrypt(const QByteArray &key, const QByteArray &iv, QByteArray data)
{
    // The padding is 1 to 16 bytes, each holding the padding's length. 20 bytes get 12 more to
    // make 32; 32 bytes get a full block of 16, so that a reader can always tell how much to
    // remove.
    const int pad = 16 - int(data.size() % 16);
    data.append(QByteArray(pad, char(pad)));
    auto cipher = QPDFCryptoProvider::getImpl();
    // The cipher takes a non-const pointer to the vector, so it gets a copy and the caller's stays
    // as it was.
    QByteArray chain = iv;
    // The first true means encrypt, the second CBC mode. The key's length picks the AES variant,
    // so 32 bytes are needed for AES-256.
    cipher->rijndael_init(true, reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()), true,
                          reinterpret_cast<unsigned char *>(chain.data()));
    QByteArray out(data.size(), Qt::Uninitialized);
    // Each call handles one block of 16 bytes and chains it to the one before, so the blocks must
    // go through in order. The padding above guarantees that the last one is full.
    for (qsizetype at = 0; at < data.size(); at += 16)
        cipher->rijndael_process(reinterpret_cast<unsigned char *>(data.data() + at), reinterpret_cast<unsigned char *>(out.data() + at));
    cipher->rijndael_finalize();
    return out;
}

// A text document protected by `password` as ODF 1.2 encrypts a package: its content deflated, then
// AES-256-CBC under a key made by PBKDF2 from the password's SHA-256, the first kilobyte of the
// deflated bytes checked by SHA-256, all of it written down in the manifest. Opening it needs the
// password, which a headless conversion never has.
inline void writePasswordProtectedOdt(const QString &path, const QByteArray &password = "tide tables")
{
    const QByteArray content =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body><office:text><text:p>The harbour master keeps these words to himself.</text:p></office:text></office:body></office:document-content>)";
    const QByteArray deflated = rawDeflate(content);
    // Salt and vector are fixed, so the key and the encrypted content come out the same for the
    // same password and zlib output. The vector must be 16 bytes, one AES block.
    const QByteArray salt = QByteArray::fromHex("8d3f2a61c05e4b7790aa14e2f63c5d08");
    const QByteArray iv = QByteArray::fromHex("1f0e2d3c4b5a69788796a5b4c3d2e1f0");
    const int iterations = 1024;  // LibreOffice writes 100000; fewer keep the fixture quick to make
    // PBKDF2 gets this 32-byte digest in place of the password, which the manifest states as its
    // start key generation.
    const QByteArray startKey = QCryptographicHash::hash(password, QCryptographicHash::Sha256);
    const QByteArray key = pbkdf2Sha1(startKey, salt, iterations, 32);
    // Taken from the deflated bytes before encryption and padding, so a reader can tell after
    // decrypting whether the password was right. left() returns everything when there is less than
    // a kilobyte, as here.
    const QByteArray checksum = QCryptographicHash::hash(deflated.left(1024), QCryptographicHash::Sha256);
    // The manifest stays unencrypted, because a reader needs its salt, vector and iteration count
    // before it can derive the key. Its values must follow the code above: key-size 32 is the
    // length asked of PBKDF2, and manifest:size is the content's length before deflating, not that
    // of the stored entry.
    const QByteArray manifest =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<manifest:manifest xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" manifest:version="1.2"><manifest:file-entry manifest:full-path="/" manifest:version="1.2" manifest:media-type="application/vnd.oasis.opendocument.text"/><manifest:file-entry manifest:full-path="content.xml" manifest:media-type="text/xml" manifest:size=")" +
        QByteArray::number(content.size()) +
        R"("><manifest:encryption-data manifest:checksum-type="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k" manifest:checksum=")" +
        checksum.toBase64() + R"("><manifest:algorithm manifest:algorithm-name="http://www.w3.org/2001/04/xmlenc#aes256-cbc" manifest:initialisation-vector=")" +
        iv.toBase64() +
        R"("/><manifest:start-key-generation manifest:start-key-generation-name="http://www.w3.org/2000/09/xmldsig#sha256" manifest:key-size="32"/><manifest:key-derivation manifest:key-derivation-name="PBKDF2" manifest:key-size="32" manifest:iteration-count=")" +
        QByteArray::number(iterations) + R"(" manifest:salt=")" + salt.toBase64() +
        R"("/></manifest:encryption-data></manifest:file-entry></manifest:manifest>)";
    // An encrypted entry is stored: its bytes are already deflated.
    writeZip(path, {{"mimetype", "application/vnd.oasis.opendocument.text"},
                    {"META-INF/manifest.xml", manifest},
                    {"content.xml", aes256CbcEncrypt(key, iv, deflated)}},
             {"content.xml"});
}

}  // namespace officefixtures

#pragma once

#include <qpdf/QPDFObjectHandle.hh>

#include <QByteArray>
#include <QFont>
#include <QHash>
#include <QString>
#include <QVector>

namespace pdfcontent {

// The fonts a document carries, registered for this process from memory while one document is edited.
// Nothing is written to disk: a name taken from the file never becomes a path, and a broken font program
// never outlives the document that brought it. Each program is registered once (by its hash) and taken
// away again when the registry goes.
class EmbeddedFontRegistry {
public:
    EmbeddedFontRegistry() = default;
    EmbeddedFontRegistry(const EmbeddedFontRegistry &) = delete;
    EmbeddedFontRegistry &operator=(const EmbeddedFontRegistry &) = delete;
    ~EmbeddedFontRegistry();

    // The largest font program taken from a file.
    static constexpr qsizetype maximumProgramSize = 16 * 1024 * 1024;

    // The family of fontDictionary's embedded program (/FontFile, /FontFile2 or /FontFile3 of its
    // descriptor, a Type 0 font's through its descendant), registered on first use; empty when the font
    // embeds no program or the program does not load.
    QString familyFor(QPDFObjectHandle fontDictionary);
    int registeredCount() const { return int(m_ids.size()); }

private:
    QHash<QByteArray, QString> m_familiesByHash;
    QVector<int> m_ids;
};

// The font edited text is drawn in, and whether it had to stand in for the page's own.
struct FontChoice {
    QFont font;
    bool embedded = false;  // the page's own program
    bool substituted = false;  // the page's font lacks a glyph of the text, or embeds nothing
};

// Chooses the font for text at pointSize: the page's embedded program when it has every character of
// text, else the installed face standing in for the base font's family (the standard fourteen's metric
// twins: sans for Helvetica and Arial, serif for Times, mono for Courier), bold and italic as the name
// says.
FontChoice chooseFont(const QString &baseFont, const QString &embeddedFamily, const QString &text, double pointSize);

}  // namespace pdfcontent

#pragma once

#include <QRectF>
#include <QString>

#include <vector>

namespace pdf {

// Text written into a page without being drawn (Document::addInvisibleText): the recognised words of a
// scanned picture, placed over the words the picture shows. Boxes in points of the page as shown,
// origin at the top-left corner of its media box, y downwards.
struct InvisibleWord {
    QString text;
    QRectF box;
};

struct InvisibleTextLine {
    QRectF box;  // the words take its height
    std::vector<InvisibleWord> words;
};

// The bytes a word is written with in the invisible text's font (WinAnsiEncoding): Latin text as it
// stands, ligatures and other compatibility forms taken apart, anything else as "?".
QByteArray invisibleTextBytes(const QString &text);

}  // namespace pdf

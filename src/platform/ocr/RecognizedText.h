#pragma once

#include <QList>
#include <QRectF>
#include <QString>

namespace ocr {

// How a page is read. The numbers are the levels callers pass.
enum class RecognitionLevel {
    Accurate = 0,  // one pass, word by word
    Fast = 1,      // one quicker pass on a smaller copy of the image
    TwoPass = 2,   // the fast pass's lines decide which accurate words form a line and how lines are read
};
// 0 and 2 are themselves; 1 and every other value are the fast level.
RecognitionLevel recognitionLevelFrom(qint64 level);

// Boxes are in pixels of the recognised image, origin at its top-left corner, y downwards.
struct RecognizedWord {
    QString text;
    QRectF box;
    double confidence = 0;  // 0 to 1
};

struct RecognizedLine {
    QRectF box;
    double confidence = 0;  // 0 to 1
    QList<RecognizedWord> words;

    // The words joined by single blanks.
    QString text() const;
};

struct RecognizedPage {
    // The image as read: the picture given, turned `turn` degrees clockwise (0, 90, 180 or 270) when its
    // text lay sideways or upside down. Boxes are in that turned image.
    QSize imageSize;
    int turn = 0;
    QList<RecognizedLine> lines;

    // Every line followed by a line feed; empty without lines.
    QString text() const;
    int wordCount() const;
};

}  // namespace ocr

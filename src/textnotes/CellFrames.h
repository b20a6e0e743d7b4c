#pragma once

#include "persistence/entities/TextNoteEntities.h"
#include "textnotes/ITextParams.h"
#include "textnotes/TextSnapshot.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>

#include <limits>
#include <memory>

namespace textnotes {

class TextMeasurer;

// The layout of a notebook's text in unscaled content coordinates (points, y downwards).
struct CellFrames {
    QHash<QString, QRectF> cellFrames;    // paragraph record name → cell
    QHash<QString, QRectF> columnFrames;  // column record name → column
    QHash<QString, QRectF> blockFrames;   // block record name → block
    QHash<int, QString> allparaIdxDic;    // item of the snapshot's main section → paragraph record name
    QList<QRectF> tempLocations;          // item of the snapshot's temp section → its recorded cell
    double emptyHeight = 0;
    double cvHeight = 0;
    // Shown paragraphs whose heights were estimated, not measured (see `measureBelow`).
    int estimatedCount = 0;
};

// Lays the note's paragraphs (in reading order) out in their blocks and columns: a block's columns stand
// side by side at its top, each cell indented by its level, a paragraph measured again only when the
// width available to it changed or its text did (`tempWidth`, `tempHeight`). Paragraphs that the snapshot
// does not show get no frame; paragraphs outside a block get none either.
// A paragraph not yet measured whose cell starts below `measureBelow` gets a height estimated from its
// length instead (counted in `estimatedCount`, its own cached height left alone), so that a long note
// shows its first screen without shaping all of its text; the default measures every paragraph.
CellFrames calcCellFrames(const TextSnapshot &snapshot, const QList<std::shared_ptr<persistence::TParagraph>> &allParagraphs,
                          const ITextParams &param, TextMeasurer &measurer,
                          double measureBelow = std::numeric_limits<double>::infinity());

// Measures the shown paragraph at the width its frame gives its text (kept in `tempWidth`, `tempHeight`);
// nothing for a paragraph without a frame or measured at that width already. True when it measured.
bool measureParagraphAtFrame(persistence::TParagraph &paragraph, const CellFrames &frames, const ITextParams &param,
                             TextMeasurer &measurer);

// The text width of a paragraph at its level in a column of the width.
double paragraphTextWidth(const ITextParams &param, double columnWidth, int indentLevel);

}  // namespace textnotes

#pragma once

#include "toolbars/toolbar/AnnotationTool.h"

#include <QList>
#include <QString>

#include <optional>

namespace toolbars {

// One entry of the compact toolbar's carousel: its caption, its icon (a symbol name, else an image of
// the application's resources) and the tool it chooses.
struct CycleTool {
    QString title;
    QString icon;
    AnnotationTool tool;
};

// The twelve tools of the compact toolbar in carousel order; the index is the carousel item index and
// the position that decides which way the page row slides. Built once; never empty.
const QList<CycleTool> &cycleTools();

// The carousel index of the first entry for the tool; nothing for a tool without an entry (None,
// Highlight, Signature, Comments, Hand, Replay, Recording, Library, PaperBackground).
std::optional<int> cycleIndexOfTool(AnnotationTool tool);

}  // namespace toolbars

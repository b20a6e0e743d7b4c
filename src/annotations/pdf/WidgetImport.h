#pragma once

#include "annotations/pdf/AnnotationImport.h"

namespace annotations {

// The form-field attributes of a widget annotation, written onto a record whose type and rectangle are
// set. Values are stored only when present; nothing is logged (fields hold passwords and personal data).
//
// - caption: /MK /CA of a push button only (other buttons keep their mark's symbol character there).
// - color: /C when the annotation has it, else the /DA colour.
// - fontName, fontSize: the /DA font and size (no size for an automatic size of 0). A pop-up choice
//   field (/Ch with the combo flag) stores its size lowered by 3, from 12 when it has none.
// - linewidth: the border width, only when the widget has a border.
// - image and pdfAnnotData: for a push button with an appearance on a page of a document, the PNG of
//   its picture at 4 pixels per point (fewer where 4 would exceed kMaximumImportPixels) and a one-page
//   PDF holding only the button. Other widgets with an appearance on a page of a document keep that
//   one-page copy in pdfAnnotData too: every field's appearance is drawn from it while it is unchanged
//   (keptWidgetAppearance); so do list boxes with several rows chosen, with or without an appearance.
// - the action (ActionImport.h). False only for a go-to with a known page while the widget belongs to
//   no document.
bool importWidget(persistence::Annotation &record, const pdf::Annotation &annotation, const PDFImportPage &page);

}  // namespace annotations

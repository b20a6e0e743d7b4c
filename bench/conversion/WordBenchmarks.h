#pragma once

#include <QString>

// The Word figures of bench_conversion: a 20-page text PDF into a Word document against LibreOffice's
// PDF import, and a 20-page Word document into a note against LibreOffice's PDF export alone.
void pdfToDocx(const QString &folder);
void officeToNote(const QString &folder);

#pragma once

#include <QString>

namespace app {
struct LaunchFolders;
}

// Prints import_pdf_1000 (ours against qpdf splitting the file) and start_to_window (median).
void benchmarkImportPdf1000();
void benchmarkStartToWindow(const app::LaunchFolders &folders, const QString &settingsFolder);

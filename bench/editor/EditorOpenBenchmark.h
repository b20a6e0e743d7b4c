#pragma once

#include <QString>

// editor_open over a stored note it makes; needs a QApplication. 0 when it ran.
int runEditorOpenBenchmark(const QString &program);
// The child process of editor_open: opens the stored note in `folder` once and prints its peak resident
// size. 0 when the note opened.
int runEditorOpenOnce(const QString &folder, const QString &recordName);

#pragma once

#include <QImage>
#include <QString>

#include <atomic>
#include <optional>

namespace library {

// Recognises the English text of a page image with Tesseract, through the text engine module loaded on
// the first call (TextEngineModule.h). Each call makes its own engine, so calls on several threads at
// once never share state and each run gets exactly its own answer. Blocking: call it off the main
// thread. None when the image is empty, the module, the engine or its English data is missing, or
// `cancelled` was raised.
std::optional<QString> recognizeText(const QImage &image, const std::atomic<bool> *cancelled = nullptr);

// Whether the engine module, the engine and its English data are installed.
bool textRecognitionAvailable();

}  // namespace library

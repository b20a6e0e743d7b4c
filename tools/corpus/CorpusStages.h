#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace corpus {

// How far a file got. A refusal is a clean error (a damaged or encrypted file, a page that cannot be
// drawn) with the stage it happened in; anything worse never returns.
struct Outcome {
    bool refused = false;
    QString stage;
    QString message;  // the refusal's reason, or a short summary of what went through
    QString detail;   // what the PDF library reported, for the log; empty when nothing
    // The share of page 1 that the flattened export draws differently from the original
    // (firstPageDifference); nothing when it was not measured.
    std::optional<double> difference;
};

// Each stage is announced on stderr as "stage: NAME" before it starts, so that a run killed by its time
// limit shows where it hung.

Outcome runStages(const QByteArray &bytes);

}  // namespace corpus

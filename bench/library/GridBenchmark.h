#pragma once

class QString;

// The library grid over one folder of 10,000 documents: the first screen drawn and scrolling.
// Returns false when the library could not be built.
bool benchmarkGrid10k(const QString &dataFolder);

#pragma once

namespace pdf {
class Document;
}

namespace persistence {
class PersistenceManager;
}

// thumbnail_500: the picture of a note's page carrying 500 stored annotations (pages taken from
// `source`), median over runs, against the 30 ms goal. Prints one line.
void reportThumbnail500(persistence::PersistenceManager &manager, const pdf::Document &source);

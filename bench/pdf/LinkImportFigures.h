#pragma once

namespace persistence {
class PersistenceManager;
}

// import_links_5000: the annotations of one page carrying 5,000 links taken over into records, against
// the same import of a page of 500 links done 10 times (each into a note of its own). Linear work gives
// a ratio near 1. Prints one line.
void reportImportLinks5000(persistence::PersistenceManager &manager, int runs);

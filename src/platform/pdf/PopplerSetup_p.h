#pragma once

namespace pdf {

// Readies poppler for this process; called before every poppler document is opened, cheap after the
// first call. Any thread.
//
// Poppler makes its process-wide colour profiles when it first draws or reads a page, without a lock:
// two workers doing their first pages at the same moment would each make them and store them into the
// same shared slot, and the profile one of them drops is freed twice. They are made here once, on one
// thread, by drawing a page of one point, before any document can be drawn. Poppler's messages about
// damaged files are silenced here too: real failures reach callers through their results.
void preparePoppler();

}  // namespace pdf

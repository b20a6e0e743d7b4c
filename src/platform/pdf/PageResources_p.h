#pragma once

#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

namespace pdf {

// The page's own resource dictionary, ready to take a new entry for this page alone: inherited (or
// missing) resources become the page's own, and a dictionary shared with other pages is copied first.
QPDFObjectHandle ownPageResources(QPDFPageObjectHelper &page);

}  // namespace pdf

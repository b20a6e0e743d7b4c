#pragma once

#include "pdfcontent/conversion/docx/PageContent.h"
#include "pdfcontent/conversion/docx/WordDocument.h"

namespace pdfdocx {

// Turns the words and pictures of pages into a Word document's blocks in reading order. Words on one
// baseline form lines; wide gaps cut lines into fragments. Lines of three or more fragments lined up
// under each other are a table. Where lines stand in two halves beside each other the page has two
// columns there, read left column first. Fragments that follow each other closely, at one size, form
// paragraphs; a bullet sign starts a list item; text clearly larger than the body's is a heading.
WordDocument layoutDocument(const std::vector<PageContent> &pages);

}  // namespace pdfdocx

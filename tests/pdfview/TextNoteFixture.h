#pragma once

// A note of three text pages for the selection and markup tests: the two columns upright, the same turned
// a quarter, and a short page; with their layout and page texts.

#include "pdfview/PageTextSelection.h"
#include "platform/pdf/Document.h"
#include "platform/pdf/PageRenderer.h"
#include "platform/pdf/TextFixtures.h"

namespace test {

struct SelectionCaseRecorder : pdfview::PageTextSelectionDelegate {
    using SelectionCase = pdfview::SelectionCase;
    void changeCase(SelectionCase c) override { cases.push_back(c); }
    void showEditMenu() override { ++menus; }
    std::vector<SelectionCase> cases;
    int menus = 0;
};

// A note of three pages: the two columns upright, the same turned a quarter, and a short page.
struct NoteFixture {
    using PageTextSelection = pdfview::PageTextSelection;
    NoteFixture()
    {
        fixtures::TextPage third;
        third.lines = {{{50, 100}, QStringLiteral("Third page words")}};
        const QByteArray bytes =
            fixtures::makeTextPdf({fixtures::twoColumnPage(), fixtures::twoColumnPage(90), third});
        auto document = pdf::Document::fromBytes(bytes);
        layout = pdf::NoteLayout::of(document.value());
        auto renderer = pdf::PageRenderer::fromBytes(bytes);
        for (int i = 0; i < renderer.value().pageCount(); ++i)
            texts.push_back(std::make_shared<const pdf::PageText>(renderer.value().text(i).value()));
    }
    PageTextSelection selection()
    {
        PageTextSelection made(layout, [this](int page) {
            return page >= 0 && page < int(texts.size()) ? texts[size_t(page)] : nullptr;
        });
        return made;
    }
    // The note point at the middle of an occurrence of a word on a page.
    QPointF at(int page, const QString &word, int occurrence = 0, double along = 0.5) const
    {
        const auto &text = *texts[size_t(page)];
        const pdf::TextRange range = text.find(word, Qt::CaseSensitive).at(size_t(occurrence));
        const QRectF box = text.boundingBox(range);
        const QPointF inText = text.lines()[size_t(*text.lineIndexOf(range.start))].direction ==
                                       pdf::TextDirection::Rightwards
                                   ? QPointF(box.left() + along * box.width(), box.center().y())
                                   : QPointF(box.center().x(), box.top() + along * box.height());
        return layout.pageToNote(page).map(inText + pdf::cropOriginInPage(layout.geometry(page)));
    }

    pdf::NoteLayout layout;
    std::vector<std::shared_ptr<const pdf::PageText>> texts;
};


}  // namespace test

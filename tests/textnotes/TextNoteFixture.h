/*
 * Builds a notebook's text as blocks, columns and paragraphs through one store object, bound in
 * SetUp to the note that the base fixture provides. The helpers nest: a block holds columns, a
 * column holds paragraphs, and singleColumnBlock makes the first two at once. SetUp of the base
 * must run before the binding, and TearDown undoes them in the reverse order.
 */
#pragma once

#include "NoteStoresFixture.h"
#include "persistence/entities/TextNoteEntities.h"
#include "textnotes/ITextCoreData.h"

// A saved notebook with a store manager bound to it, and helpers that build its text.
class TextNoteFixture : public NoteStoresFixture {
public:
    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        note->setIsNotebook(true);
        // A fatal failure here makes GoogleTest skip the test body, so no test runs on an unbound
        // store.
        ASSERT_TRUE(core.fetchNoteResultController(note).ok());
    }
    void TearDown() override
    {
        // Unbound and settled while the note and its stores still exist; the base takes them down
        // next.
        core.unbind();
        settle();
        NoteStoresFixture::TearDown();
    }

    std::shared_ptr<persistence::TBlock> block(double order)
    {
        auto made = core.createBlock();
        made->setOrder(order);
        return made;
    }
    std::shared_ptr<persistence::TColumn> column(const std::shared_ptr<persistence::TBlock> &owner, double order,
                                                 float width = 1.0f)
    {
        auto made = core.createColumn(owner);
        made->setOrder(order);
        made->setWidthPercent(width);
        return made;
    }
    // A paragraph at the end of the column (or with the given order).
    std::shared_ptr<persistence::TParagraph>
    paragraph(const std::shared_ptr<persistence::TColumn> &owner, const QString &text, int level = 0,
              persistence::TToggleType toggle = persistence::TToggleType::Nothing,
              std::optional<double> order = std::nullopt)
    {
        auto made = core.createParagraph(text::AttributedString(text), level, toggle, owner);
        // Expanded from the start, so a toggle shows its children unless the test closes it.
        made->setIsExpanded(true);
        // Without an order, the paragraph keeps the one createParagraph gave it.
        if (order)
            made->setOrder(*order);
        return made;
    }
    // One block with one full-width column.
    std::shared_ptr<persistence::TColumn> singleColumnBlock(double order)
    {
        return column(block(order), 0);
    }
    QStringList texts(const QList<std::shared_ptr<persistence::TParagraph>> &paragraphs) const
    {
        QStringList out;
        for (const auto &p : paragraphs)
            out << p->attributedText().string();
        return out;
    }

    textnotes::ITextCoreData core;
};

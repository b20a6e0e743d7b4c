/*
 * Makes library notes directly in a store under a temporary directory, so tests have paper, ink
 * and typed text without any user interface. SetUp opens the store and keeps its manager, which
 * the other methods need. notebook() creates the note with its page, and writeStroke() and type()
 * then add content to the note they are given. All of them work in the manager's main-thread
 * context, and none of them saves it.
 */
#include "LibraryNoteFixture.h"

#include "annotations/AnnotationKinds.h"
#include "ink/StoredInk.h"
#include "ink/StrokeOutline.h"
#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/entities/Note.h"
#include "persistence/entities/TextNoteEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/manager/PersistenceManager.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/text/AttributedString.h"
#include "values/ColorStrings.h"

namespace communitytest {

void LibraryNoteFixture::SetUp()
{
    CommunityScreensFixture::SetUp();
    auto created = persistence::PersistenceManager::create(m_stores.path(), {});
    // Checked before value() is taken, so m_manager is set only from a store that opened.
    ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
    m_manager = created.value();
}

std::shared_ptr<persistence::Note> LibraryNoteFixture::notebook()
{
    auto main = m_manager->mainThreadManagedObjectContext();
    auto note = m_manager->factories().createNote(nullptr, *main, false);
    note->setIsNotebook(true);
    auto slice = main->insertNewObject<persistence::PDFSlice>();
    slice->setData(letterPage());
    slice->setPagecount(1);
    slice->setOrder(0);
    // The slice hangs on the note through a slice group, not directly.
    slice->setParent(m_manager->factories().availablePDFSliceGroup(note, *main, false, true));
    return note;
}

void LibraryNoteFixture::writeStroke(const std::shared_ptr<persistence::Note> &note)
{
    auto main = m_manager->mainThreadManagedObjectContext();
    // The samples are relative to the stroke's bounds.
    QList<ink::LinePoint> samples;
    // 21 samples, with x running from 10 to 410 in steps of 20.
    for (int s = 0; s <= 20; ++s) {
        ink::LinePoint p;
        p.x = p.avx = 10 + s * 20;
        p.y = p.avy = 10;
        p.size = p.avsize = 14;
        samples.append(p);
    }
    auto stroke = m_manager->factories().createAnnotation(m_manager->factories().availableAnnotationGroup(note, *main, false, false, false),
                                                          *main, false);
    stroke->setType(annotations::kinds::BeautyInk);
    // Adding the bounds' origin puts the line on the page from x 90 + 10 = 100 to 90 + 410 = 500,
    // at y 386 + 10 = 396.
    stroke->setBoundx1(90);
    stroke->setBoundy1(386);
    stroke->setBoundw(430);
    stroke->setBoundh(20);
    stroke->setOrder(0);
    // What is stored is the outline computed from the samples, not the samples themselves.
    stroke->setDrawpaths(ink::drawPathsFromOutline(ink::outlineListFromPoints(samples)));
    stroke->setColor(values::stringFromColor(Qt::black));
}

void LibraryNoteFixture::type(const std::shared_ptr<persistence::Note> &note)
{
    auto main = m_manager->mainThreadManagedObjectContext();
    auto block = main->insertNewObject<persistence::TBlock>();
    block->setParent(note);
    auto paragraphs = m_manager->factories().availableParagraphGroup(m_manager->factories().createColumn(block), *main, false);
    for (int i = 0; i < 3; ++i) {
        auto paragraph = m_manager->factories().createParagraph(paragraphs);
        paragraph->setOrder(i);
        paragraph->setAttributedText(text::AttributedString(QStringLiteral("Spring tides at the harbour mouth, neap tides a week later. WWWW MMMM")));
    }
}

}  // namespace communitytest

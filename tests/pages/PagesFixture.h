#pragma once

#include "NoteStoresFixture.h"

#include "pages/NotePageSlots.h"
#include "pages/PageContent.h"
#include "pages/TPageManager.h"

#include "persistence/entities/AnnotationEntities.h"
#include "persistence/entities/DocumentEntities.h"
#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/NotePDFStorage.h"
#include "platform/pdf/Document.h"

#include <QMap>

#include <gtest/gtest.h>

// A note of mixed page sizes with annotations on every page and a group on one, over a manager with
// undo history. Pages are told apart by their size as shown: A 612 x 792, B 842 x 595 turned (595 x 842),
// C 300 x 400, D 500 x 700. A is the widest.
class PagesFixture : public NoteStoresFixture {
public:
    struct PageSpec {
        QString name;
        QSizeF mediaSize;
        int rotation = 0;
    };
    static std::vector<PageSpec> mixedPages()
    {
        return {{"A", {612, 792}, 0}, {"B", {842, 595}, 90}, {"C", {300, 400}, 0}, {"D", {500, 700}, 0}};
    }

    void SetUp() override
    {
        NoteStoresFixture::SetUp();
        if (HasFatalFailure())
            return;
        pageManager = std::make_unique<pages::TPageManager>(manager->factories(), main());
    }
    void TearDown() override
    {
        pageManager.reset();
        settle();
        note.reset();
        group.reset();
        NoteStoresFixture::TearDown();
    }

    static pdf::Document documentOf(const std::vector<PageSpec> &specs)
    {
        pdf::Document document = pdf::Document::createEmpty();
        for (const PageSpec &spec : specs) {
            EXPECT_TRUE(document.appendBlankPage(spec.mediaSize).ok());
            if (spec.rotation) {
                EXPECT_TRUE(document.setPageRotation(document.pageCount() - 1, spec.rotation).ok());
            }
        }
        return document;
    }

    // A new note with its container group, filled as fillNote fills it: each case of a table on a note
    // of its own.
    void fillFreshNote(const std::vector<PageSpec> &specs = mixedPages(), bool slicePerPage = false)
    {
        note = manager->factories().createNote(nullptr, *main(), false);
        group = manager->factories().availableAnnotationGroup(note, *main(), false, false, false);
        memberNames.clear();
        fillNote(specs, slicePerPage);
    }

    // Gives the note the pages and puts on page k: two ungrouped annotations at (10 + k, 20) and
    // (40, 60 + k) from the page's top-left corner; page 1 also holds a group of two members. Saves.
    // With `slicePerPage` every page is stored in a slice of its own, so that operations cross slices.
    void fillNote(const std::vector<PageSpec> &specs = mixedPages(), bool slicePerPage = false)
    {
        if (slicePerPage) {
            auto sliceGroup = manager->factories().availablePDFSliceGroup(note, *main(), false, false);
            for (size_t k = 0; k < specs.size(); ++k) {
                auto slice = manager->factories().createPDFSlice(sliceGroup, *main(), false);
                slice->setData(documentOf({specs[k]}).toBytes().value());
                slice->setPagecount(1);
                slice->setOrder(double(100 * k));
            }
            note->setPdftoken(QStringLiteral("PAGES-%1").arg(specs.size()));
        } else {
            persistence::NotePDFStorage storage(manager->factories());
            ASSERT_TRUE(storage.savePDFDocument(*note, documentOf(specs), 0, true).ok());
        }
        names.clear();
        const pdf::NoteLayout layout = pages::notePageLayout(*note);
        ASSERT_EQ(layout.pageCount(), int(specs.size()));
        for (int k = 0; k < layout.pageCount(); ++k) {
            const QPointF corner = layout.pageRect(k).topLeft();
            names[specs[size_t(k)].name] << annotationAt(corner + QPointF(10 + k, 20), QSizeF(30, 10))
                                         << annotationAt(corner + QPointF(40, 60 + k), QSizeF(5, 5));
        }
        if (layout.pageCount() > 1) {
            const QPointF corner = layout.pageRect(1).topLeft();
            auto userGroup = manager->factories().availableAnnotationGroup(note, *main(), true, false, true);
            userGroup->setBoundx1(float(corner.x() + 100));
            userGroup->setBoundy1(float(corner.y() + 100));
            userGroup->setBoundw(60);
            userGroup->setBoundh(60);
            userGroup->setParent(note);
            for (int m = 0; m < 2; ++m) {
                auto member = manager->factories().createAnnotation(userGroup, *main(), false);
                member->setType(QStringLiteral("/Square"));
                member->setBoundx1(float(corner.x() + 100 + 30 * m));
                member->setBoundy1(float(corner.y() + 100 + 30 * m));
                member->setBoundw(30);
                member->setBoundh(30);
                memberNames << *member->recordName();
            }
            groupName = *userGroup->recordName();
        }
        save(false);
    }

    QString annotationAt(const QPointF &topLeft, const QSizeF &size)
    {
        auto annotation = manager->factories().createAnnotation(group, *main(), false);
        annotation->setType(QStringLiteral("/Square"));
        annotation->setBoundx1(float(topLeft.x()));
        annotation->setBoundy1(float(topLeft.y()));
        annotation->setBoundw(float(size.width()));
        annotation->setBoundh(float(size.height()));
        return *annotation->recordName();
    }

    // The page names in order, told by size.
    QStringList pageOrder()
    {
        QStringList order;
        const pdf::NoteLayout layout = pages::notePageLayout(*note);
        for (int i = 0; i < layout.pageCount(); ++i)
            order << pageNameOfSize(layout.pageRect(i).size());
        return order;
    }
    static QString pageNameOfSize(const QSizeF &size)
    {
        for (const PageSpec &spec : mixedPages()) {
            const QSizeF shown = spec.rotation % 180 ? spec.mediaSize.transposed() : spec.mediaSize;
            if (shown == size)
                return spec.name;
        }
        return QStringLiteral("?");
    }

    struct Placement {
        QString page;
        QPointF offset;  // from the page's top-left corner
        bool operator==(const Placement &o) const
        {
            return page == o.page && std::abs(offset.x() - o.offset.x()) < 0.01 &&
                   std::abs(offset.y() - o.offset.y()) < 0.01;
        }
    };
    // Where each annotation, member or group lies, found through the note's one page layout.
    QMap<QString, Placement> placements()
    {
        QMap<QString, Placement> result;
        const pdf::NoteLayout layout = pages::notePageLayout(*note);
        auto place = [&](const QString &name, const QRectF &rect) {
            const int page = layout.pageAtHeight(rect.top());
            result[name] = page < 0 ? Placement{QStringLiteral("off"), rect.topLeft()}
                                    : Placement{pageNameOfSize(layout.pageRect(page).size()),
                                                rect.topLeft() - layout.pageRect(page).topLeft()};
        };
        for (const auto &a : persistence::fetchObjects<persistence::Annotation>(
                 persistence::predicateFor(QStringLiteral("parent.parent.recordName == %@"), {noteName()}), *main()))
            place(*a->recordName(), pages::storedBounds(*a));
        for (const auto &g : persistence::fetchObjects<persistence::AnnotationGroup>(
                 persistence::predicateFor(QStringLiteral("parent.recordName == %@ AND isGroup = %@"),
                                           {noteName(), true}),
                 *main()))
            place(*g->recordName(), pages::storedBounds(*g));
        return result;
    }

    // Saves the main context as one undo step.
    void saveStep() { save(true); }

    // Closes the stores and opens them again from their files, as a restart of the program does; the
    // note (and its container group) are read back by record name.
    void reopenStores()
    {
        settle();
        const QString noteRecord = noteName();
        pageManager.reset();
        note.reset();
        group.reset();
        manager.reset();
        history.reset();
        QCoreApplication::processEvents();
        history = std::make_shared<testsupport::SlowedHistory>();
        auto created = testsupport::openManagerWithUndo(dir.path(), history);
        ASSERT_TRUE(created.ok()) << created.errorMessage().toStdString();
        manager = created.value();
        pageManager = std::make_unique<pages::TPageManager>(manager->factories(), main());
        note = persistence::fetchObjectByRecordName<persistence::Note>(noteRecord, *main());
        ASSERT_NE(note, nullptr);
    }

    // Every stored slice of the note holds as many readable pages as its pagecount says.
    void expectSlicesAgreeWithTheirCounts()
    {
        for (const auto &slice : persistence::NotePDFStorage::sortedPDFSlices(*note)) {
            pdf::Result<pdf::Document> document = pdf::Document::fromBytes(slice->data().value_or(QByteArray()));
            ASSERT_TRUE(document.ok());
            EXPECT_GT(document.value().pageCount(), 0);
            EXPECT_EQ(document.value().pageCount(), slice->pagecount().value_or(-1));
        }
    }

    std::unique_ptr<pages::TPageManager> pageManager;
    QMap<QString, QStringList> names;  // per page name
    QStringList memberNames;
    QString groupName;
};

inline std::ostream &operator<<(std::ostream &os, const PagesFixture::Placement &p)
{
    return os << p.page.toStdString() << " +(" << p.offset.x() << ", " << p.offset.y() << ")";
}

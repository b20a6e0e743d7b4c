#include "StorageFixture.h"
#include "SliceFixtures.h"

#include "persistence/manager/EntityFactories.h"
#include "persistence/pdfstorage/NotePageRenderer.h"
#include "platform/pdf/GuardedRender.h"
#include "platform/pdf/PageRenderTask.h"
#include "support/HandWrittenPdf.h"
#include "support/WaitHelpers.h"

#include <QElapsedTimer>

using persistence::NotePageRenderer;

namespace {

class NotePageRendererTest : public StorageFixture {
public:
    // A slice holding the pages with the given ids (media-box width 600 + id), claiming `pagecount`.
    void addSlice(const std::shared_ptr<persistence::Note> &note, double order, const std::optional<QByteArray> &data,
                  int pagecount)
    {
        auto slice = manager->factories().createPDFSlice(
            manager->factories().availablePDFSliceGroup(note, context(), false, false), context(), false);
        if (data)
            slice->setData(*data);
        slice->setPagecount(pagecount);
        slice->setOrder(order);
    }
    static QByteArray pages(std::initializer_list<int> ids)
    {
        std::vector<std::pair<int, qint64>> specs;
        for (int id : ids)
            specs.push_back({id, 100});
        return fixtures::makePayloadPdf(specs);
    }
    // The page id a picture shows (its width at scale 1 is 600 + id), or the error code.
    static QString drawn(const NotePageRenderer &renderer, int index)
    {
        const pdf::Result<QImage> image = renderer.render(index, 1);
        if (!image)
            return QStringLiteral("error %1").arg(int(image.error().code));
        return QString::number(image.value().width() - 600);
    }
};

}  // namespace

TEST_F(NotePageRendererTest, DrawsEachPageFromTheSliceThatHoldsIt)
{
    auto note = newNote();
    addSlice(note, 200, pages({4}), 1);  // orders decide, not the order of creation
    addSlice(note, 0, pages({0, 1}), 2);
    addSlice(note, 100, pages({2, 3}), 2);
    const NotePageRenderer renderer(*note);
    ASSERT_EQ(renderer.pageCount(), 5);
    for (int page = 4; page >= 0; --page)
        EXPECT_EQ(drawn(renderer, page), QString::number(page));
    for (int outside : {-1, 5})
        EXPECT_EQ(renderer.render(outside, 1).error().code, pdf::Error::Code::PageOutOfRange) << outside;
    EXPECT_EQ(NotePageRenderer(*newNote()).pageCount(), 0);
}

TEST_F(NotePageRendererTest, PagesOfABadSliceFailAndTheOthersKeepTheirPlaces)
{
    const QString damaged = QString::number(int(pdf::Error::Code::Damaged));
    const QString unreadable = QString::number(int(pdf::Error::Code::PageUnreadable));
    auto note = newNote();
    addSlice(note, 0, pages({0}), 1);
    addSlice(note, 100, QByteArray("%PDF-1.7 not really"), 2);
    addSlice(note, 200, std::nullopt, 1);
    addSlice(note, 300, pages({5}), 2);  // claims a page more than it holds
    addSlice(note, 400, pages({7}), 0);  // holds no page by its count
    addSlice(note, 500, pages({8}), 1);
    const NotePageRenderer renderer(*note);
    ASSERT_EQ(renderer.pageCount(), 7);
    const QStringList expected{"0",
                               "error " + damaged,
                               "error " + damaged,
                               "error " + damaged,
                               "5",
                               "error " + unreadable,
                               "8"};
    for (int page = 0; page < 7; ++page)
        EXPECT_EQ(drawn(renderer, page), expected[page]) << page;
}

TEST_F(NotePageRendererTest, APageWhoseDrawingOverrunsItsBudgetIsGivenUpAndTheSlicesOtherPagesStillDraw)
{
    auto note = newNote();
    addSlice(note, 0, pages({0}), 1);
    // Numbers without operators: poppler never asks whether to stop while it reads them, and takes
    // several times the budget and its allowance over them.
    addSlice(note, 100, testpdf::makeContentPdf({testpdf::garbageContent(3'000'000), "1 0 0 rg 0 0 300 300 re f"}), 2);
    const NotePageRenderer renderer(*note);
    ASSERT_EQ(renderer.pageCount(), 3);
    const std::chrono::milliseconds budget(1000);

    QElapsedTimer timer;
    timer.start();
    const pdf::Result<QImage> late = renderer.render(1, 1, pdf::PageBox::Crop, {budget});
    EXPECT_LT(timer.elapsed(), (budget + pdf::overrunAllowance(budget) + std::chrono::seconds(4)).count())
        << "given up from outside poppler";
    ASSERT_FALSE(late.ok());
    EXPECT_EQ(late.error().code, pdf::Error::Code::TimedOut);
    EXPECT_EQ(late.error().message, "Page 2 took too long to draw and was given up.") << "the note's page";

    const pdf::Result<QImage> next = renderer.render(2, 1, pdf::PageBox::Crop, {budget});
    ASSERT_TRUE(next.ok()) << next.error().message.toStdString();
    EXPECT_EQ(next.value().pixelColor(150, 150), QColor(255, 0, 0));
    EXPECT_EQ(drawn(renderer, 0), "0");

    // Poppler reports on the drawing given up until it ends: the next tests must not hear it.
    EXPECT_TRUE(test::waitUntil([] { return pdf::guardedDrawingsRunning() == 0; }, std::chrono::minutes(5)));
}

#include "EntityFixture.h"

#include <QImage>

using namespace persistence;

namespace {

class EntityClassesTest : public EntityFixture {
protected:
    // A notebook whose first paragraph (by block, column and paragraph order) holds `text` as its
    // textData bytes (the test's reader takes the bytes as UTF-8).
    std::shared_ptr<TParagraph> addParagraph(const std::shared_ptr<Note> &note, double blockOrder,
                                             double columnOrder, double paragraphOrder, const QString &text)
    {
        auto block = make<TBlock>();
        block->setOrder(blockOrder);
        block->setParent(note);
        auto column = make<TColumn>();
        column->setOrder(columnOrder);
        column->setParent(block);
        auto group = make<TParagraphGroup>();
        group->setParent(column);
        auto paragraph = make<TParagraph>();
        paragraph->setOrder(paragraphOrder);
        paragraph->setTextData(text.toUtf8());
        paragraph->setParent(group);
        return paragraph;
    }
};

const PlainTextReader kUtf8Reader = [](const QByteArray &data) -> std::optional<QString> {
    if (data == "undecodable")
        return std::nullopt;
    return QString::fromUtf8(data);
};

TEST_F(EntityClassesTest, DisplayNamesOfDocumentsAndNotebooks)
{
    const QDateTime created = QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC);
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QString dated =
        QStringLiteral("Note ") + locale.toString(created.toLocalTime(), QLocale::ShortFormat);
    const struct {
        const char *why;
        std::optional<bool> isNotebook;
        std::optional<QString> name;
        QStringList paragraphs;  // first by order wins
        bool hasInk;
        QString expected;
    } cases[] = {
        {"a PDF document shows its name, paragraphs or not",
         false,
         QStringLiteral("Report"),
         {"Text"},
         true,
         QStringLiteral("Report")},
        {"leading blanks and a tab are removed, line breaks are kept",
         true,
         std::nullopt,
         {"  \tFirst\nSecond "},
         false,
         QStringLiteral("First\nSecond ")},
        {"only blanks give the empty title, not the date", true, std::nullopt, {"  \t "}, true, QString()},
        {"the first paragraph in reading order",
         true,
         std::nullopt,
         {"Later", "Earlier"},
         false,
         QStringLiteral("Earlier")},
        {"text that does not decode reads as empty", true, std::nullopt, {"undecodable"}, false, QString()},
        {"ink without paragraphs", true, std::nullopt, {}, true, QStringLiteral("Handwritten Note")},
        {"a note without the flag counts as a notebook",
         std::nullopt,
         QStringLiteral("ignored"),
         {},
         true,
         QStringLiteral("Handwritten Note")},
        {"nothing at all: the creation date and time", true, std::nullopt, {}, false, dated},
    };
    for (const auto &c : cases) {
        context->performAndWait([&] {
            auto note = make<Note>(stores.cloud);
            note->setIsNotebook(c.isNotebook);
            note->setName(c.name);
            note->setAdded(created);
            // Listed paragraphs go into blocks of descending order, so the last listed comes first.
            for (int i = 0; i < c.paragraphs.size(); ++i)
                addParagraph(note, c.paragraphs.size() - i, 1, 1, c.paragraphs[i]);
            if (c.hasInk) {
                auto group = make<AnnotationGroup>();
                group->setParent(note);
                auto ink = make<Annotation>();
                ink->setType(QStringLiteral("/BeautyInk"));
                ink->setParent(group);
            }
            EXPECT_EQ(note->displayName(kUtf8Reader, locale), c.expected) << c.why;
            context->rollback();
        });
    }
}

TEST_F(EntityClassesTest, ReadingOrderGoesByBlockColumnAndParagraphAndSkipsDeletedOnes)
{
    context->performAndWait([&] {
        auto note = make<Note>(stores.cloud);
        auto b2 = addParagraph(note, 2, 1, 1, QStringLiteral("block 2"));
        auto b1c1 = addParagraph(note, 1, 1, 100, QStringLiteral("block 1 column 1, order 100"));
        auto block1 = b1c1->parent()->parent()->parent();
        auto column2 = make<TColumn>();
        column2->setOrder(2);
        column2->setParent(block1);
        auto column2Group = make<TParagraphGroup>();
        column2Group->setParent(column2);
        auto b1c2 = make<TParagraph>();
        b1c2->setOrder(1);
        b1c2->setParent(column2Group);
        // Orders compare across the groups of one column.
        auto otherGroup = make<TParagraphGroup>();
        otherGroup->setParent(b1c1->parent()->parent());
        auto early = make<TParagraph>();
        early->setOrder(50);
        early->setParent(otherGroup);
        auto late = make<TParagraph>();
        late->setOrder(150);
        late->setParent(otherGroup);
        save();
        context->deleteObject(late);

        EXPECT_EQ(note->allParagraphs(), (QList<std::shared_ptr<TParagraph>>{early, b1c1, b1c2, b2}));
    });
}

TEST_F(EntityClassesTest, ANewBrushPresetHasItsDefaultsAndTypedAccessors)
{
    context->performAndWait([&] {
        auto brush = make<BrushStyle>();
        EXPECT_EQ(brush->brushName(), values::BrushName::FountainPen);
        EXPECT_EQ(brush->maxBrushSize(), 10.0f);
        EXPECT_EQ(brush->minBrushSize(), 5.0f);
        EXPECT_EQ(brush->defaultBrushSize(), 10.0f);
        EXPECT_EQ(brush->forceSensitivity(), 4.0f);
        EXPECT_EQ(brush->planeOpacity(), 0.7f);
        EXPECT_EQ(brush->brushOpacity(), 0.7f);
        EXPECT_EQ(brush->plusOpacity(), 1.0f);
        EXPECT_EQ(brush->highlighterSize(), 20.0f);
        EXPECT_TRUE(brush->bRound() && brush->bNeedSmooth() && brush->bUseCollased());
        EXPECT_FALSE(brush->isHighlighterIncluded() || brush->shouldHighlightText());
        EXPECT_EQ(brush->customname(), QString(""));
        EXPECT_EQ(brush->color().alphaF(), 0.0f);
        EXPECT_EQ(brush->highlighterColor(), QColor::fromRgbF(1, 1, 0, 1));
        EXPECT_TRUE(brush->splinePoints.isEmpty());

        brush->setName(QStringLiteral("Marker"));
        EXPECT_EQ(brush->brushName(), std::nullopt) << "not a raw value";
        brush->setName(QStringLiteral("fountain pen"));
        EXPECT_EQ(brush->brushName(), std::nullopt) << "case counts";
        brush->setBrushName(values::BrushName::HighlighterAndPen);
        EXPECT_EQ(brush->name(), QStringLiteral("HighlighterAndPen"));
        brush->setBrushName(std::nullopt);
        EXPECT_EQ(brush->name(), std::nullopt);

        brush->setColor(QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f));
        brush->setColor(QColor());
        EXPECT_EQ(brush->color(), QColor::fromRgbF(0.25f, 0.5f, 0.75f, 1.0f))
            << "an invalid colour changes nothing";
        // A colour holds 16 bits per component.
        EXPECT_NEAR(brush->value(QStringLiteral("color_green")).toFloat(), 0.5f, 1e-4);
    });
}

TEST_F(EntityClassesTest, ThumbnailsKeepOneRowPerNote)
{
    context->performAndWait([&] {
        auto note = make<Note>(stores.cloud);
        QImage red(8, 8, QImage::Format_RGB32);
        red.fill(Qt::red);
        QImage blue(16, 4, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        EXPECT_TRUE(note->thumbnailImage().isNull());
        note->saveThumbnail(red);
        save();
        note->saveThumbnail(blue);
        save();
        store::FetchRequest<Thumb> request;
        auto rows = context->execute(request);
        ASSERT_EQ(rows->size(), 1);
        EXPECT_EQ(rows->first()->objectID().persistentStore(), stores.local);
        EXPECT_EQ(note->thumbnailImage().size(), QSize(16, 4));
        note->deleteThumbnails();
        save();
        EXPECT_TRUE(note->thumbnailImage().isNull());
    });
}

}  // namespace

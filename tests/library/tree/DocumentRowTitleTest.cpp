#include "TreeFixture.h"

#include "library/tree/DocumentRowTitle.h"
#include "persistence/entities/AnnotationEntities.h"

#include <QLocale>

namespace {

struct RowTitleCase {
    const char *why;
    std::optional<bool> isNotebook;
    std::optional<QString> name;
    bool emptyFirstParagraph;
    bool hasInk;
    QString expected;  // "<date>" stands for the creation date in the short formats
};

}  // namespace

class DocumentRowTitleTest : public TreeFixture {};

TEST_F(DocumentRowTitleTest, NotebooksShowInkOrTheirDateAndPdfDocumentsTheirName)
{
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    const QDateTime created(QDate(2024, 3, 5), QTime(14, 30), Qt::UTC);
    const QString dated = QStringLiteral("Note ") + locale.toString(created.toLocalTime(), QLocale::ShortFormat);
    const RowTitleCase cases[] = {
        {"a PDF document shows its name", false, QStringLiteral("Report"), false, true, QStringLiteral("Report")},
        {"a PDF document without a name shows no text", false, std::nullopt, false, false, QString()},
        {"a new notebook (one empty paragraph) shows its date", true, std::nullopt, true, false, dated},
        {"a notebook with ink", true, std::nullopt, true, true, QStringLiteral("Handwritten Note")},
        {"a note without the flag counts as a notebook", std::nullopt, QStringLiteral("ignored"), false, false, dated},
    };
    for (const auto &c : cases) {
        auto note = namedNote(QString());
        note->setName(c.name);
        note->setIsNotebook(c.isNotebook);
        note->setAdded(created);
        if (c.emptyFirstParagraph) {
            auto block = make<persistence::TBlock>(nullptr);
            block->setParent(note);
            auto column = make<persistence::TColumn>(nullptr);
            column->setParent(block);
            auto group = make<persistence::TParagraphGroup>(nullptr);
            group->setParent(column);
            auto paragraph = make<persistence::TParagraph>(nullptr);
            paragraph->setTextData(QByteArray());
            paragraph->setParent(group);
        }
        if (c.hasInk) {
            auto group = make<persistence::AnnotationGroup>(nullptr);
            group->setParent(note);
            auto ink = make<persistence::Annotation>(nullptr);
            ink->setType(QStringLiteral("/BeautyInk"));
            ink->setParent(group);
        }
        EXPECT_EQ(librarytree::documentRowTitle(*note, locale), c.expected) << c.why;
        context->rollback();
    }
}

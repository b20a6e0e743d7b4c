#include "RealWorldForm.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "forms/fill/FillInFormModel.h"
#include "forms/fill/FillInFormScreen.h"
#include "forms/fill/FillPageView.h"
#include "forms/fill/FilledCopyWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <poppler-form.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace forms::fill;

namespace {

// Every field's value as poppler reads it from the file: texts, a button's state ("on"/"off" per widget,
// keyed "name#n"), a choice's chosen rows as their texts.
std::map<QString, QString> popplerValues(const QByteArray &bytes, int *inks = nullptr)
{
    std::map<QString, QString> values;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return values;
    std::map<QString, int> seen;
    for (int p = 0; p < document->numPages(); ++p) {
        std::unique_ptr<Poppler::Page> page = document->page(p);
        for (const std::unique_ptr<Poppler::FormField> &field : page->formFields()) {
            const QString name = field->fullyQualifiedName();
            if (auto *text = dynamic_cast<Poppler::FormFieldText *>(field.get())) {
                values[name] = text->text();
            } else if (auto *button = dynamic_cast<Poppler::FormFieldButton *>(field.get())) {
                if (button->buttonType() == Poppler::FormFieldButton::Push)
                    continue;
                values[name + QLatin1Char('#') + QString::number(seen[name]++)] =
                    button->state() ? QStringLiteral("on") : QStringLiteral("off");
            } else if (auto *choice = dynamic_cast<Poppler::FormFieldChoice *>(field.get())) {
                QStringList chosen;
                for (int row : choice->currentChoices())
                    chosen.append(choice->choices().value(row));
                values[name] = chosen.join(QLatin1Char(','));
            }
        }
        if (inks)
            for (const std::unique_ptr<Poppler::Annotation> &a : page->annotations())
                *inks += a->subType() == Poppler::Annotation::AInk;
    }
    return values;
}

}  // namespace

TEST(FillInFormModelTest, ValuesAndWritingReachTheCopyThatAnotherReaderReads)
{
    auto opened = FillInFormModel::open(fillfixtures::makeRealWorldForm(), QStringLiteral("/forms/application.pdf"));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    FillInFormModel &model = *opened.value();
    EXPECT_EQ(model.pageCount(), 2);
    ASSERT_TRUE(model.setText(QStringLiteral("name"), QStringLiteral("Ada Lovelace")).ok());
    ASSERT_TRUE(model.setText(QStringLiteral("zip"), QStringLiteral("1234567")).ok());
    ASSERT_TRUE(model.setChecked(QStringLiteral("agree"), true).ok());
    ASSERT_TRUE(model.chooseRadio(QStringLiteral("size"), QStringLiteral("L")).ok());
    ASSERT_TRUE(model.choose(QStringLiteral("colour"), QStringLiteral("Green")).ok());
    ASSERT_TRUE(model.choose(QStringLiteral("country"), QStringLiteral("Germany")).ok());
    EXPECT_FALSE(model.choose(QStringLiteral("colour"), QStringLiteral("Purple")).ok()) << "not a choice";
    EXPECT_FALSE(model.setText(QStringLiteral("agree"), QStringLiteral("x")).ok()) << "not a text field";
    model.addStroke({1, QPolygonF{QPointF(50, 100), QPointF(150, 120), QPointF(200, 90)}, Qt::blue, 2});

    auto copy = model.filledCopy();
    ASSERT_TRUE(copy.ok()) << copy.errorMessage().toStdString();
    int inks = 0;
    std::map<QString, QString> values = popplerValues(copy.value(), &inks);
    const std::map<QString, QString> expected{
        {"name", "Ada Lovelace"}, {"zip", "12345"},    {"agree#0", "on"},   {"size#0", "off"},
        {"size#1", "off"},        {"size#2", "on"},    {"colour", "Green"}, {"country", "Germany"},
    };
    for (const auto &[name, value] : expected)
        EXPECT_EQ(values[name], value) << name.toStdString();
    EXPECT_EQ(inks, 1) << "the writing is an ink annotation";

    // A button on the other page turns the one chosen before off: the group is one field.
    ASSERT_TRUE(model.chooseRadio(QStringLiteral("size"), QStringLiteral("M")).ok());
    values = popplerValues(model.filledCopy().value());
    EXPECT_EQ(values["size#1"], "on");
    EXPECT_EQ(values["size#2"], "off");
    EXPECT_EQ(popplerValues(model.bytes())["name"], QString()) << "the opened document is unchanged";
}

// A form program's own drawing of a field (a list drawing its choices, a text field a sample text) has
// no section for the value: the copy's appearance shows the new value once, not over the old drawing.
TEST(FillInFormModelTest, AFieldsOwnDrawingIsNotShownUnderItsNewValue)
{
    QPDF pdf;
    const QByteArray original = fillfixtures::makeRealWorldForm();
    pdf.processMemoryFile("form", original.constData(), size_t(original.size()));
    struct Case {
        const char *field;
        std::string oldDrawing;
        const char *shownOnce;  // in the new appearance
        const char *gone;
    };
    const std::vector<Case> cases{
        {"colour", "BT /Helv 10 Tf 0 g 2 45 Td (Red) Tj 0 -12 Td (Green) Tj 0 -12 Td (Blue) Tj ET", "(Green)", nullptr},
        {"name", "0 G 0.5 0.5 199 19 re S BT /Helv 10 Tf 0.5 g 2 6 Td (Your name) Tj ET", "(Ada Lovelace)", "(Your name)"},
    };
    QPDFAcroFormDocumentHelper form(pdf);
    for (const Case &c : cases)
        for (QPDFFormFieldObjectHelper &field : form.getFormFields())
            if (field.getFullyQualifiedName() == c.field) {
                QPDFObjectHandle widget = field.getObjectHandle();
                const QPDFObjectHandle::Rectangle r = widget.getKey("/Rect").getArrayAsRectangle();
                QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
                ap.replaceKey("/N", fillfixtures::appearance(pdf, c.oldDrawing, r.urx - r.llx, r.ury - r.lly));
                widget.replaceKey("/AP", ap);
                widget.replaceKey("/MK", QPDFObjectHandle::parse("<< /BC [0] >>"));
            }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    auto buffer = writer.getBufferSharedPointer();
    auto opened = FillInFormModel::open(QByteArray(reinterpret_cast<const char *>(buffer->getBuffer()), qsizetype(buffer->getSize())));
    ASSERT_TRUE(opened.ok()) << opened.errorMessage().toStdString();
    ASSERT_TRUE(opened.value()->setText(QStringLiteral("name"), QStringLiteral("Ada Lovelace")).ok());
    ASSERT_TRUE(opened.value()->choose(QStringLiteral("colour"), QStringLiteral("Green")).ok());
    auto copy = opened.value()->filledCopy();
    ASSERT_TRUE(copy.ok()) << copy.errorMessage().toStdString();

    QPDF filled;
    filled.processMemoryFile("copy", copy.value().constData(), size_t(copy.value().size()));
    QPDFAcroFormDocumentHelper filledForm(filled);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field);
        std::string content;
        for (QPDFFormFieldObjectHelper &field : filledForm.getFormFields())
            if (field.getFullyQualifiedName() == c.field) {
                QPDFAnnotationObjectHelper widget(field.getObjectHandle());
                const std::shared_ptr<Buffer> data = widget.getAppearanceStream("/N").getStreamData(qpdf_dl_generalized);
                content.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
            }
        ASSERT_FALSE(content.empty());
        const size_t first = content.find(c.shownOnce);
        EXPECT_NE(first, std::string::npos) << content;
        EXPECT_EQ(content.find(c.shownOnce, first + 1), std::string::npos) << "shown twice: " << content;
        if (c.gone) {
            EXPECT_EQ(content.find(c.gone), std::string::npos) << content;
        }
        EXPECT_NE(content.find(" re S"), std::string::npos) << "the border is drawn: " << content;
    }
}

TEST(FillInFormModelTest, TheEraserHitsStrokesNearItsPointOrCrossedByItsMove)
{
    auto opened = FillInFormModel::open(fillfixtures::makeRealWorldForm());
    ASSERT_TRUE(opened.ok());
    FillInFormModel &model = *opened.value();
    model.addStroke({0, QPolygonF{QPointF(0, 0), QPointF(100, 0)}, Qt::black, 2});
    model.addStroke({0, QPolygonF{QPointF(0, 50), QPointF(100, 50)}, Qt::black, 2});
    model.addStroke({1, QPolygonF{QPointF(0, 0), QPointF(100, 0)}, Qt::black, 2});
    model.addStroke({0, QPolygonF{QPointF(10, 10)}, Qt::black, 2});
    EXPECT_EQ(model.strokesHitBy(0, QPointF(50, 4), QPointF(50, 4)), QList<int>{0}) << "within 5 points";
    EXPECT_TRUE(model.strokesHitBy(0, QPointF(50, 6), QPointF(50, 6)).isEmpty());
    EXPECT_EQ(model.strokesHitBy(0, QPointF(50, 40), QPointF(50, 60)), QList<int>{1}) << "a fast move crossing it";
    model.removeStrokes({0, 1});
    EXPECT_EQ(model.strokes().size(), 2);

    model.toggleDrawing();
    EXPECT_TRUE(model.isDrawing());
    model.toggleEraser();
    EXPECT_TRUE(model.isErasing());
    EXPECT_FALSE(model.isDrawing()) << "never both";
    model.toggleEraser();
    EXPECT_FALSE(model.isErasing());
}

TEST(FilledCopyWriterTest, AFailedWriteIsReportedAndANewNameUsed)
{
    QTemporaryDir dir;
    EXPECT_EQ(filledCopyName(QString()), QStringLiteral("edited form.pdf"));
    EXPECT_EQ(filledCopyName(QStringLiteral("/a/b/form.pdf")), QStringLiteral("form.pdf"));

    FilledCopy first = writeFilledCopy(dir.path(), QStringLiteral("form.pdf"), "one");
    EXPECT_TRUE(first.problem.isEmpty());
    EXPECT_EQ(first.path, dir.filePath(QStringLiteral("form.pdf")));
    FilledCopy again = writeFilledCopy(dir.path(), QStringLiteral("form.pdf"), "two");
    EXPECT_EQ(again.path, first.path) << "saving twice writes the same name again";

    // Something that is no file stands under the name: the copy goes elsewhere, and the user is told.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.pdf")));
    QFile older(dir.filePath(QStringLiteral("blocked (2).pdf")));
    FilledCopy moved = writeFilledCopy(dir.path(), QStringLiteral("blocked.pdf"), "fresh");
    EXPECT_FALSE(moved.problem.isEmpty());
    EXPECT_TRUE(moved.problem.contains(QStringLiteral("blocked.pdf")));
    EXPECT_EQ(moved.path, dir.filePath(QStringLiteral("blocked (2).pdf")));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("fresh")) << "the file handed on is the one just written";

    FilledCopy escaped = writeFilledCopy(dir.path(), QStringLiteral("../../outside"), "x");
    EXPECT_EQ(escaped.path, dir.filePath(QStringLiteral("outside.pdf"))) << "a name never leaves the folder";
}

class FillInFormScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto opened = FillInFormModel::open(fillfixtures::makeRealWorldForm(), QStringLiteral("application.pdf"));
        ASSERT_TRUE(opened.ok());
        screen = std::make_unique<FillInFormScreen>(std::move(opened.value()));
        screen->setCopyFolder(dir.path());
        screen->exportPicker = [this](const QString &path) { exported = path; };
        screen->reportProblem = [this](const QString &message) { problems.append(message); };
        screen->resize(700, 900);
        screen->show();
        ASSERT_TRUE(test::spinUntil([&] { return screen->pagesReady(); }));
    }
    template <typename T>
    T *editor(const QString &name, int n = 0)
    {
        QList<T *> found;
        for (FillPageView *page : screen->pageViews())
            for (QWidget *w : page->fieldEditors())
                if (w->objectName() == QStringLiteral("field:") + name)
                    if (auto *typed = qobject_cast<T *>(w))
                        found.append(typed);
        return found.value(n);
    }
    void drag(FillPageView *page, const QList<QPointF> &points)
    {
        const auto send = [&](QEvent::Type type, const QPointF &p, Qt::MouseButtons buttons) {
            QMouseEvent event(type, p, page->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(page, &event);
        };
        send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (const QPointF &p : points.mid(1))
            send(QEvent::MouseMove, p, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    }

    QTemporaryDir dir;
    std::unique_ptr<FillInFormScreen> screen;
    QString exported;
    QStringList problems;
};

TEST_F(FillInFormScreenTest, AFormFilledInTheScreenIsExportedWithEveryValueAndTheSignature)
{
    auto *name = editor<QLineEdit>(QStringLiteral("name"));
    auto *zip = editor<QLineEdit>(QStringLiteral("zip"));
    ASSERT_TRUE(name && zip);
    name->setFocus();
    name->setText(QStringLiteral("Grace Hopper"));
    emit name->editingFinished();
    zip->setText(QStringLiteral("10001"));
    emit zip->editingFinished();
    editor<QCheckBox>(QStringLiteral("agree"))->click();
    editor<QRadioButton>(QStringLiteral("size"), 0)->click();
    editor<QRadioButton>(QStringLiteral("size"), 2)->click();
    EXPECT_FALSE(editor<QRadioButton>(QStringLiteral("size"), 0)->isChecked()) << "the button on page 1 went off";
    auto *colour = editor<QListWidget>(QStringLiteral("colour"));
    ASSERT_TRUE(colour);
    colour->setCurrentRow(2);
    emit colour->itemClicked(colour->item(2));
    auto *country = editor<QComboBox>(QStringLiteral("country"));
    ASSERT_TRUE(country);
    country->setCurrentIndex(2);
    emit country->activated(2);

    // A signature with the pen on the second page.
    screen->drawButton()->click();
    EXPECT_TRUE(screen->drawButton()->isChecked());
    FillPageView *second = screen->pageViews().at(1);
    drag(second, {QPointF(60, 300), QPointF(120, 280), QPointF(180, 310), QPointF(240, 290)});
    ASSERT_EQ(screen->model().strokes().size(), 1);
    EXPECT_EQ(screen->model().strokes().front().pageIndex, 1);
    screen->drawButton()->click();

    for (const testsupport::Theme theme : {testsupport::Theme::light, testsupport::Theme::dark}) {
        screen->setPalette(testsupport::themePalette(theme));
        EXPECT_FALSE(testsupport::saveScreenshot(screen.get(), theme == testsupport::Theme::light
                                                                   ? QStringLiteral("fill-in-form-light")
                                                                   : QStringLiteral("fill-in-form-dark"))
                         .isEmpty());
    }

    const QString path = screen->exportFilledPDF();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(exported, path);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("application.pdf"));
    EXPECT_TRUE(problems.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    int inks = 0;
    std::map<QString, QString> values = popplerValues(file.readAll(), &inks);
    const std::map<QString, QString> expected{
        {"name", "Grace Hopper"}, {"zip", "10001"},   {"agree#0", "on"},  {"size#0", "off"},
        {"size#1", "off"},        {"size#2", "on"},   {"colour", "Blue"}, {"country", "Italy"},
    };
    for (const auto &[field, value] : expected)
        EXPECT_EQ(values[field], value) << field.toStdString();
    EXPECT_EQ(inks, 1);
}

TEST_F(FillInFormScreenTest, EnteringAFieldAndLeavingItStoresNothingAndASaveThatCannotWriteSaysSo)
{
    auto *zip = editor<QLineEdit>(QStringLiteral("zip"));
    ASSERT_TRUE(zip);
    emit zip->editingFinished();
    auto copy = screen->model().filledCopy();
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(popplerValues(copy.value())["zip"], QString());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("application.pdf")));
    const QString path = screen->exportFilledPDF();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("application (2).pdf"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("application (2).pdf"))) << problems.front().toStdString();
    EXPECT_EQ(exported, path);
}

/*
 * Checks form filling from end to end: values and pen strokes go into a model, the model gives the
 * bytes of a filled copy, and a second PDF library reads those bytes back. The tests come in
 * layers. Some drive the model, the copy writer or the destination arithmetic directly, and others
 * drive the whole screen through its widgets. The screen tests share a fixture that saves into a
 * temporary folder and records exported paths and reported problems instead of showing them.
 * Expected values rest on the fixture form's field names, page sizes and defaults, so a change to
 * that form must be matched here.
 */
#include "RealWorldForm.h"
#include "Screenshot.h"
#include "WaitHelpers.h"
#include "forms/fill/DestinationView.h"
#include "forms/fill/FillInFormModel.h"
#include "forms/fill/FillInFormScreen.h"
#include "forms/fill/FillPageView.h"
#include "forms/fill/FilledCopyWriter.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <poppler-form.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <poppler-qt6.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace forms::fill;

namespace {

// Every field's value as poppler reads it from the file: texts, a button's state ("on"/"off" per widget,
// keyed "name#n"), a choice's chosen rows as their texts.
std::map<QString, QString> popplerValues(const QByteArray &bytes, int *inks = nullptr)
{
    // Bytes that poppler cannot load give an empty map and leave the ink count as it was.
    std::map<QString, QString> values;
    std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(bytes);
    if (!document)
        return values;
    // Counts widgets per name over the whole document, not per page. A radio group is several
    // widgets with one name, so three buttons called size become size#0, size#1 and size#2 even
    // when they stand on different pages.
    std::map<QString, int> seen;
    for (int p = 0; p < document->numPages(); ++p) {
        std::unique_ptr<Poppler::Page> page = document->page(p);
        for (const std::unique_ptr<Poppler::FormField> &field : page->formFields()) {
            const QString name = field->fullyQualifiedName();
            if (auto *text = dynamic_cast<Poppler::FormFieldText *>(field.get())) {
                values[name] = text->text();
            } else if (auto *button = dynamic_cast<Poppler::FormFieldButton *>(field.get())) {
                // Push buttons hold no value. They are skipped before the counter moves, so they
                // use up no number.
                if (button->buttonType() == Poppler::FormFieldButton::Push)
                    continue;
                values[name + QLatin1Char('#') + QString::number(seen[name]++)] =
                    button->state() ? QStringLiteral("on") : QStringLiteral("off");
            } else if (auto *choice = dynamic_cast<Poppler::FormFieldChoice *>(field.get())) {
                QStringList chosen;
                // Poppler gives the chosen rows as indexes into the list of choices. They are
                // turned into texts so that a test can compare what a reader would see; a row
                // outside the list becomes an empty text.
                for (int row : choice->currentChoices())
                    chosen.append(choice->choices().value(row));
                values[name] = chosen.join(QLatin1Char(','));
            }
        }
        // The count is added to what the caller passes in and is not reset here, so the caller
        // must start it at 0.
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
    // The model is owned by the result, so the reference is good only while opened is alive.
    FillInFormModel &model = *opened.value();
    EXPECT_EQ(model.pageCount(), 2);
    ASSERT_TRUE(model.setText(QStringLiteral("name"), QStringLiteral("Ada Lovelace")).ok());
    // Seven digits go in and the call still succeeds, but the copy is expected to hold 12345: a
    // text too long for the field is cut, not refused.
    ASSERT_TRUE(model.setText(QStringLiteral("zip"), QStringLiteral("1234567")).ok());
    ASSERT_TRUE(model.setChecked(QStringLiteral("agree"), true).ok());
    ASSERT_TRUE(model.chooseRadio(QStringLiteral("size"), QStringLiteral("L")).ok());
    ASSERT_TRUE(model.choose(QStringLiteral("colour"), QStringLiteral("Green")).ok());
    ASSERT_TRUE(model.choose(QStringLiteral("country"), QStringLiteral("Germany")).ok());
    // A refused call must leave the field as it was. Purple fails here and the copy is still
    // expected to say Green.
    EXPECT_FALSE(model.choose(QStringLiteral("colour"), QStringLiteral("Purple")).ok()) << "not a choice";
    EXPECT_FALSE(model.setText(QStringLiteral("agree"), QStringLiteral("x")).ok()) << "not a text field";
    // The page index counts from 0, so this stroke belongs to the second page.
    model.addStroke({1, QPolygonF{QPointF(50, 100), QPointF(150, 120), QPointF(200, 90)}, Qt::blue, 2});

    auto copy = model.filledCopy();
    ASSERT_TRUE(copy.ok()) << copy.errorMessage().toStdString();
    int inks = 0;
    std::map<QString, QString> values = popplerValues(copy.value(), &inks);
    const std::map<QString, QString> expected{
        {"name", "Ada Lovelace"}, {"zip", "12345"},    {"agree#0", "on"},   {"size#0", "off"},
        {"size#1", "off"},        {"size#2", "on"},    {"colour", "Green"}, {"country", "Germany"},
    };
    // Looking up a missing name with [] gives an empty string. Every expected value here has text,
    // so a field that is absent from the copy shows as a mismatch.
    for (const auto &[name, value] : expected)
        EXPECT_EQ(values[name], value) << name.toStdString();
    EXPECT_EQ(inks, 1) << "the writing is an ink annotation";

    // A button on the other page turns the one chosen before off: the group is one field.
    ASSERT_TRUE(model.chooseRadio(QStringLiteral("size"), QStringLiteral("M")).ok());
    // A second copy is taken from the same model after a further change, so making a copy must not
    // use the model up or freeze its values.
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
    // QPDF reads from this memory without copying it, so original has to outlive pdf.
    pdf.processMemoryFile("form", original.constData(), size_t(original.size()));
    struct Case {
        const char *field;
        std::string oldDrawing;
        const char *shownOnce;  // in the new appearance
        const char *gone;
    };
    // The old colour drawing already contains (Green). If the new appearance were added on top of
    // it, the text would be found twice, which is what the search below looks for. No vanished
    // text is named for colour, so nothing is claimed about how the other choices are shown.
    const std::vector<Case> cases{
        {"colour", "BT /Helv 10 Tf 0 g 2 45 Td (Red) Tj 0 -12 Td (Green) Tj 0 -12 Td (Blue) Tj ET", "(Green)", nullptr},
        {"name", "0 G 0.5 0.5 199 19 re S BT /Helv 10 Tf 0.5 g 2 6 Td (Your name) Tj ET", "(Ada Lovelace)", "(Your name)"},
    };
    QPDFAcroFormDocumentHelper form(pdf);
    for (const Case &c : cases)
        for (QPDFFormFieldObjectHelper &field : form.getFormFields())
            if (field.getFullyQualifiedName() == c.field) {
                // The handle refers to the object inside pdf, so the keys replaced on it end up in
                // the bytes written below.
                QPDFObjectHandle widget = field.getObjectHandle();
                const QPDFObjectHandle::Rectangle r = widget.getKey("/Rect").getArrayAsRectangle();
                QPDFObjectHandle ap = QPDFObjectHandle::newDictionary();
                // The drawing is given the widget's width and height, not its place on the page,
                // because an appearance has coordinates of its own.
                ap.replaceKey("/N", fillfixtures::appearance(pdf, c.oldDrawing, r.urx - r.llx, r.ury - r.lly));
                widget.replaceKey("/AP", ap);
                // Gives the widget a black border colour. The old colour drawing has no rectangle
                // in it, so the border looked for at the end can only come from an appearance
                // drawn anew from this entry.
                widget.replaceKey("/MK", QPDFObjectHandle::parse("<< /BC [0] >>"));
            }
    QPDFWriter writer(pdf);
    writer.setOutputMemory();
    writer.write();
    // The buffer can be fetched only after write() has run. The QByteArray made from it below
    // takes its own copy of the bytes.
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
                // Appearance streams may be stored compressed. Decoding them first makes the
                // drawing commands plain text that can be searched.
                const std::shared_ptr<Buffer> data = widget.getAppearanceStream("/N").getStreamData(qpdf_dl_generalized);
                content.assign(reinterpret_cast<const char *>(data->getBuffer()), data->getSize());
            }
        // Stops here if the field was not found or has no drawing. Without this, the check for
        // vanished text would pass on an empty string.
        ASSERT_FALSE(content.empty());
        const size_t first = content.find(c.shownOnce);
        EXPECT_NE(first, std::string::npos) << content;
        // The search goes on one character after the first hit. If there was no first hit, npos +
        // 1 wraps round to 0 and the whole text is searched again, so a missing value fails the
        // check above and not this one.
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
    // Strokes are told apart by their place in the list: 0 and 1 are lines at heights 0 and 50 on
    // the first page, 2 is the same line as 0 but on the second page, and 3 is a single dot.
    model.addStroke({0, QPolygonF{QPointF(0, 0), QPointF(100, 0)}, Qt::black, 2});
    model.addStroke({0, QPolygonF{QPointF(0, 50), QPointF(100, 50)}, Qt::black, 2});
    model.addStroke({1, QPolygonF{QPointF(0, 0), QPointF(100, 0)}, Qt::black, 2});
    // A stroke of one point has no segment to measure against, so the hit test must cope with it.
    // At (10, 10) it is about 40 points from every place probed below and must not turn up.
    model.addStroke({0, QPolygonF{QPointF(10, 10)}, Qt::black, 2});
    // The eraser stands still here, so both ends of its move are the same point. It is 4 points
    // from stroke 0, inside the reach of 5, while the probe on the next line is 6 away. Stroke 2
    // lies at the same place on the other page and must not be reported.
    EXPECT_EQ(model.strokesHitBy(0, QPointF(50, 4), QPointF(50, 4)), QList<int>{0}) << "within 5 points";
    EXPECT_TRUE(model.strokesHitBy(0, QPointF(50, 6), QPointF(50, 6)).isEmpty());
    // Both ends of the move are 10 points from the line at height 50, so neither would hit it
    // alone. Only the path between them crosses it, as happens when the mouse moves far between
    // two events.
    EXPECT_EQ(model.strokesHitBy(0, QPointF(50, 40), QPointF(50, 60)), QList<int>{1}) << "a fast move crossing it";
    model.removeStrokes({0, 1});
    EXPECT_EQ(model.strokes().size(), 2);

    model.toggleDrawing();
    EXPECT_TRUE(model.isDrawing());
    // Switching the eraser on while the pen is on must switch the pen off in the same step.
    model.toggleEraser();
    EXPECT_TRUE(model.isErasing());
    EXPECT_FALSE(model.isDrawing()) << "never both";
    model.toggleEraser();
    EXPECT_FALSE(model.isErasing());
}

TEST(FilledCopyWriterTest, AFailedWriteIsReportedAndANewNameUsed)
{
    QTemporaryDir dir;
    // A document opened without a path has no name to take over, so a fixed one is used. With a
    // path, only the file name is kept and the folder is dropped.
    EXPECT_EQ(filledCopyName(QString()), QStringLiteral("edited form.pdf"));
    EXPECT_EQ(filledCopyName(QStringLiteral("/a/b/form.pdf")), QStringLiteral("form.pdf"));

    FilledCopy first = writeFilledCopy(dir.path(), QStringLiteral("form.pdf"), "one");
    EXPECT_TRUE(first.problem.isEmpty());
    EXPECT_EQ(first.path, dir.filePath(QStringLiteral("form.pdf")));
    // An ordinary file already under the name is no reason for a numbered one.
    FilledCopy again = writeFilledCopy(dir.path(), QStringLiteral("form.pdf"), "two");
    EXPECT_EQ(again.path, first.path) << "saving twice writes the same name again";

    // Something that is no file stands under the name: the copy goes elsewhere, and the user is told.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("blocked.pdf")));
    // Creating the QFile neither opens nor creates anything. It is opened only after the copy has
    // been written, so it reads the new content.
    QFile older(dir.filePath(QStringLiteral("blocked (2).pdf")));
    FilledCopy moved = writeFilledCopy(dir.path(), QStringLiteral("blocked.pdf"), "fresh");
    EXPECT_FALSE(moved.problem.isEmpty());
    EXPECT_TRUE(moved.problem.contains(QStringLiteral("blocked.pdf")));
    EXPECT_EQ(moved.path, dir.filePath(QStringLiteral("blocked (2).pdf")));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), QByteArray("fresh")) << "the file handed on is the one just written";

    // The folder parts are dropped and the missing ending is added, so ../../outside becomes
    // outside.pdf inside the given folder.
    FilledCopy escaped = writeFilledCopy(dir.path(), QStringLiteral("../../outside"), "x");
    EXPECT_EQ(escaped.path, dir.filePath(QStringLiteral("outside.pdf"))) << "a name never leaves the folder";
}

// Gives each test a shown screen with the fixture form loaded. Whatever the screen hands out or
// complains about lands in exported and problems, where a test can look at it after the action.
class FillInFormScreenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The name given here decides the name of the exported file, which the tests expect to be
        // application.pdf.
        auto opened = FillInFormModel::open(fillfixtures::makeRealWorldForm(), QStringLiteral("application.pdf"));
        ASSERT_TRUE(opened.ok());
        // The screen takes the model over. From here on tests reach it through screen->model().
        screen = std::make_unique<FillInFormScreen>(std::move(opened.value()));
        screen->setCopyFolder(dir.path());
        screen->exportPicker = [this](const QString &path) { exported = path; };
        screen->reportProblem = [this](const QString &message) { problems.append(message); };
        screen->resize(700, 900);
        screen->show();
        // Waits until the screen says its pages are ready, so no test touches an editor before
        // that. A failure here keeps the test body from running.
        ASSERT_TRUE(test::spinUntil([&] { return screen->pagesReady(); }));
    }
    // Finds the n-th editor of type T for a field, counting through the pages in order, so size
    // with n = 2 is the third radio button of the group wherever it stands. Editors are matched by
    // the object name "field:" plus the field name. The result is null if there is no such editor
    // or it has another type, so callers check it before use.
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
    // Plays a left-button stroke over a page: a press at the first point, a move to each further
    // point and a release at the last. Four points give one press, three moves and one release.
    // The list must not be empty.
    void drag(FillPageView *page, const QList<QPointF> &points)
    {
        // Events are sent, not posted, so the page has handled each one before the next is made
        // and the stroke is finished when drag returns.
        const auto send = [&](QEvent::Type type, const QPointF &p, Qt::MouseButtons buttons) {
            QMouseEvent event(type, p, page->mapToGlobal(p), Qt::LeftButton, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(page, &event);
        };
        send(QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
        for (const QPointF &p : points.mid(1))
            send(QEvent::MouseMove, p, Qt::LeftButton);
        // The buttons of a mouse event describe the state after it. On release none is held any
        // more.
        send(QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
    }

    // Declared before the screen and so destroyed after it: the folder for the copies lasts as
    // long as the screen that writes to it.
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
    // setText does not emit editingFinished, since no user left the field. The signal is sent by
    // hand, after the text is in place, to stand for leaving it.
    emit name->editingFinished();
    zip->setText(QStringLiteral("10001"));
    emit zip->editingFinished();
    editor<QCheckBox>(QStringLiteral("agree"))->click();
    editor<QRadioButton>(QStringLiteral("size"), 0)->click();
    // Qt's own exclusion of radio buttons works among children of one parent. Across pages, the
    // first button can go off only because the group is handled as one field.
    editor<QRadioButton>(QStringLiteral("size"), 2)->click();
    EXPECT_FALSE(editor<QRadioButton>(QStringLiteral("size"), 0)->isChecked()) << "the button on page 1 went off";
    auto *colour = editor<QListWidget>(QStringLiteral("colour"));
    ASSERT_TRUE(colour);
    colour->setCurrentRow(2);
    // Setting the row in code sends no click, so the signal is emitted too. The same goes for
    // activated on the combo box below. Row 2 is the third choice, Blue, and index 2 of the
    // countries is Italy.
    emit colour->itemClicked(colour->item(2));
    auto *country = editor<QComboBox>(QStringLiteral("country"));
    ASSERT_TRUE(country);
    country->setCurrentIndex(2);
    emit country->activated(2);

    // A signature with the pen on the second page.
    screen->drawButton()->click();
    EXPECT_TRUE(screen->drawButton()->isChecked());
    FillPageView *second = screen->pageViews().at(1);
    // A page makes a stroke of a drag only while the pen is on, so the draw button is pressed
    // before and released after. The four points must arrive as one stroke.
    drag(second, {QPointF(60, 300), QPointF(120, 280), QPointF(180, 310), QPointF(240, 290)});
    ASSERT_EQ(screen->model().strokes().size(), 1);
    EXPECT_EQ(screen->model().strokes().front().pageIndex, 1);
    screen->drawButton()->click();

    for (const testsupport::Theme theme : {testsupport::Theme::light, testsupport::Theme::dark}) {
        QPalette look = testsupport::themePalette(theme);
        // A desktop's dark scheme may give the Dark role a light grey (the KDE theme reads it so): the
        // backdrop around the pages must still be the dark look's own.
        if (theme == testsupport::Theme::dark)
            look.setColor(QPalette::Dark, QColor(116, 116, 124));
        screen->setPalette(look);
        EXPECT_FALSE(testsupport::saveScreenshot(screen.get(), theme == testsupport::Theme::light
                                                                   ? QStringLiteral("fill-in-form-light")
                                                                   : QStringLiteral("fill-in-form-dark"))
                         .isEmpty());
        if (theme == testsupport::Theme::dark) {
            QWidget *viewport = screen->scrollArea()->viewport();
            const QImage shown = screen->grab().toImage();
            // A point 4 pixels from the left edge at half height lies beside the page, on the
            // backdrop.
            const QPoint beside = viewport->mapTo(screen.get(), QPoint(4, viewport->height() / 2));
            // The grabbed image is in device pixels, so the point is scaled: at a ratio of 2, x =
            // 4 becomes 8. The Dark role set above has a lightness of (124 + 116) / 2 = 120, so a
            // backdrop painted with it would fail the limit of 80.
            EXPECT_LT(shown.pixelColor(beside * shown.devicePixelRatio()).lightness(), 80)
                << "a light backdrop around the pages in the dark look";
        }
    }

    const QString path = screen->exportFilledPDF();
    ASSERT_FALSE(path.isEmpty());
    // The path returned and the path handed to the picker must be the same file.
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
    // Leaving the field without typing must not count as entering a value.
    emit zip->editingFinished();
    auto copy = screen->model().filledCopy();
    ASSERT_TRUE(copy.ok());
    EXPECT_EQ(popplerValues(copy.value())["zip"], QString());

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("application.pdf")));
    // The folder made above occupies the file's name, so the save falls back to a numbered one.
    // The user is told the new name, and the file is still handed on.
    const QString path = screen->exportFilledPDF();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("application (2).pdf"));
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("application (2).pdf"))) << problems.front().toStdString();
    EXPECT_EQ(exported, path);
}

TEST_F(FillInFormScreenTest, DoneAsksFirstAndEscapeOrClosingTheQuestionStaysOnTheScreen)
{
    // The four ways to answer the question. Escape and closing the window change nothing, Exit
    // leaves without saving, and Save exports but stays on the screen.
    enum class Answer { Escape, CloseWindow, Exit, Save };
    const struct {
        Answer answer;
        bool left;
        bool saved;
    } table[] = {
        {Answer::Escape, false, false},
        {Answer::CloseWindow, false, false},
        {Answer::Exit, true, false},
        {Answer::Save, false, true},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(static_cast<int>(row.answer));
        bool left = false;
        exported.clear();
        // The hook refers to a variable of this round, so it has to be set again in every round,
        // just as exported has to be emptied.
        screen->closed = [&] { left = true; };
        bool asked = false;
        bool stuck = false;
        // The click on Done returns only once the question is answered, because the message box
        // runs its own event loop. The timer keeps ticking inside that loop and gives the answer
        // from there, so it must be started before the click.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // A tick that finds the box again after an answer was given means that the answer did
            // not close it. QMessageBox ignores Escape and the close button when it has no button
            // to take for them.
            if (asked) {
                // The question stayed up: leave it through Save so the test goes on.
                stuck = true;
                answer.stop();
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == QStringLiteral("Save"))
                        button->click();
                return;
            }
            asked = true;
            EXPECT_EQ(box->objectName(), QStringLiteral("fillformExitAlert"));
            const auto press = [box](const QString &title) {
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == title)
                        button->click();
            };
            switch (row.answer) {
            case Answer::Escape: {
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                // Key presses go to the widget with the focus. The box itself takes the key if
                // none of its children has it.
                QCoreApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &escape);
                break;
            }
            case Answer::CloseWindow:
                box->close();
                break;
            case Answer::Exit:
                press(QStringLiteral("Exit"));
                break;
            case Answer::Save:
                press(QStringLiteral("Save"));
                break;
            }
        });
        answer.start();
        screen->doneButton()->click();
        answer.stop();
        EXPECT_TRUE(asked);
        EXPECT_FALSE(stuck) << "the question offers no way back to the form";
        EXPECT_EQ(left, row.left);
        EXPECT_EQ(!exported.isEmpty(), row.saved);
        // Even after Exit the screen is still visible: it only reports through closed, and hiding
        // it is left to its owner.
        EXPECT_TRUE(screen->isVisible());
    }
}

TEST(FillInFormModelTest, PushButtonsReadTheirActionsAndAResetGivesEveryFieldItsDefaultAgain)
{
    auto opened = FillInFormModel::open(fillfixtures::makeRealWorldForm());
    ASSERT_TRUE(opened.ok());
    FillInFormModel &model = *opened.value();
    using Kind = pdf::FieldAction::Kind;
    std::map<QString, pdf::FieldAction> actions;
    for (const pdf::FillableField &field : model.fields())
        if (field.kind == pdf::FillableField::Kind::PushButton)
            actions[field.fullName] = field.action;
    struct Expected {
        const char *button;
        Kind kind;
        int page;
        const char *fit;
        std::optional<double> top;
        std::optional<double> zoom;
    };
    // A page of -1 stands for an action that leads to no page, and {} for a top or zoom that the
    // file does not give. Pages count from 0, so 1 is the second page.
    const Expected table[] = {
        {"reset", Kind::ResetForm, -1, "", {}, {}},
        {"next", Kind::GoTo, 1, "XYZ", 380, 2},
        {"far", Kind::GoTo, 1, "FitH", 300, {}},  // through the named destinations
        {"site", Kind::Uri, -1, "", {}, {}},
        {"script", Kind::Script, -1, "", {}, {}},
        {"send", Kind::SubmitForm, -1, "", {}, {}},
        {"first", Kind::Named, -1, "", {}, {}},
    };
    for (const Expected &e : table) {
        const pdf::FieldAction &a = actions[QString::fromLatin1(e.button)];
        EXPECT_EQ(a.kind, e.kind) << e.button;
        EXPECT_EQ(a.pageIndex, e.page) << e.button;
        EXPECT_EQ(a.fit, QString::fromLatin1(e.fit)) << e.button;
        EXPECT_EQ(a.top, e.top) << e.button;
        EXPECT_EQ(a.zoom, e.zoom) << e.button;
    }
    EXPECT_EQ(actions["site"].uri, QStringLiteral("https://example.com/help"));
    EXPECT_EQ(actions["first"].name, QStringLiteral("FirstPage"));

    ASSERT_TRUE(model.setText(QStringLiteral("name"), QStringLiteral("Ada")).ok());
    ASSERT_TRUE(model.setChecked(QStringLiteral("agree"), true).ok());
    ASSERT_TRUE(model.chooseRadio(QStringLiteral("size"), QStringLiteral("M")).ok());
    ASSERT_TRUE(model.choose(QStringLiteral("country"), QStringLiteral("Italy")).ok());
    // A reset naming one field resets only it; one excluding it resets the others.
    pdf::FieldAction only = actions["reset"];
    // The reset action of the file is copied and narrowed to one field, which leaves the original
    // as it was for the full reset at the end.
    only.resetFields = {QStringLiteral("name")};
    ASSERT_TRUE(model.resetForm(only).ok());
    EXPECT_EQ(model.value(QStringLiteral("name")), QString());
    EXPECT_EQ(model.value(QStringLiteral("country")), QStringLiteral("Italy")) << "left as chosen";
    pdf::FieldAction others = only;
    // The same list now names the field to spare. The name was emptied by the reset before, so it
    // is entered again to show that it survives.
    others.resetExcludes = true;
    ASSERT_TRUE(model.setText(QStringLiteral("name"), QStringLiteral("Ada")).ok());
    ASSERT_TRUE(model.resetForm(others).ok());
    EXPECT_EQ(model.value(QStringLiteral("name")), QStringLiteral("Ada"));

    ASSERT_TRUE(model.resetForm(actions["reset"]).ok());
    const std::map<QString, QString> values = popplerValues(model.filledCopy().value());
    const std::map<QString, QString> expected{
        {"name", ""},      {"agree#0", "off"}, {"size#0", "off"},
        {"size#1", "off"}, {"size#2", "off"},  {"country", "France"},
    };
    // at() throws for a missing field. With [] an absent name would read as empty and look the
    // same as a field that was reset.
    for (const auto &[field, value] : expected)
        EXPECT_EQ(values.at(field), value) << field.toStdString();
}

TEST(DestinationViewTest, EachKindOfDestinationGivesItsScaleAndPlace)
{
    const QSizeF page(300, 400), viewport(600, 400);
    // Builds a destination on the first page. Values left as {} are those the file would not name.
    const auto goTo = [](const char *fit, std::optional<double> left, std::optional<double> top,
                         std::optional<double> zoom, QRectF rect = {}) {
        pdf::FieldAction a;
        a.kind = pdf::FieldAction::Kind::GoTo;
        a.pageIndex = 0;
        a.fit = QString::fromLatin1(fit);
        a.left = left;
        a.top = top;
        a.zoom = zoom;
        a.fitRect = rect;
        return a;
    };
    struct Case {
        pdf::FieldAction destination;
        DestinationView view;
    };
    // Scales follow from a page of 300 by 400 in a viewport of 600 by 400. Fit takes the smaller
    // of 600 / 300 = 2 and 400 / 400 = 1. FitR takes the smaller of 600 / 100 = 6 and 400 / 50 =
    // 8, and its top is 100 + 50 = 150 because heights count upwards from the page's foot.
    const Case table[] = {
        {goTo("XYZ", 20, 380, 2), {2.5, 20, 380}},
        {goTo("XYZ", {}, {}, {}), {1.5, {}, 400}},        // nothing named: the page's top at the same zoom
        {goTo("XYZ", 0, 100, 100), {8, 0, 100}},           // a zoom beyond the largest is held there
        {goTo("Fit", {}, {}, {}), {1, 0, 400}},            // the whole page: its height decides here
        {goTo("FitH", {}, 250, {}), {2, 0, 250}},          // the page's width
        {goTo("FitV", 30, {}, {}), {1, 30, 400}},          // the page's height
        {goTo("FitR", {}, {}, {}, QRectF(50, 100, 100, 50)), {6, 50, 150}},
    };
    for (const Case &c : table) {
        // 1.5 is the scale in use, kept when no zoom is named. 1.25 is the scale of zoom 1, so
        // zoom 2 gives 2.5, and zoom 100 would give 125 but is held at 8.
        const DestinationView view = destinationView(c.destination, page, viewport, 1.5, 1.25);
        EXPECT_DOUBLE_EQ(view.scale, c.view.scale) << c.destination.fit.toStdString();
        EXPECT_EQ(view.left, c.view.left) << c.destination.fit.toStdString();
        EXPECT_DOUBLE_EQ(view.top, c.view.top) << c.destination.fit.toStdString();
    }
}

TEST_F(FillInFormScreenTest, TheFilesPushButtonsGoResetAndOpenAddressesButRunNoScripts)
{
    QList<QUrl> asked, opened;
    // The question is answered at once with yes, so the address goes straight on to openLink,
    // which reports success and opens nothing.
    screen->confirmOpeningLink = [&](const QUrl &url, std::function<void(bool)> answer) {
        asked.append(url);
        answer(true);
    };
    screen->openLink = [&](const QUrl &url) {
        opened.append(url);
        return true;
    };
    const auto button = [&](const char *name) { return editor<QPushButton>(QString::fromLatin1(name)); };
    for (const char *name : {"reset", "next", "far", "site", "first"}) {
        ASSERT_TRUE(button(name)) << name;
        EXPECT_TRUE(button(name)->isEnabled()) << name;
    }
    // These two are shown but cannot be clicked, and a tooltip gives the reason.
    for (const char *name : {"script", "send"}) {
        ASSERT_TRUE(button(name)) << name;
        EXPECT_FALSE(button(name)->isEnabled()) << name << " runs nothing of the document";
        EXPECT_FALSE(button(name)->toolTip().isEmpty()) << name << " says why";
    }

    // Go to page two at its named place and zoom.
    button("next")->click();
    EXPECT_DOUBLE_EQ(screen->scale(), 2 * FillInFormScreen::kBaseScale);
    FillPageView *second = screen->pageViews().at(1);
    QScrollBar *vertical = screen->scrollArea()->verticalScrollBar();
    // The place is the page's own offset in the scrolled content plus where height 380 falls on
    // the page at the new scale, rounded because scroll bars hold whole numbers.
    const int wanted = second->y() + int(std::lround(second->widgetPoint(QPointF(0, 380)).y()));
    // Near the end of the document the view may be unable to scroll far enough to bring the place
    // to the top, so the last possible position counts as right.
    EXPECT_EQ(vertical->value(), std::min(wanted, vertical->maximum()));
    EXPECT_EQ(screen->currentPage(), 1);
    EXPECT_TRUE(test::spinUntil([&] { return screen->pagesReady(); })) << "the pages are drawn again at the new zoom";

    // The named destination fits the page's width.
    editor<QPushButton>(QStringLiteral("far"))->click();
    // The page is 300 points wide, so a viewport of 600 pixels would give a scale of 2.
    EXPECT_NEAR(screen->scale(), screen->scrollArea()->viewport()->width() / 300.0, 1e-9);
    EXPECT_EQ(screen->currentPage(), 1);
    editor<QPushButton>(QStringLiteral("first"))->click();
    EXPECT_EQ(screen->currentPage(), 0);

    editor<QPushButton>(QStringLiteral("site"))->click();
    // Comparing the whole list also shows that the question came once and not twice.
    EXPECT_EQ(asked, QList<QUrl>{QUrl(QStringLiteral("https://example.com/help"))});
    EXPECT_EQ(opened, asked);

    // Values entered, then the reset: every editor shows the defaults again.
    auto *name = editor<QLineEdit>(QStringLiteral("name"));
    name->setText(QStringLiteral("Grace"));
    emit name->editingFinished();
    editor<QCheckBox>(QStringLiteral("agree"))->click();
    auto *country = editor<QComboBox>(QStringLiteral("country"));
    country->setCurrentIndex(2);
    emit country->activated(2);
    editor<QPushButton>(QStringLiteral("reset"))->click();
    // The editors are looked up again after the reset, so the check holds for what the screen
    // shows now, not for a pointer taken before.
    EXPECT_EQ(editor<QLineEdit>(QStringLiteral("name"))->text(), QString());
    EXPECT_FALSE(editor<QCheckBox>(QStringLiteral("agree"))->isChecked());
    EXPECT_EQ(editor<QComboBox>(QStringLiteral("country"))->currentText(), QStringLiteral("France"));
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(FillInFormScreenTest, AnAddressOtherThanWebOrMailIsRefusedWithoutAsking)
{
    QList<QUrl> asked;
    // The question is only recorded and never answered, so asking at all would show in the list.
    screen->confirmOpeningLink = [&](const QUrl &url, std::function<void(bool)>) { asked.append(url); };
    pdf::FieldAction link;
    link.kind = pdf::FieldAction::Kind::Uri;
    for (const char *address : {"file:///etc/passwd", "smb://host/share", "javascript:alert(1)", "custom-app://run"}) {
        link.uri = QString::fromLatin1(address);
        // The action is handed to the screen directly, since the fixture form has no buttons with
        // these addresses.
        screen->performAction(link);
    }
    EXPECT_TRUE(asked.isEmpty());
    // One message for each of the four addresses, in the order they were tried, so the first one
    // is about the file address.
    ASSERT_EQ(problems.size(), 4);
    EXPECT_EQ(problems.front(), QStringLiteral("Cannot open url file:///etc/passwd"));
}

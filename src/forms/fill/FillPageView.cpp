#include "forms/fill/FillPageView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <cmath>

namespace forms::fill {

namespace {

using Kind = pdf::FillableField::Kind;

// A plain text editor that reports its text when it loses the keyboard.
class FieldTextEdit final : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;
    std::function<void()> left;

protected:
    void focusOutEvent(QFocusEvent *event) override
    {
        QPlainTextEdit::focusOutEvent(event);
        if (left)
            left();
    }
};

// Why a push button of the file is shown but cannot be pressed; empty for one that works here.
QString pushButtonRefusal(pdf::FieldAction::Kind kind)
{
    using Action = pdf::FieldAction::Kind;
    switch (kind) {
    case Action::GoTo:
    case Action::Uri:
    case Action::Named:
    case Action::ResetForm:
        return {};
    case Action::Script:
        return QStringLiteral("This button runs a script of the document, and scripts are not run here.");
    case Action::SubmitForm:
        return QStringLiteral("This button sends the form to an address the document names, which is not done here. "
                              "Save a copy and send it yourself.");
    case Action::None:
        return QStringLiteral("This button does nothing.");
    case Action::Other:
        break;
    }
    return QStringLiteral("This button runs a command of the document that is not run here.");
}

}  // namespace

FillPageView::FillPageView(FillInFormModel &model, int pageIndex, double scale, QWidget *parent)
    : QWidget(parent), m_model(model), m_page(pageIndex), m_scale(scale), m_pageSize(model.pageSize(pageIndex))
{
    setObjectName(QStringLiteral("fillpage%1").arg(pageIndex));
    setFixedSize((m_pageSize * m_scale).toSize());
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The editors sit on paper: they keep a light look whatever the window's theme.
    QPalette paper = palette();
    paper.setColor(QPalette::Window, Qt::white);
    paper.setColor(QPalette::Base, Qt::white);
    paper.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    paper.setColor(QPalette::Button, QColor(235, 235, 235));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        paper.setColor(role, Qt::black);
        // What cannot be pressed or typed into reads as such on paper too.
        paper.setColor(QPalette::Disabled, role, QColor(150, 150, 150));
    }
    paper.setColor(QPalette::Disabled, QPalette::Button, QColor(245, 245, 245));
    paper.setColor(QPalette::Highlight, QColor(0, 110, 220));
    paper.setColor(QPalette::HighlightedText, Qt::white);
    setPalette(paper);
    buildEditors();
}

QPointF FillPageView::pagePoint(const QPointF &p) const
{
    return QPointF(p.x() / m_scale, m_pageSize.height() - p.y() / m_scale);
}

QPointF FillPageView::widgetPoint(const QPointF &p) const
{
    return QPointF(p.x() * m_scale, (m_pageSize.height() - p.y()) * m_scale);
}

void FillPageView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void FillPageView::report(const pdf::Result<void> &outcome)
{
    if (!outcome && changeRefused)
        changeRefused(outcome.error().message);
}

void FillPageView::buildEditors()
{
    for (const pdf::FillableField &field : m_model.fields()) {
        if (field.pageIndex != m_page)
            continue;
        const QRectF frame(widgetPoint(QPointF(field.rect.left(), field.rect.bottom())),
                           widgetPoint(QPointF(field.rect.right(), field.rect.top())));
        QWidget *editor = nullptr;
        const QString name = field.fullName;
        QFont font = this->font();
        const double size = field.fontSize > 0 ? field.fontSize : std::min(12.0, field.rect.height() * 0.7);
        font.setPixelSize(std::max(6, int(size * m_scale)));
        switch (field.kind) {
        case Kind::Text:
            if (field.multiline) {
                auto *edit = new FieldTextEdit(this);
                edit->setPlainText(m_model.value(name));
                edit->left = [this, edit, name] {
                    if (edit->toPlainText() != m_model.value(name))
                        report(m_model.setText(name, edit->toPlainText()));
                };
                editor = edit;
            } else {
                auto *edit = new QLineEdit(this);
                edit->setText(m_model.value(name));
                if (field.maxLength > 0)
                    edit->setMaxLength(field.maxLength);
                if (field.password)
                    edit->setEchoMode(QLineEdit::Password);
                if (field.comb && field.maxLength > 0)
                    edit->setAlignment(Qt::AlignCenter);
                // Only a change is stored: entering a field and leaving it keeps its value as it was.
                connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
                    if (edit->text() != m_model.value(name))
                        report(m_model.setText(name, edit->text()));
                });
                editor = edit;
            }
            break;
        case Kind::CheckBox: {
            auto *check = new QCheckBox(this);
            check->setChecked(m_model.isOn(field));
            connect(check, &QCheckBox::clicked, this, [this, name](bool on) {
                report(m_model.setChecked(name, on));
                if (valuesChanged)
                    valuesChanged();
            });
            editor = check;
            break;
        }
        case Kind::Radio: {
            auto *radio = new QRadioButton(this);
            radio->setAutoExclusive(false);
            radio->setChecked(m_model.isOn(field));
            const QString on = field.onState;
            connect(radio, &QRadioButton::clicked, this, [this, name, on] {
                report(m_model.chooseRadio(name, on));
                if (valuesChanged)
                    valuesChanged();
            });
            editor = radio;
            break;
        }
        case Kind::ComboBox: {
            auto *box = new QComboBox(this);
            box->addItems(field.choices);
            const qsizetype row = std::max(field.exportValues.indexOf(m_model.value(name)), field.choices.indexOf(m_model.value(name)));
            box->setCurrentIndex(int(row));
            connect(box, &QComboBox::activated, this, [this, box, name](int index) {
                report(m_model.choose(name, box->itemText(index)));
            });
            editor = box;
            break;
        }
        case Kind::ListBox: {
            auto *list = new QListWidget(this);
            list->addItems(field.choices);
            const qsizetype row = std::max(field.exportValues.indexOf(m_model.value(name)), field.choices.indexOf(m_model.value(name)));
            list->setCurrentRow(int(row));
            connect(list, &QListWidget::itemClicked, this, [this, name](QListWidgetItem *item) {
                report(m_model.choose(name, item->text()));
            });
            editor = list;
            break;
        }
        case Kind::PushButton: {
            auto *push = new QPushButton(field.caption, this);
            const pdf::FieldAction action = field.action;
            const QString refused = pushButtonRefusal(action.kind);
            if (refused.isEmpty()) {
                connect(push, &QPushButton::clicked, this, [this, action] {
                    if (buttonPressed)
                        buttonPressed(action);
                });
            } else {
                push->setEnabled(false);
                push->setToolTip(refused);
            }
            editor = push;
            break;
        }
        case Kind::Signature:
        case Kind::Unknown:
            continue;
        }
        editor->setFont(font);
        editor->setGeometry(frame.toAlignedRect());
        editor->setObjectName(QStringLiteral("field:") + name);
        if (field.kind != Kind::PushButton) {
            editor->setEnabled(!field.readOnly);
            editor->setToolTip(name);
        } else if (field.readOnly) {
            editor->setEnabled(false);
        }
        editor->setProperty("onState", field.onState);
        editor->setProperty("exportValues", field.exportValues);
        m_editors.append(editor);
    }
}

void FillPageView::refreshFields()
{
    for (QWidget *editor : m_editors) {
        const QString name = editor->objectName().mid(6);
        const QString value = m_model.value(name);
        const QString on = editor->property("onState").toString();
        const QSignalBlocker quiet(editor);
        if (auto *radio = qobject_cast<QRadioButton *>(editor)) {
            radio->setChecked(value == on);
        } else if (auto *check = qobject_cast<QCheckBox *>(editor)) {
            check->setChecked(value == on);
        } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            if (line->text() != value)
                line->setText(value);
        } else if (auto *text = qobject_cast<QPlainTextEdit *>(editor)) {
            if (text->toPlainText() != value)
                text->setPlainText(value);
        } else if (auto *box = qobject_cast<QComboBox *>(editor)) {
            const QStringList exports = editor->property("exportValues").toStringList();
            box->setCurrentIndex(int(std::max(exports.indexOf(value), qsizetype(box->findText(value)))));
        } else if (auto *list = qobject_cast<QListWidget *>(editor)) {
            const QStringList exports = editor->property("exportValues").toStringList();
            int row = int(exports.indexOf(value));
            for (int i = 0; row < 0 && i < list->count(); ++i)
                if (list->item(i)->text() == value)
                    row = i;
            list->setCurrentRow(row);
        }
    }
}

void FillPageView::modesChanged()
{
    const bool pen = m_model.isDrawing() || m_model.isErasing();
    for (QWidget *editor : m_editors)
        editor->setAttribute(Qt::WA_TransparentForMouseEvents, pen);
    setCursor(pen ? Qt::CrossCursor : Qt::ArrowCursor);
}

QColor FillPageView::currentPenColor() const
{
    const QColor color = penColor ? penColor() : QColor(Qt::black);
    return color.isValid() && color.alpha() > 0 ? color : QColor(Qt::black);
}

double FillPageView::currentPenWidth() const
{
    const double width = penWidth ? penWidth() : 2;
    return std::isfinite(width) && width > 0 ? std::min(width, 100.0) : 2;
}

void FillPageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        painter.drawImage(QRectF(rect()), m_picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto drawPath = [&](const QPolygonF &points, const QColor &color, double width, double opacity) {
        QPainterPath path;
        for (int i = 0; i < points.size(); ++i) {
            const QPointF p = widgetPoint(points[i]);
            if (i == 0)
                path.moveTo(p);
            else
                path.lineTo(p);
        }
        painter.setOpacity(opacity);
        painter.setPen(QPen(color, width * m_scale, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(path);
    };
    const QList<FillInFormModel::Stroke> &strokes = m_model.strokes();
    for (int i = 0; i < strokes.size(); ++i)
        if (strokes[i].pageIndex == m_page)
            drawPath(strokes[i].points, strokes[i].color, strokes[i].width, m_marked.contains(i) ? 0.5 : 1.0);
    if (!m_stroke.isEmpty())
        drawPath(m_stroke, currentPenColor(), currentPenWidth(), 1.0);
}

void FillPageView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !(m_model.isDrawing() || m_model.isErasing())) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPointF p = pagePoint(event->position());
    if (m_model.isDrawing()) {
        m_stroke = QPolygonF{p};
    } else {
        m_lastErase = p;
        for (int hit : m_model.strokesHitBy(m_page, p, p))
            if (!m_marked.contains(hit))
                m_marked.append(hit);
    }
    update();
}

void FillPageView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPointF p = pagePoint(event->position());
    if (m_model.isDrawing() && !m_stroke.isEmpty()) {
        m_stroke.append(p);
    } else if (m_model.isErasing()) {
        for (int hit : m_model.strokesHitBy(m_page, m_lastErase, p))
            if (!m_marked.contains(hit))
                m_marked.append(hit);
        m_lastErase = p;
    }
    update();
}

void FillPageView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_model.isDrawing() && !m_stroke.isEmpty()) {
        if (m_stroke.size() == 1)
            m_stroke.append(m_stroke.front() + QPointF(0.01, 0));  // a dot
        m_model.addStroke({m_page, m_stroke, currentPenColor(), currentPenWidth()});
        m_stroke.clear();
    } else if (m_model.isErasing()) {
        m_model.removeStrokes(m_marked);
        m_marked.clear();
    } else {
        QWidget::mouseReleaseEvent(event);
    }
    update();
}

}  // namespace forms::fill

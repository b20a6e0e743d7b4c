/*
 * Stands in for the editor's surfaces in tests: actions and switches are written down as text, and
 * queries answer from public fields that a test sets beforehand. The recording overrides all go
 * through note(), so one list shows the order of calls across different surfaces, while the map
 * tells where a switch was left. Nothing here empties either one, so a test interested in a single
 * step has to clear them first.
 */
#pragma once

#include "editor/EditorSurfaces.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Surfaces that record every call in order (as short text) and keep the last value of each switch.
class FakeSurfaces : public editor::EditorSurfaces {
public:
    using A = editor::ALLOWEDTOUCHTYPE;
    static QString name(A a)
    {
        switch (a) {
        case A::all: return QStringLiteral("all");
        case A::pencilonly: return QStringLiteral("pencilonly");
        case A::fingeronly: return QStringLiteral("fingeronly");
        case A::mouseonly: return QStringLiteral("mouseonly");
        }
        return {};
    }
    static QString name(editor::Recogniser r)
    {
        // Indexed by the enumerator's number, so the names must stay in the order of
        // editor::Recogniser, and a new enumerator needs an entry.
        static const char *names[] = {"pinch", "rotate", "tap", "pan", "doubletap", "tripletap", "fourtap"};
        return QString::fromLatin1(names[int(r)]);
    }

    toolbars::AnnotationTool tool = toolbars::AnnotationTool::None;
    bool formSelector = false;
    bool imageEdit = false;
    bool recognisers = true;
    // Runs inside finishPDFEditing() after the call is noted, so whatever it triggers is listed
    // after "finishPdf".
    std::function<void()> onFinishPdf;

    QStringList calls;
    QMap<QString, QString> last;  // the last value each switch was given

    // note("formWidgets", "1") adds "formWidgets=1" and sets last["formWidgets"] to "1"; with an
    // empty value only the bare name is added and last stays as it was.
    void note(const QString &call, const QString &value = {})
    {
        calls << (value.isEmpty() ? call : call + QLatin1Char('=') + value);
        if (!value.isEmpty())
            last[call] = value;
    }
    static QString b(bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); }

    toolbars::AnnotationTool currentTool() const override { return tool; }
    bool isFormSelectorSelected() const override { return formSelector; }
    void redrawFormTextWidgets() override { note("redrawForms"); }
    void stopAutoScroll() override { note("stopAutoScroll"); }
    void setPanePanTouchTypes(A a) override { note("panePan", name(a)); }
    bool isPdfImageEditOpen() const override { return imageEdit; }
    void finishPDFEditing() override
    {
        note("finishPdf");
        if (onFinishPdf)
            onFinishPdf();
    }
    void clearLasso() override { note("clearLasso"); }
    void deselectAll() override { note("deselect"); }
    void endTextEditing() override { note("endText"); }
    void setFormWidgetsTakeTouches(bool v) override { note("formWidgets", b(v)); }
    void clearToolbarSelectionStyle() override { note("clearStyle"); }
    void setPdfViewTakesTouches(bool v) override { note("pdfTouches", b(v)); }
    // Scrollable without panning, two touches at least and at most, pencil only, gives "scroll=10
    // min2 max2 pencilonly".
    void setScrolling(const editor::ScrollProfile &p) override
    {
        note("scroll", QStringLiteral("%1%2 min%3 max%4 %5")
                           .arg(b(p.scrollable), b(p.panEnabled))
                           .arg(p.minimumTouches)
                           .arg(p.maximumTouches)
                           .arg(name(p.touchTypes)));
    }
    bool hasRecogniser(editor::Recogniser) const override { return recognisers; }
    void setRecogniserEnabled(editor::Recogniser r, bool v) override { note(name(r), b(v)); }
    // The suffix keeps a separate key in last: "tapTypes" does not overwrite the on/off value
    // under "tap".
    void setRecogniserTouchTypes(editor::Recogniser r, A a) override { note(name(r) + "Types", name(a)); }
    void setTextListEditable(bool v) override { note("editable", b(v)); }
    void setTextListDraggable(bool v) override { note("draggable", b(v)); }
    void clearPdfTextSelection() override { note("clearPdfText"); }
    void setLayersInteraction(bool v, A a) override { note("layers", b(v) + " " + name(a)); }
    void setSelectionViewTakesTouches(bool v) override { note("selectionView", b(v)); }
};

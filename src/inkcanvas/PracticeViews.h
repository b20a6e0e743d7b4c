#pragma once

#include "inkcanvas/BeautifulDrawingView.h"

#include <QWidget>

namespace inkcanvas {

// The practice canvas of the draw tool panel: a self-driven ink canvas (ordinary brushes draw ink, a
// Connector brush joins the demonstration boxes). Everything drawn stays until the panel clears it.
class IApplePencilPracticeView final : public BeautifulDrawingView {
    Q_OBJECT
public:
    using BeautifulDrawingView::BeautifulDrawingView;
};

// Drawn under the practice canvas at the same size: the two boxes a connector can join, a green outline
// and a filled blue box, exactly where the canvas's demonstration boxes lie.
class IApplePencilPracticeConnectorAnnotationView final : public QWidget {
public:
    explicit IApplePencilPracticeConnectorAnnotationView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace inkcanvas

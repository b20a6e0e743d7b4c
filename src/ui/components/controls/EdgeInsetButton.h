#pragma once

#include "ui/components/controls/ButtonLayout.h"

#include <QAbstractButton>

#include <functional>
#include <optional>

namespace components {

// A borderless button showing a picture and a title placed by edge insets (see ButtonLayout.h). The
// picture may be tinted with one colour; the whole button dims while pressed.
class EdgeInsetButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit EdgeInsetButton(QWidget *parent = nullptr);

    EdgeInsets imageEdgeInsets() const { return m_imageInsets; }
    void setImageEdgeInsets(const EdgeInsets &insets);
    EdgeInsets titleEdgeInsets() const { return m_titleInsets; }
    void setTitleEdgeInsets(const EdgeInsets &insets);

    std::optional<QColor> imageTint() const { return m_imageTint; }
    void setImageTint(const std::optional<QColor> &tint);

    // The size the title takes in the button's font.
    QSizeF titleSize() const;
    ButtonContentLayout contentLayout() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    EdgeInsets m_imageInsets;
    EdgeInsets m_titleInsets;
    std::optional<QColor> m_imageTint;
};

// Sets the button's insets so its picture stands above its title, `spacing` apart.
void stackImageAboveTitle(EdgeInsetButton *button, double spacing);

// A 110 × 44 toolbar button with the picture above the title, the picture tinted in the text colour,
// calling the action when clicked.
EdgeInsetButton *makeNavigationBarButton(const QIcon &picture, const QString &title,
                                         std::function<void()> action = {}, QWidget *parent = nullptr);

}  // namespace components

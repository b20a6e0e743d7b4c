#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace toolbars {

// The face part of a real font name: what follows its first "-" ("Bold" of "Helvetica-Bold"), or the
// whole name when it has none.
QString fontTypeOf(const QString &realFontName);

// A row of the style editor's family column: the family's name in the family's first font, at the left
// edge, centred vertically.
class FontPickerCellView : public QWidget {
    Q_OBJECT
public:
    explicit FontPickerCellView(QWidget *parent = nullptr);

    QString mFontName;
    QString mFontType;
    QString mRealFontName = QStringLiteral("SFProDisplay-Bold");
    double mFontSize = 20;

    void setFont(const QString &familyName, const QString &realFontName);
    // The font the row is drawn in, at `mFontSize` pixels: the one its owner resolved, else one guessed
    // from the names (a font of the system's choice when the name is unknown).
    QFont rowFont() const;
    // The font its owner found for the face (weight and slant exactly as the catalogue lists them).
    void setResolvedFont(const QFont &font);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QFont> m_resolvedFont;
};

// A row of the face column: the face's part of the font name in that font, against the right edge.
class FontPickerRightView : public FontPickerCellView {
    Q_OBJECT
public:
    using FontPickerCellView::FontPickerCellView;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A colour cell of the font editor: a 24-point disc with a selection ring, or, without a colour, the
// more-colours view (`moreColorsView`, shown only then).
class FontEditColorCell : public QWidget {
    Q_OBJECT
public:
    explicit FontEditColorCell(QWidget *parent = nullptr);

    std::optional<QColor> color;
    bool selected = false;
    QWidget *moreColorsView = nullptr;

    void setColor(const std::optional<QColor> &newColor, bool isSelected);
    // The disc: 24 points across, centred in the cell.
    QRectF discRect() const;

    QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

}  // namespace toolbars

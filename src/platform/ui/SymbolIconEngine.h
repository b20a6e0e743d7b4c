#pragma once

#include <QColor>
#include <QHash>
#include <QIconEngine>
#include <QPixmap>
#include <QString>

#include <optional>

namespace ui {

// The icon engine behind `SymbolIcons::icon`: a symbol drawn when a size of it is first asked for, at
// that size, and kept for the next request. Icons of buttons that never show are never drawn, and a
// picture is drawn once per size and mode instead of at every possible resolution up front.
//
// The normal and active modes show the symbol in its colour; the disabled mode in the disabled colour
// when one is given, else the style's greyed form of the normal picture, as for any icon; the selected
// mode the style's form. Pixmaps added with QIcon::addPixmap are ignored: the picture comes from the
// symbol only. Main thread only, like every QIcon.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(QString name, int size, QColor color, std::optional<QColor> disabledColor);

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override;
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    // The icon's size and its double, the two resolutions the picture is meant for.
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine *clone() const override;
    bool isNull() override { return false; }

private:
    QPixmap draw(int side, QIcon::Mode mode) const;

    QString m_name;
    int m_size;
    QColor m_color;
    std::optional<QColor> m_disabledColor;
    QHash<quint64, QPixmap> m_drawn;  // by side and mode
};

}  // namespace ui

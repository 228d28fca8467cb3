/*
 * A proxy style that answers the two toolbar extension icons with an engine drawing the style's
 * own arrow primitive at any requested size, and passes every other standard icon to the
 * underlying style. The engine paints through QApplication::style(), so the arrow follows the
 * application's current style and palette.
 */
#include "widgets/programstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyleOption>

namespace {

// An arrow the application's style draws at whatever size is asked.
class ArrowIconEngine : public QIconEngine
{
public:
    explicit ArrowIconEngine(QStyle::PrimitiveElement arrow)
        : m_arrow(arrow)
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QStyleOption option;
        option.rect = rect;
        option.palette = QApplication::palette();
        // Without State_Enabled the style draws the arrow in its disabled colours.
        if (mode != QIcon::Disabled)
            option.state |= QStyle::State_Enabled;
        QApplication::style()->drawPrimitive(m_arrow, &option, painter);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap picture(size);
        // Filled first, since a new pixmap's contents are undefined and the arrow covers only part
        // of it.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    // Only a hint: actualSize grants any size asked, so the arrow scales.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { { 16, 16 } }; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("corvelle-arrow"); }
    QIconEngine *clone() const override { return new ArrowIconEngine(m_arrow); }

private:
    QStyle::PrimitiveElement m_arrow;
};

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    switch (standardIcon) {
    case SP_ToolBarHorizontalExtensionButton: {
        // The arrow points where the row continues: left in a right-to-left layout, read from the
        // widget when one is given, else from the application.
        const bool rightToLeft
            = widget ? widget->layoutDirection() == Qt::RightToLeft : QApplication::isRightToLeft();
        return QIcon(
            new ArrowIconEngine(rightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight));
    }
    case SP_ToolBarVerticalExtensionButton:
        return QIcon(new ArrowIconEngine(PE_IndicatorArrowDown));
    default:
        return QProxyStyle::standardIcon(standardIcon, option, widget);
    }
}

#include "platform/pictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

namespace Pictures {

namespace {

// Draws the picture only when a size of it is first shown, and keeps each size it drew: a start
// draws what is on the screen, not every size of every icon.
class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(const QString &resource, QList<QSize> sizes)
        : m_resource(resource)
        , m_sizes(std::move(sizes))
    { }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size * scale;
        const QString key = QString::number(pixels.width()) + u'x'
            + QString::number(pixels.height()) + u'/' + QString::number(int(mode));
        if (const auto cached = m_drawn.constFind(key); cached != m_drawn.cend())
            return *cached;
        QPixmap picture = Pictures::pixmap(m_resource, pixels / qMax<qreal>(scale, 1.0));
        if (mode == QIcon::Disabled && qApp) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        m_drawn.insert(key, picture);
        return picture;
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
    QString key() const override { return QStringLiteral("corvelle-svg"); }
    QIconEngine *clone() const override { return new SvgIconEngine(m_resource, m_sizes); }

private:
    QString m_resource;
    QList<QSize> m_sizes;
    QHash<QString, QPixmap> m_drawn;
};

} // namespace

QPixmap pixmap(const QString &resource, QSize size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QSvgRenderer svg(resource);
    if (svg.isValid()) {
        QPainter painter(&picture);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return picture;
}

QIcon icon(const QString &resource, std::initializer_list<int> sizes)
{
    QList<QSize> available;
    for (const int size : sizes)
        available.append(QSize(size, size));
    return QIcon(new SvgIconEngine(resource, available));
}

} // namespace Pictures

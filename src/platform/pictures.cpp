#include "platform/pictures.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>

namespace Pictures {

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
    QIcon result;
    for (const int size : sizes)
        result.addPixmap(pixmap(resource, QSize(size, size)));
    return result;
}

} // namespace Pictures

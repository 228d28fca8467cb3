#include "platform/pictures.h"

#include <QApplication>
#include <QFuture>
#include <QIconEngine>
#include <QPainter>
#include <QPromise>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

namespace Pictures {

namespace {

QImage drawImage(const QString &resource, QSize size, qreal ratio)
{
    QImage picture(size * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QSvgRenderer svg(resource);
    if (svg.isValid()) {
        QPainter painter(&picture);
        svg.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    return picture;
}

// The one thread that draws icons ahead, in the order they were made. One is enough, and leaves
// the other core of a small machine to the windows being built meanwhile. Where the system
// refuses a thread (short of memory, or of threads), the work is done at once on the calling
// thread: a thread pool would hold it for a thread that never comes, and the window waiting for
// the picture would wait for ever.
class DrawingThread
{
public:
    static DrawingThread &instance()
    {
        static DrawingThread thread;
        return thread;
    }

    ~DrawingThread() { finish(); }

    void run(std::function<void()> work)
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_refused && !m_thread.joinable())
                start();
            if (!m_refused) {
                m_queue.push_back(std::move(work));
                m_wake.notify_one();
                return;
            }
        }
        work();
    }

    // Draws what was asked for, then ends the thread.
    void finish()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finishing = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void start()
    {
        try {
            m_thread = std::thread([this] { drawQueued(); });
        } catch (const std::system_error &) {
            m_refused = true;
            return;
        }
        // A picture still being drawn is finished before the application it draws for goes.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { instance().finish(); });
    }

    void drawQueued()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_finishing || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            std::function<void()> work = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_queue;
    std::thread m_thread;
    bool m_refused = false;
    bool m_finishing = false;
};

QFuture<QImage> drawAhead(const QString &resource, QSize size, qreal ratio)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    QFuture<QImage> drawing = promise->future();
    promise->start();
    DrawingThread::instance().run([promise, resource, size, ratio] {
        promise->addResult(drawImage(resource, size, ratio));
        promise->finish();
    });
    return drawing;
}

// An icon lists the sizes it is shown at. Each is drawn ahead on the drawing thread from the
// moment the icon is made, so that a window's first paint finds its pictures ready; any other
// size is drawn when it is first asked for. Each size drawn is kept.
class SvgIconEngine : public QIconEngine
{
public:
    SvgIconEngine(const QString &resource, QList<QSize> sizes)
        : m_resource(resource)
        , m_sizes(std::move(sizes))
    {
        // Pictures are drawn for the screen, so only once the application has one.
        if (!qGuiApp)
            return;
        m_aheadRatio = qGuiApp->devicePixelRatio();
        for (const QSize size : std::as_const(m_sizes))
            m_ahead.append({ size, drawAhead(m_resource, size, m_aheadRatio) });
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        const QSize pixels = size * scale;
        const QPixmap picture = drawn(pixels, QIcon::Normal, [&] {
            const QSize logical = pixels / qMax<qreal>(scale, 1.0);
            const QPixmap ahead = drawnAhead(logical);
            return ahead.isNull() ? Pictures::pixmap(m_resource, logical) : ahead;
        });
        if (mode != QIcon::Disabled || !qApp)
            return picture;
        return drawn(pixels, mode, [&] {
            QStyleOption option;
            option.palette = QApplication::palette();
            return QApplication::style()->generatedIconPixmap(mode, picture, &option);
        });
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_sizes; }
    QString key() const override { return QStringLiteral("corvelle-svg"); }
    QIconEngine *clone() const override { return new SvgIconEngine(*this); }

private:
    struct Drawing
    {
        QSize size;
        QFuture<QImage> image;
    };

    SvgIconEngine(const SvgIconEngine &) = default;

    // The picture kept for the pixel size and mode, drawn first when there is none yet.
    template <typename Draw>
    QPixmap drawn(QSize pixels, QIcon::Mode mode, Draw draw)
    {
        const QString key = QString::number(pixels.width()) + u'x'
            + QString::number(pixels.height()) + u'/' + QString::number(int(mode));
        auto kept = m_drawn.find(key);
        if (kept == m_drawn.end())
            kept = m_drawn.insert(key, draw());
        return *kept;
    }

    // The size as drawn ahead, waiting for the drawing if it is not done yet; null when that size
    // was not drawn ahead, or the screen's pixel ratio has changed since.
    QPixmap drawnAhead(QSize size)
    {
        for (qsizetype i = 0; i < m_ahead.size(); ++i) {
            if (m_ahead[i].size != size)
                continue;
            const QFuture<QImage> drawing = m_ahead.takeAt(i).image;
            if (!qGuiApp || qGuiApp->devicePixelRatio() != m_aheadRatio)
                return {};
            return QPixmap::fromImage(drawing.result());
        }
        return {};
    }

    QString m_resource;
    QList<QSize> m_sizes;
    QHash<QString, QPixmap> m_drawn;
    QList<Drawing> m_ahead;
    qreal m_aheadRatio = 1.0;
};

} // namespace

QPixmap pixmap(const QString &resource, QSize size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QPixmap::fromImage(drawImage(resource, size, ratio));
}

QIcon icon(const QString &resource, std::initializer_list<int> sizes)
{
    QList<QSize> available;
    for (const int size : sizes)
        available.append(QSize(size, size));
    return QIcon(new SvgIconEngine(resource, available));
}

} // namespace Pictures

/*
 * Chooses the desktop services in use and builds the helpers shared across the program on top of
 * them. A test installs its own services with setPlatform; otherwise a QtPlatform made on first
 * use answers. Message boxes are filled in here and then handed to those services. Icon groups are
 * kept per name for as long as the application lives.
 */
#include "platform/platform.h"

#include "platform/pictures.h"
#include "platform/qtplatform.h"
#include "version/corvelleversion.h"

#include <QApplication>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace {

// Not owned. Null means the desktop's own services are used.
Platform *installed = nullptr;

class IconCache : public QObject
{
public:
    using QObject::QObject;
    QHash<QString, QIcon> icons;
};

} // namespace

Platform::~Platform() = default;

Platform &platform()
{
    // Built on the first call even when services are installed, and lives until the program exits.
    static QtPlatform desktop;
    return installed ? *installed : desktop;
}

void setPlatform(Platform *services)
{
    installed = services;
}

QString applicationTitle()
{
    return QString::fromUtf8(CorvelleVersion::ProductName);
}

QIcon iconGroup(const QString &name)
{
    // Lower-cased, so "Lock" and "lock" share one icon and one resource name.
    const QString key = name.toLower();
    const auto make = [&key] {
        return Pictures::icon(QStringLiteral(":/icons/%1.svg").arg(key),
                              { 16, 24, 32, 48, 64 });
    };
    if (!qApp)
        return make();
    // One icon per name, so that each size is drawn once however many windows show it. The icons
    // go with the application, before the pictures they keep could outlive it.
    static QPointer<IconCache> cache;
    // The cache is parented to the application, so it goes with it and the QPointer turns null. A
    // later application would get a new cache.
    if (!cache)
        cache = new IconCache(qApp);
    auto found = cache->icons.find(key);
    if (found == cache->icons.end())
        found = cache->icons.insert(key, make());
    return *found;
}

QMessageBox::StandardButton MsgBox(QWidget *parent, const QString &text, const QString &title,
                                   QMessageBox::StandardButtons buttons,
                                   QMessageBox::StandardButton defaultButton,
                                   QMessageBox::Icon icon)
{
    return MsgBox(parent, MessageBoxRequest { text, title, buttons, defaultButton, icon });
}

QMessageBox::StandardButton MsgBox(QWidget *parent, MessageBoxRequest request)
{
    if (request.title.isEmpty())
        request.title = applicationTitle();
    return platform().showMessageBox(parent, request);
}

void applyTopmostFlag(QWidget *window, bool onTop)
{
    // Returns when the flag already has the wanted value, so the window is never hidden and shown
    // for nothing.
    if (!window || window->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing the flag hides a visible window. The position is taken first so that it reappears
    // where it was.
    const bool wasVisible = window->isVisible();
    const QPoint position = window->pos();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible) {
        window->move(position);
        window->show();
    }
}

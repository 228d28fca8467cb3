#include "presentation/frmwebsite.h"

#include "platform/platform.h"
#include "platform/weblinks.h"
#include "presentation/branding.h"

#include <QTimer>

QString linkTarget;

frmWebsite::frmWebsite(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmWebsite"));
    setAttribute(Qt::WA_DeleteOnClose);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
    Timer1->start();
}

void frmWebsite::load()
{
    LoadBranding();
    // Any other target stays pending and nothing is opened.
    if (linkTarget != u"Website")
        return;
    QString address = Branding.homepageUrl;
    if (!hasWebScheme(address))
        address.prepend(QStringLiteral("http://"));
    platform().openUrl(address);
    linkTarget.clear();
}

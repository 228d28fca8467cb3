#include "frmwebsite.h"

#include "branding.h"
#include "forms.h"
#include "platform.h"

#include <QTimer>

QString linkTarget;

frmWebsite::frmWebsite(QWidget *parent)
    : QWidget(parent)
{
    Forms::website = this;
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
    if (Forms::website)
        return;
    (new frmWebsite)->openLink();
}

void frmWebsite::openLink()
{
    LoadBranding();
    if (linkTarget != u"Website")
        return;
    QString address = Branding.homepageUrl;
    if (!address.contains(QLatin1StringView("https://"), Qt::CaseInsensitive)
        && !address.contains(QLatin1StringView("http://"), Qt::CaseInsensitive))
        address.prepend(QStringLiteral("http://"));
    platform().openUrl(address);
    linkTarget.clear();
}

void OpenHomepage()
{
    linkTarget = QStringLiteral("Website");
    frmWebsite::load();
}

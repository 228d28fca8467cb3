#include "branding.h"

#include "corvelleversion.h"

BrandingSettings Branding;

void LoadBranding()
{
    Branding.productName = QString::fromUtf8(CorvelleVersion::ProductName);
    Branding.companyName = QString::fromUtf8(CorvelleVersion::CompanyName);
    Branding.homepageUrl = QString::fromUtf8(CorvelleVersion::Comments);
    Branding.skinsEnabled = CorvelleVersion::SkinsEnabled;
    Branding.useSplashIcon = true;
    Branding.bannerUrl = QStringLiteral("http://");
    // The banner switch is not part of the version information: only a build option turns it on.
    if (CorvelleVersion::BannerEnabled)
        Branding.bannerEnabled = true;
}

void ResetBranding()
{
    Branding = BrandingSettings();
}

int VersionMajor()
{
    return CorvelleVersion::Major;
}

int VersionMinor()
{
    return CorvelleVersion::Minor;
}

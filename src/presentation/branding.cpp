/*
 * Holds the global branding settings and the build's version information, which is built from the
 * compiled-in version constants the first time it is asked for. LoadBranding() copies that
 * information into Branding, and ResetBranding() returns both to their starting values.
 */
#include "presentation/branding.h"

#include "version/corvelleversion.h"

BrandingSettings Branding;

namespace {

VersionInformation buildVersionInformation()
{
    return { QString::fromUtf8(CorvelleVersion::ProductName),
             QString::fromUtf8(CorvelleVersion::CompanyName),
             QString::fromUtf8(CorvelleVersion::Comments),
             CorvelleVersion::Major,
             CorvelleVersion::Minor,
             CorvelleVersion::SkinsEnabled,
             CorvelleVersion::BannerEnabled };
}

} // namespace

VersionInformation &versionInformation()
{
    // A function-local static is built on the first call, so a test can overwrite it through the
    // returned reference before LoadBranding() reads it.
    static VersionInformation information = buildVersionInformation();
    return information;
}

void LoadBranding()
{
    const VersionInformation &version = versionInformation();
    Branding.productName = version.productName;
    Branding.companyName = version.companyName;
    // The homepage address is taken from the comments field of the version information.
    Branding.homepageUrl = version.comments;
    Branding.skinsEnabled = version.skinsSwitch;
    Branding.useSplashIcon = true;
    Branding.bannerUrl = QStringLiteral("http://");
    // Nothing else sets the banner switch: only the build option turns it on.
    if (version.bannerSwitch)
        Branding.bannerEnabled = true;
}

void ResetBranding()
{
    Branding = BrandingSettings();
    // Assigning through the returned reference overwrites the existing static instead of creating
    // it again.
    versionInformation() = buildVersionInformation();
}

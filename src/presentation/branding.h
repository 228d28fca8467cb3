#pragma once

#include <QString>

// Build-time values from the program's version information, filled by LoadBranding().
struct BrandingSettings
{
    QString productName;
    QString companyName;
    QString homepageUrl;
    bool skinsEnabled = false;
    bool useSplashIcon = true;
    QString bannerUrl;
    bool bannerEnabled = false;
};

// The program's version information, as the build wrote it. The two switches are build options,
// off as shipped.
struct VersionInformation
{
    QString productName;
    QString companyName;
    QString comments;
    int major = 0;
    int minor = 0;
    bool skinsSwitch = false;
    bool bannerSwitch = false;
};

extern BrandingSettings Branding;

// The build's own version information; tests may change it before LoadBranding() runs.
VersionInformation &versionInformation();

void LoadBranding();

// Back to the state before the first LoadBranding() and to the build's version information.
void ResetBranding();

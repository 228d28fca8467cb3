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

extern BrandingSettings Branding;

void LoadBranding();

// Forgets everything LoadBranding() set, for tests.
void ResetBranding();

// The version information's own numbers, as the About box shows them.
int VersionMajor();
int VersionMinor();

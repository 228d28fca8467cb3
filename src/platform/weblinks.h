#pragma once

#include <QString>

// Whether an address already names its scheme: "http://" or "https://" anywhere in it, in any
// letter case. An address without one is opened with "http://" in front.
bool hasWebScheme(QStringView address);

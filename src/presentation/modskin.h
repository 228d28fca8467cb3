#pragma once

#include <QColor>
#include <QString>

class BannerView;
class PictureBox;
class QWidget;
class Skin;
class SkinCompanion;

// The skinned look and the banner strip, both behind the branding switches. With skinsEnabled
// off nothing here runs.
namespace modSkin {

// The skin of the splash window, set once when the splash loads with skinning on.
extern const Skin *CurrentSkin;
// The banner's container on the main window, once mounted.
extern PictureBox *BannerBox;

// The skin companion, created on first use and kept until the program ends.
SkinCompanion &Companion();
bool CompanionExists();

// Recolours the window's controls from the skin, then skins the window; a failing step is
// skipped without a message.
void SkinWindow(QWidget *window);
void ColorControls(QWidget *window, const QColor &background, const QColor &text,
                   const QColor &panel);
bool IsNt6OrLater();
void ResetWindowRegion(QWidget *window);

enum class ScaleUnit { Pixel, Twip, Other };
// How much narrower the banner's container is than the banner.
int BannerMargin(ScaleUnit unit);
// Mounts the main window's banner in a container of its own and hides the picture beside it.
void MountBanner(BannerView *banner, PictureBox *picture);

// The kind of control the colour pass knows it by: "CommandButton", "TextBox", "ListView",
// "PictureBox", "Label" and so on. A control's "controlType" property overrides it.
QString ControlTypeName(const QWidget *control);

// Forgets the skin, the companion and the banner, for tests.
void reset();

} // namespace modSkin

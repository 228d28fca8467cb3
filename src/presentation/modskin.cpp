/*
 * Applies the current skin to windows and mounts the banner strip, with shared state in
 * CurrentSkin, BannerBox and a lazily made companion that reset() clears. SkinWindow() recolours a
 * window's named controls only when the skin supplies colours, then lets the skin apply itself.
 * ColorControls() chooses a palette role for each control from the type name that
 * ControlTypeName() gives it.
 */
#include "presentation/modskin.h"

#include "platform/platform.h"
#include "presentation/bannerview.h"
#include "presentation/branding.h"
#include "presentation/skin.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QRegion>
#include <QTextEdit>

#include <memory>

namespace modSkin {

const Skin *CurrentSkin = nullptr;
PictureBox *BannerBox = nullptr;

namespace {

// Owned here and made on the first Companion() call; CompanionExists() tests for it without
// creating it.
std::unique_ptr<SkinCompanion> companion;

// Sets one background role, plus the text colours only when text is given, on a copy of the
// control's palette.
void recolor(QWidget *control, QPalette::ColorRole backgroundRole, const QColor &background,
             const QColor *text)
{
    QPalette palette = control->palette();
    palette.setColor(backgroundRole, background);
    if (text) {
        palette.setColor(QPalette::Text, *text);
        palette.setColor(QPalette::WindowText, *text);
    }
    control->setPalette(palette);
    // A plain widget paints its Window role only with auto-fill on; buttons and line edits paint
    // their own roles.
    if (backgroundRole == QPalette::Window)
        control->setAutoFillBackground(true);
}

} // namespace

SkinCompanion &Companion()
{
    if (!companion)
        companion = std::make_unique<SkinCompanion>();
    return *companion;
}

bool CompanionExists()
{
    return companion != nullptr;
}

void SkinWindow(QWidget *window)
{
    QColor background, text, panel, panelText;
    // Nothing is recoloured without a skin, or when colors() reports that the skin has none.
    if (CurrentSkin && CurrentSkin->colors(&background, &text, &panel, &panelText))
        ColorControls(window, background, text, panel);
    if (IsNt6OrLater())
        ResetWindowRegion(window);
    if (CurrentSkin)
        CurrentSkin->apply(window);
}

void ColorControls(QWidget *window, const QColor &background, const QColor &text,
                   const QColor &panel)
{
    // These types show their background in the Base role and also take the text colour.
    static const QStringList listTypes = {
        QStringLiteral("TextBox"),    QStringLiteral("ComboBox"),     QStringLiteral("FileListBox"),
        QStringLiteral("DirListBox"), QStringLiteral("DriveListBox"), QStringLiteral("ListBox"),
        QStringLiteral("ListView"),
    };
    // findChildren() searches recursively, so controls nested inside frames and other containers
    // are reached too.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *control : children) {
        // The window's own controls carry names; the parts Qt builds them from do not.
        if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_"))
            continue;
        const QString type = ControlTypeName(control);
        // Buttons take the background colour and picture boxes the panel colour; controls of any
        // other type keep their palette.
        if (type == u"CommandButton")
            recolor(control, QPalette::Button, background, nullptr);
        else if (listTypes.contains(type))
            recolor(control, QPalette::Base, background, &text);
        else if (type == u"PictureBox")
            recolor(control, QPalette::Window, panel, nullptr);
    }
}

bool IsNt6OrLater()
{
    return false;
}

void ResetWindowRegion(QWidget *window)
{
    // The twip counts serve as pixel coordinates, so the rectangle always covers the window.
    const int width = Twips::fromPixels(window->frameGeometry().width());
    const int height = Twips::fromPixels(window->frameGeometry().height());
    window->setMask(QRegion(0, 0, width, height));
}

int BannerMargin(ScaleUnit unit)
{
    // Twip and Other both give 280.
    return unit == ScaleUnit::Pixel ? 20 : 280;
}

void MountBanner(BannerView *banner, PictureBox *picture)
{
    // The container takes the banner's place in the banner's parent, which owns it.
    auto *box = new PictureBox(banner->parentWidget());
    box->setObjectName(QStringLiteral("picBox"));
    BannerBox = box;
    // The main window is laid out in twips.
    const int margin = Twips::toPixels(BannerMargin(ScaleUnit::Twip));
    // The container is narrower than the banner by 280 twips converted to pixels. The banner keeps
    // its own width inside it, so its right edge is cut off by the container.
    box->setGeometry(banner->x(), banner->y(), banner->width() - margin, banner->height());
    box->setFrameShape(QFrame::NoFrame);
    // Changing a widget's parent hides it, hence the show() below.
    banner->setParent(box);
    banner->move(0, 0);
    box->show();
    box->update();
    banner->show();
    picture->hide();
    // The banner address is the one LoadBranding() set in Branding.
    banner->navigate(Branding.bannerUrl);
}

QString ControlTypeName(const QWidget *control)
{
    // The property wins over the class, so a control can claim any type name, "ListView" among
    // them.
    if (const QVariant type = control->property("controlType"); type.isValid())
        return type.toString();
    // Subclasses are tested before their bases: a QCheckBox is a QAbstractButton, and a BannerView
    // is a QLabel, so the other order would give them the wrong names.
    if (qobject_cast<const QCheckBox *>(control))
        return QStringLiteral("CheckBox");
    if (qobject_cast<const QAbstractButton *>(control))
        return QStringLiteral("CommandButton");
    if (qobject_cast<const QLineEdit *>(control))
        return QStringLiteral("TextBox");
    if (qobject_cast<const QComboBox *>(control))
        return QStringLiteral("ComboBox");
    if (qobject_cast<const QListView *>(control))
        return QStringLiteral("ListBox");
    if (qobject_cast<const PictureBox *>(control))
        return QStringLiteral("PictureBox");
    if (qobject_cast<const BannerView *>(control))
        return QStringLiteral("WebBrowser");
    if (qobject_cast<const QLabel *>(control))
        return QStringLiteral("Label");
    // QTextBrowser derives from QTextEdit, so it is named "RichTextBox" as well.
    if (qobject_cast<const QTextEdit *>(control))
        return QStringLiteral("RichTextBox");
    // Any other control gets its C++ class name.
    return QString::fromLatin1(control->metaObject()->className());
}

void reset()
{
    CurrentSkin = nullptr;
    BannerBox = nullptr;
    // Destroys the companion; the next Companion() call makes a new one.
    companion.reset();
}

} // namespace modSkin

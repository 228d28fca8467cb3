/*
 * Builds the About window. The constructor places fixed-size controls in twips with placeholder
 * texts, and create() then runs load(), which fills in the product, company, version and homepage
 * from the build's version information. The homepage label only emits homepageRequested, so
 * opening the link is left to whoever connects to that signal. With skinning on, load() adds a
 * QLabel copy of each plain label to SkinLabel1 before it skins the window.
 */
#include "presentation/frmabout.h"

#include "platform/pictures.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "vault/programfolder.h"
#include "vault/vaultfile.h"
#include "vault/vaultlocation.h"
#include "widgets/controls.h"
#include "widgets/linklabel.h"
#include "widgets/picturebox.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QDir>
#include <QLabel>

// The notice is built from three sentences: where the vault file is, how its folder relates to the
// program's folder, and whether the file is sealed.
QString frmAbout::VaultNotice(const QString &folder, bool sealed)
{
    // The path is shown with the platform's own separators.
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(vaultFileName()));
    // Portable only when the folder string equals programFolder() exactly; any other spelling of
    // the same folder counts as apart from the program.
    const bool portable = folder == programFolder();
    return tr("Your entries are kept in %1. ").arg(path)
        + (portable ? tr("It lies next to the program, so the program and the vault "
                         "move together. ")
                    : tr("To keep them next to the program instead, move data.enc "
                         "into the program's folder while Corvelle is closed. "))
        + (sealed ? tr("The file is sealed: encrypted with your master password, "
                       "so a copy of it is of no use without that password. Older "
                       "programs that read data.enc cannot open it.")
                  : tr("The file is scrambled so that it does not read as plain "
                       "text; it is not encrypted, so keep it where only you can "
                       "reach it, or seal it (File > Seal Vault...)."));
}

frmAbout::frmAbout(const QString &vaultFolder, bool sealed)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setFixedSize(Twips::toPixels(6600), Twips::toPixels(4980));

    Picture1 = new PictureBox(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(Twips::rect(0, 0, 6600, 1200));
    Picture1->setPicture(
        Pictures::pixmap(QStringLiteral(":/pictures/aboutheader.svg"), Picture1->size()));

    // These texts are placeholders: load() replaces the product, version, company and website
    // ones.
    Label1 = Controls::label(this, "Label1", tr("Your Program Name"),
                             Twips::rect(240, 1380, 6120, 360));
    QFont title = windowFont(true);
    title.setPointSizeF(12);
    Label1->setFont(title);
    Label2 = Controls::label(this, "Label2", tr("Version:"), Twips::rect(240, 1920, 1500, 255));
    lblVersion
        = Controls::label(this, "lblVersion", tr("Version:"), Twips::rect(1800, 1920, 4560, 255));
    Label3 = Controls::label(this, "Label3", tr("Owned By:"), Twips::rect(240, 2280, 1500, 255));
    lblCompany
        = Controls::label(this, "lblCompany", tr("Owned By:"), Twips::rect(1800, 2280, 4560, 255));
    Label4 = Controls::label(this, "Label4", tr("Website:"), Twips::rect(240, 2640, 1500, 255));
    lblWebsite = new LinkLabel(this);
    lblWebsite->setObjectName(QStringLiteral("lblWebsite"));
    lblWebsite->setText(tr("Website:"));
    lblWebsite->setGeometry(Twips::rect(1800, 2640, 4560, 255));
    Label5 = Controls::label(this, "Label5", VaultNotice(vaultFolder, sealed),
                             Twips::rect(240, 3060, 6120, 1740));
    // The text is selectable so the vault path can be copied.
    Label5->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    // This hidden design element is element 0 of SkinLabel1, so the copies that load() adds are
    // numbered from 1.
    auto *designSkinLabel = new QLabel(this);
    designSkinLabel->setObjectName(QStringLiteral("SkinLabel1_0"));
    designSkinLabel->hide();
    SkinLabel1.append(designSkinLabel);

    // The buddies tie each caption to its value for mnemonics and for accessibility tools.
    Label2->setBuddy(lblVersion);
    Label3->setBuddy(lblCompany);
    Label4->setBuddy(lblWebsite);
    lblWebsite->setAccessibleDescription(tr("Opens the homepage in your browser"));

    // The window opens nothing itself; the receiver of the signal decides what the click does.
    connect(lblWebsite, &LinkLabel::clicked, this, &frmAbout::homepageRequested);
}

frmAbout *frmAbout::create(const QString &vaultFolder, bool sealed)
{
    auto *about = new frmAbout(vaultFolder, sealed);
    about->load();
    return about;
}

void frmAbout::load()
{
    const VersionInformation &version = versionInformation();
    // The title reads Branding, which only LoadBranding() fills; the labels below read the version
    // information directly.
    setWindowTitle(tr("About %1").arg(Branding.productName));
    Label1->setText(version.productName);
    lblCompany->setText(version.companyName);
    // Major and minor are joined by a dot with no padding: 3 and 12 give "3.12".
    lblVersion->setText(QStringLiteral("%1.%2").arg(version.major).arg(version.minor));
    lblWebsite->setText(version.comments);
    lblWebsite->setAccessibleName(version.comments);
    if (Branding.skinsEnabled)
        addSkinLabels();
}

void frmAbout::addSkinLabels()
{
    // The list is taken before any copy exists, so the new copies are never copied in turn; only
    // direct children are looked at.
    const QList<QLabel *> labels = findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    for (QLabel *label : labels) {
        // Labels already in SkinLabel1 are skipped, as are controls whose type name is anything
        // other than "Label".
        if (SkinLabel1.contains(label) || modSkin::ControlTypeName(label) != u"Label")
            continue;
        auto *copy = new QLabel(this);
        // The name follows the list size, so the first copy is SkinLabel1_1.
        copy->setObjectName(QStringLiteral("SkinLabel1_%1").arg(SkinLabel1.size()));
        copy->setGeometry(label->geometry());
        copy->setFont(label->font());
        copy->setText(label->text());
        // isHidden() is used rather than isVisible(): the window has not been shown when load()
        // runs, so isVisible() would be false for every label.
        copy->setVisible(!label->isHidden());
        SkinLabel1.append(copy);
    }
    // Skinning runs after the copies exist, so it sees them as well.
    modSkin::SkinWindow(this);
}

#pragma once

#include <QList>
#include <QWidget>

class LinkLabel;
class PictureBox;
class QLabel;

// The About box: the product, its version, its owner and its homepage.
class frmAbout : public QWidget
{
    Q_OBJECT

public:
    // The box for the vault in the folder, sealed or not.
    static frmAbout *create(const QString &vaultFolder, bool sealed);
    // Where the vault is, how to move it or keep it next to the program, and whether it is
    // sealed.
    static QString VaultNotice(const QString &folder, bool sealed);

    PictureBox *Picture1;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *lblVersion;
    QLabel *Label3;
    QLabel *lblCompany;
    QLabel *Label4;
    LinkLabel *lblWebsite;
    QLabel *Label5;
    // Labels drawn in the skin's look; one design element, more only with skinning on.
    QList<QLabel *> SkinLabel1;

Q_SIGNALS:
    // The homepage link was clicked.
    void homepageRequested();

private:
    frmAbout(const QString &vaultFolder, bool sealed);
    void load();
    void addSkinLabels();
};

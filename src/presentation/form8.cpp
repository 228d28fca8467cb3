#include "presentation/form8.h"

#include "platform/platform.h"
#include "presentation/branding.h"
#include "presentation/modskin.h"
#include "presentation/rtfreader.h"
#include "vault/fileexists.h"
#include "vault/programfolder.h"
#include "widgets/controls.h"
#include "widgets/twips.h"
#include "widgets/windowfont.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTextBrowser>

namespace {

const QString Section = QStringLiteral("Settings");
const QString Key = QStringLiteral("showHelp");

// The stored setting uses 1 for checked and 2 for greyed; Qt counts the other way round.
bool stateFromSetting(const QString &value, Qt::CheckState *state)
{
    bool ok = false;
    const short number = value.toShort(&ok);
    if (!ok)
        return false;
    switch (number) {
    case 0:
        *state = Qt::Unchecked;
        return true;
    case 1:
        *state = Qt::Checked;
        return true;
    case 2:
        *state = Qt::PartiallyChecked;
        return true;
    }
    return false;
}

QString settingFromState(Qt::CheckState state)
{
    switch (state) {
    case Qt::Unchecked:
        return QStringLiteral("0");
    case Qt::Checked:
        return QStringLiteral("1");
    case Qt::PartiallyChecked:
        return QStringLiteral("2");
    }
    return QStringLiteral("0");
}

} // namespace

Form8::Form8(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Form8"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(tr("Readme/Help"));
    setFont(windowFont());
    setFixedSize(Twips::toPixels(10290), Twips::toPixels(7920));

    rtf1 = new QTextBrowser(this);
    rtf1->setObjectName(QStringLiteral("rtf1"));
    rtf1->setAccessibleName(tr("Help"));
    rtf1->setGeometry(Twips::rect(0, 0, 10275, 7515));
    rtf1->setOpenLinks(false);

    Check1 = new QCheckBox(tr("Show at Startup"), this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Twips::rect(60, 7620, 1995, 255));
    connect(Check1, &QCheckBox::stateChanged, this, &Form8::storeSetting);
    // A greyed box becomes an ordinary one once the user clicks it.
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1->setTristate(false); });
}

Form8 *Form8::create()
{
    auto *viewer = new Form8;
    if (viewer->load())
        return viewer;
    delete viewer;
    return nullptr;
}

QString Form8::DocumentPath()
{
    const QString english = QStringLiteral("Help.rtf");
    //: The help document's file name. A translation names its own document (Help_de.rtf),
    //: installed beside the English one, which stands in where it is missing.
    const QString translated = tr("Help.rtf");
    const QDir program(programFolder());
    // An installed program finds it in the data folder of its own prefix, wherever that is.
    const QDir installed(QDir::cleanPath(program.filePath(QStringLiteral("../share/corvelle"))));
    for (const QString &name : { translated, english }) {
        for (const QDir &folder : { program, installed }) {
            if (const QString path = folder.filePath(name); FileExists(path))
                return path;
        }
    }
    return installed.filePath(english);
}

QString Form8::startupSetting()
{
    return platform().setting(Branding.productName, Section, Key, QStringLiteral("1"));
}

bool Form8::load()
{
    if (Branding.skinsEnabled)
        modSkin::SkinWindow(this);

    const QString path = DocumentPath();
    if (!FileExists(path)) {
        hide();
        return false;
    }

    // A document that cannot be read leaves the box as it was; the rest still runs.
    if (QFile document(path); document.open(QIODevice::ReadOnly)) {
        RtfReader::read(document.readAll(), rtf1->document());
        rtf1->moveCursor(QTextCursor::Start);
    }
    platform().setTopmost(this, true);
    Qt::CheckState state;
    if (stateFromSetting(startupSetting(), &state))
        Check1->setCheckState(state);
    return true;
}

void Form8::storeSetting()
{
    platform().saveSetting(versionInformation().productName, Section, Key,
                           settingFromState(Check1->checkState()));
}

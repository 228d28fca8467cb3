/*
 * Builds the generator window: a length and character-kind boxes for a password of characters, or
 * a word count and separator for a passphrase. Every change runs refresh, which enables the
 * controls of the chosen mode and reads the options. If PasswordGenerator::problem finds nothing,
 * it shows a newly generated password in the read-only preview. Otherwise it empties the preview,
 * shows the problem as placeholder text and disables Use. Use emits used with the preview and
 * closes the window, and the destructor zeroes a copy of the preview.
 */
#include "mainwindow/frmgenerate.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <sodium.h>

namespace {

// Works for any widget type and returns the same pointer, so a widget can be created, named and
// assigned in one line.
template <typename Box>
Box *named(Box *box, const char *name, const QString &accessibleName)
{
    box->setObjectName(QString::fromLatin1(name));
    box->setAccessibleName(accessibleName);
    return box;
}

QCheckBox *checkBox(const char *name, const QString &caption, bool checked = true)
{
    // The caption also serves as the check box's accessible name.
    auto *box = named(new QCheckBox(caption), name, caption);
    box->setChecked(checked);
    return box;
}

void addRow(QFormLayout *form, const QString &caption, QWidget *field)
{
    auto *label = new QLabel(caption);
    label->setBuddy(field);
    form->addRow(label, field);
}

} // namespace

frmGenerate::frmGenerate()
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmGenerate"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Generate Password"));

    txtLength = named(new QSpinBox, "txtLength", tr("Length"));
    // Characters mode allows lengths from 8 to 128 and starts at 20.
    txtLength->setRange(8, 128);
    txtLength->setValue(20);
    chkUpper = checkBox("chkUpper", tr("Upper case"));
    chkLower = checkBox("chkLower", tr("Lower case"));
    chkDigits = checkBox("chkDigits", tr("Digits"));
    chkSymbols = checkBox("chkSymbols", tr("Symbols"));
    chkLookAlikes = checkBox("chkLookAlikes", tr("Avoid look-alike characters"), false);
    chkPassphrase = checkBox("chkPassphrase", tr("Passphrase"), false);
    txtWords = named(new QSpinBox, "txtWords", tr("Words"));
    // The word range comes from the generator's own limits, and a passphrase starts at 6 words.
    txtWords->setRange(PasswordGenerator::FewestWords, PasswordGenerator::MostWords);
    txtWords->setValue(6);
    txtSeparator = named(new QLineEdit(QStringLiteral("-")), "txtSeparator", tr("Separator"));
    // The separator is kept to 8 characters at most.
    txtSeparator->setMaxLength(8);
    txtPreview = named(new QLineEdit, "txtPreview", tr("Preview"));
    txtPreview->setReadOnly(true);

    auto *form = new QFormLayout;
    addRow(form, tr("Length:"), txtLength);
    for (QCheckBox *box :
         { chkUpper, chkLower, chkDigits, chkSymbols, chkLookAlikes, chkPassphrase })
        form->addRow(box);
    addRow(form, tr("Words:"), txtWords);
    addRow(form, tr("Separator:"), txtSeparator);
    addRow(form, tr("Preview:"), txtPreview);

    cmdUse = Controls::button(tr("Use"), "cmdUse");
    cmdUse->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = Controls::buttonRow({ cmdUse, cmdCancel });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    for (QCheckBox *box :
         { chkUpper, chkLower, chkDigits, chkSymbols, chkLookAlikes, chkPassphrase })
        connect(box, &QCheckBox::toggled, this, &frmGenerate::refresh);
    connect(txtLength, &QSpinBox::valueChanged, this, &frmGenerate::refresh);
    connect(txtWords, &QSpinBox::valueChanged, this, &frmGenerate::refresh);
    connect(txtSeparator, &QLineEdit::textChanged, this, &frmGenerate::refresh);
    connect(cmdUse, &QPushButton::clicked, this, [this] {
        // An empty preview means the settings have a problem, so Use does nothing then. refresh
        // also disables the button in that case.
        if (txtPreview->text().isEmpty())
            return;
        Q_EMIT used(txtPreview->text());
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    refresh();
}

frmGenerate::~frmGenerate()
{
    QString shown = txtPreview->text();
    // Zeroes the copy's storage: size() characters of sizeof(QChar) bytes each, for example 20
    // characters give 40 bytes.
    if (!shown.isEmpty())
        sodium_memzero(shown.data(), size_t(shown.size()) * sizeof(QChar));
    txtPreview->clear();
}

PasswordGenerator::Options frmGenerate::options() const
{
    PasswordGenerator::Options chosen;
    chosen.length = txtLength->value();
    chosen.upper = chkUpper->isChecked();
    chosen.lower = chkLower->isChecked();
    chosen.digits = chkDigits->isChecked();
    chosen.symbols = chkSymbols->isChecked();
    chosen.avoidLookAlikes = chkLookAlikes->isChecked();
    // words is 0 whenever Passphrase is unticked, which stands for characters mode. The separator
    // is passed in both modes.
    chosen.words = chkPassphrase->isChecked() ? txtWords->value() : 0;
    chosen.separator = txtSeparator->text();
    return chosen;
}

void frmGenerate::refresh()
{
    const bool words = chkPassphrase->isChecked();
    const QList<QWidget *> characters
        = { txtLength, chkUpper, chkLower, chkDigits, chkSymbols, chkLookAlikes };
    // Passphrase mode disables the character controls and enables the word controls, and
    // characters mode does the reverse.
    for (QWidget *control : characters)
        control->setEnabled(!words);
    txtWords->setEnabled(words);
    txtSeparator->setEnabled(words);
    const PasswordGenerator::Options chosen = options();
    const QString problem = PasswordGenerator::problem(chosen);
    // Every call generates again, so any change to a setting draws a new preview.
    txtPreview->setText(problem.isEmpty() ? PasswordGenerator::generate(chosen) : QString());
    txtPreview->setPlaceholderText(problem);
    cmdUse->setEnabled(problem.isEmpty());
}

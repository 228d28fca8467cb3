/*
 * Builds the Settings form from a ProgramSettings value and reads it back. The constructor creates
 * each box, then loads the stored values into it. OK emits accepted with settings() and closes;
 * Cancel only closes, and the window deletes itself either way. Clipboard and idle times use
 * NeverOrRangeBox, which allows 0 and everything from its lowest up but not the values in between.
 * Each allowed-site item is tagged with its index in the list given, so removedSites can report
 * which ones the user took out.
 */
#include "mainwindow/frmsettings.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// A box of whole numbers from 0 to the highest, where 0 means never and the numbers between 0
// and the lowest cannot be had: typed, they become the lowest; stepped over, they are skipped;
// set some other way (a screen reader sets the value itself), they become the lowest too.
class NeverOrRangeBox : public QSpinBox
{
public:
    // The valueChanged handler catches values set directly: with lowest 5, setValue(3) becomes 5.
    // It does nothing while m_stepping is set, so that stepBy can apply its own rule instead.
    NeverOrRangeBox(int lowest, int highest)
        : m_lowest(lowest)
    {
        setRange(0, highest);
        connect(this, &QSpinBox::valueChanged, this, [this](int value) {
            if (!m_stepping && value > 0 && value < m_lowest)
                setValue(m_lowest);
        });
    }

    // Steps jump the gap: with lowest 5, one step up from 0 gives 5 and one step down from 5 gives
    // 0. The base step runs with m_stepping set, so the valueChanged handler does not first push 4
    // back up to 5.
    void stepBy(int steps) override
    {
        const int from = value();
        m_stepping = true;
        QSpinBox::stepBy(steps);
        m_stepping = false;
        if (value() > 0 && value() < m_lowest)
            setValue(from == 0 ? m_lowest : 0);
    }

    // Runs when editing ends on text that is not acceptable: with lowest 5, a typed 3 is raised to
    // 5.
    void fixup(QString &input) const override
    {
        QSpinBox::fixup(input);
        bool number = false;
        const int typed = input.toInt(&number);
        if (number && typed > 0 && typed < m_lowest)
            input = QString::number(m_lowest);
    }

protected:
    QValidator::State validate(QString &input, int &position) const override
    {
        // Values in the gap are reported Intermediate instead of Acceptable, so they are not
        // committed while typing and fixup gets to raise them when editing ends.
        const QValidator::State state = QSpinBox::validate(input, position);
        bool number = false;
        const int typed = input.toInt(&number);
        // Still being typed ("3" on the way to "30"), not yet a value.
        if (state == QValidator::Acceptable && number && typed > 0 && typed < m_lowest)
            return QValidator::Intermediate;
        return state;
    }

private:
    int m_lowest;
    bool m_stepping = false;
};

// Names the box, gives it a buddy caption and an accessible name without colons: "Newest backups
// kept:" becomes "Newest backups kept".
QSpinBox *numberBox(QFormLayout *form, const char *name, const QString &label, QSpinBox *box)
{
    box->setObjectName(QString::fromLatin1(name));
    auto *caption = new QLabel(label);
    caption->setBuddy(box);
    box->setAccessibleName(QString(label).remove(u':'));
    form->addRow(caption, box);
    return box;
}

// A plain box for settings that have no "never" value.
QSpinBox *rangeBox(int lowest, int highest)
{
    auto *box = new QSpinBox;
    box->setRange(lowest, highest);
    return box;
}

QCheckBox *checkBox(QFormLayout *form, const char *name, const QString &label)
{
    auto *box = new QCheckBox(label);
    box->setObjectName(QString::fromLatin1(name));
    form->addRow(box);
    return box;
}

} // namespace

frmSettings::frmSettings(const ProgramSettings &settings, bool vaultSealed,
                         const QStringList &allowedSites, const QString &autoTypeProblem)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmSettings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Settings"));

    auto *form = new QFormLayout;
    txtClearSeconds = numberBox(
        form, "txtClearSeconds", tr("Clear copied passwords after (seconds):"),
        new NeverOrRangeBox(ProgramSettings::ShortestClear, ProgramSettings::LongestClear));
    chkClearAll = checkBox(form, "chkClearAll", tr("Clear copied user names and locations too"));
    txtIdleMinutes = numberBox(form, "txtIdleMinutes", tr("Lock after this many idle minutes:"),
                               new NeverOrRangeBox(1, ProgramSettings::LongestIdle));
    chkSessionLock = checkBox(form, "chkSessionLock", tr("Lock when the session locks"));
    txtBackupsKept = numberBox(form, "txtBackupsKept", tr("Newest backups kept:"),
                               rangeBox(1, ProgramSettings::MostBackups));
    txtBackupDays = numberBox(form, "txtBackupDays", tr("Days that keep their newest backup:"),
                              rangeBox(0, ProgramSettings::MostBackupDays));

    txtAutoTypeShortcut = new QKeySequenceEdit;
    txtAutoTypeShortcut->setObjectName(QStringLiteral("txtAutoTypeShortcut"));
    txtAutoTypeShortcut->setAccessibleName(tr("Auto-Type shortcut"));
    auto *shortcutCaption = new QLabel(tr("Auto-Type shortcut:"));
    shortcutCaption->setBuddy(txtAutoTypeShortcut);
    form->addRow(shortcutCaption, txtAutoTypeShortcut);
    txtAutoTypeDelay = numberBox(form, "txtAutoTypeDelay", tr("Auto-Type key delay (ms):"),
                                 rangeBox(0, ProgramSettings::LongestKeyDelay));
    lblAutoType = new QLabel(autoTypeProblem);
    lblAutoType->setObjectName(QStringLiteral("lblAutoType"));
    lblAutoType->setWordWrap(true);
    // Hidden when there is no problem text.
    lblAutoType->setVisible(!autoTypeProblem.isEmpty());
    form->addRow(lblAutoType);

    lblVaultKind = new QLabel(
        vaultSealed ? tr("The vault is sealed: encrypted with your master password.")
                    : tr("The vault is not sealed: scrambled, not encrypted. File > Seal Vault... "
                         "encrypts it with your master password."));
    lblVaultKind->setObjectName(QStringLiteral("lblVaultKind"));
    lblVaultKind->setWordWrap(true);
    form->addRow(lblVaultKind);

    // Each item keeps the place it had in the list given, for removedSites().
    lstAllowedSites = new QListWidget;
    lstAllowedSites->setObjectName(QStringLiteral("lstAllowedSites"));
    for (qsizetype index = 0; index < allowedSites.size(); ++index) {
        auto *item = new QListWidgetItem(allowedSites.at(index), lstAllowedSites);
        item->setData(Qt::UserRole, int(index));
    }
    // About six lines of text high.
    lstAllowedSites->setMaximumHeight(fontMetrics().height() * 6);
    auto *sitesCaption = new QLabel(tr("Sites allowed to fill:"));
    sitesCaption->setBuddy(lstAllowedSites);
    lstAllowedSites->setAccessibleName(tr("Sites allowed to fill"));
    cmdRemoveSite = Controls::button(tr("Remove"), "cmdRemoveSite");
    cmdRemoveSite->setEnabled(false);
    form->addRow(sitesCaption);
    form->addRow(lstAllowedSites);
    form->addRow(Controls::buttonRow({ cmdRemoveSite }));
    connect(lstAllowedSites, &QListWidget::currentRowChanged, this,
            [this](int row) { cmdRemoveSite->setEnabled(row >= 0); });
    connect(cmdRemoveSite, &QPushButton::clicked, this, [this] {
        // takeItem removes the item without freeing it, hence the delete; the button then follows
        // the new current row and is disabled once the list is empty.
        delete lstAllowedSites->takeItem(lstAllowedSites->currentRow());
        cmdRemoveSite->setEnabled(lstAllowedSites->currentRow() >= 0);
    });
    // The count of sites given is kept because the list shrinks as sites are removed, and
    // removedSites needs the original size.
    m_allowedSites = int(allowedSites.size());

    cmdOK = Controls::button(tr("OK"), "cmdOK");
    cmdOK->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = Controls::buttonRow({ cmdOK, cmdCancel });
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    // Loaded after the boxes exist, so a stored clear time in the gap is raised to the lowest by
    // NeverOrRangeBox.
    txtClearSeconds->setValue(settings.clipboardClearSeconds);
    chkClearAll->setChecked(settings.clipboardClearAll);
    txtIdleMinutes->setValue(settings.lockIdleMinutes);
    chkSessionLock->setChecked(settings.lockOnSessionLock);
    txtBackupsKept->setValue(settings.backupsKept);
    txtBackupDays->setValue(settings.backupDays);
    txtAutoTypeShortcut->setKeySequence(
        QKeySequence::fromString(settings.autoTypeShortcut, QKeySequence::PortableText));
    txtAutoTypeDelay->setValue(settings.autoTypeDelay);

    connect(cmdOK, &QPushButton::clicked, this, [this] {
        // Emitted before close, while the window and its boxes are still in place.
        Q_EMIT accepted(this->settings());
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

QList<int> frmSettings::removedSites() const
{
    // Every original index starts as removed and is marked kept by the items left: given a, b, c
    // with b removed, the items carry 0 and 2, so the result is {1}.
    QList<bool> kept(m_allowedSites, false);
    for (int row = 0; row < lstAllowedSites->count(); ++row)
        kept[lstAllowedSites->item(row)->data(Qt::UserRole).toInt()] = true;
    QList<int> removed;
    for (int index = 0; index < m_allowedSites; ++index) {
        if (!kept.at(index))
            removed.append(index);
    }
    return removed;
}

ProgramSettings frmSettings::settings() const
{
    ProgramSettings chosen;
    chosen.clipboardClearSeconds = txtClearSeconds->value();
    chosen.clipboardClearAll = chkClearAll->isChecked();
    chosen.lockIdleMinutes = txtIdleMinutes->value();
    chosen.lockOnSessionLock = chkSessionLock->isChecked();
    chosen.backupsKept = txtBackupsKept->value();
    chosen.backupDays = txtBackupDays->value();
    // One key combination: the first of what was pressed.
    const QKeySequence keys = txtAutoTypeShortcut->keySequence();
    chosen.autoTypeShortcut
        = keys.isEmpty() ? QString() : QKeySequence(keys[0]).toString(QKeySequence::PortableText);
    chosen.autoTypeDelay = txtAutoTypeDelay->value();
    return chosen;
}

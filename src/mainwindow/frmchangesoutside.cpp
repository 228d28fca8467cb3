/*
 * Builds a modal dialog with one group box per merge conflict, each showing mine and theirs as
 * text and offering three radio buttons. m_sides gets two labels per conflict and m_choices one
 * button group per conflict, both in the order of conflicts(), so showPasswords and choices can
 * index them by conflict. ask runs the dialog with exec and returns each group's checked id as a
 * Choice, or nullopt when it is cancelled. The dialog keeps a reference to the merge, so the merge
 * must outlive it.
 */
#include "mainwindow/frmchangesoutside.h"

#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The number of radio buttons per conflict. Each button's id is its loop counter cast to
// VaultMerge::Choice.
constexpr int ChoiceCount = 3;

// Any value other than KeepMine or KeepTheirs gets the "Keep both" caption.
QString choiceText(VaultMerge::Choice choice)
{
    switch (choice) {
    case VaultMerge::Choice::KeepMine:
        return frmChangesOutside::tr("Keep mine");
    case VaultMerge::Choice::KeepTheirs:
        return frmChangesOutside::tr("Keep theirs");
    case VaultMerge::Choice::KeepBoth:
        break;
    }
    return frmChangesOutside::tr("Keep both");
}

} // namespace

frmChangesOutside::frmChangesOutside(const VaultMerge &merge, QWidget *parent)
    : QDialog(parent)
    , m_merge(merge)
{
    setObjectName(QStringLiteral("frmChangesOutside"));
    setFont(windowFont());
    setWindowTitle(tr("Changes Made Outside"));
    setModal(true);

    const auto conflicts = merge.conflicts();
    auto *intro = new QLabel(
        conflicts.size() == 1
            ? tr("Another program changed the vault file after Corvelle read it. Its changes and "
                 "yours were merged, except for 1 entry changed on both sides. Choose what to "
                 "keep for each:")
            : tr("Another program changed the vault file after Corvelle read it. Its changes and "
                 "yours were merged, except for %1 entries changed on both sides. Choose what to "
                 "keep for each:")
                  .arg(conflicts.size()));
    intro->setWordWrap(true);

    auto *list = new QWidget;
    auto *listLayout = new QVBoxLayout(list);
    for (qsizetype index = 0; index < conflicts.size(); ++index) {
        const VaultMerge::Conflict &conflict = conflicts[index];
        // A conflict whose mine row is negative is named from theirs. sideText shows a negative
        // row as "(deleted)".
        const EntryStore &named = conflict.mine >= 0 ? merge.mine() : merge.theirs();
        const qsizetype namedRow = conflict.mine >= 0 ? conflict.mine : conflict.theirs;
        auto *box = new QGroupBox(tr("%1 at %2")
                                      .arg(named.text(namedRow, EntryStore::Username),
                                           named.text(namedRow, EntryStore::Location)));
        auto *grid = new QGridLayout(box);
        const QStringList captions { tr("Mine:"), tr("Theirs:") };
        for (int side = 0; side < 2; ++side) {
            auto *caption = new QLabel(captions[side]);
            auto *text = new QLabel;
            text->setTextInteractionFlags(Qt::TextSelectableByMouse);
            caption->setBuddy(text);
            grid->addWidget(caption, side, 0);
            // The text spans columns 1 to 3, which lie above the three radio buttons in row 2.
            grid->addWidget(text, side, 1, 1, ChoiceCount);
            m_sides.append(text);
        }
        auto *group = new QButtonGroup(box);
        for (int choice = 0; choice < ChoiceCount; ++choice) {
            auto *button = new QRadioButton(choiceText(VaultMerge::Choice(choice)));
            group->addButton(button, choice);
            grid->addWidget(button, 2, choice + 1);
        }
        // Starting every group on KeepBoth means each group always has a checked button, so
        // checkedId never gives -1 in choices.
        group->button(int(VaultMerge::Choice::KeepBoth))->setChecked(true);
        m_choices.append(group);
        listLayout->addWidget(box);
    }
    listLayout->addStretch();
    auto *scroll = new QScrollArea;
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);

    chkShowPasswords = new QCheckBox(tr("Show passwords"));
    chkShowPasswords->setObjectName(QStringLiteral("chkShowPasswords"));
    cmdSave = Controls::button(tr("Save"), "cmdSave");
    cmdSave->setDefault(true);
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(chkShowPasswords);
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(scroll, 1);
    layout->addLayout(buttons);
    // The height starts at 160 and grows by 120 per conflict, up to 560. For example, 1 conflict
    // gives 280, and 4 would give 640, which is capped at 560.
    resize(560, std::min(160 + 120 * int(conflicts.size()), 560));

    connect(chkShowPasswords, &QCheckBox::toggled, this, &frmChangesOutside::showPasswords);
    connect(cmdSave, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Fills the side labels at once. The box starts unticked, so passwords start masked.
    showPasswords();
}

QString frmChangesOutside::sideText(const EntryStore &store, qsizetype row) const
{
    if (row < 0)
        return tr("(deleted)");
    const QString password = store.text(row, EntryStore::Password);
    return tr("User name: %1    Password: %2    Location: %3")
        .arg(store.text(row, EntryStore::Username),
             chkShowPasswords->isChecked() ? password : QString(password.size(), QChar(0x25CF)),
             store.text(row, EntryStore::Location));
}

void frmChangesOutside::showPasswords()
{
    // conflicts() is asked again and must give the same count and order as in the constructor,
    // because the labels are found at 2*index and 2*index+1.
    const auto conflicts = m_merge.conflicts();
    for (qsizetype index = 0; index < conflicts.size(); ++index) {
        m_sides[2 * index]->setText(sideText(m_merge.mine(), conflicts[index].mine));
        m_sides[2 * index + 1]->setText(sideText(m_merge.theirs(), conflicts[index].theirs));
    }
}

QList<VaultMerge::Choice> frmChangesOutside::choices() const
{
    QList<VaultMerge::Choice> chosen;
    // The groups were appended in conflict order, so the i-th choice belongs to the i-th conflict.
    for (const QButtonGroup *group : m_choices)
        chosen.append(VaultMerge::Choice(group->checkedId()));
    return chosen;
}

std::optional<QList<VaultMerge::Choice>> frmChangesOutside::ask(const VaultMerge &merge,
                                                                QWidget *parent)
{
    // The dialog lives on the stack and exec blocks until Save or Cancel. The choices are read
    // before it is destroyed.
    frmChangesOutside window(merge, parent);
    if (window.exec() != QDialog::Accepted)
        return std::nullopt;
    return window.choices();
}

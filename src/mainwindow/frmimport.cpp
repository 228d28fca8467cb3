/*
 * Builds the window that confirms an import: the source, the plan's summary lines, and the list of
 * logins left out, shown only when the plan has any. The plan is read only in the constructor.
 * Import, enabled only when the plan adds something, emits importRequested and then closes the
 * window. Cancel and Escape close it without a signal.
 */
#include "mainwindow/frmimport.h"

#include "exchange/importbatch.h"
#include "widgets/controls.h"
#include "widgets/windowfont.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

frmImport::frmImport(const QString &source, const ImportPlan &plan)
    : QWidget(nullptr, Controls::DialogFlags)
{
    setObjectName(QStringLiteral("frmImport"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFont(windowFont());
    setWindowTitle(tr("Import"));

    lblSource = new QLabel(source);
    lblSource->setObjectName(QStringLiteral("lblSource"));
    lblSource->setWordWrap(true);
    // The summary lines are joined with newlines into one label that can be selected by mouse or
    // keyboard.
    lblSummary = new QLabel(plan.summary().join(u'\n'));
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lblSummary->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lblBad = new QLabel(tr("These logins cannot be stored and are left out:"));
    lblBad->setObjectName(QStringLiteral("lblBad"));
    lstBad = new QListWidget;
    lstBad->setObjectName(QStringLiteral("lstBad"));
    lstBad->addItems(plan.badLines());
    lstBad->setAccessibleName(lblBad->text());
    lblBad->setBuddy(lstBad);
    // The caption and the list are hidden together when plan.bad is empty.
    lblBad->setVisible(!plan.bad.isEmpty());
    lstBad->setVisible(!plan.bad.isEmpty());

    cmdImport = Controls::button(tr("Import"), "cmdImport");
    // When nothing would be added, Import is disabled and Cancel becomes the default, so Enter
    // cancels.
    cmdImport->setEnabled(!plan.added.isEmpty());
    cmdImport->setDefault(!plan.added.isEmpty());
    cmdCancel = Controls::button(tr("Cancel"), "cmdCancel");
    cmdCancel->setDefault(plan.added.isEmpty());
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblSource);
    layout->addWidget(lblSummary);
    layout->addWidget(lblBad);
    layout->addWidget(lstBad);
    layout->addLayout(Controls::buttonRow({ cmdImport, cmdCancel }));
    setFixedWidth(520);

    connect(cmdImport, &QPushButton::clicked, this, [this] {
        // The signal goes out before the window closes.
        Q_EMIT importRequested();
        close();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // Escape cancels, as the Cancel button does.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this,
            &QWidget::close);
}

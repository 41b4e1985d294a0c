/*
 * A small progress window that a long operation drives through IAvanzamento. Avanzamento writes
 * the line, shows the window on its first call and lets events through; StopRichiesto lets the
 * user's input through and returns m_stop; Terminato hides the window. The button, Esc and closing
 * only set m_stop, so the window stays up until Terminato hides it.
 */
#include "StopWindow.h"

#include "Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform {

StopWindow::StopWindow(const QString &caption, QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("StopWindow"));
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    laProgress = new QLabel(this);
    laProgress->setObjectName(QStringLiteral("laProgress"));
    laProgress->setAlignment(Qt::AlignCenter);
    laProgress->setMinimumWidth(380);
    layout->addWidget(laProgress);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    buStop = new QPushButton(QStringLiteral("Interrompi"), this);
    buStop->setObjectName(QStringLiteral("buStop"));
    bottoni->addWidget(buStop);
    bottoni->addStretch();
    layout->addLayout(bottoni);
    // The click only sets the flag, which the operation reads at its next StopRichiesto; no code
    // here clears m_stop, so once set it stays true for the window's life.
    connect(buStop, &QPushButton::clicked, this, [this] { m_stop = true; });
}

StopWindow::~StopWindow() = default;

void StopWindow::Avanzamento(const QString &testo, int n, int totale)
{
    laProgress->setText(QStringLiteral("%1 (%2 di %3)").arg(testo).arg(n).arg(totale));
    if (!isVisible()) {
        show();
        raise();
        // Space and Enter stop too.
        buStop->setFocus();
    }
    Services::instance().processEvents();
}

bool StopWindow::StopRichiesto()
{
    // Not shown yet: nothing to click.
    if (isVisible())
        Services::instance().processUserInput();
    return m_stop;
}

void StopWindow::Terminato()
{
    hide();
}

void StopWindow::reject()
{
    // QDialog::reject is not called, so Esc leaves the dialog open and only sets the flag.
    m_stop = true;
}

void StopWindow::closeEvent(QCloseEvent *event)
{
    m_stop = true;
    // Ignoring the event keeps the window shown until Terminato hides it.
    event->ignore();
}

} // namespace platform

/*
 * Shows the window that goes with TTovDBCdsImportazione::Attendi while it keeps trying to take the
 * month. The static Attendi builds the window on the stack and hands the month two callbacks: one
 * shows each message it gets, the other is polled to learn whether to stop. The button, Esc and
 * closing the window only set m_rinuncia, which the stop callback reads after letting user input
 * through. The window is destroyed when Attendi returns.
 */
#include "ZepFAttesaImportazione.h"

#include "Services.h"
#include "tovUDBCdsImportazione.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// With no owner the window goes over the active window. The custom hint with only a title hint
// leaves the title bar without a close button.
TfmZepAttesaImportazione::TfmZepAttesaImportazione(QWidget *owner)
    : QDialog(owner ? owner : QApplication::activeWindow(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("fmZepAttesaImportazione"));
    setWindowTitle(parentWidget() ? parentWidget()->windowTitle() : QString());
    // Nothing else is clicked meanwhile: the work waits inside its handler.
    setWindowModality(Qt::ApplicationModal);
    auto *layout = new QVBoxLayout(this);
    laMessaggio = new QLabel(this);
    laMessaggio->setObjectName(QStringLiteral("laMessaggio"));
    laMessaggio->setWordWrap(true);
    laMessaggio->setMinimumWidth(460);
    layout->addWidget(laMessaggio);
    auto *bottoni = new QHBoxLayout;
    bottoni->addStretch();
    buRinuncia = new QPushButton(QStringLiteral("Non attendere"), this);
    buRinuncia->setObjectName(QStringLiteral("buRinuncia"));
    bottoni->addWidget(buRinuncia);
    bottoni->addStretch();
    layout->addLayout(bottoni);
    connect(buRinuncia, &QPushButton::clicked, this, [this] { m_rinuncia = true; });
}

// Esc no longer closes the dialog. It only marks the wait as given up, and the window stays until
// Attendi returns.
void TfmZepAttesaImportazione::reject()
{
    m_rinuncia = true;
}

// The close is ignored so the window stays up; the flag tells the wait to end.
void TfmZepAttesaImportazione::closeEvent(QCloseEvent *event)
{
    m_rinuncia = true;
    event->ignore();
}

bool TfmZepAttesaImportazione::Attendi(TTovDBCdsImportazione &mese, const QString &dopo, QWidget *owner,
                                       const std::function<void(const QString &)> &log)
{
    TfmZepAttesaImportazione finestra(owner);
    const auto avviso = [&](const QString &testo) {
        // The import's first line says who holds the month; what it says
        // next is the import's own course, not this work's.
        const QString messaggio = testo.section(QStringLiteral("\r\n"), 0, 0) + QLatin1Char('\n') + dopo;
        if (log)
            log(messaggio);
        finestra.laMessaggio->setText(messaggio);
        finestra.show();
        finestra.raise();
        finestra.buRinuncia->setFocus();
        // The wait runs inside the caller's handler, so events are processed here for the new text
        // to paint.
        platform::Services::instance().processEvents();
    };
    const auto fermare = [&] {
        // Lets a click or Esc reach m_rinuncia before it is read.
        platform::Services::instance().processUserInput();
        return finestra.m_rinuncia;
    };
    return mese.Attendi(avviso, fermare);
}

#include "import/ui/WunFFiscImpMultiSelect.h"

#include "Exceptions.h"
#include "FormRegistry.h"
#include "Services.h"
#include "UqMessages.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QLineEdit>
#include <QTableView>

namespace {
// The rules an import window cannot do without.
std::unique_ptr<TwunAnaMultiSelect> richieste(std::unique_ptr<TwunFiscImpMultiSelect> logica)
{
    ZEP_ASSERT(logica != nullptr, QStringLiteral("TfmwunFiscImpMultiSelect: regole dell'importazione mancanti"));
    return logica;
}
} // namespace

TfmwunFiscImpMultiSelect::TfmwunFiscImpMultiSelect(QWidget *owner, std::unique_ptr<TwunFiscImpMultiSelect> logica)
    : TfmwunAnaMultiSelect(owner, richieste(std::move(logica))),
      m_import(static_cast<TwunFiscImpMultiSelect &>(TfmwunAnaMultiSelect::Logica()))
{
    m_import.SetNotifica(this);
    rgOrdine->hide();
    buOk->setDefault(false);
    buOk->setAutoDefault(false);
    SetModalResult(buOk, mrNone);
    connect(buOk, &QPushButton::clicked, this, [this] {
        try {
            // The list stays open after "Fine operazione", to be run again
            // over another selection; OK is no default button (above), so
            // an Enter meant for the message or the grid starts no second run.
            buOkClick();
        } catch (const std::exception &e) {
            // What the loop does not catch (the declarant, the selection,
            // the end) ends the run and is shown as it stands.
            UqShowException(e);
        }
    });

    rgSovraScrivi = new QGroupBox(paClient);
    rgSovraScrivi->setObjectName(QStringLiteral("rgSovraScrivi"));
    auto *voci = new QHBoxLayout(rgSovraScrivi);
    bgSovraScrivi = new QButtonGroup(rgSovraScrivi);
    for (int i = 0; i < TwunFiscImpMultiSelect::VociSovrascrivi.size(); ++i) {
        auto *rb = new QRadioButton(TwunFiscImpMultiSelect::VociSovrascrivi.at(i), rgSovraScrivi);
        bgSovraScrivi->addButton(rb, i);
        voci->addWidget(rb);
    }
    bgSovraScrivi->button(TwunFiscImpMultiSelect::ChiediConferma)->setChecked(true);
    ClientLayout()->addWidget(rgSovraScrivi);

    buStop = new QPushButton(QStringLiteral("Interrompi"));
    buStop->setObjectName(QStringLiteral("buStop"));
    buStop->setEnabled(false);
    AddButton(buStop, true);
    connect(buStop, &QPushButton::clicked, this, [this] { m_stop = true; });
}

TfmwunFiscImpMultiSelect::~TfmwunFiscImpMultiSelect()
{
    m_import.SetNotifica(nullptr);
}

void TfmwunFiscImpMultiSelect::Execute(const QString &classe, platform::DataSet *parametri, TUqQueryCollection *sedi,
                                       const QString &testo)
{
    std::unique_ptr<QWidget> form(platform::FormRegistry::Create(classe));
    auto *dialogo = qobject_cast<TfmwunFiscImpMultiSelect *>(form.get());
    ZEP_ASSERT(dialogo, QStringLiteral("La classe %1 non è un'importazione per dipendente").arg(classe));
    TwunFiscImpMultiSelect &import = dialogo->Logica();
    import.Imposta(parametri, sedi, testo);
    if (!import.Prepara())
        return;
    dialogo->MostraElenco();
    dialogo->ShowModal();
}

TwunFiscImpMultiSelect::Esito TfmwunFiscImpMultiSelect::buOkClick()
{
    m_import.Sovrascrittura = TwunFiscImpMultiSelect::TSovrascrivi(bgSovraScrivi->checkedId());
    m_stop = false;
    m_inCorso = true;
    // While the loop runs only "Interrompi" answers: the list, its filters,
    // the replace choice and the dialog's closing wait for the end; the
    // progress stays readable.
    const QList<QWidget *> fermi{pnlFiltro, grFrame, edCerca, rgSovraScrivi, buOk, buCancel};
    for (QWidget *w : fermi)
        w->setEnabled(false);
    buStop->setEnabled(true);
    // Space and Enter stop too.
    buStop->setFocus();
    struct Fine {
        TfmwunFiscImpMultiSelect *f;
        QList<QWidget *> fermi;
        ~Fine()
        {
            f->m_inCorso = false;
            f->buStop->setEnabled(false);
            for (QWidget *w : fermi)
                w->setEnabled(true);
            f->laProgress->clear();
            // The focus back on the list, not on OK (left disabled by the
            // run): Enter there starts nothing.
            if (f->grFrame->isEnabled())
                f->grFrame->setFocus();
            // "Interrompi" losing the focus made OK, the dialog's first
            // default button, the default again: it no longer looks so.
            f->buOk->setDefault(false);
        }
    } fine{this, fermi};
    return m_import.Importa(SelectedRows());
}

void TfmwunFiscImpMultiSelect::Messaggio(const QString &testo, platform::MessageType tipo, const QString &titolo)
{
    // An error about a person carries the program's title.
    const QString caption = titolo.isEmpty() && tipo == platform::MessageType::Error
                                ? QGuiApplication::applicationDisplayName()
                                : titolo;
    UqMessageBox(testo, caption, platform::Ok, tipo);
}

bool TfmwunFiscImpMultiSelect::Domanda(const QString &testo)
{
    return UqMessageBox(testo, {}, platform::Yes | platform::No, platform::MessageType::Question) == platform::Yes;
}

void TfmwunFiscImpMultiSelect::Avanzamento(const QString &testo, int, int)
{
    laProgress->setText(testo);
    platform::Services::instance().processEvents();
}

bool TfmwunFiscImpMultiSelect::StopRichiesto()
{
    // The clicks on "Interrompi" arrive here, between two persons: the
    // user's input is let through, as the dialog is modal and its other
    // controls are disabled while the loop runs.
    grFrame->viewport()->update();
    platform::Services::instance().processUserInput();
    return m_stop;
}

void TfmwunFiscImpMultiSelect::keyPressEvent(QKeyEvent *event)
{
    // QDialog gives an Enter that no button took to its default button, and
    // makes OK (the first default of the base dialog) the default again
    // whenever an auto-default button loses the focus, as "Interrompi" does
    // at the end of every run: an Enter on the list would start a second
    // run. A focused button still takes its own Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TfmwunAnaMultiSelect::keyPressEvent(event);
}

bool TfmwunFiscImpMultiSelect::CanClose(int result)
{
    return !m_inCorso && TfmwunAnaMultiSelect::CanClose(result);
}

void TfmwunFiscImpMultiSelect::showEvent(QShowEvent *event)
{
    TfmwunAnaMultiSelect::showEvent(event);
    if (grFrame->isEnabled())
        grFrame->setFocus();
}

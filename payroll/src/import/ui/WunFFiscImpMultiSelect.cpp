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
    m_inCorso = true;
    m_rinuncia = false;
    // While the loop runs nothing answers: the list, its filters, the
    // replace choice, the buttons and the dialog's closing wait for the end;
    // the progress stays readable.
    const QList<QWidget *> fermi{pnlFiltro, grFrame, edCerca, rgSovraScrivi, buOk, buCancel};
    for (QWidget *w : fermi)
        w->setEnabled(false);
    struct Fine {
        TfmwunFiscImpMultiSelect *f;
        QList<QWidget *> fermi;
        ~Fine()
        {
            f->m_inCorso = false;
            for (QWidget *w : fermi)
                w->setEnabled(true);
            f->laProgress->clear();
            // The focus back on the list, not on OK (left disabled by the
            // run): Enter there starts nothing.
            if (f->grFrame->isEnabled())
                f->grFrame->setFocus();
            // A focused button losing the focus (Cancel, while the run
            // waited) makes OK, the dialog's first default button, the
            // default again: it no longer looks so.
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

void TfmwunFiscImpMultiSelect::Avanzamento(const QString &testo, int n, int)
{
    laProgress->setText(testo);
    grFrame->viewport()->update();
    // The wait for another workstation (n = 0) only paints: its input,
    // Cancel's click among it, is RinunciaAttesa's, which follows.
    if (n == 0) {
        platform::Services::instance().processEvents();
        return;
    }
    // The dialog is modal and its controls disabled while the loop runs:
    // the user's input given meanwhile is spent here, on them, rather than
    // kept for the end of the run (a click on OK kept so would start a
    // second run once OK is enabled again).
    platform::Services::instance().processUserInput();
}

bool TfmwunFiscImpMultiSelect::RinunciaAttesa()
{
    // Before any person: Cancel gives up waiting, and is enabled whenever
    // the user's input is let through.
    m_inAttesa = true;
    buCancel->setEnabled(true);
    platform::Services::instance().processUserInput();
    buCancel->setEnabled(false);
    m_inAttesa = false;
    return m_rinuncia;
}

void TfmwunFiscImpMultiSelect::keyPressEvent(QKeyEvent *event)
{
    // QDialog gives an Enter that no button took to its default button, and
    // makes OK (the first default of the base dialog) the default again
    // whenever an auto-default button loses the focus: an Enter on the list
    // would start a second run. A focused button still takes its own Enter.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    TfmwunAnaMultiSelect::keyPressEvent(event);
}

bool TfmwunFiscImpMultiSelect::CanClose(int result)
{
    if (m_inCorso) {
        if (m_inAttesa)
            m_rinuncia = true;
        return false;
    }
    return TfmwunAnaMultiSelect::CanClose(result);
}

void TfmwunFiscImpMultiSelect::showEvent(QShowEvent *event)
{
    TfmwunAnaMultiSelect::showEvent(event);
    if (grFrame->isEnabled())
        grFrame->setFocus();
}

/*
 * A modal dialog that shows an employee's name and lets the user edit a number governed by a
 * TWunDaPagare66 rule object, writing the accepted number back to the caller. Installa hooks
 * Execute into TWunDaPagare66::OnConferma so code outside the UI can open it. Execute uses the
 * instance registered in fmWunDaPagare66 when there is one and otherwise builds a temporary one.
 * Prepara has to run before ShowModal, because CanClose checks the edit box against the rules
 * Prepara set.
 */
#include "WunFDaPagare66.h"

#include "UqMessages.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TfmWunDaPagare66 *fmWunDaPagare66 = nullptr;

TfmWunDaPagare66::TfmWunDaPagare66(QWidget *owner) : TfmUqDialog(owner)
{
    setObjectName(QStringLiteral("fmWunDaPagare66"));
    setWindowTitle(TWunDaPagare66::Titolo);
    laDipendente = new QLabel(paClient);
    laDipendente->setObjectName(QStringLiteral("laDipendente"));
    auto *etichetta = new QLabel(TWunDaPagare66::Etichetta, paClient);
    edLiq = new QLineEdit(paClient);
    edLiq->setObjectName(QStringLiteral("edLiq"));
    ClientLayout()->addWidget(laDipendente);
    ClientLayout()->addWidget(etichetta);
    ClientLayout()->addWidget(edLiq);
    fmWunDaPagare66 = this;
}

TfmWunDaPagare66::~TfmWunDaPagare66()
{
    if (fmWunDaPagare66 == this)
        fmWunDaPagare66 = nullptr;
}

void TfmWunDaPagare66::Prepara(const platform::DataSet &persona, int numero)
{
    m_regole = TWunDaPagare66(numero);
    laDipendente->setText(TWunDaPagare66::Dipendente(persona));
    edLiq->setText(m_regole.Testo());
}

int TfmWunDaPagare66::Execute(const platform::DataSet &persona, int &numero)
{
    std::unique_ptr<TfmWunDaPagare66> proprio;
    // A dialog built here registers itself in its constructor and unregisters itself when proprio
    // destroys it on return, so the global is null again afterwards.
    TfmWunDaPagare66 *dialogo = fmWunDaPagare66;
    if (!dialogo) {
        proprio = std::make_unique<TfmWunDaPagare66>();
        dialogo = proprio.get();
    }
    dialogo->Prepara(persona, numero);
    const int esito = dialogo->ShowModal();
    // Numero() is read only on mrOk, which CanClose allows only after m_regole has accepted the
    // edited text.
    if (esito == mrOk)
        numero = dialogo->m_regole.Numero();
    return esito;
}

void TfmWunDaPagare66::Installa()
{
    TWunDaPagare66::OnConferma = [](const platform::DataSet &persona, int &numero) { Execute(persona, numero); };
}

void TfmWunDaPagare66::Disinstalla()
{
    TWunDaPagare66::OnConferma = nullptr;
}

bool TfmWunDaPagare66::CanClose(int result)
{
    if (result != mrOk || m_regole.Accetta(edLiq->text()))
        return true;
    UqShowError(TWunDaPagare66::MsgValoreErrato);
    edLiq->setText(m_regole.Testo());
    return false;
}

/*
 * Opens the employees' window over the TEMD_DIPENDENTI table. Its frame is built for the
 * declaration of the program the main state reports, so the earlier programs get their own fields.
 * After the base show, the rows are sorted by TZepDipendente::IndiceFinestra and the first row is
 * made current. The factory is registered under one class name.
 */
#include "zepFDipendente.h"

#include "ZepULayoutNomi.h"
#include "ZepUMainState.h"
#include "zepRDipendente.h"

#include "FormRegistry.h"

namespace {
// Registration and unregistration both use this same key.
const QString NomeClasse = QStringLiteral("TfmZepDipendente");
}

TfmZepDipendente::TfmZepDipendente(QWidget *owner) : TfmZepDatiDenuncia(owner, layouts::TEMD_DIPENDENTI::Tabella)
{
    setObjectName(QStringLiteral("fmZepDipendente"));
    setWindowTitle(QStringLiteral("Dipendenti"));
    // The earlier programs show their own fields (TZepDipendente).
    frDipendente = new TfrZepDipendente(this, IZepMainState::Require(owner).Programma().Denuncia);
    SetFrame(frDipendente);
}

void TfmZepDipendente::FormShow()
{
    TfmZepDatiDenuncia::FormShow();
    // The window's order, which differs from the IndiceFrame order that TfrZepDipendente::Prepara
    // sets on the same dataset.
    frDipendente->cdsMain.setIndexFieldNames(TZepDipendente::IndiceFinestra);
    frDipendente->cdsMain.first();
}

void TfmZepDipendente::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse,
                                     [](QWidget *owner) -> QWidget * { return new TfmZepDipendente(owner); });
}

void TfmZepDipendente::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

/*
 * A data-entry window for the declarant: a TfmZepDatiDenuncia over
 * layouts::TAMM_AMMINISTRAZIONE::Tabella whose frame is built for the current program's
 * declaration type, registered under "TfmZepMittente" so it can be opened by name.
 */
#include "ZepFMittente.h"

#include "ZepULayoutNomi.h"
#include "ZepUMainState.h"
#include "zepRMittente.h"

#include "FormRegistry.h"
#include "ZepCParametri.h"

namespace {
const QString NomeClasse = QStringLiteral("TfmZepMittente");
}

TfmZepMittente::TfmZepMittente(QWidget *owner) : TfmZepDatiDenuncia(owner, layouts::TAMM_AMMINISTRAZIONE::Tabella, true)
{
    setObjectName(QStringLiteral("fmZepMittente"));
    setWindowTitle(QStringLiteral("Dichiarante"));
    // The frame takes the declaration type from the main state that the owner gives through
    // IZepMainState::Require.
    frMittente = new TfrZepMittente(this, IZepMainState::Require(owner).Programma().Denuncia);
    SetFrame(frMittente);
}

void TfmZepMittente::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse, [](QWidget *owner) -> QWidget * { return new TfmZepMittente(owner); });
}

void TfmZepMittente::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

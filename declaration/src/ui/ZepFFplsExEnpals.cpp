/*
 * A data-entry window for the FPLS ex-Enpals members: a TfmZepDatiDenuncia over the table
 * layouts::TEFE_FPLSEXENPALS::Tabella, with a TfrZepFplsExEnpals frame, registered by name so the
 * command registry can open it. When shown, the frame's main dataset is ordered by
 * TZepDipendente::IndiceFinestra and set on its first row.
 */
#include "ZepFFplsExEnpals.h"

#include "ZepULayoutNomi.h"
#include "zepRFplsExEnpals.h"

#include "FormRegistry.h"

namespace {
const QString NomeClasse = QStringLiteral("TfmZepFFplsExEnpals");
}

TfmZepFFplsExEnpals::TfmZepFFplsExEnpals(QWidget *owner)
    : TfmZepDatiDenuncia(owner, layouts::TEFE_FPLSEXENPALS::Tabella)
{
    setObjectName(QStringLiteral("fmZepFFplsExEnpals"));
    setWindowTitle(QStringLiteral("Iscritti Fpls ExEnpals"));
    frFplsExEnpals = new TfrZepFplsExEnpals(this);
    SetFrame(frFplsExEnpals);
}

void TfmZepFFplsExEnpals::FormShow()
{
    TfmZepDatiDenuncia::FormShow();
    // The base show runs first; the order and cursor are then set on top of it.
    frFplsExEnpals->cdsMain.setIndexFieldNames(TZepDipendente::IndiceFinestra);
    frFplsExEnpals->cdsMain.first();
}

void TfmZepFFplsExEnpals::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse,
                                     [](QWidget *owner) -> QWidget * { return new TfmZepFFplsExEnpals(owner); });
}

void TfmZepFFplsExEnpals::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

/*
 * Opens the collaborators' window. It is a TfmZepDatiDenuncia over the TEMC_COLLABORATORI table,
 * with a TfrZepCollaboratore as its frame. After the base show, it re-sorts the frame's main
 * dataset by TZepCollaboratore::IndiceFinestra and moves to the first row. RegisterClass and
 * UnregisterClass add and remove its factory in the form registry under one class name.
 */
#include "zepFCollaboratore.h"

#include "ZepULayoutNomi.h"
#include "ZepRCollaboratore.h"

#include "FormRegistry.h"

namespace {
// The key that both RegisterClass and UnregisterClass pass to the form registry; the two must use
// the same text.
const QString NomeClasse = QStringLiteral("TfmZepCollaboratore");
}

TfmZepCollaboratore::TfmZepCollaboratore(QWidget *owner)
    : TfmZepDatiDenuncia(owner, layouts::TEMC_COLLABORATORI::Tabella)
{
    setObjectName(QStringLiteral("fmZepCollaboratore"));
    setWindowTitle(QStringLiteral("Collaboratori"));
    frCollaboratore = new TfrZepCollaboratore(this);
    SetFrame(frCollaboratore);
}

void TfmZepCollaboratore::FormShow()
{
    TfmZepDatiDenuncia::FormShow();
    // The window's order is set only after the base FormShow has run.
    frCollaboratore->cdsMain.setIndexFieldNames(TZepCollaboratore::IndiceFinestra);
    // The first row in the new order, as the other lists open.
    frCollaboratore->cdsMain.first();
}

void TfmZepCollaboratore::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse,
                                     [](QWidget *owner) -> QWidget * { return new TfmZepCollaboratore(owner); });
}

void TfmZepCollaboratore::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

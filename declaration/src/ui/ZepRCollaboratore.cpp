/*
 * The collaborator page of a declaration: caption-and-box pairs bound to the collaborator table's
 * fields, two pairs a row in one grid, then the deletion box beneath and the searches attached by
 * field. The base frame's Prepara runs before the grid's order is set, and the base's checks
 * before a post run before the collaborator's own. New rows are filled by
 * TZepCollaboratore::NuovaRiga.
 */
#include "ZepRCollaboratore.h"

#include "DBControls.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using platform::DataSet;

TfrZepCollaboratore::TfrZepCollaboratore(QWidget *parent) : TfrZepDatiDenuncia(parent)
{
    setObjectName(QStringLiteral("frZepCollaboratore"));
    // Dettaglio is made by the base constructor, which has run before this body.
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);
    // Captions go in columns 0 and 2 and boxes in 1 and 3, since Testo puts each box one column
    // right of its caption.
    QGridLayout *g = TZepDettaglio::Riquadro(page, paDettaglio);
    d.Testo(g, 0, 0, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::CFCollaboratore),
            layouts::TEMC_COLLABORATORI::CFCollaboratore);
    d.Testo(g, 1, 0, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::Cognome),
            layouts::TEMC_COLLABORATORI::Cognome);
    d.Testo(g, 1, 2, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::Nome), layouts::TEMC_COLLABORATORI::Nome);
    d.Testo(g, 2, 0, QStringLiteral("Tipo rapporto"), layouts::TEMC_COLLABORATORI::TipoRapporto);
    d.Testo(g, 2, 2, QStringLiteral("Codice attività"), layouts::TEMC_COLLABORATORI::CodiceAttivita);
    d.Testo(g, 3, 0, QStringLiteral("Imponibile"), layouts::TEMC_COLLABORATORI::Imponibile);
    d.Testo(g, 3, 2, QStringLiteral("Aliquota (x 100)"), layouts::TEMC_COLLABORATORI::Aliquota);
    d.Testo(g, 4, 0, QStringLiteral("Altre assicurazioni"), layouts::TEMC_COLLABORATORI::AltraAss);
    d.Testo(g, 5, 0, QStringLiteral("Dal"), layouts::TEMC_COLLABORATORI::Dal);
    d.Testo(g, 5, 2, QStringLiteral("Al"), layouts::TEMC_COLLABORATORI::Al);
    d.Testo(g, 6, 0, TZepEtichette::Casella(layouts::TEMC_COLLABORATORI::ImpAgevolazione),
            layouts::TEMC_COLLABORATORI::ImpAgevolazione);
    d.Testo(g, 6, 2, QStringLiteral("Tipo agevolazione"), layouts::TEMC_COLLABORATORI::TipoAgevolazione);
    // The hint shares the grid's widget with the boxes and sits in column 4, beside the
    // agevolazione boxes of row 6.
    lbAgevolazione = TZepDettaglio::Etichetta(TZepCollaboratore::SuggerimentoAgevolazione, g->parentWidget());
    lbAgevolazione->setObjectName(QStringLiteral("lbAgevolazione"));
    g->addWidget(lbAgevolazione, 6, 4);
    d.Testo(g, 7, 0, QStringLiteral("Comune di lavoro"), layouts::TEMC_COLLABORATORI::CodiceComune);
    d.Testo(g, 8, 0, QStringLiteral("Codice calamità"), layouts::TEMC_COLLABORATORI::CodCalamita);
    d.Testo(g, 8, 2, QStringLiteral("Codice certificazione"), layouts::TEMC_COLLABORATORI::CodCertificazione);

    // chElimina is set through the reference and bound to the deletion field.
    gbElimina = d.GruppoElimina(paDettaglio, chElimina);
    page->addWidget(gbElimina);
    page->addStretch(1);

    // This must follow every Testo call: Ricerche looks each search's box up by field name and
    // asserts that it exists.
    d.Ricerche(TZepCollaboratore::Ricerche());
    d.ColoraRigheEliminate();
}

void TfrZepCollaboratore::Prepara()
{
    TfrZepDatiDenuncia::Prepara();
    // The base Prepara has set the columns first; the index then sorts the rows for this table.
    cdsMain.setIndexFieldNames(TZepCollaboratore::IndiceFrame);
}

void TfrZepCollaboratore::cdsMainBeforePost(DataSet &dataSet)
{
    // The common checks come first, so the collaborator's own see a row that has passed them.
    TfrZepDatiDenuncia::cdsMainBeforePost(dataSet);
    TZepCollaboratore::PrimaDelPost(dataSet);
}

void TfrZepCollaboratore::cdsMainNewRecord(DataSet &dataSet)
{
    // The base version has an empty body, so it is not called.
    TZepCollaboratore::NuovaRiga(dataSet);
}

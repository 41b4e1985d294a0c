/*
 * Builds the performing-arts workers' detail page. It holds the worker, the relationship and
 * qualification, the amounts with their additional-contribution and ceiling-excess groups, the
 * minimum, the family unit, the month day grid and Elimina. Each row stores the days as two texts,
 * CampoLavorati and CampoCopertura. dsMainDataChange spreads these texts over the grid, and
 * cdsMainBeforePost composes them back from it. Neither does anything before 2011, when the grid
 * is hidden. New rows and the checks before a post use TZepDipendente's rules without a
 * declaration.
 */
#include "zepRFplsExEnpals.h"

#include "zepRMeseFplsExEnpals.h"

#include "ZepUControlliFile.h"
#include "ZepUUtil.h"

#include "DBControls.h"
#include "Field.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using platform::DataSet;

TfrZepFplsExEnpals::TfrZepFplsExEnpals(QWidget *parent) : TfrZepDatiDenuncia(parent)
{
    setObjectName(QStringLiteral("frZepFplsExEnpals"));
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);

    QGridLayout *g = TZepDettaglio::Riquadro(page, paDettaglio);
    // Called with its default, so this page also has the citizenship box.
    const int riga = d.Lavoratore(g);
    d.Testo(g, riga, 0, QStringLiteral("Tipo rapporto lavoro"), layouts::TEFE_FPLSEXENPALS::TipoRapportoLav);
    d.Testo(g, riga, 2, QStringLiteral("Codice qualifica"), layouts::TEFE_FPLSEXENPALS::CodiceQualifica);
    d.Testo(g, riga + 1, 0, QStringLiteral("Unità Operativa"), layouts::TEFE_FPLSEXENPALS::UnitaOperativa);
    // The label and the drop-down list are added by hand, since Testo makes only captioned edit
    // boxes; both belong to the grid's own widget.
    g->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Regime contributivo (dopo 1995)"), g->parentWidget()),
                 riga + 1, 2);
    cbRegimePost95 = d.Scelte(layouts::TEFE_FPLSEXENPALS::RegimePost95, TZepDipendente::RegimePost95(),
                              g->parentWidget());
    g->addWidget(cbRegimePost95, riga + 1, 3, Qt::AlignLeft);
    d.AssunzioneCessazione(page, paDettaglio, gbAssunzione, gbCessazione);

    auto *importi = new QHBoxLayout;
    page->addLayout(importi);
    QGridLayout *gi = TZepDettaglio::Riquadro(importi, paDettaglio);
    d.Testo(gi, 0, 0, QStringLiteral("Imponibile"), layouts::TEFE_FPLSEXENPALS::Imponibile);
    d.Testo(gi, 1, 0, QStringLiteral("Contributo"), layouts::TEFE_FPLSEXENPALS::Contributo);
    d.Testo(gi, 2, 0, QStringLiteral("Retribuzione ordinaria"), layouts::TEFE_FPLSEXENPALS::RetribTeorica);
    d.Testo(gi, 3, 0, QStringLiteral("Giorni retribuiti"), layouts::TEFE_FPLSEXENPALS::GiorniRetribuiti);
    d.Testo(gi, 4, 0, QStringLiteral("Giorni contribuiti"), layouts::TEFE_FPLSEXENPALS::GiorniContribuiti);
    d.Testo(gi, 5, 0, QStringLiteral("Contributo solidarietà"), layouts::TEFE_FPLSEXENPALS::ContrSolidarietaSpet);
    // Each group gets its own grid and stands in the same row, to the right of the main amounts.
    const auto gruppoImporti = [&](const QString &titolo, const QString &imponibile, const QString &contributo) {
        QGridLayout *gg = nullptr;
        QGroupBox *group = TZepDettaglio::Gruppo(titolo, importi, paDettaglio, gg);
        d.Testo(gg, 0, 0, QStringLiteral("Imponibile"), imponibile);
        d.Testo(gg, 1, 0, QStringLiteral("Contributo"), contributo);
        return group;
    };
    gbContribAgg = gruppoImporti(QStringLiteral("Contribuzione aggiuntiva 1%"),
                                 layouts::TEFE_FPLSEXENPALS::ImponibileCtrAgg,
                                 layouts::TEFE_FPLSEXENPALS::ContribAggCorrente);
    gbEccMassimale = gruppoImporti(QStringLiteral("Eccedenza massimale"), layouts::TEFE_FPLSEXENPALS::ImpEccMassSpet,
                                   layouts::TEFE_FPLSEXENPALS::ContrEccMassSpet);

    auto *sotto = new QHBoxLayout;
    page->addLayout(sotto);
    rgRispettoMinimale = d.Opzioni(QStringLiteral(" Rispetto Minimale "), layouts::TEFE_FPLSEXENPALS::RispettoMinimale,
                                   TZepFplsExEnpals::RispettoMinimale(), paDettaglio);
    sotto->addWidget(rgRispettoMinimale);
    QGridLayout *gn = nullptr;
    // Without a title, so the box has only its own frame around the three family-unit boxes.
    gbNucleo = TZepDettaglio::Gruppo(QString(), sotto, paDettaglio, gn);
    gbNucleo->setObjectName(QStringLiteral("gbNucleo"));
    d.Testo(gn, 0, 0, QStringLiteral("Tipo nucleo familiare"), layouts::TEFE_FPLSEXENPALS::TipoANF);
    d.Testo(gn, 1, 0, QStringLiteral("Componenti ANF"), layouts::TEFE_FPLSEXENPALS::NumANF);
    d.Testo(gn, 2, 0, QStringLiteral("Classe ANF"), layouts::TEFE_FPLSEXENPALS::ClasseANF);

    // Unlike the employee frame, this one always makes its grid, so Prepara uses frMese without a
    // null check.
    frMese = new TfrZepMeseFplsExEnpals(paDettaglio);
    page->addWidget(frMese);
    gbElimina = d.GruppoElimina(paDettaglio, chElimina);
    page->addWidget(gbElimina);
    page->addStretch(1);

    d.Ricerche(TZepFplsExEnpals::Ricerche());
    d.ColoraRigheEliminate();
}

void TfrZepFplsExEnpals::Prepara()
{
    TfrZepDatiDenuncia::Prepara();
    cdsMain.setIndexFieldNames(TZepDipendente::IndiceFrame);
    m_griglia = DenunciaDal(datelegge::GrigliaGiorni);
    if (m_griglia)
        frMese->Prepara(cdsMain);
    frMese->setVisible(m_griglia);
    // Loads the current row's days into the grid just built.
    dsMainDataChange();
}

void TfrZepFplsExEnpals::dsMainDataChange()
{
    // Returns before 2011 and when the dataset is closed; SetGiorni needs the boxes that
    // frMese->Prepara makes.
    if (!m_griglia || !cdsMain.isActive())
        return;
    frMese->SetGiorni(cdsMain.fieldByName(TZepMeseFplsExEnpals::CampoLavorati).asString(),
                      cdsMain.fieldByName(TZepMeseFplsExEnpals::CampoCopertura).asString());
}

void TfrZepFplsExEnpals::cdsMainBeforePost(DataSet &dataSet)
{
    TfrZepDatiDenuncia::cdsMainBeforePost(dataSet);
    // Before 2011 the grid is not shown: its texts are left as stored.
    if (m_griglia) {
        namespace f = layouts::TEFE_FPLSEXENPALS;
        // GetGiorni builds the two texts from the boxes and the paid days. It also receives the
        // worker's surname, name and fiscal code, trimmed and turned into text by Persona.
        const TZepMeseFplsExEnpals::Testi testi =
            frMese->GetGiorni(dataSet.fieldByName(f::GiorniRetribuiti).asInteger(),
                              TZepControlliFile::Persona(dataSet.fieldByName(f::Cognome).asString().trimmed(),
                                                         dataSet.fieldByName(f::Nome).asString().trimmed(),
                                                         dataSet.fieldByName(f::CFLavoratore).asString().trimmed()));
        dataSet.fieldByName(TZepMeseFplsExEnpals::CampoLavorati).setAsString(testi.lavorati);
        dataSet.fieldByName(TZepMeseFplsExEnpals::CampoCopertura).setAsString(testi.copertura);
    }
    // Runs after the day texts are written, so it sees the row as it will be posted.
    TZepDipendente::PrimaDelPost(dataSet);
}

void TfrZepFplsExEnpals::cdsMainNewRecord(DataSet &dataSet)
{
    TZepDipendente::NuovaRiga(dataSet);
}

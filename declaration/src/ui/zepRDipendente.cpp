/*
 * Builds the employee frame's detail page in one of two layouts, chosen by the declaration passed
 * in. The zepUni layout is used when TZepDipendente::VariabiliRetributive is false; the earlier
 * programs get the other. Both layouts share the worker's boxes, hiring and termination, amounts,
 * weeks and Elimina. Prepara sets the frame's order and decides whether the day grid is shown.
 * dsMainDataChange shows or hides the bonus group for the declaration period. The new-record and
 * before-post handlers hand the row to TZepDipendente together with m_denuncia.
 */
#include "zepRDipendente.h"

#include "ZepUUtil.h"
#include "zepRMese.h"

#include "DBControls.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using platform::DataSet;
using platform::DBEdit;

TfrZepDipendente::TfrZepDipendente(QWidget *parent, TZepDenuncia denuncia)
    : TfrZepDatiDenuncia(parent), m_denuncia(denuncia)
{
    setObjectName(QStringLiteral("frZepDipendente"));
    auto *page = new QVBoxLayout(paDettaglio);
    // This one flag decides three things: which boxes are made, which lookups are attached, and
    // whether Lavoratore adds the citizenship box.
    const bool uniEmens = !TZepDipendente::VariabiliRetributive(denuncia);

    // The person, the position and the contract; hiring and termination.
    QGridLayout *ga = TZepDettaglio::Riquadro(page, paDettaglio);
    // riga is the first grid row that Lavoratore leaves free; the zepUni layout carries on in that
    // row.
    const int riga = Dettaglio->Lavoratore(ga, uniEmens);
    if (uniEmens)
        CampiUniEmens(page, ga, riga);
    else
        CampiEMens(page);
    page->addStretch(1);

    // The lookups are attached only after every box exists, since Ricerche reaches the boxes made
    // here by field name.
    Dettaglio->Ricerche(uniEmens ? TZepDipendente::Ricerche() : TZepDipendente::RicercheEMens());
    Dettaglio->ColoraRigheEliminate();
}

// The left column fills rows in order. With zepUni that is Imponibile 0, Contributo 1,
// Retribuzione 2, Giorni retribuiti 3, Giorni contribuiti 4, Ore 5 and Settimane utili 6. Without
// zepUni it is 0 to 3. The right column always takes rows 0 to 2.
void TfrZepDipendente::Importi(QGridLayout *gi, bool uniEmens)
{
    TZepDettaglio &d = *Dettaglio;
    int r = 0;
    d.Testo(gi, r++, 0, QStringLiteral("Imponibile"), layouts::TEMD_DIPENDENTI::Imponibile);
    if (uniEmens)
        d.Testo(gi, r++, 0, QStringLiteral("Contributo"), layouts::TEMD_DIPENDENTI::Contributo);
    d.Testo(gi, r++, 0, QStringLiteral("Retribuzione teorica"), layouts::TEMD_DIPENDENTI::RetribTeorica);
    d.Testo(gi, r++, 0, QStringLiteral("Giorni retribuiti"), layouts::TEMD_DIPENDENTI::GiorniRetribuiti);
    if (uniEmens) {
        d.Testo(gi, r++, 0, QStringLiteral("Giorni contribuiti"), layouts::TEMD_DIPENDENTI::GiorniContribuiti);
        d.Testo(gi, r++, 0, QStringLiteral("Ore contribuite"), layouts::TEMD_DIPENDENTI::OreContribuite);
    }
    // r is not incremented, so Settimane utili stands on the last row counted: row 6 with zepUni,
    // row 3 without.
    d.Testo(gi, r, 0, QStringLiteral("Settimane utili"), layouts::TEMD_DIPENDENTI::SettimaneUtili);
    d.Testo(gi, 0, 2, QStringLiteral("Orario contrattuale\n(in centesimi: 18h=1800)"),
            layouts::TEMD_DIPENDENTI::OrarioContrattuale);
    // The part-time caption comes from TZepEtichette, not from a literal.
    d.Testo(gi, 1, 2, TZepEtichette::Casella(layouts::TEMD_DIPENDENTI::PercPartTime),
            layouts::TEMD_DIPENDENTI::PercPartTime);
    d.Testo(gi, 2, 2, QStringLiteral("Numero mensilità\n(in millesimi: 13=13000)"),
            layouts::TEMD_DIPENDENTI::NumMensilita);
}

// Builds a header row and six rows of boxes, whose field names end in 1 to 6: progressive, last
// day and coverage of each week.
void TfrZepDipendente::Settimane(QHBoxLayout *settimane)
{
    TZepDettaglio &d = *Dettaglio;
    QGridLayout *gs = nullptr;
    gbSettimane = TZepDettaglio::Gruppo(QStringLiteral(" Settimane "), settimane, paDettaglio, gs);
    gbSettimane->setObjectName(QStringLiteral("gbSettimane"));
    gs->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Prog."), gbSettimane), 0, 0);
    gs->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Ultimo giorno"), gbSettimane), 0, 1);
    gs->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Contribuz."), gbSettimane), 0, 2);
    for (int i = 1; i <= 6; ++i) {
        gs->addWidget(d.Casella(QStringLiteral("IdSettimana_%1").arg(i), gbSettimane), i, 0);
        DBEdit *fino = d.Casella(QStringLiteral("SettFinoA_%1").arg(i), gbSettimane);
        // The last day of each week can never be typed in, whatever the dataset's state.
        fino->SetAlwaysReadOnly(true);
        gs->addWidget(fino, i, 1);
        gs->addWidget(d.Casella(QStringLiteral("TipoCopertura_%1").arg(i), gbSettimane), i, 2);
    }
}

void TfrZepDipendente::CampiEMens(QBoxLayout *page)
{
    TZepDettaglio &d = *Dettaglio;
    d.AssunzioneCessazione(page, paDettaglio, gbAssunzione, gbCessazione);
    Importi(TZepDettaglio::Riquadro(page, paDettaglio), false);

    // The weeks beside the variations of an earlier year's taxable.
    auto *settimane = new QHBoxLayout;
    page->addLayout(settimane);
    Settimane(settimane);
    QGridLayout *gv = nullptr;
    gbVariabiliRetributive = TZepDettaglio::Gruppo(QStringLiteral(" Variabili retributive"), settimane, paDettaglio,
                                                   gv);
    gbVariabiliRetributive->setObjectName(QStringLiteral("gbVariabiliRetributive"));
    d.Testo(gv, 0, 0, QStringLiteral("Anno"), layouts::TEMD_DIPENDENTI::Anno);
    d.Testo(gv, 1, 0, QStringLiteral("Dal mese"), layouts::TEMD_DIPENDENTI::MeseDal);
    d.Testo(gv, 2, 0, QStringLiteral("Al mese"), layouts::TEMD_DIPENDENTI::MeseAl);
    d.Testo(gv, 3, 0, QStringLiteral("Aumento imponibile"), layouts::TEMD_DIPENDENTI::AumentoImponibile);
    d.Testo(gv, 4, 0, QStringLiteral("Diminuzione imponibile"), layouts::TEMD_DIPENDENTI::DiminuzioneImponibile);
    // The stretch below the fifth box keeps the five boxes at the top when the weeks group beside
    // them is taller.
    gv->setRowStretch(5, 1);

    gbElimina = d.GruppoElimina(paDettaglio, chElimina);
    page->addWidget(gbElimina);
}

void TfrZepDipendente::CampiUniEmens(QBoxLayout *page, QGridLayout *ga, int riga)
{
    TZepDettaglio &d = *Dettaglio;
    // These two boxes share the free row that Lavoratore returned, in columns 0 and 2.
    d.Testo(ga, riga, 0, QStringLiteral("Statistiche lavoratore"), layouts::TEMD_DIPENDENTI::TipoLavStat);
    d.Testo(ga, riga, 2, QStringLiteral("Unità Operativa"), layouts::TEMD_DIPENDENTI::UnitaOperativa);
    d.AssunzioneCessazione(page, paDettaglio, gbAssunzione, gbCessazione);

    // Pay, days and hours; below them the weeks beside the minimum pay
    // (side by side the page would not fit a window of a small screen).
    auto *mezzo = new QHBoxLayout;
    page->addLayout(mezzo);
    QGridLayout *gi = TZepDettaglio::Riquadro(mezzo, paDettaglio);
    // The widget the grid lays out; it is the parent of the label and the list that are added by
    // hand below.
    QWidget *importi = gi->parentWidget();
    Importi(gi, true);
    d.Testo(gi, 3, 2, QStringLiteral("Tipo nucleo familiare"), layouts::TEMD_DIPENDENTI::TipoANF);
    d.Testo(gi, 4, 2, QStringLiteral("Componenti ANF"), layouts::TEMD_DIPENDENTI::NumANF);
    d.Testo(gi, 5, 2, QStringLiteral("Classe ANF"), layouts::TEMD_DIPENDENTI::ClasseANF);
    // The regime goes in row 6 of the right column, below the three ANF rows (3 to 5) and level
    // with Settimane utili on the left.
    gi->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Regime contributivo (dopo 1995)"), importi), 6, 2);
    cbRegimePost95 = d.Scelte(layouts::TEMD_DIPENDENTI::RegimePost95, TZepDipendente::RegimePost95(), importi);
    gi->addWidget(cbRegimePost95, 6, 3);

    auto *settimane = new QHBoxLayout;
    page->addLayout(settimane);
    Settimane(settimane);
    rgRispettoMinimale = d.Opzioni(QStringLiteral(" Rispetto Minimale "), layouts::TEMD_DIPENDENTI::RispettoMinimale,
                                   TZepDipendente::RispettoMinimale(), paDettaglio);
    settimane->addWidget(rgRispettoMinimale, 1);

    // frMese is made only in this layout, so in the earlier programs' frame it stays nullptr and
    // Prepara never shows a day grid.
    frMese = new TfrZepMese(paDettaglio);
    page->addWidget(frMese);
    gbElimina = d.GruppoElimina(paDettaglio, chElimina);
    page->addWidget(gbElimina);

    // The 2022 bonus and the IVS exemptions.
    auto *speciali = new QHBoxLayout;
    page->addLayout(speciali);
    QGridLayout *gb = nullptr;
    // Titled by the month when shown; the title names its boxes in messages.
    gbBonus = TZepDettaglio::Gruppo(QStringLiteral(" Bonus 2022 "), speciali, paDettaglio, gb);
    gbBonus->setObjectName(QStringLiteral("gbBonus"));
    d.Testo(gb, 0, 0, QStringLiteral("Importo"), layouts::TEMD_DIPENDENTI::BonusUTImporto);
    // The month box is kept so that dsMainDataChange can make it read-only when the period allows
    // no change.
    edBonusUTMese = d.Testo(gb, 1, 0, QStringLiteral("Mese"), layouts::TEMD_DIPENDENTI::BonusUTMese);
    edBonusUTBaseRif = d.Testo(gb, 2, 0, QStringLiteral("Riferimento base"), layouts::TEMD_DIPENDENTI::BonusUTBaseRif);
    // Testo returns only the box, so the caption is taken from the grid cell at (2, 0) to hide it
    // together with its box.
    lbBonusUTBaseRif = qobject_cast<QLabel *>(gb->itemAtPosition(2, 0)->widget());
    // An empty suffix gives fields such as EsoneroIVSImporto; the suffix "13" gives
    // EsoneroIVS13Importo.
    const auto gruppoEsonero = [&](const QString &titolo, const QString &suffisso) {
        QGridLayout *g = nullptr;
        QGroupBox *group = TZepDettaglio::Gruppo(titolo, speciali, paDettaglio, g);
        d.Testo(g, 0, 0, QStringLiteral("Importo"), QStringLiteral("EsoneroIVS%1Importo").arg(suffisso));
        d.Testo(g, 1, 0, QStringLiteral("Causale"), QStringLiteral("EsoneroIVS%1CodiceCausale").arg(suffisso));
        d.Testo(g, 2, 0, QStringLiteral("Riferimento base"), QStringLiteral("EsoneroIVS%1BaseRif").arg(suffisso));
        return group;
    };
    gbEsoneroIVS = gruppoEsonero(QStringLiteral(" Esonero IVS stipendio "), QString());
    gbEsoneroIVS13 = gruppoEsonero(QStringLiteral(" Esonero IVS 13ma"), QStringLiteral("13"));
    // The group stays hidden until dsMainDataChange finds a period that shows it.
    gbBonus->hide();
}

void TfrZepDipendente::Prepara()
{
    TfrZepDatiDenuncia::Prepara();
    cdsMain.setIndexFieldNames(TZepDipendente::IndiceFrame);
    // Before 2011 the grid is hidden, the Elimina group takes its place, and
    // the stored day codes are left as they are; the earlier programs have
    // no grid.
    m_griglia = frMese && DenunciaDal(datelegge::GrigliaGiorni);
    if (m_griglia)
        frMese->Inizializza(&cdsMain);
    // With no frMese there is nothing to show or hide.
    if (frMese)
        frMese->setVisible(m_griglia);
    // Brings the bonus group into line with the current period as soon as the frame is ready.
    dsMainDataChange();
}

void TfrZepDipendente::cdsMainBeforePost(DataSet &dataSet)
{
    TfrZepDatiDenuncia::cdsMainBeforePost(dataSet);
    // The base checks run first; the employee rules then run with the declaration this frame was
    // built for.
    TZepDipendente::PrimaDelPost(dataSet, m_denuncia);
}

void TfrZepDipendente::cdsMainNewRecord(DataSet &dataSet)
{
    TZepDipendente::NuovaRiga(dataSet, m_denuncia);
}

void TfrZepDipendente::dsMainDataChange()
{
    // The earlier programs' frame has no bonus group, so there is nothing to set.
    if (!gbBonus)
        return;
    // The group is hidden first, so every early return leaves it hidden.
    gbBonus->hide();
    const TZepDipendente::GruppoBonus bonus = TZepDipendente::Bonus(AnnoDenuncia, MeseDenuncia);
    if (!bonus.visibile)
        return;
    gbBonus->setTitle(bonus.titolo);
    edBonusUTMese->SetAlwaysReadOnly(!bonus.meseModificabile);
    lbBonusUTBaseRif->setVisible(bonus.riferimentoVisibile);
    edBonusUTBaseRif->setVisible(bonus.riferimentoVisibile);
    gbBonus->show();
}

/*
 * Builds the declarant frame's one detail page and hooks its dataset events. The constructor hides
 * the grid tab and the tab bar, then lays out text boxes bound to TAMM_AMMINISTRAZIONE fields. For
 * any declaration other than UniEmens it ends after adding CAP and ISTAT below the
 * administration's name. For UniEmens it adds three groups, hides the service-site and parent-body
 * groups, and lets the text of the INPDAP code box decide when they show through
 * edCodiceINPDAPChange. The insert, post and delete hooks leave the rules to TZepMittente or
 * refuse outright.
 */
#include "zepRMittente.h"

#include "DBControls.h"
#include "Exceptions.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::DataSet;

TfrZepMittente::TfrZepMittente(QWidget *parent, TZepDenuncia denuncia) : TfrZepDatiDenuncia(parent)
{
    setObjectName(QStringLiteral("frZepMittente"));
    // A single form: the detail page alone, no tab captions.
    pcMain->setCurrentWidget(tsDetail);
    // Both steps are needed: setCurrentWidget only picks the detail page, while the hidden tab and
    // hidden bar keep the user from switching to the grid.
    pcMain->setTabVisible(pcMain->indexOf(tsGrid), false);
    pcMain->tabBar()->hide();

    // Each Testo call below binds one box to a declarant field at the given grid row and column of
    // the layout it receives.
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);
    QGridLayout *g = TZepDettaglio::Riquadro(page, paDettaglio);
    // The first four captions come from TZepEtichette::Casella for the field; the later ones are
    // written out here.
    d.Testo(g, 0, 0, TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente),
            layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente);
    d.Testo(g, 1, 0, TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFMittente),
            layouts::TAMM_AMMINISTRAZIONE::CFMittente);
    d.Testo(g, 2, 0, TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::RagSocMittente),
            layouts::TAMM_AMMINISTRAZIONE::RagSocMittente);
    d.Testo(g, 3, 0, TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::SedeINPS),
            layouts::TAMM_AMMINISTRAZIONE::SedeINPS);
    d.Testo(g, 4, 0, QStringLiteral("Codice fiscale amministrazione"), layouts::TAMM_AMMINISTRAZIONE::CFAzienda);
    d.Testo(g, 5, 0, QStringLiteral("Denominazione amministrazione"), layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda);
    // The hook is set through cdsMain's event because the header declares cdsMainBeforeInsert
    // without override. It is set before the branch, so both kinds of frame refuse an insert the
    // rules forbid.
    cdsMain.events().beforeInsert = [this](DataSet &ds) { cdsMainBeforeInsert(ds); };
    if (denuncia != TZepDenuncia::UniEmens) {
        // E-Mens declares no public administration; its collaborators
        // need the work site's CAP and ISTAT/Ateco code.
        d.Testo(g, 6, 0, QStringLiteral("CAP"), layouts::TAMM_AMMINISTRAZIONE::CAP);
        d.Testo(g, 7, 0, QStringLiteral("Codice ISTAT/Ateco"), layouts::TAMM_AMMINISTRAZIONE::ISTAT);
        // The stretch keeps the boxes at the top of the page. It has to be added before returning,
        // since the groups below are never built on this path.
        page->addStretch(1);
        // On this path gbSedeLavoro, gbSedeServizio, gbEnte and edCodiceINPDAP stay nullptr, so
        // any code that uses them must check for null first.
        d.Ricerche(TZepMittente::RicercheEMens());
        return;
    }

    // Gruppo creates the titled group on the page and hands its grid back through gl, which the
    // Testo calls that follow use.
    QGridLayout *gl = nullptr;
    gbSedeLavoro = TZepDettaglio::Gruppo(QStringLiteral(" Altri dati sede di lavoro "), page, paDettaglio, gl);
    gbSedeLavoro->setObjectName(QStringLiteral("gbSedeLavoro"));
    d.Testo(gl, 0, 0, QStringLiteral("Codice COP"), layouts::TAMM_AMMINISTRAZIONE::CodiceComune);
    d.Testo(gl, 0, 2, QStringLiteral("Comune"), layouts::TAMM_AMMINISTRAZIONE::Comune);
    d.Testo(gl, 0, 4, QStringLiteral("Provincia"), layouts::TAMM_AMMINISTRAZIONE::Provincia);
    d.Testo(gl, 1, 0, QStringLiteral("Forma giuridica"), layouts::TAMM_AMMINISTRAZIONE::FormaGiuridica);
    // This is the only box that is kept, because its text decides whether the two
    // public-administration groups show.
    edCodiceINPDAP = d.Testo(gl, 1, 2, QStringLiteral("Codice INPDAP"), layouts::TAMM_AMMINISTRAZIONE::CodiceINPDAP);
    d.Testo(gl, 2, 0, QStringLiteral("CAP"), layouts::TAMM_AMMINISTRAZIONE::CAP);
    d.Testo(gl, 2, 2, QStringLiteral("Codice ISTAT/Ateco"), layouts::TAMM_AMMINISTRAZIONE::ISTAT);

    QGridLayout *gs = nullptr;
    gbSedeServizio = TZepDettaglio::Gruppo(QStringLiteral(" Sede di servizio"), page, paDettaglio, gs);
    gbSedeServizio->setObjectName(QStringLiteral("gbSedeServizio"));
    d.Testo(gs, 0, 0, QStringLiteral("Codice INPDAP"), layouts::TAMM_AMMINISTRAZIONE::SS_CodiceINPDAP);
    d.Testo(gs, 1, 0, QStringLiteral("Codice fiscale sede"), layouts::TAMM_AMMINISTRAZIONE::SS_CFAzienda);
    d.Testo(gs, 2, 0, QStringLiteral("Denominazione sede"), layouts::TAMM_AMMINISTRAZIONE::SS_RagSocAzienda);

    QGridLayout *ge = nullptr;
    gbEnte = TZepDettaglio::Gruppo(QStringLiteral(" Ente di appartenenza"), page, paDettaglio, ge);
    gbEnte->setObjectName(QStringLiteral("gbEnte"));
    d.Testo(ge, 0, 0, QStringLiteral("Forma giuridica"), layouts::TAMM_AMMINISTRAZIONE::EA_FormaGiuridica);
    d.Testo(ge, 0, 2, QStringLiteral("Codice INPDAP"), layouts::TAMM_AMMINISTRAZIONE::EA_CodiceINPDAP);
    d.Testo(ge, 1, 0, QStringLiteral("Codice ISTAT/Ateco"), layouts::TAMM_AMMINISTRAZIONE::EA_ISTAT);
    d.Testo(ge, 2, 0, QStringLiteral("Codice fiscale ente"), layouts::TAMM_AMMINISTRAZIONE::EA_CFAzienda);
    d.Testo(ge, 3, 0, QStringLiteral("Denominazione ente"), layouts::TAMM_AMMINISTRAZIONE::EA_RagSocAzienda);
    page->addStretch(1);

    d.Ricerche(TZepMittente::Ricerche());
    // The groups start hidden. The slot connected below reacts only to text changes made after the
    // connect, so a code already in the box at this point does not show them by itself.
    gbSedeServizio->hide();
    gbEnte->hide();
    connect(edCodiceINPDAP, &QLineEdit::textChanged, this, &TfrZepMittente::edCodiceINPDAPChange);
}

void TfrZepMittente::edCodiceINPDAPChange(const QString &text)
{
    // Both groups always share one visibility, which TZepMittente decides from the raw text of the
    // box.
    const bool visibili = TZepMittente::GruppiPubblicaAmministrazione(text);
    gbEnte->setVisible(visibili);
    gbSedeServizio->setVisible(visibili);
    // repaint redraws at once rather than waiting for a queued update.
    repaint();
}

void TfrZepMittente::cdsMainBeforeInsert(DataSet &dataSet)
{
    // TZepMittente judges from the dataset whether a new row is allowed. EAbort cancels the insert
    // without a message.
    if (!TZepMittente::InserimentoAmmesso(dataSet))
        throw platform::EAbort();
}

void TfrZepMittente::cdsMainBeforePost(DataSet &dataSet)
{
    // The base frame's check runs first. If it throws, the declarant's refusals in PrimaDelPost
    // are never reached.
    TfrZepDatiDenuncia::cdsMainBeforePost(dataSet);
    TZepMittente::PrimaDelPost(dataSet);
}

void TfrZepMittente::cdsMainBeforeDelete(DataSet &)
{
    // Every delete is refused, so the empty cdsMainAfterDelete override keeps the base's
    // after-delete handling from running.
    throw platform::EAbort();
}

void TfrZepMittente::cdsMainAfterDelete(DataSet &) {}

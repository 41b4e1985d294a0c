/*
 * TfrQuvSezione is the frame shared by sections E0 and V1. Field names are written as the E0 ones
 * and mapped to the section's names through m_sezione (Campo, Traduci). The constructor builds the
 * row-number line, the tab widget and the contract box. CaricaPagine, run from the subclass
 * constructor, fills two pages of boxes, a tab with a nested paying-entities frame, and the code
 * searches. The dataset events tie the nested frame to the current row through its order number:
 * it is taken before insert, it is checked before post, the matching paying entities are removed
 * after delete, and they are filtered on each data change. TfrQuvV1 adds a usage-reason page that
 * is enabled from the variation cause.
 */
#include "ZepRDmaE0.h"

#include "ZepCDma.h"
#include "ZepFDmaInfo.h"
#include "ZepRDmaEv.h"
#include "ZepUDmaUtil.h"
#include "ZepUMainState.h"

#include "DBControls.h"
#include "DataSetModel.h"
#include "Exceptions.h"
#include "Field.h"
#include "TovFCdsSearch.h"
#include "Format.h"
#include "UqMessages.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::DataSet;

namespace {

// Keeps each caption and the order of the list, and only renames each field from its E0 name to
// the section's name through TDmaUtil::NomeCampo.
QList<TQuvCampo> Traduci(const QList<TQuvCampo> &campi, const QString &sezione)
{
    QList<TQuvCampo> out;
    for (const TQuvCampo &c : campi)
        out << TQuvCampo{c.first, TDmaUtil::NomeCampo(c.second, sezione)};
    return out;
}

// The five boxes of one recovery group, with every field name built on `radice`. Only the code box
// gets its caption here; the others take theirs from TZepEtichette::ConCampo.
QList<TQuvCampo> Recupero(const QString &radice)
{
    return {TZepEtichette::ConCampo(radice + QStringLiteral("AnnoRif")),
            TZepEtichette::ConCampo(radice + QStringLiteral("MeseRif")),
            {QStringLiteral("Codice recupero"), radice + QStringLiteral("CodiceRecupero")},
            TZepEtichette::ConCampo(radice + QStringLiteral("AltroImponibile")),
            TZepEtichette::ConCampo(radice + QStringLiteral("Importo"))};
}

} // namespace

// The section code gives the object name ("frQuv" plus the code) and, through Campo, the field
// names of every box.
TfrQuvSezione::TfrQuvSezione(const QString &sezione, QWidget *parent) : TfrQuvBase(parent), m_sezione(sezione)
{
    setObjectName(QStringLiteral("frQuv") + sezione);
    auto *page = new QVBoxLayout(paDettaglio);
    auto *riga = new QHBoxLayout;
    riga->addStretch(1);
    riga->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Rigo"), paDettaglio));
    // Shows the position of the current row, written by dsMainDataChange.
    edRigo = new QLineEdit(paDettaglio);
    edRigo->setObjectName(QStringLiteral("edRigo"));
    edRigo->setReadOnly(true);
    edRigo->setMaximumWidth(90);
    riga->addWidget(edRigo);
    page->addLayout(riga);
    pcQuadro = new QTabWidget(paDettaglio);
    pcQuadro->setObjectName(QStringLiteral("pcQuadro"));
    page->addWidget(pcQuadro);
    // The contract box is bound to no field and has no parent yet; CaricaPagine places it in the
    // "Inquadramento" group. What the user types reaches the dataset only through
    // TZepDma::ImpostaContratto.
    edContratto = new QLineEdit;
    edContratto->setObjectName(QStringLiteral("edContratto"));
    edContratto->setMaxLength(4);
    connect(edContratto, &QLineEdit::textEdited, this, [this](const QString &testo) {
        try {
            // A row that is browsing, writable and present is put into edit first. If the dataset
            // is still not editing after this step, the typed text is not stored.
            if (cdsMain.state() == platform::DataSetState::Browse && !cdsMain.isReadOnly() && !cdsMain.isEmpty())
                cdsMain.edit();
            if (cdsMain.isEditing())
                TZepDma::ImpostaContratto(cdsMain, m_sezione, testo);
        } catch (const platform::EAbort &) {
        } catch (const std::exception &e) {
            // An EAbort is dropped without a message; any other exception is shown to the user.
            UqShowException(e);
        }
    });
    connect(pcQuadro, &QTabWidget::currentChanged, this, [this](int indice) {
        // m_paginaPrima is the tab shown before this change. Leaving the paying-entities tab while
        // its dataset is editing is refused, and the previous tab is restored with signals
        // blocked, so this handler does not run again and m_paginaPrima keeps its value.
        if (pcQuadro->widget(m_paginaPrima) == tsVersanti && indice != m_paginaPrima && !PuoLasciareVersanti()) {
            const QSignalBlocker blocco(pcQuadro);
            pcQuadro->setCurrentIndex(m_paginaPrima);
            return;
        }
        m_paginaPrima = indice;
        // Entering the paying-entities tab filters it on the current section row.
        if (pcQuadro->widget(indice) == tsVersanti)
            AggiornaVersanti();
    });
    // The order number for the new row is taken before the insert, and cdsMainBeforePost later
    // hands it to ControllaQuadro.
    cdsMain.events().beforeInsert = [this](DataSet &ds) { m_ordineNuovo = TZepDma::ProssimoOrdine(ds); };
}

TfrQuvSezione::~TfrQuvSezione()
{
    // Clears the handler that captures `this`, so no later insert can run it on a frame that is
    // being destroyed.
    cdsMain.events().beforeInsert = nullptr;
}

QString TfrQuvSezione::Campo(const QString &campoE0) const
{
    return TDmaUtil::NomeCampo(campoE0, m_sezione);
}

// Must run once, after the constructor has created pcQuadro and edContratto. It adds page 1, page
// 2 and the paying-entities tab, in that order. The searches and the qualification button come
// last because they look up boxes that Campi has already built.
void TfrQuvSezione::CaricaPagine(const QString &titolo1, const QString &titolo2, const QString &paginaVersanti)
{
    const bool v1 = m_sezione == TDmaUtil::QuadroV1;
    QVBoxLayout *p1 = Pagina(pcQuadro, QStringLiteral("Pagina 1"), QStringLiteral("tsPagina1"));
    Titolo(p1, titolo1);
    QList<TQuvCampo> periodo = {{QStringLiteral("Data inizio"), layouts::TE0_RETR::DT_E0XXX001_DINIZIO},
                                {QStringLiteral("Data fine"), layouts::TE0_RETR::DT_E0XXX002_DFINE}};
    // V1 puts the variation cause and the rate code before the period dates. These V1 names also
    // go through Traduci with the E0 ones.
    if (v1)
        periodo = QList<TQuvCampo>{{QStringLiteral("Causale Variazione"), layouts::TV1_RETR::NP_V1XXX000_CAUSVAR},
                                   {QStringLiteral("Codice aliquota"), layouts::TV1_RETR::NP_V1XXX024_CODALI}}
                  + periodo;
    Campi(p1, Traduci(periodo, m_sezione));
    // "Inquadramento": the contract (sector and sub-sector) and the rest.
    QGridLayout *g = nullptr;
    // This group is filled by hand because its first row holds the unbound contract box, with its
    // caption at column 0 and the box at column 1.
    TZepDettaglio::Gruppo(TZepEtichette::Inquadramento(), p1, p1->parentWidget(), g);
    g->addWidget(TZepDettaglio::Etichetta(TZepEtichette::Casella(layouts::TE0_RETR::AN_E0XXX007_COMPARTO),
                                          g->parentWidget()),
                 0, 0);
    // The contract box is given the group's widget as its parent here.
    edContratto->setParent(g->parentWidget());
    g->addWidget(edContratto, 0, 1, Qt::AlignLeft);
    const QList<TQuvCampo> inquadramento =
        Traduci({TZepEtichette::ConCampo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA),
                 {QStringLiteral("Motivo cessazione"), layouts::TE0_RETR::NP_E0XXX010_CESSAZ},
                 {QStringLiteral("Tipo impiego"), layouts::TE0_RETR::NP_E0XXX011_IMPIEGO},
                 {QStringLiteral("Tipo servizio"), layouts::TE0_RETR::NP_E0XXX012_SERVIZIO}},
                m_sezione);
    // The four fields continue after the contract pair. i = 0 goes to row 0, column 2; i = 1 to
    // row 1, column 0; i = 2 to row 1, column 2; i = 3 to row 2, column 0.
    for (int i = 0; i < inquadramento.size(); ++i)
        Dettaglio->Testo(g, (i + 1) / 2, ((i + 1) % 2) * 2, inquadramento[i].first, inquadramento[i].second);
    // Column 4 is the first one past the two caption-and-box pairs.
    g->setColumnStretch(4, 1);
    Campi(p1,
          Traduci({{QStringLiteral("Tipo"), layouts::TE0_RETR::AN_E0XXX013_TIPOPT},
                   TZepEtichette::ConCampo(layouts::TE0_RETR::PC_E0XXX014_PERCPT)},
                  m_sezione),
          TZepEtichette::PartTime());
    Campi(p1,
          Traduci({{QStringLiteral("Pensione"), layouts::TE0_RETR::NP_E0XXX003_PENS},
                   {QStringLiteral("Previdenza"), layouts::TE0_RETR::NP_E0XXX004_PREV},
                   {QStringLiteral("Credito"), layouts::TE0_RETR::NP_E0XXX005_CREDITO},
                   {QStringLiteral("ENPDEDP"), layouts::TE0_RETR::NP_E0XXX006_ENPDEDP},
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX032_IMPPENS),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX033_CONPENS),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX034_CONECC),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX035_IMPTFS),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX036_CONTFS),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXXA37_IMPTFR),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXXA38_CONTFR),
                   // The second pair: the same taxable and contribution on
                   // the further pay elements, named apart from the first.
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXXB37_IMPTFRU),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXXB38_CONTFRU),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX039_IMPCREDITO),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX040_CONCREDITO),
                   TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX041_CONENPDEDP)},
                  m_sezione),
          TZepEtichette::Gestioni());
    // Three a row: the year, month and code, then the amounts.
    Campi(p1, Recupero(QStringLiteral("RecuperoSgravi")), TZepEtichette::RecuperoStipendio(), 3);
    Campi(p1, Recupero(QStringLiteral("RecuperoSgravi13")), TZepEtichette::RecuperoTredicesima(), 3);
    p1->addStretch(1);

    QVBoxLayout *p2 = Pagina(pcQuadro, QStringLiteral("Pagina 2"), QStringLiteral("tsPagina2"));
    Titolo(p2, titolo2);
    QList<TQuvCampo> altri = {
        {QStringLiteral("Giorni utili ai fini pensionistici"), layouts::TE0_RETR::NP_E0XXX015_GGUTILI}};
    // The four surcharges, each followed by its days. The numbers are zero-padded to three digits:
    // i = 0 gives NP_E0XXX016_MAG and NP_E0XXX017_MAG_GG, and i = 3 gives NP_E0XXX022_MAG and
    // NP_E0XXX023_MAG_GG. These are E0 names, mapped later by Traduci.
    for (int i = 0; i < 4; ++i) {
        altri << TQuvCampo{QStringLiteral("Maggiorazione %1").arg(i + 1),
                           QStringLiteral("NP_E0XXX%1_MAG").arg(16 + 2 * i, 3, 10, QLatin1Char('0'))}
              << TQuvCampo{QStringLiteral("Giorni"),
                           QStringLiteral("NP_E0XXX%1_MAG_GG").arg(17 + 2 * i, 3, 10, QLatin1Char('0'))};
    }
    // This box appears only on V1.
    if (v1)
        altri << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX025_MAGG);
    altri << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX026_RETRFISSE)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX027_RETRACC)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX028_RETR18)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX029_IIS)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX030_IAV)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX031_INA)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX042_13MA)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX043_RETRTFR)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX044_UTILETFR)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX045_IMP166)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX046_CON166)
          << TQuvCampo{QStringLiteral("Data fine beneficio eventi calamitosi"), layouts::TE0_RETR::DT_E0XXX049_FINEBEN}
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX050_PENSSOSP)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX051_PREVSOSP);
    // V1 shows the sanction amounts, the assessment and the sanction start date; E0 shows the
    // adjustment amounts in their place.
    if (v1)
        altri << TZepEtichette::ConCampo(layouts::TV1_RETR::VN_V1XXX052_SANZPENS)
              << TZepEtichette::ConCampo(layouts::TV1_RETR::VN_V1XXX053_SANZPREV)
              << TZepEtichette::ConCampo(layouts::TV1_RETR::VN_V1XXX054_SANZCRED)
              << TZepEtichette::ConCampo(layouts::TV1_RETR::VN_V1XXX055_SANZENPDEDP)
              << TQuvCampo{QStringLiteral("Accertamento"), layouts::TV1_RETR::NP_V1XXX057_ACCERTAMENTO}
              << TQuvCampo{QStringLiteral("Data decorrenza sanzioni"), layouts::TV1_RETR::DT_V1XXX058_DECSANZ};
    else
        altri << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX052_CONGIMP)
              << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX053_CONCONGPENS)
              << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX054_CONCONGPREV)
              << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX055_CONCONGCRED)
              << TZepEtichette::ConCampo(layouts::TE0_RETR::VP_E0XXX056_CONCONGENPDEDP);
    altri << TQuvCampo{QStringLiteral("Orario settimanale ridotto personale scolastico"),
                       layouts::TE0_RETR::N2_E0XXX059_ORARID}
          << TQuvCampo{QStringLiteral("Orario settimanale completo personale scolastico"),
                       layouts::TE0_RETR::OrarioIntero}
          << TZepEtichette::ConCampo(layouts::TE0_RETR::PC_E0XXX060_PERCASP)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::PercRetribuzione_1)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::RetribIndivAnzianita)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::StipendioTabellare)
          << TZepEtichette::ConCampo(layouts::TE0_RETR::RetribVirtualeFiniPens)
          << TQuvCampo{QStringLiteral("Numero mensilità"), layouts::TE0_RETR::NumMensilita}
          << TQuvCampo{QStringLiteral("Aderenti Credito DM 45/2007"), layouts::TE0_RETR::AderenteCredito45_2007};
    Campi(p2, Traduci(altri, m_sezione));
    p2->addStretch(1);

    // The nested frame's type follows the section. The cast gives both branches of the conditional
    // the same type.
    frVersanti = v1 ? static_cast<TfrZepEv *>(new TfrZepEvV1) : new TfrZepEvE0;
    tsVersanti = new QWidget;
    tsVersanti->setObjectName(QStringLiteral("tsVersanti"));
    (new QVBoxLayout(tsVersanti))->addWidget(frVersanti);
    pcQuadro->addTab(tsVersanti, paginaVersanti);
    // The nested frame reads the start date of the current section row from here. It gets a null
    // QDate when the dataset is closed or empty.
    frVersanti->InizioQuadro = [this] {
        return cdsMain.isActive() && !cdsMain.isEmpty()
                   ? cdsMain.fieldByName(Campo(layouts::TE0_RETR::DT_E0XXX001_DINIZIO)).asDate()
                   : QDate();
    };

    // These fields are written as E0 names and mapped by the loop below. The V1-only searches are
    // added after that loop because their names are already the V1 ones.
    QList<TZepRicerca> ricerche = {
        {layouts::TE0_RETR::NP_E0XXX003_PENS, QStringLiteral("TGES_GESTIONIASS.cds")},
        {layouts::TE0_RETR::NP_E0XXX004_PREV, QStringLiteral("TGES_GESTIONIASS.cds")},
        {layouts::TE0_RETR::NP_E0XXX005_CREDITO, QStringLiteral("TGES_GESTIONIASS.cds")},
        {layouts::TE0_RETR::NP_E0XXX010_CESSAZ, QStringLiteral("TCES_CAUSACESSAZ.cds")},
        {layouts::TE0_RETR::NP_E0XXX011_IMPIEGO, QStringLiteral("TTIM_TIPOIMPIEG.cds")},
        {layouts::TE0_RETR::NP_E0XXX012_SERVIZIO, QStringLiteral("TTIS_TIPOSERVIZI.cds")},
        {layouts::TE0_RETR::AN_E0XXX013_TIPOPT, QStringLiteral("TTPT_TIPOPARTTIME.cds")},
        {layouts::TE0_RETR::AderenteCredito45_2007, QStringLiteral("TADE_CREDITO.cds")},
        {layouts::TE0_RETR::RecuperoSgraviCodiceRecupero, QStringLiteral("TRSG_RECUPEROSGRAVI.cds")},
        {layouts::TE0_RETR::RecuperoSgravi13CodiceRecupero, QStringLiteral("TRSG_RECUPEROSGRAVI.cds")},
    };
    for (TZepRicerca &r : ricerche)
        r.campo = Campo(r.campo);
    if (v1)
        ricerche << TZepRicerca{layouts::TV1_RETR::NP_V1XXX000_CAUSVAR, QStringLiteral("TCAV_CAUSVAR.cds")}
                 << TZepRicerca{layouts::TV1_RETR::NP_V1XXX024_CODALI, QStringLiteral("TCAS_CASSACOMPET.cds")};
    Dettaglio->Ricerche(ricerche);
    // The qualification: its row of the code table gives the contract too.
    platform::DBEdit *qualifica = Dettaglio->Edit(Campo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA));
    qualifica->SetButtonVisible(true);
    connect(qualifica, &platform::DBEdit::ButtonClick, this, [this] {
        try {
            ScegliQualifica();
        } catch (const platform::EAbort &) {
        } catch (const std::exception &e) {
            UqShowException(e);
        }
    });
}

void TfrQuvSezione::SetTabelle(TZepTabellaDenuncia *quadro, TZepTabellaDenuncia *versanti)
{
    // The section table goes to this frame and the paying-entities table to the nested one.
    // frVersanti exists only once CaricaPagine has run.
    SetTabella(quadro);
    frVersanti->SetTabella(versanti);
}

void TfrQuvSezione::Prepara()
{
    TZepDma::PreparaQuadro(cdsMain, m_sezione);
    // The four columns listed here are the ones set up for the grid, named by the section's field
    // names.
    TZepTabellaDenuncia::ImpostaColonne(cdsMain,
                                        {{Campo(layouts::TE0_RETR::DT_E0XXX001_DINIZIO), QStringLiteral("Data inizio")},
                                         {Campo(layouts::TE0_RETR::DT_E0XXX002_DFINE), QStringLiteral("Data fine")},
                                         {Campo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA),
                                          TZepEtichette::Casella(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA)},
                                         {Campo(layouts::TE0_RETR::VP_E0XXX032_IMPPENS),
                                          QStringLiteral("Imponibile pensionistico")}});
    // Every BCD field gets the shared numeric text formatting.
    for (const auto &field : cdsMain.fields())
        if (field->dataType() == platform::FieldType::BCD)
            field->setOnGetText(&TfrTovBase::NumericFieldGetText);
    // The two halves typed in "Contratto", named as the user types them.
    for (const QString &campo : {layouts::TE0_RETR::AN_E0XXX007_COMPARTO, layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM})
        cdsMain.fieldByName(Campo(campo)).setDisplayLabel(TZepEtichette::Rifiuto(campo));
    // Rows are kept in start-date order, and the first one becomes current.
    cdsMain.setIndexFieldNames(Campo(layouts::TE0_RETR::DT_E0XXX001_DINIZIO));
    cdsMain.first();
    Dettaglio->AdattaLarghezze();
    Dettaglio->ImpostaEtichette();
    grModel->reload();
    // Each column as wide as its title and values.
    grFrame->resizeColumnsToContents();
    // Fills the row number, the contract box and the paying-entities filter for the first row.
    dsMainDataChange();
}

void TfrQuvSezione::cdsMainBeforePost(DataSet &dataSet)
{
    // Runs in order: the base checks, then the information form's checks, then the section checks
    // with the order number taken before the insert.
    TfrQuvBase::cdsMainBeforePost(dataSet);
    // A refusal from the form cancels the post through EAbort, with no further message.
    if (!TfmZepDmaInfo::Corrente().ControllaEChiedi({&dataSet}))
        throw platform::EAbort();
    TZepDma::ControllaQuadro(dataSet, m_sezione, m_ordineNuovo);
}

void TfrQuvSezione::cdsMainAfterPost(DataSet &dataSet)
{
    TfrQuvBase::cdsMainAfterPost(dataSet);
    // After the post the row is no longer inserting, so AggiornaVersanti uses its real order
    // number instead of 0.
    AggiornaVersanti();
}

void TfrQuvSezione::cdsMainBeforeDelete(DataSet &dataSet)
{
    // Any answer other than Yes cancels the delete.
    if (UqMessageBox(platform::format(TZepDma::MsgCancellaQuadro, m_sezione), QString(), platform::Yes | platform::No,
                     platform::MessageType::Warning)
        != platform::Yes)
        throw platform::EAbort();
    // The order number is read now, while the row still exists, for cdsMainAfterDelete to use.
    m_ordineCancellato = dataSet.fieldByName(TZepDma::CampoOrdine).asInteger();
}

void TfrQuvSezione::cdsMainAfterDelete(DataSet &dataSet)
{
    TfrQuvBase::cdsMainAfterDelete(dataSet);
    // The row's paying entities go with it.
    if (frVersanti->cdsMain.isActive()
        && TZepDma::CancellaVersanti(frVersanti->cdsMain, TZepDma::IscrittoCorrente(), m_ordineCancellato) > 0
        && frVersanti->Tabella())
        frVersanti->Tabella()->Salva(frVersanti->cdsMain);
    // Reset, so a stale order number is not reused.
    m_ordineCancellato = 0;
}

void TfrQuvSezione::dsMainDataChange()
{
    // With the dataset closed only the row number is cleared; the contract box and the nested
    // frame are left as they were.
    if (!cdsMain.isActive()) {
        edRigo->clear();
        return;
    }
    edRigo->setText(RecordPositionText(cdsMain));
    {
        // Signals are blocked while the box is filled from the dataset. The box is emptied when
        // the contract field is missing or there are no rows.
        const QSignalBlocker blocco(edContratto);
        edContratto->setText(cdsMain.isActive() && cdsMain.findField(TZepDma::CampoContratto) && !cdsMain.isEmpty()
                                 ? cdsMain.fieldByName(TZepDma::CampoContratto).asString()
                                 : QString());
    }
    AggiornaVersanti();
}

void TfrQuvSezione::AggiornaVersanti()
{
    DataSet &ev = frVersanti->cdsMain;
    if (!ev.isActive())
        return;
    // The order is 0 when there is no saved current row: the dataset is closed, empty, or
    // inserting.
    const int ordine = cdsMain.isActive() && !cdsMain.isEmpty() && cdsMain.state() != platform::DataSetState::Insert
                           ? cdsMain.fieldByName(TZepDma::CampoOrdine).asInteger()
                           : 0;
    // While the paying entities are being edited for this same order, they are neither refiltered
    // nor made read-only, so the pending edit is left alone.
    if (ev.isEditing() && ordine == frVersanti->Ordine())
        return;
    frVersanti->SetOrdine(ordine);
    frVersanti->Filtra();
    // Writable only while the section row is browsing and writable.
    ev.setReadOnly(!(cdsMain.state() == platform::DataSetState::Browse && !cdsMain.isReadOnly() && ordine > 0));
    frVersanti->grFrame->viewport()->setCursor(ev.isReadOnly() ? Qt::ForbiddenCursor : Qt::ArrowCursor);
}

bool TfrQuvSezione::PuoLasciareVersanti()
{
    // Returns true unless the paying entities are being edited; in that case it warns the user
    // first.
    if (!frVersanti->cdsMain.isEditing())
        return true;
    UqMessageBox(TZepDma::MsgSalvarePrimaDiCambiarePagina, QString(), platform::Ok, platform::MessageType::Warning);
    return false;
}

void TfrQuvSezione::ScegliQualifica()
{
    // Does nothing on a closed or read-only dataset.
    if (cdsMain.isReadOnly() || !cdsMain.isActive())
        return;
    const QString file = TZepTabellaDenuncia::FileTabella(IZepMainState::Require(this),
                                                          QStringLiteral("TINQ_INQUADRAMENTO.CDS"));
    // A null result means no row was chosen, and nothing changes.
    DataSet *riga = fmTovRicerca()->SearchRecord(file);
    if (!riga)
        return;
    // Both values are read before the search row is closed.
    const QString contratto = riga->fieldByName(QStringLiteral("CONTRATTO")).asString();
    const QString qualifica = riga->fieldByName(QStringLiteral("CODQUALIFICA")).asString();
    riga->close();
    if (cdsMain.state() == platform::DataSetState::Browse)
        cdsMain.edit();
    // The contract is set through ImpostaContratto, as when the user types it, and then the
    // qualification code.
    TZepDma::ImpostaContratto(cdsMain, m_sezione, contratto);
    cdsMain.fieldByName(Campo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA)).setAsString(qualifica);
}

TfrQuvE0::TfrQuvE0(QWidget *parent) : TfrQuvSezione(TDmaUtil::QuadroE0, parent)
{
    // E0 adds no pages beyond those built by CaricaPagine.
    CaricaPagine(QStringLiteral("QUADRO E0 - Dati relativi al mese di riferimento della denuncia"),
                 QStringLiteral("QUADRO E0 - Altri dati "), QStringLiteral("Altro Ente Versante"));
}

TfrQuvV1::TfrQuvV1(QWidget *parent) : TfrQuvSezione(TDmaUtil::QuadroV1, parent)
{
    CaricaPagine(QStringLiteral("QUADRO V1 - Dati relativi alle retribuzioni ed ai contributi dovuti per i periodi "
                                "pregressi"),
                 QStringLiteral("QUADRO V1 - Altri dati "), QStringLiteral("Ente versante"));
    // Added after the pages of CaricaPagine, so this page is the last tab, and the next line takes
    // it by that index.
    QVBoxLayout *p = Pagina(pcQuadro, QStringLiteral("Motivo utilizzo (Caus. variazione = 7)"),
                            QStringLiteral("tsMotivoUtilizzo"));
    tsMotivoUtilizzo = pcQuadro->widget(pcQuadro->count() - 1);
    Titolo(p, QStringLiteral("QUADRO V1 - Motivo Utilizzo"));
    // These names are written directly, without Traduci, as V1 fields.
    Campi(p, {{QStringLiteral("Motivo utilizzo"), layouts::TV1_RETR::NP_V1XXX061_CODMOTUT},
              {QStringLiteral("Codice organo"), layouts::TV1_RETR::NP_V1XXX061_CODORGANO},
              {QStringLiteral("Data atto"), layouts::TV1_RETR::DT_V1XXX062_DATTO},
              {QStringLiteral("Identificativo atto"), layouts::TV1_RETR::NP_V1XXX063_IDENTATTO},
              {QStringLiteral("Numero registro"), layouts::TV1_RETR::NP_V1XXX064_NRREG}});
    Titolo(p, QStringLiteral("QUADRO V1 - Descrizione Motivo Utilizzo"));
    Campi(p, {{QStringLiteral("Sede Geografica organo"), layouts::TV1_RETR::S_V1XXX062_SEDGEOORG}});
    p->addStretch(1);
    Dettaglio->Ricerche({{layouts::TV1_RETR::NP_V1XXX061_CODMOTUT, QStringLiteral("TCMU_CODMOTIVOUTILIZZO.cds")},
                         {layouts::TV1_RETR::NP_V1XXX061_CODORGANO, QStringLiteral("TCOO_CODORGANO.cds")}});
    platform::DBEdit *causale = Dettaglio->Edit(layouts::TV1_RETR::NP_V1XXX000_CAUSVAR);
    // textChanged also fires when the dataset fills the box, so the tab follows each row as well
    // as each edit.
    connect(causale, &QLineEdit::textChanged, this, [this] { AggiornaMotivoUtilizzo(); });
    // Sets the tab's starting state before any row is shown.
    AggiornaMotivoUtilizzo();
}

void TfrQuvV1::AggiornaMotivoUtilizzo()
{
    // TZepDma::MotivoUtilizzoAttivo decides from the text in the variation-cause box whether the
    // usage-reason tab is enabled.
    pcQuadro->setTabEnabled(pcQuadro->indexOf(tsMotivoUtilizzo),
                            TZepDma::MotivoUtilizzoAttivo(
                                Dettaglio->Edit(layouts::TV1_RETR::NP_V1XXX000_CAUSVAR)->text()));
}

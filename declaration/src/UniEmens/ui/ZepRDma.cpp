/*
 * Shows DMA persons in a grid-and-detail frame, with a header strip, the D0 tab and the E0, E1 and
 * V1 section frames as further tabs. Scrolling the person dataset makes that person current and
 * refilters every section to their rows. A person's lock (TZepDma::Blocco) greys out the sections,
 * makes beforeEdit abort any edit and enables the Sblocca action, which sets the state field to 0
 * and posts. Deleting a person removes their rows from five section datasets and saves each table
 * that lost rows. A dataset observer reacts only to real state changes, through StatoCambiato.
 * TQuvRigheBloccate draws locked rows in red in any grid built on a DataSetModel.
 */
#include "ZepRDma.h"

#include "ZepCDma.h"
#include "ZepRDmaE0.h"
#include "ZepRDmaE1.h"
#include "ZepRDmaEv.h"
#include "ZepUUtil.h"

#include "DBControls.h"
#include "DataSetModel.h"
#include "Exceptions.h"
#include "Field.h"
#include "UqMessages.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::DataSet;
using platform::DataSetState;

TQuvRigheBloccate::TQuvRigheBloccate(platform::DataSetModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

// Colours the text of rows whose state field is above zero.
void TQuvRigheBloccate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const DataSet *ds = m_model->dataSet();
    // With no dataset or no state field, the default colours stay.
    const platform::Field *stato = ds ? ds->findField(TZepDma::CampoStato) : nullptr;
    if (!stato)
        return;
    const platform::Value v = ds->rowValue(m_model->bookmarkAt(index.row()), stato->index());
    // An empty value, 0 or a negative value means not locked. A value such as 2 turns the row red,
    // also when it is selected.
    if (v.isEmpty() || v.toInt() <= 0)
        return;
    option->palette.setColor(QPalette::Text, Qt::red);
    option->palette.setColor(QPalette::HighlightedText, Qt::red);
}

namespace {

// Wraps a frame in a page with no margins, adds it as a tab and returns the page.
QWidget *PaginaFrame(QTabWidget *pagine, QWidget *frame, const QString &titolo, const QString &nome)
{
    auto *pagina = new QWidget;
    pagina->setObjectName(nome);
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    pagine->addTab(pagina, titolo);
    return pagina;
}

} // namespace

TfrQuvIscritto::TfrQuvIscritto(QWidget *parent) : TfrQuvBase(parent)
{
    setObjectName(QStringLiteral("frQuvIscritto"));
    TZepDettaglio &d = *Dettaglio;
    auto *page = new QVBoxLayout(paDettaglio);
    // The header strip: the person's name, the year and the month.
    QGridLayout *h = TZepDettaglio::Riquadro(page, paDettaglio);
    // Surname in column 0 and name in column 2; both are read-only and named after their captions.
    for (auto [col, campo] : {std::pair{0, TZepDma::CampoCognome}, std::pair{2, TZepDma::CampoNome}}) {
        const QString caption = TZepEtichette::Casella(campo);
        platform::DBEdit *edit = d.Testo(h, 0, col, caption, campo);
        edit->setObjectName(QStringLiteral("edTesta") + caption);
        AbilitaEdit(edit, false);
    }
    h->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Anno"), h->parentWidget()), 0, 4);
    // The year shows AnnoDenuncia as plain read-only text and is not bound to the dataset.
    edAnno = new QLineEdit(AnnoDenuncia, h->parentWidget());
    edAnno->setObjectName(QStringLiteral("edAnno"));
    edAnno->setReadOnly(true);
    edAnno->setMaximumWidth(60);
    h->addWidget(edAnno, 0, 5);
    platform::DBEdit *mese = d.Casella(layouts::TD0_ANAG::SD0AMESE, h->parentWidget());
    mese->setObjectName(QStringLiteral("edTestaMese"));
    AbilitaEdit(mese, false);
    h->addWidget(TZepDettaglio::Etichetta(QStringLiteral("Mese"), h->parentWidget()), 0, 6);
    h->addWidget(mese, 0, 7);
    // The stretch column keeps the header fields packed to the left.
    h->setColumnStretch(8, 1);

    pcDma = new QTabWidget(paDettaglio);
    pcDma->setObjectName(QStringLiteral("pcDma"));
    page->addWidget(pcDma);
    QVBoxLayout *d0 = Pagina(pcDma, QStringLiteral("Quadro D0 "), QStringLiteral("tsD0"));
    // The D0 page is the first tab added, so it is at index 0.
    tsD0 = pcDma->widget(0);
    Titolo(d0, QStringLiteral("DATI IDENTIFICATIVI DELL'ISCRITTO"));
    Campi(d0, {TZepEtichette::ConCampo(TZepDma::CampoCodiceFiscale),
               TZepEtichette::ConCampo(layouts::TD0_ANAG::AN_D0001004_SEX),
               TZepEtichette::ConCampo(TZepDma::CampoCognome),
               TZepEtichette::ConCampo(TZepDma::CampoNome),
               {QStringLiteral("Data di nascita"), layouts::TD0_ANAG::DT_D0001005_DATANAS},
               TZepEtichette::ConCampo(layouts::TD0_ANAG::AN_D0001006_COPNAS),
               {QStringLiteral("Comune di nascita"), layouts::TD0_ANAG::_6A_COMNAS},
               TZepEtichette::ConCampo(layouts::TD0_ANAG::_6B_PRONAS),
               TZepEtichette::ConCampo(layouts::TD0_ANAG::AN_D0001007_COPRES),
               {QStringLiteral("Comune di residenza"), layouts::TD0_ANAG::_7A_COMRES},
               TZepEtichette::ConCampo(layouts::TD0_ANAG::_7B_PRORES),
               {QStringLiteral("Indirizzo di residenza"), layouts::TD0_ANAG::AN_D0001008_INDRES},
               TZepEtichette::ConCampo(layouts::TD0_ANAG::N5_D0001009_CAPRES),
               TZepEtichette::ConCampo(layouts::TD0_ANAG::CB_D0001010_VARRES),
               {QStringLiteral("Telefono"), layouts::TD0_ANAG::AN_D0001011_TEL},
               {QStringLiteral("Fax"), layouts::TD0_ANAG::AN_D0001012_FAX},
               {QStringLiteral("E-mail"), layouts::TD0_ANAG::AN_D0001013_EMAIL},
               {QStringLiteral("Data decorrenza giuridica"), layouts::TD0_ANAG::DT_D0001014_DECGIU},
               {QStringLiteral("Codice regime fine servizio"), layouts::TD0_ANAG::NP_D0001015_FINESER}});
    Titolo(d0, QStringLiteral("DATI PREVIDENZA COMPLEMENTARE"));
    auto *silenzio = new platform::DBCheckBox(TZepEtichette::Casella(layouts::TD0_ANAG::CB_D0001016_SATFRFONDI),
                                              d0->parentWidget());
    silenzio->setObjectName(QStringLiteral("chSilenzioAssenso"));
    // The silent-consent box stores "1" or "0".
    silenzio->ValueChecked = QStringLiteral("1");
    silenzio->ValueUnchecked = QStringLiteral("0");
    silenzio->SetDataSource(dsMain);
    silenzio->SetDataField(layouts::TD0_ANAG::CB_D0001016_SATFRFONDI);
    d0->addWidget(silenzio);
    Campi(d0,
          {{QStringLiteral("Data opzione TFR"), layouts::TD0_ANAG::DT_D0001017_OPZTFR},
           TZepEtichette::ConCampo(layouts::TD0_ANAG::CB_D0001018_FONDI),
           {QStringLiteral("Tipo iscrizione a fondo complementare"), layouts::TD0_ANAG::CodTipoIscrFondoPrevCompl}});
    d0->addStretch(1);
    // Adds lookups from these two fields to the named lookup datasets.
    d.Ricerche({{layouts::TD0_ANAG::NP_D0001015_FINESER, QStringLiteral("TRFS_REGFINESER.cds")},
                {layouts::TD0_ANAG::CodTipoIscrFondoPrevCompl, QStringLiteral("TTIF_TIPOISCRIZIONEFONDO.cds")}});

    // The frames are created without a parent; PaginaFrame puts them into their tab pages.
    frE0 = new TfrQuvE0;
    frE1 = new TfrQuvE1;
    frV1 = new TfrQuvV1;
    tsE0 = PaginaFrame(pcDma, frE0, QStringLiteral("Quadro E0"), QStringLiteral("tsE0"));
    tsE1 = PaginaFrame(pcDma, frE1, QStringLiteral("Quadro E1"), QStringLiteral("tsE1"));
    tsV1 = PaginaFrame(pcDma, frV1, QStringLiteral("Quadro V1"), QStringLiteral("tsV1"));

    // On the tool bar and in the frame's menu alike.
    AddSeparator();
    acSblocca = AddAction(QStringLiteral("acSblocca"), QStringLiteral("&Sblocca"),
                          QStringLiteral("Sblocca il modello stampato o inviato"));
    // An EAbort, such as a user declining or beforeEdit refusing a locked row, ends the action
    // silently; other errors are shown.
    connect(acSblocca, &QAction::triggered, this, [this] {
        try {
            acSbloccaExecute();
        } catch (const platform::EAbort &) {
        } catch (const std::exception &e) {
            UqShowException(e);
        }
    });
    grFrame->setItemDelegate(new TQuvRigheBloccate(grModel, grFrame));

    // Every move to another person refilters the sections.
    cdsMain.events().afterScroll = [this](DataSet &) { AggiornaFiltri(); };
    // A locked person cannot be edited: any edit attempt is aborted until the lock is cleared.
    cdsMain.events().beforeEdit = [this](DataSet &) {
        if (m_blocco > 0)
            throw platform::EAbort();
    };
    // Cancelling an insert into an empty list returns to the grid, because the detail page would
    // have no person to show.
    cdsMain.events().afterCancel = [this](DataSet &ds) {
        if (ds.isEmpty())
            pcMain->setCurrentWidget(tsGrid);
    };
    // The detail page needs a person.
    connect(pcMain, &QTabWidget::currentChanged, this, [this](int indice) {
        if (pcMain->widget(indice) == tsDetail && cdsMain.isActive() && cdsMain.isEmpty() && !cdsMain.isEditing())
            pcMain->setCurrentWidget(tsGrid);
    });
    // Data changes arrive often; StatoCambiato runs only when the state differs from the one last
    // seen in m_stato. Destroyed notices are ignored.
    m_osservatore = cdsMain.addObserver([this](const platform::DataChange &change) {
        if (change.kind != platform::DataChange::Destroyed && cdsMain.state() != m_stato) {
            m_stato = cdsMain.state();
            StatoCambiato();
        }
    });
}

TfrQuvIscritto::~TfrQuvIscritto()
{
    // The observer and event handlers capture this, so they are removed before the frame goes
    // away.
    cdsMain.removeObserver(m_osservatore);
    platform::DataSetEvents &events = cdsMain.events();
    events.afterScroll = events.beforeEdit = events.afterCancel = nullptr;
}

QList<DataSet *> TfrQuvIscritto::Sezioni() const
{
    // The order must match the table list in cdsMainAfterDelete, where the two lists are paired by
    // index.
    return {&frE0->cdsMain, &frV1->cdsMain, &frE1->cdsMain, &frE0->frVersanti->cdsMain, &frV1->frVersanti->cdsMain};
}

void TfrQuvIscritto::Prepara()
{
    TZepTabellaDenuncia::ImpostaColonne(cdsMain,
                                        {{TZepDma::CampoCodiceFiscale, QStringLiteral("Codice fiscale")},
                                         {TZepDma::CampoCognome, TZepEtichette::Casella(TZepDma::CampoCognome)},
                                         {TZepDma::CampoNome, TZepEtichette::Casella(TZepDma::CampoNome)},
                                         {layouts::TD0_ANAG::SD0AMESE, QStringLiteral("Mese")}});
    cdsMain.fieldByName(layouts::TD0_ANAG::SD0AMESE).setAlignment(Qt::AlignCenter);
    TZepDma::PreparaQuadro(cdsMain, QStringLiteral("D0"));
    Dettaglio->AdattaLarghezze();
    Dettaglio->ImpostaEtichette();
    // After sorting and moving to the first row, the grid, the filters and the lock state are
    // brought up to date in that order.
    cdsMain.setIndexFieldNames(TZepDma::IndiceIscritti);
    cdsMain.first();
    grModel->reload();
    grFrame->resizeColumnsToContents();
    AggiornaFiltri();
    dsMainDataChange();
}

void TfrQuvIscritto::AggiornaFiltri()
{
    // With no current person, or during an insert, the id is 0 and the tax code is empty.
    const bool persona = cdsMain.isActive() && !cdsMain.isEmpty() && cdsMain.state() != DataSetState::Insert;
    const int id = persona ? cdsMain.fieldByName(TZepDma::CampoIscritto).asInteger() : 0;
    TZepDma::SetIscrittoCorrente(id, persona ? cdsMain.fieldByName(TZepDma::CampoCodiceFiscale).asString() : QString());
    // Without a person the sections show nothing (IAFIID=0 matches no row).
    for (TfrQuvBase *frame :
         {static_cast<TfrQuvBase *>(frE0), static_cast<TfrQuvBase *>(frE1), static_cast<TfrQuvBase *>(frV1)}) {
        DataSet &ds = frame->cdsMain;
        // Closed sections are skipped, and so are sections being edited, so a pending edit is not
        // lost by refiltering.
        if (!ds.isActive() || ds.isEditing())
            continue;
        // Filtering is turned off before the expression changes and on again after, so the new
        // filter takes effect.
        ds.setFiltered(false);
        ds.setFilter(TZepDma::FiltroIscritto(id));
        ds.setFiltered(true);
        ds.first();
    }
}

void TfrQuvIscritto::cdsMainNewRecord(DataSet &dataSet)
{
    TZepDma::NuovoIscritto(dataSet);
}

void TfrQuvIscritto::cdsMainBeforePost(DataSet &dataSet)
{
    TfrQuvBase::cdsMainBeforePost(dataSet);
    TZepDma::ControllaIscritto(dataSet);
}

void TfrQuvIscritto::cdsMainAfterPost(DataSet &dataSet)
{
    TfrQuvBase::cdsMainAfterPost(dataSet);
    AggiornaFiltri();
}

void TfrQuvIscritto::cdsMainBeforeDelete(DataSet &dataSet)
{
    if (UqMessageBox(TZepDma::DomandaCancellazione(dataSet), QString(), platform::Yes | platform::No,
                     platform::MessageType::Warning)
        != platform::Yes)
        throw platform::EAbort();
    // The id is kept here because the row is gone by the time cdsMainAfterDelete runs.
    m_cancellato = dataSet.fieldByName(TZepDma::CampoIscritto).asInteger();
}

void TfrQuvIscritto::cdsMainAfterDelete(DataSet &dataSet)
{
    TfrQuvBase::cdsMainAfterDelete(dataSet);
    // The person's sections and paying entities go with it.
    const QList<DataSet *> sezioni = Sezioni();
    // cancellate holds the number of rows removed from each section. For example, if 3 rows go
    // from V1 (index 1), the V1 table is saved. value(i) gives 0 when the list is shorter, and
    // null tables are skipped.
    const QList<int> cancellate = TZepDma::CancellaRigheIscritto(m_cancellato, sezioni);
    // Reset so a later delete cannot reuse a stale id.
    m_cancellato = 0;
    const QList<TZepTabellaDenuncia *> tabelle = {frE0->Tabella(), frV1->Tabella(), frE1->Tabella(),
                                                  frE0->frVersanti->Tabella(), frV1->frVersanti->Tabella()};
    for (int i = 0; i < sezioni.size(); ++i)
        if (cancellate.value(i) > 0 && tabelle[i])
            tabelle[i]->Salva(*sezioni[i]);
    AggiornaFiltri();
    if (dataSet.isEmpty())
        pcMain->setCurrentWidget(tsGrid);
}

void TfrQuvIscritto::dsMainDataChange()
{
    // Skipped while editing, so the lock is not recomputed in the middle of an edit such as the
    // one Sblocca starts.
    if (!cdsMain.isActive() || cdsMain.isEditing())
        return;
    m_blocco = TZepDma::Blocco(cdsMain);
    acSblocca->setEnabled(m_blocco > 0);
    SezioniInSolaLettura();
}

void TfrQuvIscritto::StatoCambiato()
{
    platform::DBEdit *cf = Dettaglio->Edit(TZepDma::CampoCodiceFiscale);
    // The tax code can be typed only while a new person is being inserted.
    AbilitaEdit(cf, cdsMain.state() == DataSetState::Insert);
    if (cdsMain.state() == DataSetState::Insert) {
        pcDma->setCurrentWidget(tsD0);
        // A new person starts unlocked.
        m_blocco = 0;
        acSblocca->setEnabled(false);
    }
    SezioniInSolaLettura();
    dsMainStateChange();
}

void TfrQuvIscritto::SezioniInSolaLettura()
{
    // The sections are read-only while the person is being edited or while the person is locked.
    const bool soloLettura = cdsMain.isEditing() || m_blocco > 0;
    for (DataSet *ds : {&frE0->cdsMain, &frE1->cdsMain, &frV1->cdsMain})
        if (!ds->isEditing())
            ds->setReadOnly(soloLettura);
}

void TfrQuvIscritto::acSbloccaExecute()
{
    if (m_blocco <= 0 || !cdsMain.isActive() || cdsMain.isEmpty())
        return;
    if (UqMessageBox(TZepDma::DomandaSblocco(m_blocco), QString(), platform::Yes | platform::No,
                     platform::MessageType::Information)
        != platform::Yes) {
        // If the user declines, any edit in progress is cancelled and the lock stays.
        if (cdsMain.isEditing())
            cdsMain.cancel();
        return;
    }
    // The lock is cleared first, so beforeEdit lets the edit below through.
    m_blocco = 0;
    // The destructor turns automatic detail back on however the method ends, including when the
    // post throws.
    struct Dettaglio {
        TfrQuvIscritto *frame;
        ~Dettaglio() { frame->SetAutoDetail(true); }
    } dettaglio{this};
    SetAutoDetail(false);
    cdsMain.edit();
    // Setting the state to 0 and posting makes the person editable again; after the post,
    // dsMainDataChange works out the lock anew from the stored value.
    cdsMain.fieldByName(TZepDma::CampoStato).setAsInteger(0);
    acPostExecute();
}

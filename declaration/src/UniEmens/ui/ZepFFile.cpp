/*
 * Builds the three-page wizard window that produces the telematic file: choosing for whom, the
 * company declaration, and creating the file. The constructor builds the pages, binds the
 * company-declaration frame to its own table, creates the TZepFile writer on the frame's cdsMain
 * and calls ImpostaPronta only after every page is added. Page handlers act only when Pronta()
 * holds. Each page's Show handler reloads the tables through m_file and re-prepares the frame;
 * MostraPagina dispatches to these handlers. PageChanging records the direction and saves a
 * pending edit on page 1, and PageChanged then uses that direction to skip page 1 when it has
 * nothing to show.
 */
#include "ZepFFile.h"

#include "ZepULayoutNomi.h"
#include "ZepCDenunciaAziendale.h"
#include "ZepRDenunciaAzieldale.h"
#include "ZepUMainState.h"

#include "DataSetModel.h"
#include "Field.h"
#include "FormRegistry.h"
#include "UqMessages.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::DataSet;

const QString TfmZepFile::Legenda = QStringLiteral(
    "D: Dipendenti (INPS) - C:  Collaboratori (INPS) - E: Ex DMA (INPDAP) - F: Fpls (ex ENPALS)");
const QString TfmZepFile::LegendaPrenota = QStringLiteral(
    "D: Dipendenti (INPS) - C:  Collaboratori (INPS) - E: Ex DMA (INPDAP)");

TfmZepFile::TfmZepFile(QWidget *owner) : TfmZepFileBase(owner)
{
    resize(980, 600);
    // The company table and the TZepFile writer below are both built on this same store.
    ITovDBCds &store = IZepMainState::Require(owner).Store();

    // Page 0: for whom, headed by its own legend in the page's plain text
    // (the bottom line, apart below a rule and in bold, names "F" too).
    rgScelta = CreaPaginaScelta(QStringLiteral("rgScelta"), LegendaPrenota);
    // tsDipColl is filled by CreaPaginaScelta; its heading is picked up as a direct QLabel child
    // so it can be given its object name.
    laLegendaPrenota = tsDipColl->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    laLegendaPrenota->setObjectName(QStringLiteral("laLegendaPrenota"));

    // Page 1: the company declaration, saved after every post and delete.
    m_tabellaAziendale = std::make_unique<TZepTabellaDenuncia>(store, layouts::TEMA_DENAZIENDALE::Tabella);
    tsDenAz = new QWidget;
    auto *l1 = new QVBoxLayout(tsDenAz);
    frZepDenunciaAziendale1 = new TfrZepDenunciaAziendale(tsDenAz);
    frZepDenunciaAziendale1->setObjectName(QStringLiteral("frZepDenunciaAziendale1"));
    frZepDenunciaAziendale1->SetTabella(m_tabellaAziendale.get());
    frZepDenunciaAziendale1->SetColonne(TZepDenunciaAziendale::ColonneFile());
    // The frame's own recovery box is retitled for INPS, because this window adds a second box for
    // INPDAP below the frame.
    frZepDenunciaAziendale1->gbRecupero->setTitle(
        QStringLiteral(" Recupero bonus di cui all’articolo 13 (DL n. 66/2014) : su INPS"));
    l1->addWidget(frZepDenunciaAziendale1, 1);
    gbInpdap = new QGroupBox(QStringLiteral(" Recupero bonus di cui all’articolo 13 (DL n. 66/2014) : su INPDAP"),
                             tsDenAz);
    gbInpdap->setObjectName(QStringLiteral("gbInpdap"));
    edINpdap = new QLineEdit(gbInpdap);
    edINpdap->setObjectName(QStringLiteral("edINpdap"));
    // Uses the same key filter as the frame's own amount box: only digits, comma, dot and control
    // keys get through.
    TfrZepDenunciaAziendale::FiltraTastiImporto(edINpdap);
    (new QHBoxLayout(gbInpdap))->addWidget(edINpdap);
    // Starts hidden; MostraInpdap alone decides when it shows.
    gbInpdap->hide();
    l1->addWidget(gbInpdap);

    // Page 2: the file.
    CreaPaginaCrea();

    // The window's own line, on every page: below a rule, in bold.
    auto *riga = new QFrame(paClient);
    riga->setFrameShape(QFrame::HLine);
    riga->setFrameShadow(QFrame::Sunken);
    ClientLayout()->addWidget(riga);
    laLegenda = new QLabel(Legenda, paClient);
    laLegenda->setObjectName(QStringLiteral("laLegenda"));
    QFont bold = laLegenda->font();
    bold.setBold(true);
    laLegenda->setFont(bold);
    ClientLayout()->addWidget(laLegenda);

    // Created after the frame because the writer takes the frame's cdsMain.
    m_file = std::make_unique<TZepFile>(store, frZepDenunciaAziendale1->cdsMain, this);
    // Switching between the frame's grid and detail tabs changes whether the INPDAP box may show,
    // so visibility is worked out again here.
    connect(frZepDenunciaAziendale1->pcMain, &QTabWidget::currentChanged, this, [this] {
        if (Pronta() && ActivePage() == tsDenAz)
            MostraInpdap();
    });
    // These object names are what PageChanging looks up in Path() to tell Next from Previous.
    AddPage(tsDipColl, QStringLiteral("tsDipColl"));
    AddPage(tsDenAz, QStringLiteral("tsDenAz"));
    AddPage(tsCrea, QStringLiteral("tsCrea"));
    ImpostaPronta();
}

TfmZepFile::~TfmZepFile() = default;

void TfmZepFile::tsDipCollShow()
{
    // Every page reloads the month's tables, so the rows removed on page 2 come back when the user
    // goes back.
    m_file->CaricaTabelle();
    frZepDenunciaAziendale1->Prepara();
    MostraPrenota();
}

void TfmZepFile::tsDenAzShow()
{
    m_file->CaricaTabelle();
    frZepDenunciaAziendale1->Prepara();
    // Recomputes the company declaration from the employee and Fpls tables into cdsMain. The grid
    // is reloaded afterwards because Ricalcola keeps the controls disabled while it runs.
    frZepDenunciaAziendale1->Ricalcola(m_file->cdsDip, m_file->cdsFplsExEnpals, frZepDenunciaAziendale1->cdsMain);
    frZepDenunciaAziendale1->grModel->reload();
    frZepDenunciaAziendale1->grFrame->resizeColumnsToContents();
}

void TfmZepFile::tsCreaShow()
{
    m_file->CaricaTabelle();
    frZepDenunciaAziendale1->Prepara();
    // Prenotazione is set from the radio button before the unselected persons are dropped from the
    // freshly loaded tables.
    m_file->Prenotazione = rbPrenota->isChecked();
    m_file->EliminaNonSelezionati(Selezionati());
}

bool TfmZepFile::PageChanging(QWidget *from, QWidget *to)
{
    // For example, going from tsDipColl (index 0) to tsDenAz (index 1) gives +1, and going from
    // tsCrea (2) to tsDenAz (1) gives -1. Equal indexes also give -1.
    m_direzione = Path().indexOf(to->objectName()) > Path().indexOf(from->objectName()) ? 1 : -1;
    // A recovery amount being typed is kept before the page is left.
    if (from == tsDenAz && frZepDenunciaAziendale1->cdsMain.isEditing()) {
        try {
            frZepDenunciaAziendale1->Registra();
        } catch (const std::exception &e) {
            UqShowException(e);
            return false;
        }
    }
    return true;
}

void TfmZepFile::MostraPagina(QWidget *page)
{
    if (page == tsDipColl)
        tsDipCollShow();
    else if (page == tsDenAz)
        tsDenAzShow();
    else if (page == tsCrea)
        tsCreaShow();
}

void TfmZepFile::PageChanged(QWidget *page)
{
    // The base handler runs first; everything below is skipped until the window is ready.
    TfmZepFileBase::PageChanged(page);
    if (!Pronta())
        return;
    // No company declaration: the page is passed over, on either way,
    // unless public-sector persons take part: their INPDAP box is on it.
    if (page == tsDenAz) {
        const DataSet &aziendale = frZepDenunciaAziendale1->cdsMain;
        // The page is skipped only when the declaration is open with no rows. A closed dataset
        // does not count as empty, so the page then stays.
        if (aziendale.isActive() && aziendale.isEmpty() && !m_file->PubbliciPresenti(Selezionati())) {
            gbInpdap->hide();
            // The skip goes on in the same direction: Next from page 0 lands on page 2, and
            // Previous from page 2 lands on page 0.
            ChangePage(m_direzione < 0 ? -1 : +1);
        } else {
            MostraInpdap();
        }
    }
}

void TfmZepFile::MostraInpdap()
{
    TfrZepDenunciaAziendale *fr = frZepDenunciaAziendale1;
    // The box belongs below the detail page. It also counts as shown when the frame has no open
    // data or no rows, since the grid then has nothing to show.
    const bool dettaglio = fr->pcMain->currentWidget() == fr->tsDetail || !fr->cdsMain.isActive()
                           || fr->cdsMain.isEmpty();
    // The box is visible only when all three hold: page 1 is active, the detail case above
    // applies, and public-sector persons are among those chosen.
    gbInpdap->setVisible(ActivePage() == tsDenAz && dettaglio && m_file->PubbliciPresenti(Selezionati()));
}

void TfmZepFile::buCreaClick()
{
    // The amount is handed over as typed, before the base class creates the file.
    m_file->ImportoInpdap = edINpdap->text();
    TfmZepFileBase::buCreaClick();
}

void TfmZepFile::RegisterClass()
{
    // Registers a factory under NomeClasse so the registry can create the window for a given
    // owner.
    platform::FormRegistry::Register(NomeClasse, [](QWidget *owner) -> QWidget * { return new TfmZepFile(owner); });
}

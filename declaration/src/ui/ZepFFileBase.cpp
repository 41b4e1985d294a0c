/*
 * Base of the wizard that writes the telematic file from the writer returned by Scrittore(). It
 * builds a choice page (everyone, or rows picked from the booking grid) and a creation page with a
 * button and a read-only log. Pages get their content only after ImpostaPronta, which also
 * installs the callback that waits for another workstation's import before the month is taken. A
 * successful buCreaClick enables OK and disables going back.
 */
#include "ZepFFileBase.h"

#include "ZepCFileBase.h"
#include "ZepFAttesaImportazione.h"

#include "DataSetModel.h"
#include "Field.h"
#include "FormRegistry.h"
#include "Services.h"
#include "UqMessages.h"
#include "WindowGeometry.h"
#include "ZepCEtichette.h"
#include "ZepULayoutNomi.h"
#include "UqMultiSelect.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::Bookmark;

// Name under which the window class is unregistered in UnregisterClass.
const QString TfmZepFileBase::NomeClasse = QStringLiteral("TfmZepFile");
const QString TfmZepFileBase::MsgAttesaFile = QStringLiteral(
    "Il file sarà creato appena l'altra avrà finito, con i dipendenti che avrà importato (\"Non attendere\" per "
    "rinunciare).");

TfmZepFileBase::TfmZepFileBase(QWidget *owner) : TfmUqWizard(owner)
{
    setObjectName(QStringLiteral("fmZepFile"));
    setWindowTitle(QStringLiteral("Generazione file telematico"));
}

TfmZepFileBase::~TfmZepFileBase() = default;

QGroupBox *TfmZepFileBase::CreaPaginaScelta(const QString &nomeGruppo, const QString &intestazione)
{
    tsDipColl = new QWidget;
    auto *l0 = new QVBoxLayout(tsDipColl);
    if (!intestazione.isEmpty())
        l0->addWidget(new QLabel(intestazione, tsDipColl));
    auto *gruppo = new QGroupBox(QStringLiteral("Scegliere per chi generare il file telematico"), tsDipColl);
    gruppo->setObjectName(nomeGruppo);
    auto *lr = new QHBoxLayout(gruppo);
    rbTutti = new QRadioButton(QStringLiteral("Tutti"), gruppo);
    rbTutti->setObjectName(QStringLiteral("rbTutti"));
    rbPrenota = new QRadioButton(QStringLiteral("su Prenotazione"), gruppo);
    rbPrenota->setObjectName(QStringLiteral("rbPrenota"));
    lr->addWidget(rbTutti);
    lr->addWidget(rbPrenota);
    lr->addStretch(1);
    // Checked before the toggled signals are connected, so rbTuttiClick does not run while the
    // page is built.
    rbTutti->setChecked(true);
    l0->addWidget(gruppo);

    grPrenota = new QTableView(tsDipColl);
    grPrenota->setObjectName(QStringLiteral("grPrenota"));
    platform::setUpMultiSelectGrid(*grPrenota);
    grPrenota->horizontalHeader()->setStretchLastSection(true);
    grPrenota->setEnabled(false);
    // The model starts with no dataset; MostraPrenota attaches one the first time it runs.
    grPrenotaModel = new platform::DataSetModel(nullptr, grPrenota);
    grPrenota->setModel(grPrenotaModel);
    l0->addWidget(grPrenota, 1);

    connect(rbTutti, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbTuttiClick();
    });
    connect(rbPrenota, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            rbPrenotaClick();
    });
    return gruppo;
}

void TfmZepFileBase::CreaPaginaCrea()
{
    tsCrea = new QWidget;
    auto *l = new QVBoxLayout(tsCrea);
    buCrea = new QPushButton(QStringLiteral("Crea file telematico"), tsCrea);
    buCrea->setObjectName(QStringLiteral("buCrea"));
    l->addWidget(buCrea, 0, Qt::AlignLeft);
    meCrea = new QPlainTextEdit(tsCrea);
    meCrea->setObjectName(QStringLiteral("meCrea"));
    meCrea->setReadOnly(true);
    meCrea->setLineWrapMode(QPlainTextEdit::NoWrap);
    meCrea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meCrea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(meCrea, 1);
    connect(buCrea, &QPushButton::clicked, this, &TfmZepFileBase::buCreaClick);
}

void TfmZepFileBase::MostraPrenota()
{
    // Once a dataset is attached, later calls return here, so PreparaPrenota runs at most once per
    // window.
    if (grPrenotaModel->dataSet())
        return;
    TZepFileBase &file = Scrittore();
    file.PreparaPrenota();
    platform::DataSet &prenota = file.cdsPrenota;
    // Labels are set before the dataset reaches the model, so the headers show them.
    prenota.fieldByName(QStringLiteral("CF")).setDisplayLabel(QStringLiteral("Codice fiscale"));
    prenota.fieldByName(layouts::TEMD_DIPENDENTI::Matricola)
        .setDisplayLabel(TZepEtichette::Casella(layouts::TEMD_DIPENDENTI::Matricola));
    prenota.fieldByName(layouts::TEMD_DIPENDENTI::Qualifica2).setDisplayLabel(QStringLiteral("Orario Intero / PT"));
    grPrenotaModel->setDataSet(&prenota);
    grPrenota->resizeColumnsToContents();
}

void TfmZepFileBase::ImpostaPronta()
{
    // Until this flag is set, PageChanged shows nothing.
    m_pronta = true;
    // The file is written from a month no other workstation is importing:
    // the month taken (waited for), then the creation page's tables read
    // again under it.
    Scrittore().SetPresaMese([this](TTovDBCdsImportazione &mese) {
        // Giving up makes the callback return false to the writer, and the creation page is not
        // shown again.
        if (!TfmZepAttesaImportazione::Attendi(mese, MsgAttesaFile, this, [this](const QString &r) { Log(r); }))
            return false;
        MostraPagina(tsCrea);
        return true;
    });
    CheckButtons();
}

void TfmZepFileBase::showEvent(QShowEvent *event)
{
    TfmUqWizard::showEvent(event);
    // showEvent runs on every show. Only the first one gives the initial page its content, which
    // no page change would otherwise do.
    if (m_mostrata)
        return;
    m_mostrata = true;
    PageChanged(ActivePage());
}

QList<Bookmark> TfmZepFileBase::Selezionati() const
{
    QList<Bookmark> out;
    // Each selected row becomes a bookmark. The list is empty when nothing is picked, and always
    // after rbTutti, which clears the selection.
    for (const QModelIndex &index : grPrenota->selectionModel()->selectedRows())
        out << grPrenotaModel->bookmarkAt(index.row());
    return out;
}

void TfmZepFileBase::rbTuttiClick()
{
    grPrenota->clearSelection();
    grPrenota->setEnabled(false);
}

void TfmZepFileBase::rbPrenotaClick()
{
    grPrenota->setEnabled(true);
    // Reloaded on every switch to the booking choice, so the grid shows current data.
    grPrenotaModel->reload();
}

void TfmZepFileBase::PageChanged(QWidget *page)
{
    if (!m_pronta)
        return;
    try {
        MostraPagina(page);
    } catch (const std::exception &e) {
        UqShowException(e);
    }
}

void TfmZepFileBase::CheckButtons()
{
    TfmUqWizard::CheckButtons();
    // OK is enabled only once the file exists. Back is then disabled, so no other choice can
    // follow the file already made.
    buOk->setEnabled(m_creato);
    if (m_creato)
        buPrior->setEnabled(false);
}

void TfmZepFileBase::Log(const QString &riga)
{
    meCrea->appendPlainText(riga);
}

void TfmZepFileBase::buCreaClick()
{
    meCrea->clear();
    // CreaFile asks for the path through ScegliFile. On false nothing changes here, and the button
    // can be pressed again.
    const bool creato = Scrittore().CreaFile(
        [this](const QString &cartella, const QString &nome) { return ScegliFile(cartella, nome); });
    if (!creato)
        return;
    m_creato = true;
    buCrea->setEnabled(false);
    CheckButtons();
    // The file is made once a window: OK, the way out, takes Enter.
    buNext->setDefault(false);
    buOk->setDefault(true);
    buOk->setFocus();
}

QString TfmZepFileBase::ScegliFile(const QString &cartella, const QString &nome)
{
    QFileDialog dialogo(this, QStringLiteral("Salva il file telematico"), cartella,
                        QStringLiteral("XML (*.xml);;Tutti i file (*)"));
    dialogo.setObjectName(QStringLiteral("s_FileTel"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The dialog does not ask before replacing an existing file.
    dialogo.setOption(QFileDialog::DontConfirmOverwrite);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.selectFile(nome);
    // Room for the places and the columns (the desktop services fit them).
    platform::fitToScreen(dialogo, QSize(860, 520));
    if (platform::Services::instance().execDialog(dialogo) != QDialog::Accepted)
        return QString();
    // The first selected file, or an empty string when there is none.
    return dialogo.selectedFiles().value(0);
}

void TfmZepFileBase::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

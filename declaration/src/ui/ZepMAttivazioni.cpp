/*
 * Builds the navigation bar's three pages and their commands for one program, then attaches the
 * guards run before some commands and the replaceable import and print steps. The program's
 * declaration type decides whether the UniEmens-only commands and their handlers are made;
 * otherwise those members stay nullptr and are never bound. The base folder must be set before
 * CartellaRes or ImpostaCartelleComandiShell runs. Most guards set goOn false and do the work
 * themselves; the parameter and ex-DMA guards let the window open unless a child window is open or
 * the period is too early.
 */
#include "ZepMAttivazioni.h"

#include "Paths.h"

#include "Exceptions.h"
#include "UqMessages.h"
#include "FormRegistry.h"
#include "UqParamDialog.h"
#include "WunFFiscImpMultiSelect.h"
#include "wunFWizard.h"
#include "wunMParams.h"
#include "ZepFParam.h"
#include "ZepUUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWidget>

using platform::DataSet;

// The global instance; the destructor clears it only while it still points at the object being
// destroyed, so destroying another instance leaves it alone.
TdmZepAttivazioni *dmZepAttivazioni = nullptr;

const QString TdmZepAttivazioni::MsgChiudereFinestre = QStringLiteral(
    "Chiudere tutte le finestre prima di eseguire l'operazione.");
const QString TdmZepAttivazioni::MsgExDmaNonAttiva = QStringLiteral("La gestione ex DMA è attiva da ottobre 2012");
// CartellaRes joins the base folder with m_cartellaRisorse, which the constructor takes from the
// program, not with this constant.
const QString TdmZepAttivazioni::CartellaRisorse = QStringLiteral("USR/UniEmens/Res/");
// Deleted from the resource folder after the news document is opened, in xasNotizieAfterExecute.
const QString TdmZepAttivazioni::FileMarcatoreNotizie = QStringLiteral("Check.txt");

namespace {

// Shared by the replaceable steps and FormClassUnavailable, so each missing function shows the
// same informational text.
void mostraNonDisponibile(const QString &caption)
{
    UqShowInfo(TdmZepAttivazioni::MsgNonDisponibile(caption));
}

} // namespace

QString TdmZepAttivazioni::MsgNonDisponibile(const QString &caption)
{
    return QStringLiteral("La funzione \"%1\" non è ancora disponibile in questa versione del programma.").arg(caption);
}

TdmZepAttivazioni::TdmZepAttivazioni(QObject *parent, const TZepProgramma &programma)
    : TdmUqAttivazioni(parent), m_cartellaRisorse(programma.CartellaRisorse)
{
    // The earlier program has no company declaration, performing-arts
    // workers, public-sector positions, CUD summary or holiday list: those
    // commands are not made at all (their members stay nullptr).
    const bool tutti = programma.Denuncia == TZepDenuncia::UniEmens;
    setObjectName(QStringLiteral("dmZepAttivazioni"));

    xpgEMens = AddPage(QStringLiteral("xpgEMens"), QStringLiteral("Operazioni"), 0);
    xpgStampe = AddPage(QStringLiteral("xpgStampe"), QStringLiteral("Stampe"), 10);
    xpgStrumenti = AddPage(QStringLiteral("xpgStrumenti"), QStringLiteral("Strumenti"), 20);

    // Operazioni
    xafImport = AddForm(QStringLiteral("xafImport"), xpgEMens, 10, QStringLiteral("Importa"), {}, false, 2);
    xafDipendenti = AddForm(QStringLiteral("xafDipendenti"), xpgEMens, 20, QStringLiteral("Dipendenti"),
                            QStringLiteral("TfmZepDipendente"), false, 0);
    xafCollaboratori = AddForm(QStringLiteral("xafCollaboratori"), xpgEMens, 30, QStringLiteral("Collaboratori/Altri"),
                               QStringLiteral("TfmZepCollaboratore"), false, 7);
    if (tutti) {
        // Given the same position value as Collaboratori/Altri and hidden at once, so the command
        // exists but is not shown.
        xafDenunciaAziendale = AddForm(QStringLiteral("xafDenunciaAziendale"), xpgEMens, 30,
                                       QStringLiteral("Denuncia Aziendale"), QStringLiteral("TfmzepDenunciaAziendale"),
                                       false, 8);
        xafDenunciaAziendale->Visible = false;
        // Like Importa and Importa (ex Dma), this command has no window class; its before-execute
        // handler runs the import and cancels the command.
        xafImportFplsExEnpals = AddForm(QStringLiteral("xafImportFplsExEnpals"), xpgEMens, 35,
                                        QStringLiteral("Importa iscritti FPLS"), {}, false, 2);
        xafFlplsExEnpals = AddForm(QStringLiteral("xafFlplsExEnpals"), xpgEMens, 40,
                                   QStringLiteral("Iscritti FPLS ex Enpals"), QStringLiteral("TfmZepFFplsExEnpals"),
                                   false, 0);
        xafExDmaImp = AddForm(QStringLiteral("xafExDmaImp"), xpgEMens, 50, QStringLiteral("Importa (ex Dma)"), {},
                              false, 2);
        xafExDma = AddForm(QStringLiteral("xafExDma"), xpgEMens, 55, QStringLiteral("Iscritti (ex DMA)"),
                           QStringLiteral("TfmZepDmaIscritto"), false, 7);
    }
    axfDatiDich = AddForm(QStringLiteral("axfDatiDich"), xpgEMens, 60, QStringLiteral("Dichiarante"),
                          QStringLiteral("TfmZepMittente"), false, 3);
    xafFile = AddForm(QStringLiteral("xafFile"), xpgEMens, 70, QStringLiteral("File telematico"),
                      QStringLiteral("TfmZepFile"), true, 6);

    // Stampe
    xafDenuncia = AddForm(QStringLiteral("xafDenuncia"), xpgStampe, 10, QStringLiteral("Denuncia"), {}, false, 1);
    xafStampaDip = AddForm(QStringLiteral("xafStampaDip"), xpgStampe, 20, QStringLiteral("Dipendenti"),
                           QStringLiteral("TfmzepRepDip"), true, 1);
    xafStampaColl = AddForm(QStringLiteral("xafStampaColl"), xpgStampe, 30, QStringLiteral("Collaboratori"),
                            QStringLiteral("TfmzepRepColl"), true, 1);
    if (tutti) {
        xafRiepilogoDatiCUD = AddForm(QStringLiteral("xafRiepilogoDatiCUD"), xpgStampe, 100,
                                      QStringLiteral("Riepilogo CUD"), QStringLiteral("TfmZepRiepilogoDatiCUD"), true,
                                      1);
    }

    // Strumenti
    if (tutti) {
        xafFeste = AddForm(QStringLiteral("xafFeste"), xpgStrumenti, 10, QStringLiteral("Elenco delle festività"),
                           QStringLiteral("TfmTabFeste"), false, 9);
    }
    xafParametri = AddForm(QStringLiteral("xafParametri"), xpgStrumenti, 20, QStringLiteral("Parametri"),
                           QStringLiteral("TfmZepParametri"), true, 4);

    // Documents opened by the main window's help actions.
    xasNotizie = AddShell(QStringLiteral("xasNotizie"), nullptr, 50, QStringLiteral("Notizie"),
                          QStringLiteral("News.pdf"));
    xasNotizie->Visible = false;
    xasNotizie->Enabled = false;
    xasIstruzioni = AddShell(QStringLiteral("xasIstruzioni"), nullptr, 50, QStringLiteral("Istruzioni"),
                             QStringLiteral("Istruzioni.pdf"));
    xasIstruzioni->Visible = false;
    xasIstruzioni->Enabled = false;
    for (TUqAttivazione *command : Commands())
        command->SyncAction();

    using namespace std::placeholders;
    // Handlers of the UniEmens-only commands are bound inside the same condition because otherwise
    // those pointers are nullptr.
    xafImport->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafImportBeforeExecute, this, _1, _2);
    if (tutti) {
        xafImportFplsExEnpals->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafImportFplsExEnpalsBeforeExecute, this,
                                                           _1, _2);
        xafExDmaImp->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafExDmaImpBeforeExecute, this, _1, _2);
        xafExDma->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafExDmaBeforeExecute, this, _1, _2);
        xafFeste->OnInitializedForm = std::bind(&TdmZepAttivazioni::xafFesteInizializedForm, this, _1, _2);
    }
    xafParametri->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafParametriBeforeExecute, this, _1, _2);
    xafDenuncia->OnBeforeExecute = std::bind(&TdmZepAttivazioni::xafDenunciaBeforeExecute, this, _1, _2);
    // The news marker is removed after the document is opened, not before.
    xasNotizie->OnAfterExecute = std::bind(&TdmZepAttivazioni::xasNotizieAfterExecute, this, _1);

    // Later parts of the program plug in the real steps.
    EseguiWizard = [](const QString &classe, DataSet &parametri, TUqQueryCollection &sedi) {
        // A wizard class not registered yet gives an empty QString after the notice, so callers
        // get an empty result.
        if (!platform::FormRegistry::IsRegistered(classe)) {
            mostraNonDisponibile(QStringLiteral("Procedura guidata di importazione"));
            return QString();
        }
        return TfmwunWizard::Execute(classe, parametri, &sedi);
    };
    EseguiImportazione = [](const QString &classe, DataSet &parametri, TUqQueryCollection &sedi) {
        // Same check for the import window; with the class missing nothing is imported.
        if (!platform::FormRegistry::IsRegistered(classe)) {
            mostraNonDisponibile(QStringLiteral("Importazione dei dipendenti"));
            return;
        }
        TfmwunFiscImpMultiSelect::Execute(classe, &parametri, &sedi);
    };
    ScegliGruppo = [](const platform::EnumItems &gruppi, qint64 attuale) -> qint64 {
        // The employer can be chosen only once dmWunParams exists; the assertion states that
        // requirement.
        ZEP_ASSERT(dmWunParams, QStringLiteral("Scelta del datore di lavoro senza modulo dei parametri"));
        return TfmUqParamValue::Execute(*dmWunParams->xpmUquParams, TdmWunParams::DwgIdParam,
                                        QStringLiteral("Datore di lavoro"),
                                        QStringLiteral("Datore di lavoro su cui importare:"), gruppi, attuale);
    };
    ImportaDma = [] { mostraNonDisponibile(QStringLiteral("Importa (ex Dma)")); };
    // Captures this and reads the caption at call time, so the caption current when the print is
    // chosen is the one shown.
    StampaDenuncia = [this] { mostraNonDisponibile(xafDenuncia->Caption); };
}

TdmZepAttivazioni::~TdmZepAttivazioni()
{
    if (dmZepAttivazioni == this)
        dmZepAttivazioni = nullptr;
}

// ------------------------------------------------------------------ folders

void TdmZepAttivazioni::SetCartellaBase(const QString &folder)
{
    // Native separators become slashes and one trailing slash is added: C:\Prog gives C:/Prog/,
    // C:/Prog/ is left as is, and an empty folder stays empty.
    m_cartellaBase = QDir::fromNativeSeparators(folder);
    if (!m_cartellaBase.isEmpty() && !m_cartellaBase.endsWith(QLatin1Char('/')))
        m_cartellaBase += QLatin1Char('/');
}

QString TdmZepAttivazioni::CartellaRes() const
{
    // Requires SetCartellaBase with a non-empty folder first; findPath joins the base with the
    // program's resource folder.
    ZEP_ASSERT(!m_cartellaBase.isEmpty(), "TdmZepAttivazioni: cartella base non impostata");
    return platform::findPath(m_cartellaBase, m_cartellaRisorse);
}

void TdmZepAttivazioni::ImpostaCartelleComandiShell()
{
    // Only empty folders are filled, so a folder set beforehand is kept; this calls CartellaRes,
    // so the base folder must already be set.
    for (TUqAttShell *command : {xasNotizie, xasIstruzioni})
        if (command->Folder.isEmpty())
            command->Folder = CartellaRes();
}

// ------------------------------------------------------------------- guards

bool TdmZepAttivazioni::GestioneExDmaAttiva()
{
    // DenunciaDal compares the working period with datelegge::ExDma; when the period is earlier
    // the user is warned and callers stop.
    if (!DenunciaDal(datelegge::ExDma)) {
        UqShowWarning(MsgExDmaNonAttiva);
        return false;
    }
    return true;
}

void TdmZepAttivazioni::xafImportBeforeExecute(TUqAttivazione *, bool &goOn)
{
    // The command has no window to open, so it is always cancelled and the import runs here unless
    // child windows are open.
    goOn = false;
    if (HasChildWindows())
        UqMessageBox(MsgChiudereFinestre);
    else
        ImportaDipendenti();
}

void TdmZepAttivazioni::xafImportFplsExEnpalsBeforeExecute(TUqAttivazione *, bool &goOn)
{
    goOn = false;
    if (HasChildWindows())
        UqMessageBox(MsgChiudereFinestre);
    else
        ImportaFplsExEnpals();
}

void TdmZepAttivazioni::xafExDmaImpBeforeExecute(TUqAttivazione *, bool &goOn)
{
    // Cancelled in every case; the checks run in order: period, year selection, open windows, then
    // the employer group.
    goOn = false;
    if (!GestioneExDmaAttiva())
        return;
    // The year is selected before the open-window check, so it changes even when the import is
    // then refused.
    SelezionaAnno(AnnoDenuncia);
    // Unlike the other guards, this one shows the text as a warning.
    if (HasChildWindows())
        UqShowWarning(MsgChiudereFinestre);
    else if (ImpostaGruppo())
        ImportaDma();
}

void TdmZepAttivazioni::xafExDmaBeforeExecute(TUqAttivazione *, bool &goOn)
{
    // The window opens only when the ex-DMA period check passes.
    goOn = GestioneExDmaAttiva();
}

void TdmZepAttivazioni::xafParametriBeforeExecute(TUqAttivazione *, bool &goOn)
{
    // Otherwise goOn is left as received, so the parameter window opens when no child window is
    // open.
    if (HasChildWindows()) {
        UqMessageBox(MsgChiudereFinestre);
        goOn = false;
    }
}

void TdmZepAttivazioni::xafDenunciaBeforeExecute(TUqAttivazione *, bool &goOn)
{
    // Never opens a window: the print step runs, which until replaced only shows the notice.
    goOn = false;
    StampaDenuncia();
}

void TdmZepAttivazioni::xasNotizieAfterExecute(TUqAttivazione *)
{
    // A missing marker is fine; an existing one that cannot be deleted raises EUqError with the
    // native path.
    const QString marker = platform::findPath(CartellaRes(), FileMarcatoreNotizie);
    if (QFileInfo::exists(marker) && !QFile::remove(marker))
        throw EUqError(QStringLiteral("Impossibile eliminare il file %1").arg(QDir::toNativeSeparators(marker)));
}

void TdmZepAttivazioni::xafFesteInizializedForm(TUqAttForm *, QWidget *form)
{
    // A null form, a missing property or one of another type all leave chiusure null and fail the
    // assertion, whose text names the window class when there is a form.
    auto *chiusure = form ? form->property("xqcChiusure").value<TUqQueryCollection *>() : nullptr;
    ZEP_ASSERT(chiusure, "Componente xqcChiusure non trovato nella finestra "
                             + (form ? QString::fromLatin1(form->metaObject()->className()) : QString()));
    // The holiday window serves every program of the suite; here its closures
    // collection is cleared of the two settings a program may have left on
    // it: its tag (which marks datasets that closing the window keeps open)
    // and its packet size (rows are read all at once on this platform).
    chiusure->setTag(0);
    chiusure->PacketRecords = 0;
}

void TdmZepAttivazioni::FormClassUnavailable(TUqAttForm *command)
{
    // Uses the command's caption, so the notice names the command chosen.
    mostraNonDisponibile(command->Caption);
}

// ------------------------------------------------------------------ imports

void TdmZepAttivazioni::ImportaDipendenti()
{
    // Both imports go through Importa; only the TipoImport value differs.
    Importa(TipoImport::Dipendenti);
}

void TdmZepAttivazioni::ImportaFplsExEnpals()
{
    Importa(TipoImport::FplsExEnpals);
}

/*
 * Holds the working-period rules of the parameters dialog. Each of the three programs is a
 * TZepProgramma whose year check is one of the Controlla... functions, and Controlla reaches it
 * through the main state's current program. Iniziale reads the period file to prefill the dialog.
 * Applica, which expects Controlla to have accepted the year, sets the period in memory and in the
 * store, writes the period file through SalvaPeriodo, then prepares the year folder with
 * CreaCartellaAnno for the local-file form or PreparaCartellaAnno otherwise. cdsNew and cdsOld are
 * the datasets PreparaCartellaAnno uses to carry the declarant into a new year.
 */
#include "ZepCParametri.h"

#include "Exceptions.h"
#include "Field.h"
#include "Paths.h"
#include "TovUCdsUtil.h"
#include "UqMessages.h"
#include "ZepCFormeCampi.h"
#include "ZepCCdsLocale.h"
#include "ZepCKax.h"
#include "ZepUMainState.h"
#include "ZepUUtil.h"
#include "tovUDBCds.h"
#include "ZepULayoutNomi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <cstring>

using platform::DataSet;
using platform::Field;
using platform::FieldType;

const QString ZepTitoloUniEmens = QStringLiteral("zepUni - Denunce UniEmens");
const QString ZepTitoloEMens = QStringLiteral("zepdb - Denunce E-Mens");
const QString ZepTitoloEMensLocale = QStringLiteral("zep - Denunce E-Mens 2005-2007");
// Built from ZepTitoloEMensLocale, which is defined above it in this file, so it is initialized
// first and the title is already set when this text is assembled.
const QString ZepAvvioEMensLocale = QStringLiteral("bash scripts/run.sh zep   (il programma \"") + ZepTitoloEMensLocale
                                    + QStringLiteral("\")");

// Appended to the current program's resource folder by FilePeriodo.
const QString TZepParametri::FileAnnoMese = QStringLiteral("TEAM_ANNOMESE.cds");

namespace {
const QString CampoAnno = QStringLiteral("SEAMANNOFIN");
const QString CampoMese = QStringLiteral("SEAMMESE");
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// The trimmed text of the field in the current record. A missing or null field gives an empty
// string, so callers treat absent and blank alike.
QString testoCampo(const DataSet &ds, const QString &name)
{
    const Field *f = ds.findField(name);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}
} // namespace

TZepParametri::TZepParametri(IZepMainState &main) : m_main(main) {}

const QStringList &TZepParametri::Mesi()
{
    // Function-local static, built on the first call; callers index it with month minus 1.
    static const QStringList mesi{QStringLiteral("gennaio"), QStringLiteral("febbraio"), QStringLiteral("marzo"),
                                  QStringLiteral("aprile"),  QStringLiteral("maggio"),   QStringLiteral("giugno"),
                                  QStringLiteral("luglio"),  QStringLiteral("agosto"),   QStringLiteral("settembre"),
                                  QStringLiteral("ottobre"), QStringLiteral("novembre"), QStringLiteral("dicembre")};
    return mesi;
}

void TZepParametri::ControllaAnnoUniEmens(int anno)
{
    // The lower threshold is tested first, so a year below both thresholds gets the launch
    // instructions of the local-file program.
    if (anno < datelegge::EMensArchivio.anno)
        throw EUqError(QStringLiteral("Per gestire i dati degli anni finanziari precedenti al 2008 eseguire il "
                                      "programma da:")
                       + QStringLiteral("\n\n") + ZepAvvioEMensLocale);
    if (anno < datelegge::UniEmens.anno)
        throw EUqError(QStringLiteral("Per gestire i dati degli anni finanziari precedenti al 2010 utilizzare il "
                                      "programma ")
                       + QLatin1Char('"') + ZepTitoloEMens + QStringLiteral("\"."));
}

const QString TZepParametri::MsgAnnoEMensLocale = QStringLiteral(
    "Anno finanziario deve essere compreso tra 2005 e 2007");
const QString TZepParametri::EtichettaAnno = QStringLiteral("Anno finanziario");

namespace {
// `ultimo` is the last year the caller's program accepts; callers pass a threshold minus 1. For
// example, a threshold of 2010 produces "successivi al 2009".
QString UsareProgrammaSuccessivo(int ultimo, const QString &titolo)
{
    return QStringLiteral("Per gestire i dati degli anni finanziari successivi al %1 utilizzare il programma \"%2\".")
        .arg(ultimo)
        .arg(titolo);
}
} // namespace

// Accepts the years from the EMensArchivio threshold up to one below the UniEmens threshold.
void TZepParametri::ControllaAnnoEMens(int anno)
{
    if (anno < datelegge::EMensArchivio.anno)
        throw EUqError(QStringLiteral("Per gestire i dati degli anni finanziari precedenti al 2008 eseguire il "
                                      "programma da:")
                       + QStringLiteral("\n\n") + ZepAvvioEMensLocale);
    if (anno >= datelegge::UniEmens.anno)
        throw EUqError(UsareProgrammaSuccessivo(datelegge::UniEmens.anno - 1, ZepTitoloUniEmens));
}

void TZepParametri::ControllaAnnoEMensLocale(int anno)
{
    // The UniEmens test comes before the EMensArchivio one, so a year at or above both thresholds
    // names the UniEmens program, not the EMens one.
    if (anno < datelegge::EMens.anno)
        throw EUqError(MsgAnnoEMensLocale);
    // One text for every year outside the program's; the later years name,
    // on a line of their own, the program that handles them.
    if (anno >= datelegge::UniEmens.anno)
        throw EUqError(MsgAnnoEMensLocale + QLatin1Char('\n')
                       + UsareProgrammaSuccessivo(datelegge::UniEmens.anno - 1, ZepTitoloUniEmens));
    if (anno >= datelegge::EMensArchivio.anno)
        throw EUqError(MsgAnnoEMensLocale + QLatin1Char('\n')
                       + UsareProgrammaSuccessivo(datelegge::EMensArchivio.anno - 1, ZepTitoloEMens));
}

// CartellaIniziale is left at its default; only the local-file form sets it.
TZepProgramma TZepParametri::ProgrammaEMens()
{
    TZepProgramma p;
    p.Titolo = ZepTitoloEMens;
    p.CartellaRisorse = QStringLiteral("USR/ZEP/Res/");
    p.PrefissoCartellaAnno = QStringLiteral("USR/ZEPDati/ZEP");
    p.ControllaAnno = &TZepParametri::ControllaAnnoEMens;
    p.Denuncia = TZepDenuncia::EMens;
    return p;
}

TZepProgramma TZepParametri::ProgrammaEMensLocale()
{
    // Starts from the database form, so both forms share the resource folder, and therefore the
    // period file, as well as the year-folder prefix.
    TZepProgramma p = ProgrammaEMens();
    p.Titolo = ZepTitoloEMensLocale;
    p.ControllaAnno = &TZepParametri::ControllaAnnoEMensLocale;
    p.CartellaIniziale = QStringLiteral("USR/ZEP/DbIniziale/");
    p.Denuncia = TZepDenuncia::EMensLocale;
    return p;
}

// Denuncia and CartellaIniziale keep the TZepProgramma defaults.
TZepProgramma TZepParametri::ProgrammaUniEmens()
{
    TZepProgramma p;
    p.Titolo = ZepTitoloUniEmens;
    p.CartellaRisorse = QStringLiteral("USR/UniEmens/Res/");
    p.PrefissoCartellaAnno = QStringLiteral("USR/UniEmensDati/UniEmens");
    p.ControllaAnno = &TZepParametri::ControllaAnnoUniEmens;
    return p;
}

QString TZepParametri::FilePeriodo() const
{
    // Depends on the current program's resource folder, so the EMens and EMens-local forms read
    // and write the same period file.
    return platform::findPath(m_main.CartellaBase(), m_main.Programma().CartellaRisorse + FileAnnoMese);
}

TZepParametri::Scelta TZepParametri::Iniziale(const QDate &oggi)
{
    Scelta scelta;
    const QString file = FilePeriodo();
    if (TTovCds::FileExists(file)) {
        try {
            DataSet ds;
            TTovCds::LoadFromFile(ds, file);
            if (!ds.isEmpty()) {
                // Reads the last record, which is the most recently written period.
                ds.last();
                scelta.anno = testoCampo(ds, CampoAnno);
                bool ok = false;
                // A month that is not numeric or lies outside 1 to 12 leaves the default of 1.
                const int mese = testoCampo(ds, CampoMese).toInt(&ok);
                if (ok && mese >= 1 && mese <= 12)
                    scelta.mese = mese;
            }
        } catch (const platform::Exception &e) {
            // The file is rewritten when the dialog closes: the user is told
            // and starts from the defaults instead of being locked out.
            UqShowException(e);
        }
    }
    // The year text is not validated here; Controlla does that when the dialog is confirmed.
    if (scelta.anno.isEmpty())
        scelta.anno = QString::number(oggi.year());
    // An empty or badly formed model date gives an invalid QDate, which falls back to `oggi`.
    const QDate modello = QDate::fromString(m_main.DataModello(), FormatoData);
    scelta.dataModello = modello.isValid() ? modello : oggi;
    return scelta;
}

int TZepParametri::AnnoDaTesto(const QString &testo)
{
    bool ok = false;
    // For example, " 2010 " gives 2010 and "20a0" gives 0.
    const int anno = testo.trimmed().toInt(&ok);
    return ok ? anno : 0;
}

void TZepParametri::Controlla(const QString &annoTesto) const
{
    // A year that is not one is refused as such, not taken for year 0.
    const QString testo = annoTesto.trimmed();
    // An empty box gets its own message instead of going through the form check.
    const QString problema = testo.isEmpty() ? QStringLiteral("indicare l'anno: servono 4 cifre")
                                             : TZepFormeCampi::Problema({TZepFormeCampi::Forma::Anno}, testo);
    if (!problema.isEmpty())
        throw EUqError(platform::fieldMessage(EtichettaAnno, problema));
    // The text has already passed the Anno form check here, so this conversion yields the year
    // itself.
    const int anno = AnnoDaTesto(testo);
    const TZepProgramma &programma = m_main.Programma();
    // A program with no year check of its own falls back to the current program's rules.
    if (programma.ControllaAnno)
        programma.ControllaAnno(anno);
    else
        ControllaAnnoUniEmens(anno);
}

void TZepParametri::Applica(const QString &annoTesto, int mese, const QString &dataModello)
{
    // Precondition: the month is 1 to 12, which is also the range TestoStato and Titolo index into
    // Mesi.
    ZEP_ASSERT(mese >= 1 && mese <= 12, QStringLiteral("Mese fuori intervallo: %1").arg(mese));
    // The text is not checked again here: one that Controlla would refuse converts to 0.
    const int anno = AnnoDaTesto(annoTesto);
    // The year from its number: a text with blanks would make a period
    // ("2010 -03") that no comparison or folder name would match.
    SetPeriodoDenuncia(QString::number(anno), QString::asprintf("%.2d", mese));
    m_main.SetDataModello(dataModello);
    // What lives in memory is set before any file is touched, so that a
    // failing save never leaves the period half taken.
    m_main.SetTestoStato(TestoStato(AnnoDenuncia, mese));
    m_main.SetTitolo(Titolo(m_main.Programma().Titolo, AnnoDenuncia, mese));
    ITovDBCds &store = m_main.Store();
    // The store receives numbers read back from the padded texts, so "03" becomes 3.
    store.SetYear(AnnoDenuncia.toInt());
    store.SetMonth(MeseDenuncia.toInt());

    // The save failure is held so that the year folder is still prepared.
    std::exception_ptr failure;
    try {
        SalvaPeriodo();
    } catch (...) {
        failure = std::current_exception();
    }
    const auto prepara = [this] {
        // The local-file form builds the folder from its initial files; the database form carries
        // the declarant forward.
        if (m_main.Programma().FileLocali())
            CreaCartellaAnno();
        else
            PreparaCartellaAnno();
    };
    // With the period saved, any preparation error propagates unchanged.
    if (!failure) {
        prepara();
        return;
    }
    // The period file was not written: the year folder is still prepared,
    // and a failure there too is told together with the first, never in
    // its place.
    try {
        prepara();
    } catch (const std::exception &second) {
        QString first;
        try {
            // The held exception is rethrown here only to read its message.
            std::rethrow_exception(failure);
        } catch (const platform::Exception &e) {
            first = e.message();
        } catch (const std::exception &e) {
            first = QString::fromUtf8(e.what());
        }
        // Uses the platform message when the second failure carries one, and what() otherwise.
        const auto *p = dynamic_cast<const platform::Exception *>(&second);
        throw EUqError(first + QLatin1Char('\n') + (p ? p->message() : QString::fromUtf8(second.what())));
    }
    // The preparation succeeded, so the original save failure is raised as it was.
    std::rethrow_exception(failure);
}

void TZepParametri::SalvaPeriodo()
{
    DataSet cdsAnnoFin;
    // A single-row table: the year is a 4-character string and the month a 2-character string.
    cdsAnnoFin.setFieldDefs({{CampoAnno, FieldType::String, 4}, {CampoMese, FieldType::String, 2}});
    cdsAnnoFin.createDataSet();
    cdsAnnoFin.append();
    cdsAnnoFin.fieldByName(CampoAnno).setAsString(AnnoDenuncia);
    cdsAnnoFin.fieldByName(CampoMese).setAsString(MeseDenuncia);
    cdsAnnoFin.post();
    const QString file = FilePeriodo();
    const QString folder = QFileInfo(file).absolutePath();
    // mkpath also succeeds when the folder already exists; the file's folder must exist before
    // SaveToFile.
    if (!QDir().mkpath(folder))
        throw EUqError(QStringLiteral("Impossibile creare la cartella: ") + QDir::toNativeSeparators(folder));
    TTovCds::SaveToFile(cdsAnnoFin, file);
}

void TZepParametri::PreparaCartellaAnno()
{
    // With no year, nothing happens, and the main state's year folder is not changed either.
    if (AnnoDenuncia.isEmpty())
        return;
    // For example, prefix "USR/ZEPDati/ZEP" and year "2009" give "USR/ZEPDati/ZEP2009/".
    const QString relativa = m_main.Programma().PrefissoCartellaAnno + AnnoDenuncia + QLatin1Char('/');
    // Set before the existence test, so an existing folder also becomes the current one.
    m_main.SetCartellaDatiAnno(relativa);
    const QString cartella = platform::findPath(m_main.CartellaBase(), relativa);
    if (QFileInfo(cartella).isDir())
        return;

    // The first opening of the year on this installation: an empty
    // declarant table takes the previous year's declarant.
    const int anno = AnnoDenuncia.toInt();
    ITovDBCds &store = m_main.Store();
    // Month 0 selects the year level, where the declarant table is kept.
    store.LoadPeriod(cdsNew, layouts::TAMM_AMMINISTRAZIONE::Tabella, anno, 0);
    if (cdsNew.isEmpty()) {
        store.LoadPeriod(cdsOld, layouts::TAMM_AMMINISTRAZIONE::Tabella, anno - 1, 0);
        ZEP_ASSERT(cdsOld.findField(layouts::TAMM_AMMINISTRAZIONE::CFMittente),
                   QStringLiteral("%1 senza il campo %2")
                       .arg(layouts::TAMM_AMMINISTRAZIONE::Tabella, layouts::TAMM_AMMINISTRAZIONE::CFMittente));
        // Only the first record of the previous year's table is carried over.
        cdsOld.first();
        // A previous declarant without a fiscal code is not copied, and the new table stays empty.
        if (!testoCampo(cdsOld, layouts::TAMM_AMMINISTRAZIONE::CFMittente).isEmpty()) {
            cdsNew.append();
            // The first field is the table's own key. The store's row number
            // and registry id belong to the previous year's record: the
            // store gives the new record its own.
            for (int i = 1; i < cdsOld.fieldCount(); ++i) {
                const Field *source = cdsOld.field(i);
                const QString &name = source->fieldName();
                if (name.compare(TTovDBCds::FieldRigo, Qt::CaseInsensitive) == 0
                    || name.compare(TTovDBCds::FieldAfi, Qt::CaseInsensitive) == 0 || source->isCalculated())
                    continue;
                // Fields missing from the new layout, and calculated ones, are skipped.
                if (Field *target = cdsNew.findField(name); target && !target->isCalculated())
                    target->setValue(source->value());
            }
            cdsNew.post();
            store.SavePeriod(cdsNew, layouts::TAMM_AMMINISTRAZIONE::Tabella, anno, 0);
        }
        cdsOld.close();
    }
    cdsNew.close();
    // The folder is created last, so a failure while carrying the declarant over leaves no folder,
    // and the next opening of the year tries again.
    if (!QDir().mkpath(cartella))
        throw EUqError(QStringLiteral("Impossibile creare la cartella: ") + QDir::toNativeSeparators(cartella));
}

void TZepParametri::CreaCartellaAnno()
{
    if (AnnoDenuncia.isEmpty())
        return;
    const TZepProgramma &programma = m_main.Programma();
    const QString relativa = programma.PrefissoCartellaAnno + AnnoDenuncia + QLatin1Char('/');
    m_main.SetCartellaDatiAnno(relativa);
    const QString base = m_main.CartellaBase();
    const QString cartella = platform::findPath(base, relativa);
    // The source of the empty row files; it is passed to TZepKax on every call.
    const QString iniziale = platform::findPath(base, programma.CartellaIniziale);
    if (!QFileInfo(cartella).isDir()) {
        // The folder is made whole under a name of its own beside it, then
        // renamed into place in one step: a process killed meanwhile leaves
        // no half folder that the next opening would take as made (it
        // copies nothing into a folder it finds), only the temporary one,
        // which the next creation removes.
        const QString finale = QDir::cleanPath(cartella);
        const QFileInfo info(finale);
        const QString prefissoTemporanea = info.fileName() + QStringLiteral(".nuova-");
        if (!QDir().mkpath(info.absolutePath()))
            throw EUqError(QStringLiteral("Impossibile creare la cartella: ")
                           + QDir::toNativeSeparators(info.absolutePath()));
        QDir genitore(info.absolutePath());
        // Removes temporary folders left by earlier interrupted creations, hidden ones included.
        for (const QString &resto : genitore.entryList({prefissoTemporanea + QLatin1Char('*')},
                                                       QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
            QDir(genitore.filePath(resto)).removeRecursively();
        // QTemporaryDir replaces XXXXXX with unique characters and removes the folder when it is
        // destroyed, so any throw below discards the partial copy.
        QTemporaryDir nuova(genitore.filePath(prefissoTemporanea + QStringLiteral("XXXXXX")));
        // A full disk is said in Italian, whatever the system's words.
        if (!nuova.isValid())
            throw EUqError(QStringLiteral("Impossibile creare la cartella: ") + QDir::toNativeSeparators(cartella)
                           + QStringLiteral(": ") + platform::writeFailureReason(finale, nuova.errorString()));
        // Copies one file from `origine` into the temporary folder and raises the copy's reason on
        // failure.
        const auto copia = [&](const QString &origine, const QString &nome) {
            const QString sorgente = platform::findPath(origine, nome);
            QFile file(sorgente);
            const QString destinazione = QDir(nuova.path()).filePath(nome);
            if (!file.copy(destinazione))
                throw EUqError(QStringLiteral("Errore nella generazione del file, operazione non conclusasi con "
                                              "successo")
                               + QStringLiteral("\n") + QDir::toNativeSeparators(sorgente) + QStringLiteral(": ")
                               + platform::writeFailureReason(destinazione, file.errorString()));
        };
        copia(iniziale, TZepKax::FileDipendenti);
        copia(iniziale, TZepKax::FileCollaboratori);
        bool numero = false;
        // A year that is not numeric has no previous folder, so the initial declarant is used.
        const int anno = AnnoDenuncia.toInt(&numero);
        const QString precedente = numero ? platform::findPath(base, programma.PrefissoCartellaAnno
                                                                         + QString::number(anno - 1) + QLatin1Char('/'))
                                          : QString();
        // The previous year's declarant is used only when its file exists.
        const bool dichiarante = !precedente.isEmpty()
                                 && QFileInfo(platform::findPath(precedente, TZepKax::FileDichiarante)).isFile();
        // A run killed in the last year leaves part of its rows in the
        // journals beside the files: folded first, the copy holds them.
        if (dichiarante)
            TZepCdsLocale::ConsolidaGiornali(precedente);
        copia(dichiarante ? precedente : iniziale, TZepKax::FileDichiarante);
        // The folder's permissions as a folder made in place would have.
        QFile::setPermissions(nuova.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::ExeOther);
        // The fully built folder takes its final name in a single rename.
        if (std::rename(QFile::encodeName(nuova.path()).constData(), QFile::encodeName(finale).constData()) != 0)
            throw EUqError(QStringLiteral("Impossibile creare la cartella: ") + QDir::toNativeSeparators(cartella)
                           + QStringLiteral(": ")
                           + platform::writeFailureReason(finale, QString::fromLocal8Bit(std::strerror(errno))));
        // The temporary path no longer exists after the rename, so the destructor must not try to
        // remove it.
        nuova.setAutoRemove(false);
    } else {
        // The year opened: what a killed run left in its journals goes into
        // the files before anything reads or rewrites them whole.
        TZepCdsLocale::ConsolidaGiornali(cartella);
    }
    // Runs for both new and existing folders, so the row files are aligned on every opening.
    TZepKax(cartella, iniziale).AllineaTabelleLocali();
}

QString TZepParametri::TestoStato(const QString &anno, int mese)
{
    // A month outside 1 to 12 gives an empty name through QStringList::value. For example,
    // ("2010", 3) gives "Anno/Mese Denuncia: 2010/marzo    Circolare ...".
    return QStringLiteral("Anno/Mese Denuncia: ") + anno + QLatin1Char('/') + Mesi().value(mese - 1)
           + QStringLiteral("    ") + QStringLiteral("Circolare INPS n. 152 del 22/11/2004");
}

QString TZepParametri::Titolo(const QString &titoloProgramma, const QString &anno, int mese)
{
    // For example, ("T", "2010", 3) gives "T (marzo 2010)".
    return titoloProgramma + QStringLiteral(" (") + Mesi().value(mese - 1) + QLatin1Char(' ') + anno + QLatin1Char(')');
}

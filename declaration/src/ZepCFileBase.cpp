/*
 * Holds the messages and plumbing that both declaration writers share. Most message constants are
 * references bound to those of TZepControlliFile and TZepCreaFile, and the static helpers forward
 * to the same classes. The constructor names the four in-memory tables and fetches the software
 * house's code once. CreaPrenota gives cdsPrenota its columns and index. CreaFile clears the
 * current person and runs TZepCreaFile::Esegui with a callback: that callback records the chosen
 * file, takes the month's import when a taker is set, and then calls the writer's Genera.
 */
#include "ZepCFileBase.h"

#include "ZepUControlliFile.h"
#include "ZepULayoutNomi.h"

#include "Exceptions.h"
#include "tovUDBCds.h"
#include "tovUDBCdsImportazione.h"

#include <memory>

const QString TZepFileBase::MsgNessunDato = QStringLiteral("Nessun dato presente.");
const QString &TZepFileBase::MsgCampoNonImpostato = TZepControlliFile::MsgCampoNonImpostato;
const QString TZepFileBase::MsgMatricolaNonImpostata = QStringLiteral("Matricola INPS Azienda non impostata");
const QString &TZepFileBase::MsgDichiarante = TZepControlliFile::MsgDichiarante;
const QString &TZepFileBase::MsgAnnullata = TZepCreaFile::MsgAnnullata;
const QString &TZepFileBase::MsgTerminata = TZepCreaFile::MsgTerminata;
const QString &TZepFileBase::MsgErrore = TZepCreaFile::MsgErrore;
const QString &TZepFileBase::MsgSovrascrivere = TZepCreaFile::MsgSovrascrivere;
const QString &TZepFileBase::FileConfigurazione = TZepCreaFile::FileConfigurazione;
const QString &TZepFileBase::SezioneConfigurazione = TZepCreaFile::SezioneConfigurazione;
const QString TZepFileBase::MsgMeseNonPreso = QStringLiteral(
    "File non creato: un'altra postazione sta ancora importando %1 in questo archivio. Crearlo quando avrà finito.");

namespace {
// These marks wrap the row of a person logged as eliminated; LogPersona puts the row between them
// in place of the type prefix.
const QString Eliminato = QStringLiteral("********* ELIMINATO  ");
const QString FineEliminato = QStringLiteral("*********");
} // namespace

// CFSoftwarehouse is fetched once, here, so a writer built before the configuration changes keeps
// the older code.
TZepFileBase::TZepFileBase(ITovDBCds &store, IZepLogFile *log)
    : cdsAmm(QStringLiteral("cdsAmm")), cdsDip(QStringLiteral("cdsDip")), cdsColl(QStringLiteral("cdsColl")),
      cdsPrenota(QStringLiteral("cdsPrenota")), CFSoftwarehouse(CFSoftwarehouseConfigurato()), m_store(store),
      m_log(log)
{
}

TZepFileBase::~TZepFileBase() = default;

void TZepFileBase::CreaPrenota(const platform::FieldDefs &altre)
{
    // The six fixed columns always come first, and a writer's own `altre` follow them; the index
    // on Tipo;Cognome;Nome is set once the dataset has been created.
    cdsPrenota.setFieldDefs(platform::FieldDefs{{QStringLiteral("Tipo"), platform::FieldType::String, 1},
                                                {QStringLiteral("CF"), platform::FieldType::String, 31},
                                                {layouts::TEMD_DIPENDENTI::Cognome, platform::FieldType::String, 30},
                                                {layouts::TEMD_DIPENDENTI::Nome, platform::FieldType::String, 20},
                                                {layouts::TEMD_DIPENDENTI::Matricola, platform::FieldType::String, 31},
                                                {layouts::TEMD_DIPENDENTI::Qualifica2, platform::FieldType::String, 31}}
                            + altre);
    cdsPrenota.createDataSet();
    cdsPrenota.setIndexFieldNames(QStringLiteral("Tipo;Cognome;Nome"));
}

void TZepFileBase::log(const QString &riga)
{
    // The constructor accepts a null log; lines are then dropped rather than written.
    if (m_log)
        m_log->Log(riga);
}

void TZepFileBase::LogPersona(const QString &tipo, const QString &riga, bool eliminato)
{
    log(eliminato ? Eliminato + riga + FineEliminato : tipo + riga);
}

const QString &TZepFileBase::CampoObbligatorio(const QString &valore, const QString &etichetta)
{
    return TZepControlliFile::CampoObbligatorio(valore, etichetta);
}

QString TZepFileBase::CFSoftwarehouseConfigurato()
{
    return TZepCreaFile::CFSoftwarehouseConfigurato();
}

QString TZepFileBase::TestoErrore(const QString &persona, const QString &messaggio)
{
    return TZepCreaFile::TestoErrore(persona, messaggio);
}

QString TZepFileBase::TestoErrore(const QString &persona, const std::exception &errore)
{
    return TZepCreaFile::TestoErrore(persona, errore);
}

bool TZepFileBase::CreaFile(const SceltaFile &scegli)
{
    // Cleared before the run, so the lambda that Esegui asks for the person names nobody from an
    // earlier run until the writer sets someone.
    m_personaCorrente.clear();
    return TZepCreaFile::Esegui(
        CartellaFile(), NomeFileProposto(), scegli,
        [this](const QString &file) {
            // NomeFile is set before Genera runs, because the writers write to NomeFile.
            NomeFile = file;
            // Given back when the file is saved, or not.
            std::unique_ptr<TTovDBCdsImportazione> mese;
            if (m_presaMese) {
                // The import lives in `mese` until the lambda ends, after Genera returns or
                // throws; releasing it there gives the month back. A null import skips the taking
                // and generates from the tables as read. False from the taker throws
                // MsgMeseNonPreso with the period in words.
                mese = m_store.Importazione(m_store.Year(), m_store.Month());
                if (mese && !m_presaMese(*mese))
                    throw EUqError(MsgMeseNonPreso.arg(mese->Periodo()));
            }
            Genera();
        },
        [this] { return m_personaCorrente; }, m_log);
}

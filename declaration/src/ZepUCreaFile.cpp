/*
 * Runs the generation of one declaration file under a wait cursor. It creates the folder, asks the
 * caller's chooser for a path, asks before overwriting an existing file, then calls the generator.
 * Every std::exception turns into a false result after it is logged with "***  " and shown through
 * TestoErrore with the caller's person text. A user's cancel is thrown as EUqError MsgAnnullata
 * and takes the same path. The other helpers read the software-house fiscal code from
 * UniEmens.ini, turn a declared field into an int, and build a folder under the program-files
 * folder.
 */
#include "ZepUCreaFile.h"

#include "Database.h"
#include "Exceptions.h"
#include "Field.h"
#include "IniFile.h"
#include "Services.h"
#include "UqMessages.h"
#include "WunUUtil.h"

#include <QDir>
#include <QFileInfo>

const QString TZepCreaFile::MsgAnnullata = QStringLiteral("Operazione annullata dall'utente.");
const QString TZepCreaFile::MsgTerminata = QStringLiteral("Operazione terminata con successo.");
const QString TZepCreaFile::MsgErrore = QStringLiteral(
    "Errore nella generazione del file, operazione non conclusasi con successo");
const QString TZepCreaFile::MsgSovrascrivere = QStringLiteral("Il file \"%1\" esiste già. Sostituirlo?");

const QString TZepCreaFile::FileConfigurazione = QStringLiteral("UniEmens.ini");
const QString TZepCreaFile::SezioneConfigurazione = QStringLiteral("FileTelematico");

QString TZepCreaFile::CFSoftwarehouseConfigurato()
{
    // CercaPercorso locates the file under the etc folder. A missing key gives an empty text, and
    // surrounding blanks are dropped.
    return platform::IniFile(TWunUtil::CercaPercorso(TWunUtil::CartellaEtc() + FileConfigurazione))
        .value(SezioneConfigurazione, QStringLiteral("CFSoftwarehouse"))
        .value_or(QString())
        .trimmed();
}

int TZepCreaFile::InteroDichiarato(const platform::Field &f)
{
    // A null field counts as 0 instead of failing.
    if (f.isNull())
        return 0;
    // Currency is rounded to whole units before truncation, so the conversion does not just drop
    // the decimals.
    if (f.dataType() == platform::FieldType::Currency)
        return int(f.asCurrency().rounded(0).truncated());
    return f.asInteger();
}

QString TZepCreaFile::CartellaProgrammi(const QString &sottocartella)
{
    // When ProgramFiles is unset the home folder is used. `sottocartella` is joined as plain text,
    // so "/X" gives base/X, while "X" would be glued onto the last folder name.
    const QString programmi = qEnvironmentVariable("ProgramFiles");
    const QString base = programmi.isEmpty() ? QDir::homePath() : QDir(programmi).absolutePath();
    return QDir::cleanPath(base + sottocartella);
}

QString TZepCreaFile::TestoErrore(const QString &persona, const QString &messaggio)
{
    // The message reads MsgErrore, a blank line, the person, then a line with "***  " and the
    // message.
    return MsgErrore + QStringLiteral("\n\n") + persona + QStringLiteral("\n***  ") + messaggio;
}

QString TZepCreaFile::TestoErrore(const QString &persona, const std::exception &errore)
{
    // An installation failure shows the database's own failure text and leaves out the person.
    if (platform::failureOf(errore) == platform::Failure::Installation)
        return MsgErrore + QStringLiteral("\n\n") + platform::Database::failureMessage(errore);
    return TestoErrore(persona, QString::fromUtf8(errore.what()));
}

bool TZepCreaFile::Esegui(const QString &cartella, const QString &nome, const SceltaFile &scegli,
                          const std::function<void(const QString &file)> &genera,
                          const std::function<QString()> &persona, IZepLogFile *log)
{
    // The log is optional; with null it simply writes nothing.
    const auto scrivi = [log](const QString &riga) {
        if (log)
            log->Log(riga);
    };
    // The cursor lives until Esegui returns, so it also covers the message boxes shown below.
    platform::WaitCursor attesa;
    try {
        if (!QDir().mkpath(cartella))
            throw EUqError(
                QStringLiteral("Impossibile creare la cartella \"%1\"").arg(QDir::toNativeSeparators(cartella)));
        // An empty path from the chooser means the user cancelled.
        const QString scelto = scegli(cartella, nome);
        if (scelto.isEmpty())
            throw EUqError(MsgAnnullata);
        // The default button is No, so only an explicit Yes overwrites the existing file.
        if (QFileInfo::exists(scelto)
            && UqMessageBox(MsgSovrascrivere.arg(QDir::toNativeSeparators(scelto)), QString(),
                            platform::Yes | platform::No, platform::MessageType::Warning, platform::No)
                   != platform::Yes)
            throw EUqError(MsgAnnullata);
        genera(scelto);
    } catch (const std::exception &e) {
        // The person callback is called only here, so it is evaluated only when something has
        // failed.
        scrivi(QStringLiteral("***  ") + QString::fromUtf8(e.what()));
        UqShowError(TestoErrore(persona(), e));
        return false;
    }
    // The empty line separates the success message from the lines logged during generation.
    scrivi(QString());
    scrivi(MsgTerminata);
    UqMessageBox(MsgTerminata, QString(), platform::Ok, platform::MessageType::Information);
    return true;
}

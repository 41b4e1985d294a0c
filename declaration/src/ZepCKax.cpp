/*
 * Upgrades a year folder's row files so that they carry the fields the program now reads.
 * AllineaTabelleLocali checks each file for one field at a time. AggiornaStrutturaCds rebuilds a
 * file that lacks the field by copying its rows into the initial folder's empty file. The two
 * member datasets are scratch space shared by every check and are closed after each one; Dialogo,
 * when set, brackets each rebuild.
 */
#include "ZepCKax.h"

#include "Exceptions.h"
#include "Field.h"
#include "Paths.h"
#include "TovUCdsUtil.h"
#include "import/WunCFiscImpMultiSelect.h"
#include "ZepULayoutNomi.h"

#include <QFile>
#include <QSaveFile>
#include <utility>

const QString TZepKax::FileDipendenti = layouts::TEMD_DIPENDENTI::Tabella + QStringLiteral(".CDS");
const QString TZepKax::FileCollaboratori = layouts::TEMC_COLLABORATORI::Tabella + QStringLiteral(".CDS");
const QString TZepKax::FileDichiarante = layouts::TAMM_AMMINISTRAZIONE::Tabella + QStringLiteral(".CDS");

std::function<void(bool)> TZepKax::Dialogo;

TZepKax::TZepKax(QString cartellaAnno, QString cartellaIniziale)
    : cdsOld(QStringLiteral("cdsOld")), cdsNew(QStringLiteral("cdsNew")), m_cartellaAnno(std::move(cartellaAnno)),
      m_cartellaIniziale(std::move(cartellaIniziale))
{
}

void TZepKax::AllineaTabelleLocali()
{
    // A size of 0 accepts the field at any size. When the field is added, every copied row gets
    // "N".
    AggiornaStrutturaCds(FileDipendenti, QStringLiteral("ELIMINA"), 0);
    AggiornaStrutturaCds(FileCollaboratori, layouts::TEMC_COLLABORATORI::CodiceComune, 0);
    // The job a row was imported from: without it a re-import cannot tell
    // a person's jobs apart, and the second replaced the first.
    AggiornaStrutturaCds(FileDipendenti, TwunFiscImpMultiSelect::CampoCompenso, 0);
    AggiornaStrutturaCds(FileCollaboratori, TwunFiscImpMultiSelect::CampoCompenso, 0);
}

bool TZepKax::AggiornaStrutturaCds(const QString &file, const QString &campo, int dimensione)
{
    // Closes both datasets on every exit, including the early return and a thrown error. It hides
    // the display only if it was shown, so a Dialogo(false) always follows a Dialogo(true).
    struct Chiusura {
        TZepKax &kax;
        bool mostrato = false;
        ~Chiusura()
        {
            kax.cdsOld.close();
            kax.cdsNew.close();
            if (mostrato && Dialogo)
                Dialogo(false);
        }
    } chiusura{*this};

    const QString percorso = platform::findPath(m_cartellaAnno, file);
    TTovCds::LoadFromFile(cdsOld, percorso);
    // Example: dimensione 10 with the field at size 8 goes on to the rebuild, while dimensione 0
    // returns false as soon as the field exists.
    if (const platform::Field *f = cdsOld.findField(campo); f && (dimensione == 0 || f->size() == dimensione))
        return false;

    if (Dialogo) {
        Dialogo(true);
        chiusura.mostrato = true;
    }
    TTovCds::LoadFromFile(cdsNew, platform::findPath(m_cartellaIniziale, file));
    const bool elimina = campo.compare(QLatin1String("ELIMINA"), Qt::CaseInsensitive) == 0;
    // Values are copied field by field, by name; a field that only the new file has is left as
    // append leaves it.
    for (cdsOld.first(); !cdsOld.eof(); cdsOld.next()) {
        cdsNew.append();
        for (const auto &f : cdsOld.fields())
            cdsNew.fieldByName(f->fieldName()).setValue(f->value());
        if (elimina)
            cdsNew.fieldByName(campo).setAsString(QStringLiteral("N"));
        cdsNew.post();
    }
    // The file of the earlier version stays beside the new one.
    QFile vecchio(percorso);
    if (!vecchio.open(QIODevice::ReadOnly))
        throw EUqError(QStringLiteral("Impossibile leggere il file %1: %2").arg(percorso, vecchio.errorString()));
    const QByteArray contenuto = vecchio.readAll();
    vecchio.close();
    TTovCds::SaveToFile(cdsNew, percorso);
    // The backup is written through QSaveFile; an open failure, a short write or a failed commit
    // raises EUqError after the year file has already been rewritten.
    QSaveFile copia(TTovCds::BackupName(percorso));
    if (!copia.open(QIODevice::WriteOnly) || copia.write(contenuto) != contenuto.size()
        || !platform::commitSaveFile(copia))
        throw EUqError(QStringLiteral("Impossibile conservare la copia %1: %2")
                           .arg(TTovCds::BackupName(percorso), copia.errorString()));
    return true;
}

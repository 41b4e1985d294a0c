/*
 * Checks the month's person rows and the declarant's row before a declaration file is written, and
 * stops at the first fault with an EUqError. ControllaPersone builds one ControlloPersona up front
 * and runs it on each row in turn. The caller's `persona` text is the only state the checks share:
 * on a fault it names the row refused, either a person's surname, name and code or MsgDichiarante.
 */
#include "ZepUControlliFile.h"

#include "ZepCFormeCampi.h"
#include "ZepCMittente.h"
#include "ZepCTabellaDenuncia.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"

using platform::DataSet;
using platform::Field;

const QString TZepControlliFile::MsgCampoNonImpostato = QStringLiteral("Campo non impostato: ");
const QString TZepControlliFile::MsgDichiarante = QStringLiteral("Dichiarante");

QString TZepControlliFile::Persona(const QString &cognome, const QString &nome, const QString &codiceFiscale)
{
    return cognome + QLatin1Char(' ') + nome + QStringLiteral(" - CF: ") + codiceFiscale;
}

const QString &TZepControlliFile::CampoObbligatorio(const QString &valore, const QString &etichetta)
{
    // Trimming makes a value of only blanks count as unset: "   " throws, while " A " passes. The
    // reference returned is the caller's own string.
    if (valore.trimmed().isEmpty())
        throw EUqError(MsgCampoNonImpostato + etichetta);
    return valore;
}

void TZepControlliFile::ControllaDichiarante(const DataSet &dichiarante, QString &persona)
{
    // A closed or empty dataset means there is no declarant, so nothing is checked and `persona`
    // is left as it was.
    if (!dichiarante.isActive() || dichiarante.isEmpty())
        return;
    // Set before the check so that an exception from PrimaDelPost leaves `persona` naming the
    // declarant.
    persona = MsgDichiarante;
    TZepMittente::PrimaDelPost(dichiarante);
}

// m_codice is declared before m_etichetta, so the field exists when its caption is read. The field
// reference ties this object to `persone`, so it must not outlive that dataset.
TZepControlliFile::ControlloPersona::ControlloPersona(const DataSet &persone, const QString &campoCodiceFiscale,
                                                      const QString &tabella)
    : m_codice(persone.fieldByName(campoCodiceFiscale)), m_etichetta(TZepFormeCampi::Etichetta(m_codice)),
      m_riga(persone, {campoCodiceFiscale}, tabella)
{
}

void TZepControlliFile::ControlloPersona::Controlla() const
{
    // The code is checked before the row's other fields, so an empty code is reported by its own
    // caption.
    CampoObbligatorio(m_codice.asString(), m_etichetta);
    m_riga.Controlla();
}

void TZepControlliFile::ControllaPersona(const DataSet &persone, const QString &campoCodiceFiscale,
                                         const QString &tabella)
{
    ControlloPersona(persone, campoCodiceFiscale, tabella).Controlla();
}

void TZepControlliFile::ControllaPersone(DataSet &persone, const QString &campoCodiceFiscale, const QString &tabella,
                                         QString &persona)
{
    if (!persone.isActive())
        return;
    // The fields are looked up once and read through the cursor, so the handler below names the
    // row that failed.
    const Field &cf = persone.fieldByName(campoCodiceFiscale);
    const Field &cognome = persone.fieldByName(QStringLiteral("COGNOME"));
    const Field &nome = persone.fieldByName(QStringLiteral("NOME"));
    const ControlloPersona controllo(persone, campoCodiceFiscale, tabella);
    // On a fault the cursor stays on the failing row. Only a full pass returns it to the first
    // row.
    for (persone.first(); !persone.eof(); persone.next()) {
        try {
            controllo.Controlla();
        } catch (...) {
            // The person is named for the row refused only.
            persona = Persona(cognome.asString(), nome.asString(), cf.asString());
            throw;
        }
    }
    persone.first();
}

/*
 * Implements what the declaration-table windows share. A TZepTabellaDenuncia binds a table name to
 * the store and loads or saves it for the store's current year and month, or month 0 when the
 * table is annual. Row checks go through ControlloRighe, which sorts the dataset's fields once
 * into text, fiscal-code and fixed-form fields and then tests the current record in that order, so
 * a character error is reported before a fiscal-code or form error. The static helpers handle the
 * delete question, the deletion mark, code-table paths and grid columns.
 */
#include "ZepCTabellaDenuncia.h"

#include "ZepCFormeCampi.h"
#include "ZepUMainState.h"
#include "ZepUUtil.h"

#include "archive/FiscalCode.h"

#include "Exceptions.h"
#include "Field.h"
#include "Paths.h"
#include "UqMessages.h"
#include "tovUDBCds.h"
#include "ZepULayoutNomi.h"

using platform::DataSet;
using platform::Field;

const QString TZepTabellaDenuncia::MsgCodiceFiscale = QStringLiteral("Codice fiscale obbligatorio");
const QString TZepTabellaDenuncia::MsgNucleoFamiliare = QStringLiteral(
    "I campi del nucleo familiare devono essere tutti presenti o tutti assenti");
const QString TZepTabellaDenuncia::MsgConfermaCancellazione = QStringLiteral(
    "Confermi la cancellazione del modello corrente?");
const QString TZepTabellaDenuncia::MsgChiudereSenzaSalvare = QStringLiteral(
    "Le modifiche non salvate nell'archivio andranno perse. Chiudere comunque la finestra?");
const QString TZepTabellaDenuncia::MsgCarattereNonAmmesso = QStringLiteral(
    "il carattere \"%1\" (%2) non può essere trasmesso nella denuncia: sono ammessi lettere, cifre, spazi, la "
    "punteggiatura comune e le lettere accentate italiane");
const QString TZepTabellaDenuncia::MsgCodiceFiscaleNonValido = QStringLiteral(
    "\"%1\" non è un codice fiscale valido: servono i 16 caratteri del codice di una persona, con il carattere "
    "di controllo esatto, oppure 11 cifre");
const QString TZepTabellaDenuncia::CampoElimina = layouts::TEMD_DIPENDENTI::Elimina;
const QString TZepTabellaDenuncia::CampoPeriodo = layouts::TEMD_DIPENDENTI::AnnoMeseDenuncia;
const QString TZepTabellaDenuncia::CartellaTabelle = QStringLiteral("Tabelle/");

TZepTabellaDenuncia::TZepTabellaDenuncia(ITovDBCds &store, const QString &nome, bool annuale)
    : m_store(store), m_nome(nome), m_annuale(annuale)
{
}

void TZepTabellaDenuncia::Carica(DataSet &dataSet)
{
    // The year and month are read from the store on each call, so the period set by Applica
    // applies.
    m_store.LoadPeriod(dataSet, m_nome, m_store.Year(), m_annuale ? 0 : m_store.Month());
}

void TZepTabellaDenuncia::Salva(DataSet &dataSet)
{
    // KeepChanges leaves refused rows pending, so the next save retries them.
    m_store.SavePeriod(dataSet, m_nome, m_store.Year(), m_annuale ? 0 : m_store.Month(), TCdsSaveFailure::KeepChanges);
}

bool TZepTabellaDenuncia::SalvaPrimaDiChiudere(DataSet &dataSet)
{
    // An inactive or unchanged dataset lets the window close without saving.
    if (!dataSet.isActive() || dataSet.changeCount() == 0)
        return true;
    try {
        Salva(dataSet);
        return true;
    } catch (const std::exception &e) {
        UqShowException(e);
    }
    // The default answer is No, which keeps the window open.
    return UqAskYesNo(MsgChiudereSenzaSalvare, false);
}

void TZepTabellaDenuncia::ConfermaCancellazione()
{
    if (UqMessageBox(MsgConfermaCancellazione, QString(), platform::Yes | platform::No, platform::MessageType::Warning)
        != platform::Yes)
        throw platform::EAbort();
}

void TZepTabellaDenuncia::ControllaPersona(DataSet &dataSet, const QString &campoCodiceFiscale, const QString &tabella)
{
    // Trimmed, so a code of blanks only counts as missing; the test runs in every state, edits
    // included.
    if (dataSet.fieldByName(campoCodiceFiscale).asString().trimmed().isEmpty())
        throw EUqError(MsgCodiceFiscale);
    ControllaRiga(dataSet, {campoCodiceFiscale}, tabella);
    // Only new rows receive the working period; edited rows keep the one they had.
    if (dataSet.state() == platform::DataSetState::Insert)
        dataSet.fieldByName(CampoPeriodo).setAsString(PeriodoDenuncia());
}

bool TZepTabellaDenuncia::CarattereAmmesso(char32_t c)
{
    static const std::u32string accentate = U"àèéìíîòóùúÀÈÉÌÍÎÒÓÙÚ";
    // 0x20 to 0x7E covers the space and every printable ASCII character.
    return (c >= 0x20 && c <= 0x7E) || accentate.find(c) != std::u32string::npos;
}

QString TZepTabellaDenuncia::CarattereNonAmmesso(const QString &testo)
{
    const qsizetype n = testo.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = testo.at(i).unicode();
        // Printable ASCII skips the surrogate handling.
        if (u >= 0x20 && u <= 0x7E)
            continue;
        // A surrogate pair is one character; a surrogate alone is none
        // (U+FFFD), as QString::toUcs4 reads it.
        char32_t c = u;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(testo.at(i + 1).unicode()))
            c = QChar::surrogateToUcs4(u, testo.at(++i).unicode());
        else if (QChar::isSurrogate(u))
            c = QChar::ReplacementCharacter;
        if (!CarattereAmmesso(c))
            return QString::fromUcs4(&c, 1);
    }
    return QString();
}

bool TZepTabellaDenuncia::CodiceFiscaleValido(const QString &codice)
{
    return payroll::FiscalCode::isDeclarable(codice);
}

void TZepTabellaDenuncia::ControllaRiga(const DataSet &dataSet, const QStringList &codiciFiscali,
                                        const QString &tabella)
{
    // Builds the field lists on every call; for many records, build one ControlloRighe and call
    // Controlla for each record.
    ControlloRighe(dataSet, codiciFiscali, tabella).Controlla();
}

TZepTabellaDenuncia::ControlloRighe::ControlloRighe(const DataSet &dataSet, const QStringList &codiciFiscali,
                                                    const QString &tabella)
    : m_forme(TZepFormeCampi::CampiConForma(dataSet, tabella))
{
    // Stores pointers into the dataset's fields, so the object must not outlive that dataset's
    // field set.
    for (const auto &field : dataSet.fields())
        if (platform::isTextFieldType(field->dataType()))
            m_testi.push_back(field.get());
    for (const QString &nome : codiciFiscali)
        m_codiciFiscali.push_back(&dataSet.fieldByName(nome));
}

void TZepTabellaDenuncia::ControlloRighe::Controlla() const
{
    for (const Field *field : m_testi) {
        const QString carattere = CarattereNonAmmesso(field->asString());
        if (!carattere.isEmpty())
            throw EUqError(platform::fieldMessage(
                TZepFormeCampi::Etichetta(*field),
                MsgCarattereNonAmmesso.arg(
                    carattere,
                    QStringLiteral("U+")
                        + QString::number(carattere.toUcs4().value(0), 16).toUpper().rightJustified(4, u'0'))));
    }
    for (const Field *field : m_codiciFiscali) {
        const QString codice = field->asString();
        // An empty code passes here; ControllaPersona is the one that requires it.
        if (!codice.isEmpty() && !CodiceFiscaleValido(codice))
            throw EUqError(
                platform::fieldMessage(TZepFormeCampi::Etichetta(*field), MsgCodiceFiscaleNonValido.arg(codice)));
    }
    TZepFormeCampi::Controlla(m_forme);
}

void TZepTabellaDenuncia::ControllaNucleoFamiliare(const DataSet &dataSet)
{
    const bool tipo = !dataSet.fieldByName(layouts::TEMD_DIPENDENTI::TipoANF).asString().isEmpty();
    const bool numero = dataSet.fieldByName(layouts::TEMD_DIPENDENTI::NumANF).asInteger() != 0;
    const bool classe = dataSet.fieldByName(layouts::TEMD_DIPENDENTI::ClasseANF).asInteger() != 0;
    // For example, a TipoANF given with NumANF 0 fails, and so do all three given but ClasseANF 0.
    if ((tipo || numero || classe) && !(tipo && numero && classe))
        throw EUqError(MsgNucleoFamiliare);
}

bool TZepTabellaDenuncia::DaEliminare(const DataSet &dataSet, const platform::Bookmark &bookmark)
{
    const Field *elimina = dataSet.findField(CampoElimina);
    // Reads the row of `bookmark`, not the current record; a dataset without the field has no
    // marked rows.
    return elimina && dataSet.rowValue(bookmark, elimina->index()).toString() == QStringLiteral("S");
}

QString TZepTabellaDenuncia::FileTabella(IZepMainState &main, const QString &tabella)
{
    return platform::findPath(main.CartellaBase(), main.Programma().CartellaRisorse + CartellaTabelle + tabella);
}

void TZepTabellaDenuncia::ImpostaColonne(DataSet &dataSet, const QList<TZepColonna> &colonne)
{
    // Every field is hidden first, so any field not listed in `colonne` stays out of the grid.
    for (const auto &field : dataSet.fields())
        field->setVisible(false);
    for (const TZepColonna &colonna : colonne) {
        Field &field = dataSet.fieldByName(colonna.campo);
        field.setVisible(true);
        field.setDisplayLabel(colonna.titolo);
    }
}

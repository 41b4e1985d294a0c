/*
 * Keeps the days of the declaration month, as a TGiorniDis, in step with a text field of a
 * dataset. Inizializza sizes the days to the month and registers an observer whose callback
 * reloads them from the field. Premi turns a key into a day code and writes it to the field and to
 * the in-memory copy together, raising m_scrivendo so the observer ignores that write. OnCambio is
 * called after each change of the copy. Scollega must run before a new dataset is bound and at
 * destruction.
 */
#include "zepCMese.h"

#include "ZepUUtil.h"

#include "DataSet.h"
#include "Field.h"
#include "tovUUtil.h"
#include "ZepULayoutNomi.h"

#include <QLocale>
#include <QScopedValueRollback>
#include <Qt>

using platform::DataChange;

const QString TZepMese::Intestazione = QStringLiteral("Giorni (S=Lavorato; N=Non lavorato; vuoto=non in servizio)");
const QString TZepMese::CampoGiorni = layouts::TEMD_DIPENDENTI::GIORNI;

// Navigation keys win over any text. Otherwise the text is upper-cased and accepted only as a
// valid code, so typing "s" yields 'S' if TGiorniDis accepts it.
TZepMese::Tasto TZepMese::AzioneTasto(int tasto, const QString &testo, QChar &codice)
{
    switch (tasto) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete: codice = cGiornoVuoto; return Tasto::Codice;
    case Qt::Key_Left:
    case Qt::Key_Up: return Tasto::Precedente;
    case Qt::Key_Right:
    case Qt::Key_Down: return Tasto::Successivo;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return Tasto::Focus;
    default: break;
    }
    const QString maiuscolo = testo.toUpper();
    if (!TGiorniDis::CodiceValido(maiuscolo))
        return Tasto::Ignorato;
    codice = maiuscolo[0];
    return Tasto::Codice;
}

QChar TZepMese::LetteraGiorno(const QDate &data)
{
    static const QLocale italiano(QLocale::Italian, QLocale::Italy);
    return italiano.dayName(data.dayOfWeek(), QLocale::ShortFormat).at(0).toUpper();
}

TZepMese::TZepMese() = default;

TZepMese::~TZepMese()
{
    Scollega();
}

void TZepMese::Scollega()
{
    if (m_dataSet && m_osservatore >= 0)
        m_dataSet->removeObserver(m_osservatore);
    m_dataSet = nullptr;
    m_osservatore = -1;
}

void TZepMese::Inizializza(platform::DataSet *dataSet, const QString &campo)
{
    Scollega();
    m_primo = DataGiornoMeseDenuncia(1);
    m_giorni = TGiorniDis(GiorniMeseDenuncia());
    m_dataSet = dataSet;
    m_campo = campo;
    if (m_dataSet)
        m_osservatore = m_dataSet->addObserver([this](const DataChange &change) { Osserva(change); });
    CaricaDalCampo();
}

void TZepMese::Osserva(const DataChange &change)
{
    // After Destroyed the observer is already gone, so Scollega must not remove it again.
    if (change.kind == DataChange::Destroyed) {
        m_dataSet = nullptr; // its observers go with it
        m_osservatore = -1;
        return;
    }
    // Premi's own write would otherwise reload the field it has just set.
    if (m_scrivendo)
        return;
    if (change.kind == DataChange::RecordChanged && change.field
        && change.field->fieldName().compare(m_campo, Qt::CaseInsensitive) != 0)
        return;
    CaricaDalCampo();
}

void TZepMese::CaricaDalCampo()
{
    platform::Field *campo = m_dataSet && m_dataSet->isActive() ? m_dataSet->findField(m_campo) : nullptr;
    TGiorniDis giorni(m_giorni.Giorni());
    if (campo)
        giorni.SetGiorni(campo->asString());
    // An unchanged text raises no OnCambio.
    if (giorni.GetGiorni() == m_giorni.GetGiorni())
        return;
    m_giorni = giorni;
    Cambiati();
}

void TZepMese::SetGiorni(const QString &testo)
{
    TGiorniDis giorni(m_giorni.Giorni());
    giorni.SetGiorni(testo);
    m_giorni = giorni;
    Cambiati();
}

void TZepMese::Cambiati()
{
    if (OnCambio)
        OnCambio();
}

TZepMese::Tasto TZepMese::Premi(int giorno, int tasto, const QString &testo)
{
    QChar codice;
    const Tasto azione = AzioneTasto(tasto, testo, codice);
    // A code for a day outside 1..Giorni() writes nothing but still returns Codice.
    if (azione != Tasto::Codice || giorno < 1 || giorno > Giorni())
        return azione;
    if (m_dataSet && !m_dataSet->canModify())
        return Tasto::Ignorato;
    {
        // Cleared at the end of the block, even on an exception, before Cambiati runs.
        const QScopedValueRollback scrivendo(m_scrivendo, true);
        TTovUtil::EditDataSet(m_dataSet);
        TGiorniDis giorni = m_giorni;
        giorni.SetGiorno(giorno, QString(codice));
        if (platform::Field *campo = m_dataSet ? m_dataSet->findField(m_campo) : nullptr)
            campo->setAsString(giorni.GetGiorni());
        m_giorni = giorni;
    }
    Cambiati();
    return azione;
}

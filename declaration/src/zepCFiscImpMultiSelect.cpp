/*
 * Adapts the payroll library's per-person import loop to the declaration-table store. Tables are
 * loaded and saved through ITovDBCds for the store's period, with the declarant under month 0.
 * Each person's saves are grouped into one store unit: ApriAnagrafica begins it on the person's
 * first job, PrimaDelCommit commits it, TabellaRipristinata drops it, and FineOperazione ends all
 * units before the base's closing step. Two lookups on the shared qquAppoggio read the candidate's
 * citizenship and pension regime.
 */
#include "zepCFiscImpMultiSelect.h"

#include "ZepULayoutNomi.h"
#include "ZepCFormeCampi.h"
#include "ZepCParametri.h"
#include "zepCImpSostituto.h"
#include "tovCQueryText.h"
#include "tovUDBCds.h"
#include "tovUDBCdsImportazione.h"

#include "Exceptions.h"

using platform::DataSet;
using platform::Value;

TZepFiscImpMultiSelect::TZepFiscImpMultiSelect(ITovDBCds &store, platform::Database *connessione)
    : TwunFiscImpMultiSelect(connessione), m_store(store)
{
}

bool TZepFiscImpMultiSelect::EDichiarante(const QString &tabella)
{
    return tabella.compare(layouts::TAMM_AMMINISTRAZIONE::Tabella, Qt::CaseInsensitive) == 0;
}

void TZepFiscImpMultiSelect::CaricaTabella(const QString &tabella, DataSet *dataSet)
{
    // A null dataset means cdsImport. Only in that case is the table name remembered for
    // SalvaTabella, so loading into another dataset leaves the remembered name unchanged.
    if (!dataSet) {
        dataSet = &cdsImport;
        m_nomeTabella = tabella;
    }
    // An open dataset is not reloaded, so rows written earlier in the run stay in it.
    if (dataSet->isActive())
        return;
    if (EDichiarante(tabella))
        m_store.LoadPeriod(*dataSet, tabella, m_store.Year(), 0);
    else
        m_store.Load(*dataSet, tabella);
}

QString TZepFiscImpMultiSelect::Cittadinanza()
{
    // qquAppoggio is shared with RegimePost95, so it is closed first, and the value is copied out
    // before it is closed again.
    qquAppoggio.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANA_CITTADINANZA"), qquAppoggio);
    qquAppoggio.bind(QStringLiteral("IANAID"), xqcMultiSelect.fieldValue(QStringLiteral("IANAID")));
    qquAppoggio.open();
    const QString codice = qquAppoggio.eof() ? QString() : qquAppoggio.value(0).toString();
    qquAppoggio.close();
    return codice;
}

int TZepFiscImpMultiSelect::RegimePost95()
{
    qquAppoggio.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ACOM_REGIMEPOST95"), qquAppoggio);
    qquAppoggio.bind(QStringLiteral("IACOMID"), xqcMultiSelect.fieldValue(QStringLiteral("IACOMID")));
    qquAppoggio.open();
    const Value regime = qquAppoggio.eof() ? Value::null() : qquAppoggio.value(0);
    qquAppoggio.close();
    // No row and a null value both give -1; a stored 1, for example, gives 1.
    return regime.isNull() ? -1 : regime.toInt();
}

void TZepFiscImpMultiSelect::SalvaTabella(DataSet &dataSet)
{
    // This fails unless a CaricaTabella call with no dataset has set the name.
    ZEP_ASSERT(!m_nomeTabella.isEmpty(), QStringLiteral("SalvaTabella: tabella non caricata con CaricaTabella"));
    if (EDichiarante(m_nomeTabella))
        m_store.SavePeriod(dataSet, m_nomeTabella, m_store.Year(), 0);
    else
        m_store.Save(dataSet, m_nomeTabella);
}

void TZepFiscImpMultiSelect::ApriAnagrafica()
{
    // One unit for all the jobs of the person, as its transaction.
    if (PersonaInCorso() && PrimoLavoro())
        m_store.BeginUnit();
    TwunFiscImpMultiSelect::ApriAnagrafica();
}

void TZepFiscImpMultiSelect::PrimaDelCommit()
{
    m_store.CommitUnit();
}

void TZepFiscImpMultiSelect::TabellaRipristinata(DataSet &)
{
    // The person's rows are gone from the store, whatever it is, once its
    // unit is dropped; the tables in memory were put back by the loop.
    m_store.DropUnit();
}

void TZepFiscImpMultiSelect::FineOperazione()
{
    // The units end before the base step, which shows the closing message.
    m_store.EndUnits();
    TwunFiscImpMultiSelect::FineOperazione();
}

QString TZepFiscImpMultiSelect::EtichettaImporto(const platform::Field &campo) const
{
    return TZepFormeCampi::Etichetta(campo);
}

void TZepFiscImpMultiSelect::ImportaSostituto()
{
    TZepImpSostituto({m_store, cdsSostituto, Sedi()}, FileSediInps).Importa();
}

std::unique_ptr<TTovDBCdsImportazione> TZepFiscImpMultiSelect::ImportazionePeriodo()
{
    return m_store.Importazione(m_store.Year(), m_store.Month());
}

std::unique_ptr<TTovDBCdsImportazione> TZepFiscImpMultiSelect::ImportazioneDichiarante()
{
    return m_store.Importazione(m_store.Year(), 0);
}

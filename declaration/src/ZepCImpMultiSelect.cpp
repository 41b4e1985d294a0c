/*
 * Imports the employees of an INPS declaration, UniEmens or E-Mens, on top of
 * TZepFiscImpMultiSelect, keeping two in-memory tables: cdsImport for employees and cdsColl for
 * collaborators. PreparaElenco binds the list query xqcMultiSelect and opens the list.
 * ApriCompenso copies each compensation into cdsCompenso for the calculators. ImportaRiga then
 * decides per list row whether a person's rows in the period are replaced, kept or skipped before
 * ImportaDipendente and Collaboratori.Importa write them. Named statements are cached and reused
 * through Istruzione, and the parameter accessors all require Parametri() to be set. Posting or
 * deleting a collaborator row saves the whole collaborators' table at once.
 */
#include "ZepCImpMultiSelect.h"
#include "zepMDisCalcola.h"

#include "WunUUtil.h"
#include "ZepCTabellaDenuncia.h"
#include "ZepULayoutNomi.h"
#include "ZepUUtil.h"
#include "tovCQueryText.h"
#include "tovUCalcoli.h"
#include "tovUDBCds.h"

#include "Exceptions.h"
#include "Field.h"

using platform::DataSet;
using platform::Value;

// Passed as the message of each TwunCalcola::Proporzione call in CalcolaOreEMinimale.
const QString TZepImpMultiSelect::MsgOrariRiduzioni = QStringLiteral(
    "Controllare \"Orari/Riduzioni\" nella pagina \"Altri dati\" dello storico");
const QString TZepImpMultiSelect::MsgTipoContribuzione = QStringLiteral(
    "Il tipo contribuzione non è compatibile con le ritenute a carico dipendente.");
const QString TZepImpMultiSelect::TipoContribuzioneSenzaRitenute = QStringLiteral("71");
// Item ids for UniEmens; the E-Mens list below holds a subset of them. CondizioneVociTeoriche
// turns one of the lists into an SQL IN clause.
const QList<int> TZepImpMultiSelect::VociRetribuzioneTeorica{10001, 10002, 10003, 10004, 10025, 10016,
                                                             10018, 10049, 10053, 10055, 10071, 10070};
const QList<int> TZepImpMultiSelect::VociRetribuzioneTeoricaEMens{10001, 10002, 10004, 10016, 10018, 10049, 10053};
const QString TZepImpMultiSelect::MsgTempoIndeterminato = QStringLiteral(
    "Non abilitato per il personale a tempo indeterminato.");
const QString TZepImpMultiSelect::MsgTipoContribuzioneScelto = QStringLiteral(
    "La causa è il tipo contribuzione \"%1\" scelto in \"%2\": per il personale a tempo indeterminato "
    "sceglierne un altro con \"...\" (\"00\" per i dipendenti ordinari) e ripetere \"Importa\".");
const QString TZepImpMultiSelect::CodiceContrattoEMens = QStringLiteral("EP");

namespace {
// Relationship types the declaration leaves out: external persons and
// self-employed professionals.
constexpr int TnoEstranei = 10;
constexpr int TnoLiberiProfessionisti = 14;
} // namespace

QString TZepImpMultiSelect::CondizioneVociTeoriche(TZepDenuncia denuncia)
{
    QStringList voci;
    // Any declaration other than UniEmens takes the E-Mens list. Example: that list gives "ICOMRID
    // IN (10001, 10002, 10004, 10016, 10018, 10049, 10053)".
    for (int voce : denuncia == TZepDenuncia::UniEmens ? VociRetribuzioneTeorica : VociRetribuzioneTeoricaEMens)
        voci << QString::number(voce);
    return QStringLiteral("ICOMRID IN (%1)").arg(voci.join(QStringLiteral(", ")));
}

// Without a declaration kind, the importer works for UniEmens.
TZepImpMultiSelect::TZepImpMultiSelect(ITovDBCds &store, platform::Database *connessione)
    : TZepImpMultiSelect(store, TZepDenuncia::UniEmens, connessione)
{
}

TZepImpMultiSelect::TZepImpMultiSelect(ITovDBCds &store, TZepDenuncia denuncia, platform::Database *connessione)
    : TZepFiscImpMultiSelect(store, connessione), cdsColl(QStringLiteral("cdsColl")),
      xqcAppoggio(&Connessione(), QStringLiteral("xqcAppoggio")), xqcVape(&Connessione(), QStringLiteral("xqcVape")),
      xqcvacr(&Connessione(), QStringLiteral("xqcvacr")), xqcCCNL(&Connessione(), QStringLiteral("xqcCCNL")),
      cdsCompenso(QStringLiteral("cdsCompenso")), m_denuncia(denuncia)
{
    // The collaborators' importer gets the same declaration kind.
    Collaboratori.Denuncia = denuncia;
    // Each posted collaborator row is checked and then the whole table is saved through the store.
    // A delete saves it as well.
    cdsColl.events().afterPost = [this](DataSet &ds) {
        ControllaImporti(ds);
        SalvaTabella(ds);
    };
    cdsColl.events().afterDelete = [this](DataSet &ds) { SalvaTabella(ds); };
    cdsImport.events().beforePost = [this](DataSet &) { cdsImportBeforePost(); };
}

TZepImpMultiSelect::~TZepImpMultiSelect() = default;

platform::SqlQuery &TZepImpMultiSelect::Istruzione(const QString &nome)
{
    // There is one statement per name, created on the shared connection at the first request and
    // owned by the map. Later requests return the same object, so callers close it after use and
    // assign SQL or bind parameters again as they need.
    std::unique_ptr<platform::SqlQuery> &query = m_istruzioni[nome];
    if (!query)
        query = std::make_unique<platform::SqlQuery>(Connessione());
    return *query;
}

// ---------------------------------------------------------------- parameters

const platform::Field &TZepImpMultiSelect::Parametro(const QString &nome) const
{
    // Every parameter read through here requires the import parameters to be set.
    ZEP_ASSERT(Parametri(), QStringLiteral("Parametri dell'importazione non impostati"));
    return Parametri()->fieldByName(nome);
}

bool TZepImpMultiSelect::PtComeIntero() const
{
    const platform::Field &f = Parametro(QStringLiteral("PT_COME_INTERO"));
    // A null value counts as false.
    return !f.isNull() && f.asBoolean();
}

QString TZepImpMultiSelect::MatricolaInps() const
{
    return Parametro(QStringLiteral("MatricolaINPS")).asString();
}

QString TZepImpMultiSelect::MatricolaInpsAccessori() const
{
    const QString accessori = Parametro(QStringLiteral("MatricolaINPSAcc")).asString();
    // A blank or whitespace-only accessory number falls back to the main INPS number.
    return accessori.trimmed().isEmpty() ? MatricolaInps() : accessori;
}

QString TZepImpMultiSelect::TipoContribuzione() const
{
    return Parametro(QStringLiteral("TipoContribuzione")).asString();
}

QString TZepImpMultiSelect::ComuneLavoro() const
{
    return Parametro(QStringLiteral("ComuneLavoro")).asString();
}

bool TZepImpMultiSelect::VarRetributive() const
{
    ZEP_ASSERT(Parametri(), QStringLiteral("Parametri dell'importazione non impostati"));
    // findField is used instead of fieldByName, so parameters lacking this field read as false.
    const platform::Field *f = Parametri()->findField(QStringLiteral("VarRetributive"));
    return f && !f->isNull() && f->asBoolean();
}

// ---------------------------------------------------------------- overrides

void TZepImpMultiSelect::SalvaTabella(DataSet &dataSet)
{
    // Dispatch is by identity. The employees' table goes to the base class and the collaborators'
    // table to the store under its own table name; any other dataset is not saved.
    if (&dataSet == &cdsImport)
        TZepFiscImpMultiSelect::SalvaTabella(dataSet);
    else if (&dataSet == &cdsColl)
        Store().Save(cdsColl, layouts::TEMC_COLLABORATORI::Tabella);
}

QList<DataSet *> TZepImpMultiSelect::TabelleInMemoria()
{
    return {&cdsImport, &cdsColl};
}

void TZepImpMultiSelect::PrimaDiImportare()
{
    TZepFiscImpMultiSelect::PrimaDiImportare();
    CaricaTabella(layouts::TEMD_DIPENDENTI::Tabella);
    CaricaTabella(layouts::TEMC_COLLABORATORI::Tabella, &cdsColl);
}

void TZepImpMultiSelect::PreparaElenco()
{
    // The list query is closed before its command and parameters are replaced, and ApriElenco
    // reopens it.
    xqcMultiSelect.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_EMENS_IMP"), xqcMultiSelect, QStringLiteral("EXECUTE"));
    platform::Params &p = xqcMultiSelect.params();
    p.paramByName(QStringLiteral("IANFID")).setValue(wunAnnoFinanziario().Id());
    p.paramByName(QStringLiteral("IMESID")).setValue(Mese());
    p.paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    p.paramByName(QStringLiteral("RICE_COD_INPS_OI")).setValue(TTovCalcola::RICE_COD_INPS_OI);
    p.paramByName(QStringLiteral("RICE_COD_INPS_PT")).setValue(TTovCalcola::RICE_COD_INPS_PT);
    p.paramByName(QStringLiteral("TNO_ESTRANEI")).setValue(TnoEstranei);
    p.paramByName(QStringLiteral("TNO_LIB_PROF")).setValue(TnoLiberiProfessionisti);
    ApriElenco();
}

void TZepImpMultiSelect::ApriCompenso()
{
    TZepFiscImpMultiSelect::ApriCompenso();
    // The calculators take the compensation as a dataset row.
    platform::ValueList riga;
    // The current compensation row, if any, is copied value by value. At eof, cdsCompenso gets the
    // field definitions but no record.
    if (!qquAcom.eof())
        for (int i = 0; i < qquAcom.fieldCount(); ++i)
            riga << qquAcom.value(i);
    cdsCompenso.loadRecords(qquAcom.fieldDefs(),
                            riga.isEmpty() ? QList<platform::ValueList>{} : QList<platform::ValueList>{riga});
}

QString TZepImpMultiSelect::CodiceFiscale() const
{
    return CodiceFiscaleDaScrivere(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString());
}

void TZepImpMultiSelect::ImportaRiga()
{
    // Both tables are loaded again before each row, so the checks below see rows saved by earlier
    // rows.
    CaricaTabella(layouts::TEMD_DIPENDENTI::Tabella);
    CaricaTabella(layouts::TEMC_COLLABORATORI::Tabella, &cdsColl);
    // A fiscal code that is not importable skips the row, with nothing deleted or written.
    if (!CodiceFiscaleImportabile(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString()))
        return;
    const QString codiceFiscale = CodiceFiscale();
    // The replace question comes only on the person's first job, and only when the period already
    // holds them or other codes of theirs. On a yes, every such row is deleted first.
    if (PrimoLavoro()) {
        const QStringList altriCodici = AltriCodiciPersona(codiceFiscale);
        if ((PersonaPresente(codiceFiscale) || !altriCodici.isEmpty()) && SostituireDati(altriCodici, codiceFiscale))
            CancellaPersona(codiceFiscale);
    }
    // The person's rows kept: a job of its own there is kept as well, a
    // new job added beside.
    if (PersonaTenuta()) {
        const bool proprio = LavoroPresente(codiceFiscale);
        SegnaSaltato(proprio);
        if (proprio)
            return;
    }
    // Rows are deleted before the new ones are written, so the rows this job writes are never
    // among those deleted.
    CancellaLavoroAltrui();
    ImportaDipendente();
    Collaboratori.Importa();
}

// ---------------------------------------------------------------- replace choice

bool TZepImpMultiSelect::PersonaPresente(const QString &codiceFiscale) const
{
    // The person is present if either table holds a row with this fiscal code in the declaration
    // period.
    const Value periodo(PeriodoDenuncia());
    return !RighePersona(cdsImport, layouts::TEMD_DIPENDENTI::CFLavoratore, TZepTabellaDenuncia::CampoPeriodo, periodo,
                         codiceFiscale)
                .isEmpty()
           || !RighePersona(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore, TZepTabellaDenuncia::CampoPeriodo,
                            periodo, codiceFiscale)
                   .isEmpty();
}

bool TZepImpMultiSelect::LavoroPresente(const QString &codiceFiscale) const
{
    const Value periodo(PeriodoDenuncia());
    // Like PersonaPresente, but only rows of the current compensation count.
    return !RigheDelCompenso(cdsImport, layouts::TEMD_DIPENDENTI::CFLavoratore, TZepTabellaDenuncia::CampoPeriodo,
                             periodo, codiceFiscale)
                .isEmpty()
           || !RigheDelCompenso(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                TZepTabellaDenuncia::CampoPeriodo, periodo, codiceFiscale)
                   .isEmpty();
}

QStringList TZepImpMultiSelect::AltriCodiciPersona(const QString &codiceFiscale) const
{
    const Value periodo(PeriodoDenuncia());
    // Codes come from both tables, employees first, with no duplicates.
    QStringList codici = AltriCodici(cdsImport, layouts::TEMD_DIPENDENTI::CFLavoratore,
                                     TZepTabellaDenuncia::CampoPeriodo, periodo, codiceFiscale);
    for (const QString &codice : AltriCodici(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                             TZepTabellaDenuncia::CampoPeriodo, periodo, codiceFiscale))
        if (!codici.contains(codice))
            codici << codice;
    return codici;
}

void TZepImpMultiSelect::CancellaPersona(const QString &codiceFiscale)
{
    // Every row of the person in the period, of any job, under its fiscal
    // code or under one its payroll person no longer has (corrected in the
    // payroll since): the rows it keeps are those its jobs of this run write.
    const Value periodo(PeriodoDenuncia());
    CancellaRighe(cdsImport, RighePersona(cdsImport, layouts::TEMD_DIPENDENTI::CFLavoratore,
                                          TZepTabellaDenuncia::CampoPeriodo, periodo, codiceFiscale));
    CancellaRighe(cdsColl, RighePersona(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                        TZepTabellaDenuncia::CampoPeriodo, periodo, codiceFiscale));
}

void TZepImpMultiSelect::CancellaLavoroAltrui()
{
    const Value periodo(PeriodoDenuncia());
    CancellaRighe(cdsImport, RigheDelLavoroAltrui(cdsImport, TZepTabellaDenuncia::CampoPeriodo, periodo));
    CancellaRighe(cdsColl, RigheDelLavoroAltrui(cdsColl, TZepTabellaDenuncia::CampoPeriodo, periodo));
}

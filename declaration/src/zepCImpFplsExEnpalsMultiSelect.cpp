/*
 * Imports the performing-arts fund rows of the month into TEFE_FPLSEXENPALS. PreparaElenco opens
 * the list of candidate compensations for the financial year, the month and the current DwgId. For
 * each job, ImportaRiga loads the table, replaces the person's older rows on the first job, and
 * skips a job the user kept. It then removes the job's rows another person holds and writes the
 * row. SommeFpls sums the withholdings through qquEMens and xqcAppoggio, and RigaFpls edits the
 * row with the same key or appends a new one with the person's data before setting the amounts.
 */
#include "zepCImpFplsExEnpalsMultiSelect.h"

#include "ZepCFplsExEnpals.h"
#include "ZepUUtil.h"

#include "Exceptions.h"
#include "Field.h"
#include "WunUUtil.h"
#include "tovCQueryText.h"
#include "tovUCalcoli.h"
#include "ZepULayoutNomi.h"

using platform::Currency;
using platform::DataSet;
using platform::Value;

namespace {
const QString Execute = QStringLiteral("EXECUTE");
// The row of a job: a second job of the person has a row of its own.
const QString ChiaveRiga = QStringLiteral("CFLavoratore;AnnoMeseDenuncia;Qualifica2;Matricola;IACOMID");
const QString Qualifica2 = QStringLiteral("F");
} // namespace

TZepImpFplsExEnpalsMultiSelect::TZepImpFplsExEnpalsMultiSelect(ITovDBCds &store, platform::Database *connessione)
    : TZepFiscImpMultiSelect(store, connessione), qquEMens(Connessione()),
      xqcAppoggio(&Connessione(), QStringLiteral("xqcAppoggio"))
{
}

QString TZepImpFplsExEnpalsMultiSelect::Candidato(const char *campo) const
{
    return xqcMultiSelect.fieldByName(QLatin1String(campo)).asString();
}

QString TZepImpFplsExEnpalsMultiSelect::Matricola() const
{
    // The import's parameters must be set before any row is written.
    ZEP_ASSERT(Parametri(), QStringLiteral("Matricola: parametri dell'importazione non impostati"));
    return Parametri()->fieldByName(QStringLiteral("MatricolaINPSFpls")).asString();
}

void TZepImpFplsExEnpalsMultiSelect::PreparaElenco()
{
    xqcMultiSelect.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_EMENS_FPLS_EXENPALS_IMP"), xqcMultiSelect, Execute);
    platform::Params &p = xqcMultiSelect.params();
    p.paramByName(QStringLiteral("IANFID")).setValue(wunAnnoFinanziario().Id());
    p.paramByName(QStringLiteral("IMESID")).setValue(Mese());
    p.paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    p.paramByName(QStringLiteral("RICE_COD_ENPALS")).setValue(TTovCalcola::RICE_COD_ENPALS);
    ApriElenco();
}

void TZepImpFplsExEnpalsMultiSelect::ImportaRiga()
{
    CaricaTabella(layouts::TEFE_FPLSEXENPALS::Tabella);
    // A tax code the base refuses skips the job without writing anything.
    if (!CodiceFiscaleImportabile(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString()))
        return;
    // At the person's first job of the run, its rows under its code or under
    // a code corrected in the payroll since (its payroll person's), of any
    // job: replaced, it keeps the rows its jobs of this run write.
    const QString codiceFiscale = CodiceFiscale();
    const QString &cf = layouts::TEFE_FPLSEXENPALS::CFLavoratore;
    const QString &mese = layouts::TEFE_FPLSEXENPALS::AnnoMeseDenuncia;
    // This runs only on the first job, so the person's later jobs do not delete what the first one
    // wrote.
    if (PrimoLavoro()) {
        const QList<platform::Bookmark> righe = RighePersona(cdsImport, cf, mese, PeriodoDenuncia(), codiceFiscale);
        // The rows are deleted only when there are some and SostituireDati, given the other codes
        // found, answers yes.
        if (!righe.isEmpty()
            && SostituireDati(AltriCodici(cdsImport, cf, mese, PeriodoDenuncia(), codiceFiscale), codiceFiscale))
            CancellaRighe(cdsImport, righe);
    }
    // When the person is kept, a job that already has rows of its own compensation is skipped and
    // marked as skipped; a job without such rows is still written.
    if (PersonaTenuta()) {
        const bool proprio = !RigheDelCompenso(cdsImport, cf, mese, PeriodoDenuncia(), codiceFiscale).isEmpty();
        SegnaSaltato(proprio);
        if (proprio)
            return;
    }
    // The job's rows another payroll person holds: the job changed hands.
    CancellaRighe(cdsImport, RigheDelLavoroAltrui(cdsImport, mese, PeriodoDenuncia()));
    RigaFpls(SommeFpls());
}

QString TZepImpFplsExEnpalsMultiSelect::CodiceFiscale() const
{
    return CodiceFiscaleDaScrivere(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString());
}

bool TZepImpFplsExEnpalsMultiSelect::ApriSomma(const QString &statement, const QString &parametro, int valore)
{
    // qquEMens is shared by every sum, and each caller closes it after reading.
    qquEMens.close();
    TovQueryText().AssignSQL(statement, qquEMens);
    qquEMens.bind(QStringLiteral("IACOMID"), xqcMultiSelect.fieldValue(QStringLiteral("IACOMID")));
    qquEMens.bind(QStringLiteral("MESE_INIZIALE"), xqcMultiSelect.fieldValue(QStringLiteral("MESE_INIZIALE")));
    qquEMens.bind(QStringLiteral("MESE_FINALE"), xqcMultiSelect.fieldValue(QStringLiteral("MESE_FINALE")));
    // An empty parameter name binds nothing beyond the three common values.
    if (!parametro.isEmpty())
        qquEMens.bind(parametro, Value(valore));
    qquEMens.open();
    // The result is true when the statement returns a row; the query stays open so the caller can
    // read that row.
    return !qquEMens.eof();
}

TZepImpFplsExEnpalsMultiSelect::TSomme TZepImpFplsExEnpalsMultiSelect::SommeFpls()
{
    TSomme s;
    const QString riceEnpals = QStringLiteral("RICE_COD_ENPALS");
    // With no row, the sums stay as TSomme constructs them, and RigaFpls writes nothing unless
    // Imponibile is nonzero.
    if (!ApriSomma(QStringLiteral("QRY_EMENS_FPLS_EXENPALS_RIT"), riceEnpals, TTovCalcola::RICE_COD_ENPALS)) {
        qquEMens.close();
        return s;
    }
    auto importo = [this](const char *colonna) { return qquEMens.value(QLatin1String(colonna)).toCurrency(); };
    const Currency ritDip = importo("RIT_DIP");
    s.Imponibile = importo("IMP");
    // The contribution is the employee's share plus the employer's; for example, 90 and 240 give
    // 330.
    s.Contributo = ritDip + importo("RIT_AMM");
    s.ImponibileCtrAgg = importo("IMP_CTRAGG");
    s.ContribAggCorrente = importo("RIT_DIP_CTRAGG");
    s.ImpEccMassSpet = importo("IMP_ECCMASSSPET");
    s.ContrSolidarietaSpet = importo("RIT_DIP_ECCMASSSPET") + importo("RIT_AMM_ECCMASSSPET");
    qquEMens.close();

    // The minimum check runs only when there is neither an extra-contribution base nor an excess
    // over the ceiling. Any row from the MIN statement sets SottoMinimale.
    if (s.ImponibileCtrAgg.isZero() && s.ImpEccMassSpet.isZero()) {
        s.SottoMinimale = ApriSomma(QStringLiteral("QRY_EMENS_FPLS_EXENPALS_MIN"), riceEnpals,
                                    TTovCalcola::RICE_COD_ENPALS);
        qquEMens.close();
    }
    if (ritDip.isZero()) {
        // A professional pays the fund's contribution himself: the amount
        // withheld for it is the contribution.
        xqcAppoggio.close();
        TovQueryText().AssignCommand(QStringLiteral("QRY_EMENS_FPLS_EXENPALS_RITLP"), xqcAppoggio, Execute);
        // An empty text fills the command's placeholder.
        TWunUtil::FormattaQuery(xqcAppoggio, {QString()});
        platform::Params &p = xqcAppoggio.params();
        // The loop goes over all three parameter names, not only the months; each parameter takes
        // the candidate's value of the same name.
        for (const char *mese : {"MESE_INIZIALE", "MESE_FINALE", "IACOMID"})
            p.paramByName(QLatin1String(mese)).setValue(xqcMultiSelect.fieldValue(QLatin1String(mese)));
        p.paramByName(QStringLiteral("TNO_LIB_PROF")).setValue(TNO_LIB_PROF);
        p.paramByName(QStringLiteral("COMR_ACC_RIT_PREV")).setValue(COMR_ACC_RIT_PREV);
        xqcAppoggio.Open();
        // The amount added is the gross on the row current right after Open.
        if (!xqcAppoggio.isEmpty())
            s.Contributo += xqcAppoggio.fieldByName(QStringLiteral("FVACRLORDO")).asCurrency();
        xqcAppoggio.close();
    }
    return s;
}

void TZepImpFplsExEnpalsMultiSelect::RigaFpls(const TSomme &s)
{
    // A zero taxable writes no row, even when other sums are set.
    if (s.Imponibile.isZero())
        return;
    DataSet &r = cdsImport;
    auto imposta = [&r](const QString &campo, const Value &valore) { r.fieldByName(campo).setValue(valore); };
    const QString codiceFiscale = CodiceFiscale();
    // An existing row for the same job is edited, so only the amounts below change; the person's
    // fields are set only on a new row.
    if (r.locate(ChiaveRiga, {codiceFiscale, PeriodoDenuncia(), Qualifica2, Matricola(), CompensoPaghe()})) {
        r.edit();
    } else {
        r.append();
        // SegnaPersona is called right after append, just as for the collaborators' rows.
        SegnaPersona(r);
        imposta(layouts::TEFE_FPLSEXENPALS::AnnoMeseDenuncia, PeriodoDenuncia());
        imposta(layouts::TEFE_FPLSEXENPALS::Matricola, Matricola());
        imposta(layouts::TEFE_FPLSEXENPALS::CFLavoratore, codiceFiscale);
        imposta(layouts::TEFE_FPLSEXENPALS::Elimina, QStringLiteral("N"));
        imposta(layouts::TEFE_FPLSEXENPALS::Cognome, Cognome().toUpper());
        imposta(layouts::TEFE_FPLSEXENPALS::Nome, Nome().toUpper());
        imposta(layouts::TEFE_FPLSEXENPALS::Cittadinanza, Cittadinanza());
        imposta(layouts::TEFE_FPLSEXENPALS::Qualifica2, Qualifica2);
        imposta(layouts::TEFE_FPLSEXENPALS::Qualifica3, QStringLiteral("D"));
        imposta(layouts::TEFE_FPLSEXENPALS::CodiceComune, Parametri()->fieldValue(QStringLiteral("ComuneLavoro")));
        imposta(layouts::TEFE_FPLSEXENPALS::RegimePost95,
                RegimePost95() == 1 ? QStringLiteral("Sì") : QStringLiteral("No"));
        // The paid days and the contributed days take the same count, which is 0 when the
        // statement returns no row.
        const int giorni = ApriSomma(QStringLiteral("QRY_EMENS_FPLS_EXENPALS_GIORNI"), QStringLiteral("CO_ACCESSORI"),
                                     CO_ACCESSORI)
                               ? qquEMens.value(QStringLiteral("GIORNI")).toInt()
                               : 0;
        qquEMens.close();
        imposta(layouts::TEFE_FPLSEXENPALS::GiorniRetribuiti, giorni);
        imposta(layouts::TEFE_FPLSEXENPALS::GiorniContribuiti, giorni);
        imposta(layouts::TEFE_FPLSEXENPALS::Qualifica1, QStringLiteral("S"));
        imposta(layouts::TEFE_FPLSEXENPALS::TipoContribuzione,
                Parametri()->fieldValue(QStringLiteral("TipoContribuzioneFpls")));
        const QString contratto = Candidato("SENPACODICECONTRATTO");
        // A blank contract code is written as "CPUB".
        imposta(layouts::TEFE_FPLSEXENPALS::CodiceContratto, contratto.isEmpty() ? QStringLiteral("CPUB") : contratto);
        imposta(layouts::TEFE_FPLSEXENPALS::TipoLavoratore, Candidato("SENPATIPOLAVORATORE"));
        imposta(layouts::TEFE_FPLSEXENPALS::TipoRapportoLav, Candidato("SENPATIPORAPPLAV"));
        imposta(layouts::TEFE_FPLSEXENPALS::CodiceQualifica, Candidato("SENPACODICEQUALIFICA"));
        // This default of "0" stays unless the minimum check below sets "S".
        imposta(layouts::TEFE_FPLSEXENPALS::RispettoMinimale, QStringLiteral("0"));
    }
    imposta(layouts::TEFE_FPLSEXENPALS::Imponibile, s.Imponibile);
    imposta(layouts::TEFE_FPLSEXENPALS::Contributo, s.Contributo);
    imposta(layouts::TEFE_FPLSEXENPALS::ImponibileCtrAgg, s.ImponibileCtrAgg);
    imposta(layouts::TEFE_FPLSEXENPALS::ContribAggCorrente, s.ContribAggCorrente);
    imposta(layouts::TEFE_FPLSEXENPALS::ImpEccMassSpet, s.ImpEccMassSpet);
    imposta(layouts::TEFE_FPLSEXENPALS::ContrEccMassSpet, s.ContrEccMassSpet);
    imposta(layouts::TEFE_FPLSEXENPALS::ContrSolidarietaSpet, s.ContrSolidarietaSpet);
    // The theoretical pay is the taxable plus the excess over the ceiling; for example, 1000 and
    // 200 give 1200.
    imposta(layouts::TEFE_FPLSEXENPALS::RetribTeorica, s.Imponibile + s.ImpEccMassSpet);
    // The flag is applied after the new-row default and also on an edited row. A false flag leaves
    // an edited row's value as it was.
    if (s.SottoMinimale)
        imposta(layouts::TEFE_FPLSEXENPALS::RispettoMinimale, QStringLiteral("S"));
    r.post();
}

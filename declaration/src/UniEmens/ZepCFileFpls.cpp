// The performing-arts workers' individual declarations.
#include "ZepCFileInterno.h"

using namespace zepfile;

// Walks cdsFplsExEnpals and adds one individual declaration for each row whose matricola matches,
// as ScriviDipendenti does for employees. m_fpls stays set for ScriviGiorniFpls and
// ScriviDatiParticolariFpls, which read the current row through it.
void TZepFile::ScriviFplsExEnpals(IXMLDenunciaIndividualeList denunce, const QString &matricola)
{
    m_fpls = std::make_unique<CampiFpls>(cdsFplsExEnpals);
    const CampiFpls &c = *m_fpls;
    for (cdsFplsExEnpals.first(); !cdsFplsExEnpals.eof(); cdsFplsExEnpals.next()) {
        if (c.matricola->asString() != matricola)
            continue;
        IniziaPersona(c, QStringLiteral("---- Dipendente "), c.qualifica2->asString());
        if (c.matricola->asString().isEmpty())
            throw EUqError(MsgMatricolaNonImpostata);

        IXMLDenunciaIndividuale denuncia = denunce.Add();
        ScriviTesta(denuncia, c);
        ScriviAssunzioneCessazione(denuncia, c);

        IXMLDatiRetributivi dati = denuncia.GetDatiRetributivi().Add();
        const QString tipoLavoratore = c.tipoLavoratore->asString();
        if (tipoLavoratore != QStringLiteral("0"))
            dati.SetTipoLavoratore(tipoLavoratore);
        dati.SetImponibile(Importo(c.imponibile->asCurrency()));
        const Currency contributo = c.contributo->asCurrency();
        if (!contributo.isZero())
            dati.SetContributo(Importo(contributo));
        IXMLContribuzioneAggiuntiva aggiuntiva = dati.GetContribuzioneAggiuntiva();
        const Currency imponibileCtrAgg = c.imponibileCtrAgg->asCurrency();
        const Currency contribAgg = c.contribAggCorrente->asCurrency();
        // Contrib1PerCento is requested only when the taxable base or the current contribution is
        // non-zero, and each of the two is written only when it is itself non-zero.
        if (!imponibileCtrAgg.isZero() || !contribAgg.isZero()) {
            IXMLContrib1PerCento unoPerCento = aggiuntiva.GetContrib1PerCento();
            if (!imponibileCtrAgg.isZero())
                unoPerCento.SetImponibileCtrAgg(Importo(imponibileCtrAgg));
            if (!contribAgg.isZero())
                unoPerCento.SetContribAggCorrente(Importo(contribAgg));
        }
        dati.SetRetribTeorica(QString::number(c.retribTeorica->asInteger()));
        // Rebuilds m_periodi for this row. ScriviDatiParticolariFpls reads m_periodi, so it must
        // be called after this.
        ScriviGiorniFpls(dati);
        const int giorniRetribuiti = c.giorniRetribuiti->asInteger();
        // Together with the check inside ScriviGiorniFpls, paid days and worked days must agree.
        // Blank worked days throw when paid days are positive, and non-blank worked days throw
        // when paid days are 0.
        if (c.giorniLavorati->asString().trimmed().isEmpty() && giorniRetribuiti > 0)
            throw EUqError(MsgGiorniLavorati + MsgDoveGiorniLavorati.arg(giorniRetribuiti));
        dati.SetGiorniRetribuiti(giorniRetribuiti);
        dati.SetGiorniContribuiti(c.giorniContribuiti->asInteger());
        ScriviRispettoMinimale(dati, c);
        ScriviDatiParticolariFpls(dati);
    }
}

// Writes one Giorno per non-blank character of the worked-days string, with character d-1 standing
// for day d. For worker types SY and SX, it also groups the worked days into periods of
// consecutive days and gives each period its share of the ordinary pay.
void TZepFile::ScriviGiorniFpls(IXMLDatiRetributivi dati)
{
    ZEP_ASSERT(m_fpls, QStringLiteral("Giorni FPLS fuori dalla scrittura di un iscritto"));
    const CampiFpls &c = *m_fpls;
    // Cleared first, so the previous worker's periods never carry over, even when this row has no
    // worked days.
    m_periodi.clear();
    const QString lavorati = c.giorniLavorati->asString();
    if (lavorati.trimmed().isEmpty())
        return;
    const QString copertura = c.giorniTipoCopertura->asString();
    const QString tipoLavoratore = c.tipoLavoratore->asString();
    // Only these two worker types build periods, and for them the ordinary pay becomes a required
    // field.
    const bool periodi = tipoLavoratore == QStringLiteral("SY") || tipoLavoratore == QStringLiteral("SX");
    if (periodi)
        CampoObbligatorio(c.retribTeorica->asString(), QStringLiteral("Retribuzione ordinaria"));
    for (int d = 1; d <= lavorati.size(); ++d) {
        const QString giorno = lavorati.mid(d - 1, 1);
        if (giorno.trimmed().isEmpty())
            continue;
        if (periodi) {
            const QDate data = DataGiornoMeseDenuncia(d);
            // A day no later than one day after the last period's end extends that period. For
            // example, days 3, 4, 5 and 8 give a three-day period from 3 to 5 and a one-day period
            // on 8.
            if (!m_periodi.empty() && m_periodi.back().DataFine.addDays(1) >= data) {
                m_periodi.back().DataFine = data;
                ++m_periodi.back().NumGiorniLavorati;
            } else {
                m_periodi.push_back(PeriodoFpls{data, data, 1, Currency()});
            }
        }
        IXMLGiorno g = dati.GetGiorno().Add();
        g.SetGG(d);
        g.SetLavorato(giorno);
        // The cover type comes from the same position of its own string, trimmed. A shorter or
        // blank string gives an empty cover type.
        g.SetTipoCoperturaGiorn(copertura.mid(d - 1, 1).trimmed());
    }
    const int giorniRetribuiti = c.giorniRetribuiti->asInteger();
    // This check is reached only when some day was worked, and it also keeps the division below
    // from dividing by zero.
    if (giorniRetribuiti == 0)
        throw EUqError(MsgGiorniRetribuiti);
    // Each period's share of the ordinary pay, days x pay / paid days, in
    // whole euros (half away from zero), from the exact fraction.
    const __int128 retribuzione = c.retribTeorica->asCurrency().raw();
    for (PeriodoFpls &p : m_periodi) {
        // The numerator and divisor both carry Currency::Scale, so the quotient is in euros. For
        // example, pay of 1000.00, a 3-day period and 7 paid days give 3000/7 = 428.57, rounded to
        // 429.
        const __int128 euro = platform::roundedQuotient(retribuzione * p.NumGiorniLavorati,
                                                        __int128(giorniRetribuiti) * Currency::Scale);
        p.ImpRetrOrdinaria = Currency::fromInt(qint64(euro));
    }
}

// Returns without a DatiParticolari element when there is no excess amount, no relationship type
// or qualification code, and no period. Otherwise it writes only the blocks that have data.
void TZepFile::ScriviDatiParticolariFpls(IXMLDatiRetributivi dati)
{
    ZEP_ASSERT(m_fpls, QStringLiteral("Dati particolari FPLS fuori dalla scrittura di un iscritto"));
    const CampiFpls &c = *m_fpls;
    const Currency impEcc = c.impEccMassSpet->asCurrency();
    const Currency contrEcc = c.contrEccMassSpet->asCurrency();
    const Currency solidarieta = c.contrSolidarietaSpet->asCurrency();
    const QString tipoRapporto = c.tipoRapportoLav->asString();
    const QString qualifica = c.codiceQualifica->asString();
    const bool eccedenza = !impEcc.isZero() || !contrEcc.isZero() || !solidarieta.isZero();
    const bool tipo = !tipoRapporto.isEmpty() || !qualifica.isEmpty();
    if (!eccedenza && !tipo && m_periodi.empty())
        return;
    IXMLDatiParticolari particolari = dati.GetDatiParticolari();
    if (eccedenza) {
        IXMLEccMassSpet ecc = particolari.GetEccMassSportSpet().GetEccMassSpet();
        // The excess taxable amount is required as soon as any one of the three excess amounts is
        // non-zero.
        CampoObbligatorio(c.impEccMassSpet->asString(), QStringLiteral("Imponibile eccedente il massimale"));
        ecc.SetImpEccMassSpet(Importo(impEcc));
        ecc.SetContrEccMassSpet(Importo(contrEcc));
        ecc.SetContrSolidarietaSpet(Importo(solidarieta));
    }
    if (tipo) {
        IXMLTipoLavSportSpet lavoro = particolari.GetTipoLavSportSpet();
        lavoro.SetTipoRapportoLav(tipoRapporto);
        // The qualification code is required whenever either the relationship type or the code
        // itself is set.
        lavoro.SetCodiceQualifica(CampoObbligatorio(qualifica, QStringLiteral("Codice qualifica")));
    }
    if (!m_periodi.empty()) {
        IXMLRetribuzioneOrdinariaList ordinarie =
            particolari.GetFondiSpeciali().GetSportSpet().GetDatiMeseSportSpet().GetRetribuzioneOrdinaria();
        // One RetribuzioneOrdinaria per period, in day order. Its share already holds whole euros,
        // so truncating it loses nothing.
        for (const PeriodoFpls &p : m_periodi) {
            IXMLRetribuzioneOrdinaria ordinaria = ordinarie.Add();
            ordinaria.SetNumGiorniLavorati(p.NumGiorniLavorati);
            IXMLPeriodoType periodo = ordinaria.GetPeriodo();
            periodo.SetDataInizio(data(p.DataInizio));
            periodo.SetDataFine(data(p.DataFine));
            ordinaria.SetImpRetrOrdinaria(QString::number(p.ImpRetrOrdinaria.truncated()));
        }
    }
}

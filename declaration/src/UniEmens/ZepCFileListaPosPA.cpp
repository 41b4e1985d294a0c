// The public-sector positions: one PosPA holding every enrolled person of
// the month with the service periods (E0), the pension funds (E1) and the
// corrections of earlier periods (V1), with their paying entities.
//
// A section row names its person by the person row's registry id and a
// paying entity its section row by ORDINE too: the rows are matched by value
// (no filter text is built from them), through an index of each table made
// when the tables are read (TZepIndiceIscritti).
#include "ZepCFileInterno.h"

#include "ZepCDma.h"
#include "ZepCEtichette.h"
#include "ZepUDmaUtil.h"
#include "ZepULayoutNomi.h"

using namespace zepfile;

namespace {


// Blank text counts as empty: "   " gives true, because the text is trimmed before the test.
bool Vuoto(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The string is taken by value, so removing the dots changes only the copy. For example, "2.4.30"
// gives "2430".
QString SenzaPunti(QString s)
{
    return s.remove(QLatin1Char('.'));
}

// Whether a code of the ISTAT classification is set. The code is as often
// written with dots ("84.11.1") as without: its digits tell. Anything but
// digits and dots is refused, naming the field: read as zero it would leave
// the code, and with it the body it belongs to, out of the file.
bool IstatImpostato(const QString &valore, const QString &etichetta)
{
    // Traced cases: "84.11.1" becomes "84111", which matches and has a non-zero digit, so it is
    // set. "00.00" becomes "0000", which matches but has no non-zero digit, so it is not set.
    // Empty or blank text matches the starred pattern and is not set. "84 11" keeps its inner
    // blank after trimming and throws.
    const QString cifre = SenzaPunti(valore.trimmed());
    static const QRegularExpression soloCifre(QStringLiteral("^[0-9]*$"));
    if (!soloCifre.match(cifre).hasMatch())
        throw EUqError(
            QStringLiteral("%1: il codice ISTAT \"%2\" non è valido (cifre, eventualmente separate da punti)")
                .arg(etichetta, valore.trimmed()));
    // Only a digit from 1 to 9 makes the code set, so a code of zeros alone counts as absent.
    static const QRegularExpression nonZero(QStringLiteral("[1-9]"));
    return cifre.contains(nonZero);
}

// A date field's text, empty when the field is not set.
QString Data(const Field &f)
{
    // A null field gives an empty string, and callers test that string to leave the date element
    // out.
    return f.isNull() ? QString() : data(f.asDate());
}

} // namespace

QString TZepFile::CodiceInpdap(const QString &valore, const QString &etichetta)
{
    // Only the outer blanks are removed. Inner characters are kept as written.
    const QString codice = valore.trimmed();
    // Cutting a longer code to its last five characters would declare
    // another office's code.
    if (codice.size() > 5)
        throw EUqError(QStringLiteral("%1: il codice \"%2\" supera i 5 caratteri").arg(etichetta, codice));
    // Shorter codes are padded on the left with zeros: "123" gives "00123", and an empty code
    // gives "00000".
    return codice.rightJustified(5, QLatin1Char('0'));
}

int TZepFile::Millesimi(Currency valore)
{
    // Gives the value in thousandths through the currency's raw scaled integer, with integer
    // division truncating any finer part. For example, 12.5 gives 12500 and 0.0004 gives 0. This
    // holds for any Scale that is a multiple of 1000.
    return int(valore.raw() / (Currency::Scale / 1000));
}

Currency TZepFile::ImportoBoxInpdap(const QString &testo)
{
    // Accepts digits with at most one separator, dot or comma, followed by one or two decimals.
    // "12,5" and "100" pass. "1.234,56", "-5" and ".5" are refused before conversion.
    static const QRegularExpression forma(QStringLiteral("^[0-9]+([.,][0-9]{1,2})?$"));
    const QString t = testo.trimmed();
    if (!forma.match(t).hasMatch())
        throw EUqError(
            QStringLiteral("Recupero su INPDAP: l'importo \"%1\" non è valido (cifre, con al più due decimali)")
                .arg(t));
    return Currency::fromString(t);
}

void TZepFile::RimuoviSeVuoto(const xmlbinding::Node &nodo, const QString &nome)
{
    // The element is expected to exist already, because callers create it with its Get accessor
    // before asking for its removal.
    const xmlbinding::Node figlio = nodo.FindChild(nome);
    ZEP_ASSERT(!figlio.IsNull(), QStringLiteral("Elemento %1 assente sotto %2").arg(nome, nodo.GetNodeName()));
    // The child is dropped only when no setter wrote into it: no children, no attributes and no
    // text. Any one of these keeps it.
    if (figlio.GetChildCount() == 0 && figlio.GetAttributeCount() == 0 && figlio.GetText().isEmpty())
        nodo.RemoveChild(figlio);
}

void TZepFile::CaricaSezioni()
{
    // The five tables are read once for each object. Every writer below calls this first, so the
    // order in which they run does not matter.
    if (m_sezioniCaricate)
        return;
    // Each table is loaded from the shared store into its own data set. The writers below then
    // read rows through these data sets.
    TZepTabellaDenuncia(m_store, layouts::TE0_RETR::Tabella).Carica(m_e0);
    TZepTabellaDenuncia(m_store, layouts::TV1_RETR::Tabella).Carica(m_v1);
    TZepTabellaDenuncia(m_store, layouts::TE1_FONDIPENSIONE::Tabella).Carica(m_e1);
    TZepTabellaDenuncia(m_store, layouts::TEV_ENTEVERSANTEE0::Tabella).Carica(m_evE0);
    TZepTabellaDenuncia(m_store, layouts::TEV_ENTEVERSANTEV1::Tabella).Carica(m_evV1);
    // Rows in the order they were entered.
    for (DataSet *ds : {&m_e0, &m_v1, &m_evE0, &m_evV1})
        ds->setIndexFieldNames(TZepDma::CampoOrdine);
    // Found once, so that writing a person does not scan the tables.
    m_indice.Svuota();
    // Section rows are indexed by the person's registry id alone.
    for (DataSet *ds : {&m_e0, &m_v1, &m_e1})
        m_indice.Indicizza(*ds, false);
    // Paying-entity rows are indexed with the flag set. They are then walked through the PerRighe
    // overload that also takes the ORDINE of their section row.
    for (DataSet *ds : {&m_evE0, &m_evV1})
        m_indice.Indicizza(*ds, true);
    // The flag is set only after every table has loaded. If one load throws, the next call reads
    // all the tables again.
    m_sezioniCaricate = true;
}

const Field &TZepFile::campoSezione(const QString &nomeE0) const
{
    // Maps a field named as in E0 to its name in the current section (m_quadro). This lets the
    // shared writers read either an E0 or a V1 row. m_sezione must point to the section's data
    // set, so this is valid only between its assignment and its reset in ScriviQuadroE0 and
    // ScriviQuadroV1.
    return m_sezione->fieldByName(TDmaUtil::NomeCampo(nomeE0, m_quadro));
}

void TZepFile::ScriviDatiExDma(IXMLListaPosPA lista)
{
    const auto amm = [this](const QString &nome) { return cdsAmm.fieldByName(nome).asString(); };
    // An empty line first separates this block from earlier log output.
    log(QString());
    log(QStringLiteral("Dati ex DMA: inizio"));
    // The declarant is the current subject while its own data is checked and written. The subject
    // is cleared before the persons are written.
    m_personaCorrente = MsgDichiarante;
    // The message names the CAP too: it is tested with the others.
    if (Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::FormaGiuridica))
        || Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::CodiceComune)) || Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::CAP)))
        throw EUqError(QStringLiteral("Dichiarante \"Altri dati sede di lavoro\": \"Forma giuridica\" o \"Codice COP "
                                      "comune\" o CAP non impostato"));
    // The code is padded or refused by CodiceInpdap, so the header carries exactly five
    // characters.
    lista.SetPRGAZIENDA(
        CodiceInpdap(amm(layouts::TAMM_AMMINISTRAZIONE::CodiceINPDAP), QStringLiteral("Dichiarante - Codice INPDAP")));
    // A missing signatory tax code is refused, and the message uses the field's label.
    lista.SetCFRappresentanteFirmatario(
        CampoObbligatorio(amm(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente),
                          TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente)));
    lista.SetISTAT(amm(layouts::TAMM_AMMINISTRAZIONE::ISTAT));
    // The legal form is written without dots, like the one of the belonging entity below.
    lista.SetFormaGiuridica(SenzaPunti(amm(layouts::TAMM_AMMINISTRAZIONE::FormaGiuridica)));
    m_personaCorrente.clear();
    ScriviListaPosPA(lista);
    log(QStringLiteral("Dati ex DMA: fine"));
}

void TZepFile::ScriviListaPosPA(IXMLListaPosPA lista)
{
    // Loads the section tables and their index on first use, before any person is written.
    CaricaSezioni();
    const auto amm = [this](const QString &nome) { return cdsAmm.fieldByName(nome).asString(); };
    // One position holds every person of the month. The individual declarations are added under it
    // in the loop.
    IXMLListaPosPA_PosPA posizione = lista.GetPosPA().Add();
    const Field &iscritto = cdsDMA.fieldByName(TZepDma::CampoIscritto);
    const Field &cf = cdsDMA.fieldByName(TZepDma::CampoCodiceFiscale);
    const Field &cognome = cdsDMA.fieldByName(TZepDma::CampoCognome);
    const Field &nome = cdsDMA.fieldByName(TZepDma::CampoNome);
    // A non-zero INPDAP code marks an INPDAP entity. Blank, all-zero or non-numeric text converts
    // to 0, so the entity blocks below are skipped.
    const bool enteInpdap = amm(layouts::TAMM_AMMINISTRAZIONE::CodiceINPDAP).trimmed().toLongLong() != 0;
    m_personaCorrente = MsgDichiarante;
    // Computed once, outside the loop. The check runs only for an INPDAP entity, so a malformed
    // ISTAT code of a non-INPDAP declarant never throws.
    const bool istatEnte = enteInpdap
                           && IstatImpostato(amm(layouts::TAMM_AMMINISTRAZIONE::EA_ISTAT),
                                             QStringLiteral("Dichiarante - Ente appartenenza"));
    // Each row of cdsDMA is one person, written in the data set's current order.
    for (cdsDMA.first(); !cdsDMA.eof(); cdsDMA.next()) {
        // Every error from here to the end of the loop body is raised with this person as the
        // current subject.
        m_personaCorrente = persona(cognome.asString(), nome.asString(), cf.asString());
        log(QStringLiteral("---- Iscritto INPDAP ") + cf.asString() + QLatin1Char(' ') + cognome.asString()
            + QLatin1Char(' ') + nome.asString());
        // Without its registry id the person's sections would be the rows
        // of nobody, or of another person left unlinked.
        if (iscritto.isNull() || iscritto.asInteger() == 0)
            throw EUqError(MsgCampoNonImpostato + TZepDma::CampoIscritto);

        // The belonging entity is written only for an INPDAP declarant and only when at least one
        // of its fields is set. Its values come from the declarant row, so they are the same on
        // every pass of the loop.
        if (enteInpdap
            && (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_CFAzienda))
                || !Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_CodiceINPDAP))
                || !Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_RagSocAzienda))
                || !Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_FormaGiuridica)) || istatEnte)) {
            IXMLListaPosPA_PosPA_EnteAppartenenza ente = posizione.GetEnteAppartenenza();
            if (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_CFAzienda)))
                ente.SetCFAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::EA_CFAzienda));
            // The code is written whenever the block is, even if that field is blank. A blank code
            // gives "00000".
            ente.SetPRGAZIENDA(CodiceInpdap(amm(layouts::TAMM_AMMINISTRAZIONE::EA_CodiceINPDAP),
                                            QStringLiteral("Dichiarante - Ente appartenenza")));
            if (istatEnte)
                ente.SetISTAT(amm(layouts::TAMM_AMMINISTRAZIONE::EA_ISTAT));
            if (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_RagSocAzienda)))
                ente.SetRagSocAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::EA_RagSocAzienda));
            if (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::EA_FormaGiuridica)))
                ente.SetFormaGiuridica(SenzaPunti(amm(layouts::TAMM_AMMINISTRAZIONE::EA_FormaGiuridica)));
        }
        // The service site follows the same rule as the belonging entity, but has no ISTAT or
        // legal-form field.
        if (enteInpdap
            && (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::SS_CFAzienda))
                || !Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::SS_CodiceINPDAP))
                || !Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::SS_RagSocAzienda)))) {
            IXMLListaPosPA_PosPA_SedeServizio sede = posizione.GetSedeServizio();
            if (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::SS_CFAzienda)))
                sede.SetCFAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::SS_CFAzienda));
            sede.SetPRGAZIENDA(CodiceInpdap(amm(layouts::TAMM_AMMINISTRAZIONE::SS_CodiceINPDAP),
                                            QStringLiteral("Dichiarante - Sede servizio")));
            if (!Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::SS_RagSocAzienda)))
                sede.SetRagSocAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::SS_RagSocAzienda));
        }

        // One individual declaration is added for each person. Tax code, surname and name come
        // straight from the person row.
        IXMLD0_DenunciaIndividuale denuncia = posizione.GetD0_DenunciaIndividuale().Add();
        denuncia.SetCFLavoratore(cf.asString());
        denuncia.SetCognome(cognome.asString());
        denuncia.SetNome(nome.asString());
        IXMLD0_DenunciaIndividuale_DatiPrevCompl prev = denuncia.GetDatiPrevCompl();
        // Only the exact text "1" writes the element. Any other value leaves it out.
        if (cdsDMA.fieldByName(layouts::TD0_ANAG::CB_D0001016_SATFRFONDI).asString() == QStringLiteral("1"))
            prev.SetSilenzioAssenso(QStringLiteral("1"));
        const QString opzione = Data(cdsDMA.fieldByName(layouts::TD0_ANAG::DT_D0001017_OPZTFR));
        if (!opzione.isEmpty())
            prev.SetGiornoOpzioneTFR(opzione);
        const QString tipoIscr = cdsDMA.fieldByName(layouts::TD0_ANAG::CodTipoIscrFondoPrevCompl).asString();
        if (!tipoIscr.isEmpty())
            prev.SetCodTipoIscrFondoPrevCompl(tipoIscr);
        IXMLD0_DenunciaIndividuale_DatiSedeLavoro sedeLavoro = denuncia.GetDatiSedeLavoro();
        // The municipality code and CAP are required for every person. A blank value stops the
        // whole list with the person named.
        if (Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::CodiceComune)))
            throw EUqError(QStringLiteral("Dichiarante - Altri dati sede di lavoro: Codice COP Comune non impostato"));
        sedeLavoro.SetCodiceComune(amm(layouts::TAMM_AMMINISTRAZIONE::CodiceComune));
        if (Vuoto(amm(layouts::TAMM_AMMINISTRAZIONE::CAP)))
            throw EUqError(QStringLiteral("Dichiarante - Altri dati sede di lavoro: CAP Comune non impostato"));
        sedeLavoro.SetCAP(amm(layouts::TAMM_AMMINISTRAZIONE::CAP));

        // The registry id ties the section rows to this person. The three sections are written in
        // this order, E0, E1, V1, under the declaration.
        const int id = iscritto.asInteger();
        ScriviQuadroE0(denuncia, id);
        ScriviQuadroE1(denuncia, id);
        ScriviQuadroV1(denuncia, id);
    }
    // Cleared before the recovery amount, so an error about the amount is not reported under the
    // last person.
    m_personaCorrente.clear();
    // The amount is a text member. It is checked by ImportoBoxInpdap before conversion, and a
    // blank value writes no adjustment.
    if (!Vuoto(ImportoInpdap)) {
        const QString importo = Importo(ImportoBoxInpdap(ImportoInpdap));
        IXMLAltriImportiAConguaglio conguaglio = lista.GetAltriImportiAConguaglio().Add();
        // The adjustment type is always "001" here.
        conguaglio.SetTipologiaConguaglio(QStringLiteral("001"));
        conguaglio.SetImportoConguagliato(importo);
        log(QStringLiteral("-- Dati recupero su INPDAP: Tipo Conguaglio 001, Somma ") + importo);
    }
}

void TZepFile::ScriviQuadroE0(IXMLD0_DenunciaIndividuale denuncia, int iscritto)
{
    CaricaSezioni();
    // Sets the section that campoSezione reads for ScriviInquadramentoPA and ScriviGestioni. It
    // must be set before PerRighe runs the body.
    m_sezione = &m_e0;
    m_quadro = TDmaUtil::QuadroE0;
    const auto importo = [this](const QString &nome) { return campoSezione(nome).asCurrency(); };
    const auto testo = [this](const QString &nome) { return campoSezione(nome).asString(); };
    // The body runs once for each E0 row of this person. Inside it, the fields read from m_e0
    // belong to that row.
    m_indice.PerRighe(m_e0, iscritto, [&] {
        const QString inizio = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX001_DINIZIO));
        const QString fine = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX002_DFINE));
        log(QStringLiteral("  -- Quadro E0 da ") + inizio + QStringLiteral(" a ") + fine);
        // Periods are added in the order they were entered, as the tables are indexed by ORDINE.
        IXMLE0_PeriodoNelMese periodo = denuncia.GetE0_PeriodoNelMese().Add();
        periodo.SetGiornoInizio(inizio);
        periodo.SetGiornoFine(fine);
        // The classification and the funds are written before the other period fields. The period
        // element keeps them in the order set here.
        ScriviInquadramentoPA(periodo.GetInquadramentoLavPA());
        ScriviGestioni(periodo.GetGestioni());
        if (!testo(layouts::TE0_RETR::NP_E0XXX010_CESSAZ).isEmpty())
            periodo.SetCodiceCessazione(testo(layouts::TE0_RETR::NP_E0XXX010_CESSAZ));
        // Only a whole month or more is written. For example, 0.5 truncates to 0 and is left out,
        // while 13.5 gives 13500 thousandths.
        if (importo(layouts::TE0_RETR::NumMensilita).truncated() > 0)
            periodo.SetNumMensilita(Millesimi(importo(layouts::TE0_RETR::NumMensilita)));
        // Both TFR amounts are written only when a social-security fund code is present, even if
        // the amounts are zero.
        if (!testo(layouts::TE0_RETR::NP_E0XXX004_PREV).isEmpty()) {
            periodo.SetRetribTeoricaTabellareTFR(Importo(importo(layouts::TE0_RETR::VP_E0XXX043_RETRTFR)));
            periodo.SetRetribValutabileTFR(Importo(importo(layouts::TE0_RETR::VP_E0XXX044_UTILETFR)));
        }
        const QString fineBeneficio = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX049_FINEBEN));
        if (!fineBeneficio.isEmpty())
            periodo.SetDataFineBeneficioCalamita(fineBeneficio);
        // Only a positive adjustment writes the element. Its two contributions are likewise
        // written only when positive.
        if (importo(layouts::TE0_RETR::VP_E0XXX052_CONGIMP).raw() > 0) {
            IXMLConguaglioImponibile cong = periodo.GetConguaglioImponibile();
            cong.SetImportoCong(Importo(importo(layouts::TE0_RETR::VP_E0XXX052_CONGIMP)));
            if (importo(layouts::TE0_RETR::VP_E0XXX053_CONCONGPENS).raw() > 0)
                cong.SetContribCongPens(Importo(importo(layouts::TE0_RETR::VP_E0XXX053_CONCONGPENS)));
            if (importo(layouts::TE0_RETR::VP_E0XXX055_CONCONGCRED).raw() > 0)
                cong.SetContribCongCred(Importo(importo(layouts::TE0_RETR::VP_E0XXX055_CONCONGCRED)));
        }
        // The ORDINE of the current E0 row picks this period's paying entities out of the index.
        ScriviEntiVersantiE0(periodo, iscritto, m_e0.fieldByName(TZepDma::CampoOrdine).asInteger());
    });
    // Reset so that campoSezione is not used on this section after the loop.
    m_sezione = nullptr;
}

void TZepFile::ScriviEntiVersantiE0(IXMLE0_PeriodoNelMese periodo, int iscritto, int ordine)
{
    CaricaSezioni();
    const auto f = [this](const QString &nome) -> const Field & { return m_evE0.fieldByName(nome); };
    // The body runs once for each paying-entity row with both this registry id and this section
    // ORDINE.
    m_indice.PerRighe(m_evE0, iscritto, ordine, [&] {
        log(QStringLiteral("     -- Altro Ente Versante  Tipo contributo ")
            + f(layouts::TEV_ENTEVERSANTEE0::TipoContributo).asString());
        IXMLE0_PeriodoNelMese_AltroEnteVersante ente = periodo.GetAltroEnteVersante().Add();
        // Every field is written as stored, with no blank or zero test, so zero amounts appear as
        // zero.
        ente.SetTipoContributo(f(layouts::TEV_ENTEVERSANTEE0::TipoContributo).asString());
        ente.SetCFAzienda(f(layouts::TEV_ENTEVERSANTEE0::CFAzienda).asString());
        ente.SetPRGAZIENDA(f(layouts::TEV_ENTEVERSANTEE0::PRGAZIENDA).asString());
        ente.SetImponibile(Importo(f(layouts::TEV_ENTEVERSANTEE0::Imponibile).asCurrency()));
        ente.SetContributo(Importo(f(layouts::TEV_ENTEVERSANTEE0::Contributo).asCurrency()));
    });
}

void TZepFile::ScriviInquadramentoPA(IXMLInquadramentoLavPA inq)
{
    // Reads through campoSezione, so the caller must have set m_sezione and m_quadro to E0 or V1.
    const auto testo = [this](const QString &nome) { return campoSezione(nome).asString(); };
    const auto valore = [this](const QString &nome) { return campoSezione(nome).asCurrency(); };
    // Blank codes are left out. Set codes are written trimmed.
    if (!Vuoto(testo(layouts::TE0_RETR::NP_E0XXX011_IMPIEGO)))
        inq.SetTipoImpiego(testo(layouts::TE0_RETR::NP_E0XXX011_IMPIEGO).trimmed());
    if (!Vuoto(testo(layouts::TE0_RETR::NP_E0XXX012_SERVIZIO)))
        inq.SetTipoServizio(testo(layouts::TE0_RETR::NP_E0XXX012_SERVIZIO).trimmed());
    // A percentage is written in thousandths. For example, 50 gives 50000.
    if (!valore(layouts::TE0_RETR::PercRetribuzione).isZero())
        inq.SetPercRetribuzione(Millesimi(valore(layouts::TE0_RETR::PercRetribuzione)));
    // The sector and sub-sector are joined before trimming, so only the outer blanks go. "01" and
    // "A" give "01A", while "01 " and "A" give "01 A".
    const QString contratto =
        (testo(layouts::TE0_RETR::AN_E0XXX007_COMPARTO) + testo(layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM)).trimmed();
    if (!contratto.isEmpty())
        inq.SetContratto(contratto);
    if (!Vuoto(testo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA)))
        inq.SetQualifica(testo(layouts::TE0_RETR::AN_E0XXX009_QUALIFICA).trimmed());
    // The part-time element is written when the type text is non-empty. Its percentage is then
    // written even if it is zero.
    if (!testo(layouts::TE0_RETR::AN_E0XXX013_TIPOPT).isEmpty()) {
        IXMLInquadramentoLavPA_PartTimePA pt = inq.GetPartTimePA();
        pt.SetTipoPartTime(testo(layouts::TE0_RETR::AN_E0XXX013_TIPOPT));
        pt.SetPercPartTime(Millesimi(valore(layouts::TE0_RETR::PC_E0XXX014_PERCPT)));
    }
    // A positive reduced schedule writes both hours, reduced and full, as whole numbers.
    if (valore(layouts::TE0_RETR::N2_E0XXX059_ORARID).raw() > 0) {
        IXMLInquadramentoLavPA_OrarioSettimanalePersScolastico orario = inq.GetOrarioSettimanalePersScolastico();
        orario.SetOrarioSettimanaleRidotto(campoSezione(layouts::TE0_RETR::N2_E0XXX059_ORARID).asInteger());
        orario.SetOrarioSettimanaleCompleto(m_sezione->fieldByName(layouts::TE0_RETR::OrarioIntero).asInteger());
    }
    // The end-of-service scheme comes from the person row, not from the section row, so every
    // period of the person carries the same value.
    const QString fineServizio = cdsDMA.fieldByName(layouts::TD0_ANAG::NP_D0001015_FINESER).asString();
    if (!Vuoto(fineServizio))
        inq.SetRegimeFineServizio(fineServizio);
    // The percentage is gated on the field's text, so a zero percentage with non-empty text is
    // still written as 0.
    if (!testo(layouts::TE0_RETR::PC_E0XXX060_PERCASP).isEmpty())
        inq.SetPercAspettativaL300_70(Millesimi(valore(layouts::TE0_RETR::PC_E0XXX060_PERCASP)));
}

void TZepFile::ScriviGestioni(IXMLGestioni gestioni)
{
    // Like ScriviInquadramentoPA, this reads the current section through campoSezione.
    const auto testo = [this](const QString &nome) { return campoSezione(nome).asString(); };
    const auto valore = [this](const QString &nome) { return campoSezione(nome).asCurrency(); };
    const auto importo = [&](const QString &nome) { return Importo(valore(nome)); };
    // Each fund block is written only when its fund code is present. Its required amounts are
    // written even when they are zero.
    if (!testo(layouts::TE0_RETR::NP_E0XXX003_PENS).isEmpty()) {
        IXMLGestioni_GestPensionistica pens = gestioni.GetGestPensionistica();
        pens.SetCodGestione(testo(layouts::TE0_RETR::NP_E0XXX003_PENS));
        pens.SetImponibile(importo(layouts::TE0_RETR::VP_E0XXX032_IMPPENS));
        pens.SetContributo(importo(layouts::TE0_RETR::VP_E0XXX033_CONPENS));
        if (!valore(layouts::TE0_RETR::VP_E0XXX034_CONECC).isZero())
            pens.SetContrib1PerCento(importo(layouts::TE0_RETR::VP_E0XXX034_CONECC));
        if (!valore(layouts::TE0_RETR::VP_E0XXX025_MAGG).isZero())
            pens.SetMaggiorazBasePensL165_97(importo(layouts::TE0_RETR::VP_E0XXX025_MAGG));
        // Useful days are written only when the employment type is "2".
        if (testo(layouts::TE0_RETR::NP_E0XXX011_IMPIEGO).trimmed() == QStringLiteral("2"))
            pens.SetGiorniUtiliFiniPensionistici(campoSezione(layouts::TE0_RETR::NP_E0XXX015_GGUTILI).asInteger());
        if (!valore(layouts::TE0_RETR::RetribVirtualeFiniPens).isZero())
            pens.SetRetribVirtualeFiniPens(importo(layouts::TE0_RETR::RetribVirtualeFiniPens));
        if (!valore(layouts::TE0_RETR::VP_E0XXX050_PENSSOSP).isZero())
            pens.SetContributoSospesoCalam(importo(layouts::TE0_RETR::VP_E0XXX050_PENSSOSP));
        // The base salary and the seniority amount are always written within the pension block.
        pens.SetStipendioTabellare(importo(layouts::TE0_RETR::StipendioTabellare));
        pens.SetRetribIndivAnzianita(importo(layouts::TE0_RETR::RetribIndivAnzianita));
        if (!valore(layouts::TE0_RETR::VP_E0XXX045_IMP166).isZero())
            pens.SetQuotaDatoreL166_91(importo(layouts::TE0_RETR::VP_E0XXX045_IMP166));
        if (!valore(layouts::TE0_RETR::VP_E0XXX046_CON166).isZero())
            pens.SetContributoL166_91(importo(layouts::TE0_RETR::VP_E0XXX046_CON166));
        // The recoveries come last within the pension block.
        ScriviRecuperoSgravi(pens);
    }
    if (!testo(layouts::TE0_RETR::NP_E0XXX004_PREV).isEmpty()) {
        IXMLGestioni_GestPrevidenziale prev = gestioni.GetGestPrevidenziale();
        prev.SetCodGestione(testo(layouts::TE0_RETR::NP_E0XXX004_PREV));
        // Exactly one pair is written. A non-zero TFR taxable amount writes the TFR pair, and
        // otherwise the TFS pair is written, even if its amounts are zero.
        if (!valore(layouts::TE0_RETR::VP_E0XXXA37_IMPTFR).isZero()) {
            prev.SetImponibileTFR(importo(layouts::TE0_RETR::VP_E0XXXA37_IMPTFR));
            prev.SetContributoTFR(importo(layouts::TE0_RETR::VP_E0XXXA38_CONTFR));
        } else {
            prev.SetImponibileTFS(importo(layouts::TE0_RETR::VP_E0XXX035_IMPTFS));
            prev.SetContributoTFS(importo(layouts::TE0_RETR::VP_E0XXX036_CONTFS));
        }
        if (!valore(layouts::TE0_RETR::VP_E0XXX051_PREVSOSP).isZero())
            prev.SetContributoSospesoPrev(importo(layouts::TE0_RETR::VP_E0XXX051_PREVSOSP));
    }
    if (!testo(layouts::TE0_RETR::NP_E0XXX005_CREDITO).isEmpty()) {
        IXMLGestioni_GestCredito cred = gestioni.GetGestCredito();
        cred.SetCodGestione(testo(layouts::TE0_RETR::NP_E0XXX005_CREDITO));
        // The flag is written as its text only when it reads as a positive integer.
        if (campoSezione(layouts::TE0_RETR::AderenteCredito45_2007).asInteger() > 0)
            cred.SetAderenteCredito45_2007(testo(layouts::TE0_RETR::AderenteCredito45_2007));
        cred.SetImponibile(importo(layouts::TE0_RETR::VP_E0XXX039_IMPCREDITO));
        cred.SetContributo(importo(layouts::TE0_RETR::VP_E0XXX040_CONCREDITO));
    }
}

void TZepFile::ScriviRecuperoSgravi(IXMLGestioni_GestPensionistica pens)
{
    // Reads through campoSezione, so recoveries work for both E0 and V1 rows.
    const auto f = [this](const QString &nome) -> const Field & { return campoSezione(nome); };
    // Field names are built from the prefix. For example, "RecuperoSgravi" gives
    // "RecuperoSgraviAnnoRif" and "RecuperoSgraviImporto". Each call adds one recovery element.
    const auto recupero = [&](const QString &prefisso) {
        IXMLGestioni_GestPensionistica_RecuperoSgravi r = pens.GetRecuperoSgravi().Add();
        r.SetAnnoRif(f(prefisso + QStringLiteral("AnnoRif")).asString());
        r.SetMeseRif(f(prefisso + QStringLiteral("MeseRif")).asInteger());
        r.SetCodiceRecupero(f(prefisso + QStringLiteral("CodiceRecupero")).asString());
        r.SetAltroImponibile(Importo(f(prefisso + QStringLiteral("AltroImponibile")).asCurrency()));
        r.SetImporto(Importo(f(prefisso + QStringLiteral("Importo")).asCurrency()));
    };
    // The first recovery is written only when its amount is positive.
    if (f(layouts::TE0_RETR::RecuperoSgraviImporto).asCurrency().raw() > 0)
        recupero(QStringLiteral("RecuperoSgravi"));
    // The second recovery is told by its taxable amount.
    if (f(layouts::TE0_RETR::RecuperoSgravi13AltroImponibile).asCurrency().raw() > 0)
        recupero(QStringLiteral("RecuperoSgravi13"));
}

void TZepFile::ScriviQuadroE1(IXMLD0_DenunciaIndividuale denuncia, int iscritto)
{
    CaricaSezioni();
    // E1 rows are read directly from m_e1, not through campoSezione, so m_sezione is neither
    // needed nor changed here.
    const auto f = [this](const QString &nome) -> const Field & { return m_e1.fieldByName(nome); };
    // A non-zero amount is written, so negative amounts are written too. Zero leaves the element
    // out.
    const auto importo = [&](auto imposta, const QString &nome) {
        if (!f(nome).asCurrency().isZero())
            imposta(Importo(f(nome).asCurrency()));
    };
    // Unlike amounts, a percentage is written only when positive.
    const auto millesimi = [&](auto imposta, const QString &nome) {
        if (f(nome).asCurrency().raw() > 0)
            imposta(Millesimi(f(nome).asCurrency()));
    };
    // A code of blanks is no code: it is left out, not written as a blank.
    const auto testo = [&](auto imposta, const QString &nome) {
        if (!Vuoto(f(nome).asString()))
            imposta(f(nome).asString());
    };
    // An unset date leaves its element out.
    const auto data = [&](auto imposta, const QString &nome) {
        if (!Data(f(nome)).isEmpty())
            imposta(Data(f(nome)));
    };
    // The body runs once for each pension-fund row of this person.
    m_indice.PerRighe(m_e1, iscritto, [&] {
        log(QStringLiteral("  -- Quadro E1 da ") + Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO))
            + QStringLiteral(" a ") + Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE)));
        IXMLE1_FondoPensioneCompl fondo = denuncia.GetE1_FondoPensioneCompl().Add();
        IXMLE1_FondoPensioneCompl_DatiPosContribIscritto d = fondo.GetDatiPosContribIscritto();
        // Only the exact text "1" writes the flag.
        if (f(layouts::TE1_FONDIPENSIONE::ContribVersNonDich).asString() == QStringLiteral("1"))
            d.SetContribVersNonDich(QStringLiteral("1"));
        // The fund code and the three period dates are written unconditionally. An unset date is
        // written as an empty string.
        d.SetCodFondo(f(layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO).asString());
        testo([&](const QString &v) { d.SetComparto(v); }, layouts::TE1_FONDIPENSIONE::AN_E1XXX002_COD_COMPARTO);
        d.SetDataSottoscrizioneDomanda(Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX003_DSOTTOSCR)));
        d.SetDataInizioPeriodo(Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO)));
        d.SetDataFinePeriodo(Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE)));
        millesimi([&](int v) { d.SetAliquotaLav(v); }, layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE);
        millesimi([&](int v) { d.SetAliquotaDL(v); }, layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE);
        millesimi([&](int v) { d.SetPercTFR(v); }, layouts::TE1_FONDIPENSIONE::PC_E1XXX008_PERC_TFR);
        // The cessation element is created only when at least one of its three fields is set. Each
        // field inside it is then still written only if set.
        const bool cessazione = !Data(f(layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI)).isEmpty()
                                || !Vuoto(f(layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE).asString())
                                || !Vuoto(f(layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE).asString());
        if (cessazione) {
            IXMLE1_FondoPensioneCompl_DatiPosContribIscritto_Cessazione c = d.GetCessazione();
            data([&](const QString &v) { c.SetDataCessazione(v); },
                 layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI);
            testo([&](const QString &v) { c.SetCodCessazione(v); },
                  layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE);
            testo([&](const QString &v) { c.SetCodSospensione(v); },
                  layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE);
        }
        importo([&](const QString &v) { d.SetRetribSoggettaAContrib(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX012_TOT_RETRIBUZIONE);
        if (f(layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE).asString() == QStringLiteral("1"))
            d.SetConguaglioFiscale(S);
        importo([&](const QString &v) { d.SetContribLav(v); }, layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE);
        importo([&](const QString &v) { d.SetContribDL(v); }, layouts::TE1_FONDIPENSIONE::VP_E1XXX015_CONT_DATORE);
        importo([&](const QString &v) { d.SetContribAgg(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX016_CONT_AGG_LAVORATORE);
        importo([&](const QString &v) { d.SetQuotaReintegrazione(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX017_QUOTA_REINT);
        importo([&](const QString &v) { d.SetQuotaIscrizioneLav(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX018_QUOTA_FPC_ISCRITTO);
        importo([&](const QString &v) { d.SetQuotaIscrizioneDL(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX019_QUOTA_FPC_DATORE);
        importo([&](const QString &v) { d.SetVersTFRAPrevCompl(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX021_VERSAMENTI_TFR);

        // The element is created before its fields are known. If none of them is written, it is
        // removed below.
        IXMLE1_FondoPensioneCompl_ContribOmessiOIndebiti o = fondo.GetContribOmessiOIndebiti();
        data([&](const QString &v) { o.SetDataInizioPeriodo(v); },
             layouts::TE1_FONDIPENSIONE::DT_E1XXX022_DINIZIO_CONT_OMESSI);
        data([&](const QString &v) { o.SetDataFinePeriodo(v); },
             layouts::TE1_FONDIPENSIONE::DT_E1XXX023_DFINE_CONT_OMESSI);
        importo([&](const QString &v) { o.SetContribLav(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX025_CONT_MV_LAVORATORE);
        importo([&](const QString &v) { o.SetImportoSanzione(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX027_QUOTA_SANZ_DATORE);
        importo([&](const QString &v) { o.SetImportoRifusioneDanno(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX026_IMP_DSLAVORATORE);
        importo([&](const QString &v) { o.SetContribDL(v); }, layouts::TE1_FONDIPENSIONE::VP_E1XXX024_CONT_MV_DATORE);
        importo([&](const QString &v) { o.SetContribIndebitoDL(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX028_CONT_IV_DATORE);
        importo([&](const QString &v) { o.SetContribIndebitoLav(v); },
                layouts::TE1_FONDIPENSIONE::VP_E1XXX029_CONT_IV_LAVORATORE);
        // Removes the omitted-contribution element when every amount was zero and both dates were
        // unset.
        RimuoviSeVuoto(fondo, QStringLiteral("ContribOmessiOIndebiti"));
    });
}

void TZepFile::ScriviQuadroV1(IXMLD0_DenunciaIndividuale denuncia, int iscritto)
{
    CaricaSezioni();
    // Sets the V1 section for campoSezione, so the shared E0-named fields are read from the V1
    // row.
    m_sezione = &m_v1;
    m_quadro = TDmaUtil::QuadroV1;
    // Fields found only in V1 are read from m_v1 by their own names. The shared E0-named fields go
    // through valore and campoSezione.
    const auto testo = [this](const QString &nome) { return m_v1.fieldByName(nome).asString(); };
    const auto valore = [this](const QString &nome) { return campoSezione(nome).asCurrency(); };
    // The body runs once for each correction row of this person, in ORDINE order.
    m_indice.PerRighe(m_v1, iscritto, [&] {
        const QString inizio = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX001_DINIZIO));
        const QString fine = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX002_DFINE));
        log(QStringLiteral("  -- Quadro V1 da ") + inizio + QStringLiteral(" a ") + fine);
        IXMLV1_PeriodoPrecedente periodo = denuncia.GetV1_PeriodoPrecedente().Add();
        const QString causale = testo(layouts::TV1_RETR::NP_V1XXX000_CAUSVAR);
        // The variation reason is written even if empty. The rest of the period depends on its
        // value.
        periodo.SetCausaleVariazione(causale);
        if (!testo(layouts::TV1_RETR::NP_V1XXX024_CODALI).isEmpty())
            periodo.SetAliquota(testo(layouts::TV1_RETR::NP_V1XXX024_CODALI));
        periodo.SetGiornoInizio(inizio);
        periodo.SetGiornoFine(fine);
        ScriviInquadramentoPA(periodo.GetInquadramentoLavPA());
        // A correction may carry no classification data. In that case the empty element is
        // removed, which the E0 period does not do.
        RimuoviSeVuoto(periodo, QStringLiteral("InquadramentoLavPA"));
        ScriviGestioni(periodo.GetGestioni());
        // The funds element is likewise removed when no fund code was set.
        RimuoviSeVuoto(periodo, QStringLiteral("Gestioni"));
        const QString cessazione = campoSezione(layouts::TE0_RETR::NP_E0XXX010_CESSAZ).asString();
        if (!cessazione.isEmpty())
            periodo.SetCodiceCessazione(cessazione);
        // As in E0, only a whole month or more is written.
        if (valore(layouts::TE0_RETR::NumMensilita).truncated() > 0)
            periodo.SetNumMensilita(Millesimi(valore(layouts::TE0_RETR::NumMensilita)));
        if (!campoSezione(layouts::TE0_RETR::NP_E0XXX004_PREV).asString().isEmpty()) {
            periodo.SetRetribTeoricaTabellareTFR(Importo(valore(layouts::TE0_RETR::VP_E0XXX043_RETRTFR)));
            periodo.SetRetribValutabileTFR(Importo(valore(layouts::TE0_RETR::VP_E0XXX044_UTILETFR)));
        }
        const QString fineBeneficio = Data(campoSezione(layouts::TE0_RETR::DT_E0XXX049_FINEBEN));
        if (!fineBeneficio.isEmpty())
            periodo.SetDataFineBeneficioCalamita(fineBeneficio);
        // The motive stands before the paying entities in the element.
        if (causale == QStringLiteral("7")) {
            const QString motivo = testo(layouts::TV1_RETR::NP_V1XXX061_CODMOTUT);
            periodo.SetCodMotivoUtilizzo(motivo);
            if (motivo == QStringLiteral("3") || motivo == QStringLiteral("4") || motivo == QStringLiteral("5"))
                ScriviMotivoUtilizzo(periodo, motivo);
        }
        // The ORDINE of the current V1 row picks this correction's paying entities.
        ScriviEntiVersantiV1(periodo, iscritto, m_v1.fieldByName(TZepDma::CampoOrdine).asInteger());
    });
    // Reset after the loop, as in ScriviQuadroE0.
    m_sezione = nullptr;
}

void TZepFile::ScriviEntiVersantiV1(IXMLV1_PeriodoPrecedente periodo, int iscritto, int ordine)
{
    CaricaSezioni();
    const auto f = [this](const QString &nome) -> const Field & { return m_evV1.fieldByName(nome); };
    // The body runs once for each paying entity that has this registry id and this correction's
    // ORDINE.
    m_indice.PerRighe(m_evV1, iscritto, ordine, [&] {
        log(QStringLiteral("     -- Ente Versante Periodo: ")
            + f(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione).asString() + QStringLiteral(" Tipo contributo ")
            + f(layouts::TEV_ENTEVERSANTEV1::TipoContributo).asString());
        IXMLV1_PeriodoPrecedente_EnteVersante ente = periodo.GetEnteVersante().Add();
        ente.SetTipoContributo(f(layouts::TEV_ENTEVERSANTEV1::TipoContributo).asString());
        ente.SetCFAzienda(f(layouts::TEV_ENTEVERSANTEV1::CFAzienda).asString());
        ente.SetPRGAZIENDA(f(layouts::TEV_ENTEVERSANTEV1::PRGAZIENDA).asString());
        ente.SetImponibile(Importo(f(layouts::TEV_ENTEVERSANTEV1::Imponibile).asCurrency()));
        ente.SetContributo(Importo(f(layouts::TEV_ENTEVERSANTEV1::Contributo).asCurrency()));
        // The payment month is the only optional field. The rate is always written, even if empty.
        if (!f(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione).asString().isEmpty())
            ente.SetAnnoMeseErogazione(f(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione).asString());
        ente.SetAliquota(f(layouts::TEV_ENTEVERSANTEV1::Aliquota).asString());
    });
}

void TZepFile::ScriviMotivoUtilizzo(IXMLV1_PeriodoPrecedente periodo, const QString &motivo)
{
    // Reads the current V1 row, so this must run inside the PerRighe loop of ScriviQuadroV1.
    const auto f = [this](const QString &nome) -> const Field & { return m_v1.fieldByName(nome); };
    IXMLDescrMotivoUtilizzo descr = periodo.GetDescrMotivoUtilizzo();
    // The act date is always written. An unset date gives an empty string.
    descr.SetDataAtto(Data(f(layouts::TV1_RETR::DT_V1XXX062_DATTO)));
    const QString atto = f(layouts::TV1_RETR::NP_V1XXX063_IDENTATTO).asString();
    // An empty act identifier is written as "0".
    descr.SetIdentAtto(atto.isEmpty() ? QStringLiteral("0") : atto);
    // Motive "3" adds the register number.
    if (motivo == QStringLiteral("3"))
        descr.SetNumeroRegistro(f(layouts::TV1_RETR::NP_V1XXX064_NRREG).asString());
    // Motives "3" and "4" add the body and its location. Motive "5" gets only the date and the
    // identifier.
    if (motivo == QStringLiteral("3") || motivo == QStringLiteral("4")) {
        descr.SetCodOrgano(f(layouts::TV1_RETR::NP_V1XXX061_CODORGANO).asString());
        descr.SetSedeGeograficaOrgano(f(layouts::TV1_RETR::S_V1XXX062_SEDGEOORG).asString());
    }
}

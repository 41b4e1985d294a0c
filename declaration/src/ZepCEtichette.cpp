/*
 * Turns a field name of the declaration tables into the caption its window shows it by, for grids
 * (Casella) and for refusal messages (Rifiuto). One hash, built on first use, keys each field name
 * in capitals to a Voce: the group caption, the box caption and, where a box caption stands beside
 * several boxes, which box. Lookups upper-case the name as well, so they find a field whatever the
 * case of its letters, and a field not in the hash comes back as the name given. The group
 * captions come from the public functions below, so every entry of a group holds the same text.
 */
#include "ZepCEtichette.h"

#include "ZepULayoutNomi.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace {

// A field's caption: the group it stands in (empty when none), the caption
// beside its box and, where one caption stands beside more boxes, which.
struct Voce {
    // Empty for a field outside any group; Rifiuto then puts no prefix before the caption.
    QString gruppo;
    // May hold a line break where the caption is drawn on two lines; Casella returns it whole,
    // Rifiuto only its first line.
    QString casella;
    // Empty unless the caption is shared by several boxes, as with the three Qualifica boxes, told
    // apart as "casella 1" to "casella 3".
    QString quale;
};

// By field name, in capitals.
const QHash<QString, Voce> &Voci()
{
    // Filled once, by the lambda on the first call; every later call returns the same hash.
    static const QHash<QString, Voce> voci = [] {
        QHash<QString, Voce> v;
        // Takes the box caption before the group, the reverse of Voce's order, so an entry with a
        // which-box text and no group passes {} for the group. Each field of the list gets the
        // same entry. QHash::insert replaces an entry already under the key, so a field name given
        // twice, or the same name in two tables, keeps the caption added last.
        const auto aggiungi = [&v](std::initializer_list<QString> campi, const QString &casella,
                                   const QString &gruppo = {}, const QString &quale = {}) {
            for (const QString &campo : campi)
                v.insert(campo.toUpper(), Voce{gruppo, casella, quale});
        };
        // The persons' fiscal codes and names, checked in every row.
        aggiungi({layouts::TD0_ANAG::CF_D0001001_CODFIS, layouts::TEMD_DIPENDENTI::CFLavoratore,
                  layouts::TEMC_COLLABORATORI::CFCollaboratore},
                 QStringLiteral("Codice Fiscale"));
        // The surname and name fields of three tables share one caption each; only the field's
        // name matters, not which table it belongs to.
        aggiungi({layouts::TD0_ANAG::AN_D0001002_COGNOME, layouts::TEMD_DIPENDENTI::Cognome,
                  layouts::TEMC_COLLABORATORI::Cognome},
                 QStringLiteral("Cognome"));
        aggiungi({layouts::TD0_ANAG::AN_D0001003_NOME, layouts::TEMD_DIPENDENTI::Nome,
                  layouts::TEMC_COLLABORATORI::Nome},
                 QStringLiteral("Nome"));
        // The sender fields stand in no group, so their refusal is the caption alone.
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CFMittente}, QStringLiteral("Codice fiscale mittente"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente},
                 QStringLiteral("Codice fiscale del soggetto (persona fisica) abilitato alla trasmissione"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::RagSocMittente}, QStringLiteral("Ragione sociale mittente"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::SedeINPS}, QStringLiteral("Sede INPS"));
        // The personal data of TD0_ANAG from here on stand in no group, so a refusal reads the
        // bare caption, e.g. "Sesso".
        aggiungi({layouts::TD0_ANAG::AN_D0001004_SEX}, QStringLiteral("Sesso"));
        aggiungi({layouts::TD0_ANAG::AN_D0001006_COPNAS}, QStringLiteral("Codice comune di nascita"));
        aggiungi({layouts::TD0_ANAG::_6B_PRONAS}, QStringLiteral("Provincia di nascita"));
        aggiungi({layouts::TD0_ANAG::AN_D0001007_COPRES}, QStringLiteral("Codice comune di residenza"));
        aggiungi({layouts::TD0_ANAG::_7B_PRORES}, QStringLiteral("Provincia di residenza"));
        aggiungi({layouts::TD0_ANAG::N5_D0001009_CAPRES}, QStringLiteral("CAP di residenza"));
        aggiungi({layouts::TD0_ANAG::CB_D0001010_VARRES}, QStringLiteral("Variazione residenza"));
        aggiungi({layouts::TD0_ANAG::CB_D0001016_SATFRFONDI}, QStringLiteral("Silenzio assenso TFR nei fondi"));
        aggiungi({layouts::TD0_ANAG::CB_D0001018_FONDI}, QStringLiteral("Adesione a fondi"));
        // The service periods of E0 and V1 share one window; the contract
        // is typed in one box that fills two fields.
        aggiungi({layouts::TE0_RETR::AN_E0XXX007_COMPARTO, layouts::TV1_RETR::AN_V1XXX007_COMPARTO},
                 QStringLiteral("Contratto"), {}, QStringLiteral("comparto, caratteri 1-2"));
        // Contract parts: with no group and a which-box text, Rifiuto gives "Contratto
        // (sottocomparto, caratteri 3-4)", for the E0 and the V1 field alike.
        aggiungi({layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM, layouts::TV1_RETR::AN_V1XXX008_SOTTOCOM},
                 QStringLiteral("Contratto"), {}, QStringLiteral("sottocomparto, caratteri 3-4"));
        // Grouped: Rifiuto gives "Inquadramento - Qualifica".
        aggiungi({layouts::TE0_RETR::AN_E0XXX009_QUALIFICA, layouts::TV1_RETR::AN_V1XXX009_QUALIFICA},
                 QStringLiteral("Qualifica"), TZepEtichette::Inquadramento());
        // Rifiuto gives "PART-TIME - Percentuale" for the E0 and the V1 percentage alike.
        aggiungi({layouts::TE0_RETR::PC_E0XXX014_PERCPT, layouts::TV1_RETR::PC_V1XXX014_PERCPT},
                 QStringLiteral("Percentuale"), TZepEtichette::PartTime());
        aggiungi({layouts::TE0_RETR::PC_E0XXX060_PERCASP, layouts::TV1_RETR::PC_V1XXX060_PERCASP},
                 QStringLiteral("Percentuale di aspettativa (L 300/70)"));
        aggiungi({layouts::TE0_RETR::PercRetribuzione_1}, QStringLiteral("Percentuale di retribuzione"));
        // Year and month are captioned Anno and Mese in both recovery groups, so only the group
        // tells them apart: "RECUPERO SGRAVI IVS STIPENDIO - Anno" here, "RECUPERO SGRAVI IVS
        // TREDICESIMA - Anno" two entries below.
        aggiungi({layouts::TE0_RETR::RecuperoSgraviAnnoRif}, QStringLiteral("Anno"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgraviMeseRif}, QStringLiteral("Mese"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13AnnoRif}, QStringLiteral("Anno"),
                 TZepEtichette::RecuperoTredicesima());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13MeseRif}, QStringLiteral("Mese"),
                 TZepEtichette::RecuperoTredicesima());
        // The amounts of the service periods, the same caption in E0 and V1
        // (whose amounts may be negative, "VN_"); the rest of each section
        // its own.
        aggiungi({layouts::TE0_RETR::VP_E0XXX032_IMPPENS, layouts::TV1_RETR::VN_V1XXX032_IMPPENS},
                 QStringLiteral("Totale imponibile pensionistico per il periodo"), TZepEtichette::Gestioni());
        // This amount and those after it, up to the ENPDEDP contribution, stand in the pension and
        // welfare group, so a refused one reads "GESTIONI PENSIONISTICHE E PREVIDENZIALI - Totale
        // contributi pensionistici per il periodo".
        aggiungi({layouts::TE0_RETR::VP_E0XXX033_CONPENS, layouts::TV1_RETR::VN_V1XXX033_CONPENS},
                 QStringLiteral("Totale contributi pensionistici per il periodo"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX034_CONECC, layouts::TV1_RETR::VN_V1XXX034_CONECC},
                 QStringLiteral("Contributo 1% a carico iscritto eccedente il tetto retributivo"),
                 TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX035_IMPTFS, layouts::TV1_RETR::VN_V1XXX035_IMPTFS},
                 QStringLiteral("Imponibile TFS"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX036_CONTFS, layouts::TV1_RETR::VN_V1XXX036_CONTFS},
                 QStringLiteral("Contributo TFS"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXXA37_IMPTFR, layouts::TV1_RETR::VN_V1XXXA37_IMPTFR},
                 QStringLiteral("Imponibile TFR"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXXA38_CONTFR, layouts::TV1_RETR::VN_V1XXXA38_CONTFR},
                 QStringLiteral("Contributo TFR"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXXB37_IMPTFRU, layouts::TV1_RETR::VN_V1XXXB37_IMPTFRU},
                 QStringLiteral("Imponibile TFR su ulteriori elementi"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXXB38_CONTFRU, layouts::TV1_RETR::VN_V1XXXB38_CONTFRU},
                 QStringLiteral("Contributo TFR su ulteriori elementi"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX039_IMPCREDITO, layouts::TV1_RETR::VN_V1XXX039_IMPCREDITO},
                 QStringLiteral("Imponibile cassa credito"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX040_CONCREDITO, layouts::TV1_RETR::VN_V1XXX040_CONCREDITO},
                 QStringLiteral("Contributi cassa credito"), TZepEtichette::Gestioni());
        aggiungi({layouts::TE0_RETR::VP_E0XXX041_CONENPDEDP, layouts::TV1_RETR::VN_V1XXX041_CONENPDEDP},
                 QStringLiteral("Contributo ENPDEDP"), TZepEtichette::Gestioni());
        // This amount and those after it, up to the recovery amounts, carry no group, so their
        // refusal is the caption alone.
        aggiungi({layouts::TE0_RETR::VP_E0XXX025_MAGG, layouts::TV1_RETR::VN_V1XXX025_MAGG},
                 QStringLiteral("Maggiorazione base pensionabile (D.Lgs. 165/97)"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX026_RETRFISSE, layouts::TV1_RETR::VN_V1XXX026_RETRFISSE},
                 QStringLiteral("Retribuzioni fisse"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX027_RETRACC, layouts::TV1_RETR::VN_V1XXX027_RETRACC},
                 QStringLiteral("Retribuzioni accessorie"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX028_RETR18, layouts::TV1_RETR::VN_V1XXX028_RETR18},
                 QStringLiteral("Retribuzione (art. 18)"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX029_IIS, layouts::TV1_RETR::VN_V1XXX029_IIS}, QStringLiteral("I.I.S."));
        aggiungi({layouts::TE0_RETR::VP_E0XXX030_IAV, layouts::TV1_RETR::VN_V1XXX030_IAV}, QStringLiteral("I.A.V."));
        aggiungi({layouts::TE0_RETR::VP_E0XXX031_INA, layouts::TV1_RETR::VN_V1XXX031_INA}, QStringLiteral("I.N.A."));
        aggiungi({layouts::TE0_RETR::VP_E0XXX042_13MA, layouts::TV1_RETR::VN_V1XXX042_13MA},
                 QStringLiteral("Tredicesima mensilità"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX043_RETRTFR, layouts::TV1_RETR::VN_V1XXX043_RETRTFR},
                 QStringLiteral("Retribuzione teorica tabellare TFR"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX044_UTILETFR, layouts::TV1_RETR::VN_V1XXX044_UTILETFR},
                 QStringLiteral("Retribuzione utile ai fini TFR"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX045_IMP166, layouts::TV1_RETR::VN_V1XXX045_IMP166},
                 QStringLiteral("Quota datore di lavoro per previdenza ed assistenza integrativa (L 166/91)"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX046_CON166, layouts::TV1_RETR::VN_V1XXX046_CON166},
                 QStringLiteral("Contributo di solidarietà (L 166/91)"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX050_PENSSOSP, layouts::TV1_RETR::VN_V1XXX050_PENSSOSP},
                 QStringLiteral("Contributo pensionistico sospeso per eventi calamitosi"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX051_PREVSOSP, layouts::TV1_RETR::VN_V1XXX051_PREVSOSP},
                 QStringLiteral("Contributo previdenziale sospeso per eventi calamitosi"));
        // A two-line caption: Casella returns "Importo conguaglio" and "imponibile" with the break
        // between them, while Rifiuto gives only "Importo conguaglio".
        aggiungi({layouts::TE0_RETR::VP_E0XXX052_CONGIMP}, QStringLiteral("Importo conguaglio\nimponibile"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX053_CONCONGPENS},
                 QStringLiteral("Contributo pensionistico su conguaglio imponibile"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX054_CONCONGPREV},
                 QStringLiteral("Contributo previdenziale su conguaglio imponibile"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX055_CONCONGCRED},
                 QStringLiteral("Contributo credito su conguaglio imponibile"));
        aggiungi({layouts::TE0_RETR::VP_E0XXX056_CONCONGENPDEDP},
                 QStringLiteral("Contributo ENPDEDP su conguaglio imponibile"));
        // The sanctions have only V1 fields, just as the five conguaglio entries above have only
        // E0 ones.
        aggiungi({layouts::TV1_RETR::VN_V1XXX052_SANZPENS}, QStringLiteral("Sanzione pensionistica"));
        aggiungi({layouts::TV1_RETR::VN_V1XXX053_SANZPREV}, QStringLiteral("Sanzione previdenziale"));
        aggiungi({layouts::TV1_RETR::VN_V1XXX054_SANZCRED}, QStringLiteral("Sanzione credito"));
        aggiungi({layouts::TV1_RETR::VN_V1XXX055_SANZENPDEDP}, QStringLiteral("Sanzione ENPDEDP"));
        aggiungi({layouts::TE0_RETR::RetribIndivAnzianita}, QStringLiteral("Retribuzione Individuale Anzianità"));
        aggiungi({layouts::TE0_RETR::StipendioTabellare}, QStringLiteral("Stipendio tabellare"));
        // Rifiuto shortens this to "Retribuzione virtuale", the text before the break.
        aggiungi({layouts::TE0_RETR::RetribVirtualeFiniPens},
                 QStringLiteral("Retribuzione virtuale\nai fini pensionistici"));
        // Imponibile and Importo recur in both recovery groups and are again told apart by the
        // group alone.
        aggiungi({layouts::TE0_RETR::RecuperoSgraviAltroImponibile}, QStringLiteral("Imponibile"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgraviImporto}, QStringLiteral("Importo"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13AltroImponibile}, QStringLiteral("Imponibile"),
                 TZepEtichette::RecuperoTredicesima());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13Importo}, QStringLiteral("Importo"),
                 TZepEtichette::RecuperoTredicesima());
        // The paying entities' amounts, by the same names in E0 and V1.
        aggiungi({layouts::TEV_ENTEVERSANTEE0::Imponibile}, QStringLiteral("Imponibile"));
        // Only the E0 names are entered; since the key is the name, a V1 paying-entity field with
        // the same name finds this entry too.
        aggiungi({layouts::TEV_ENTEVERSANTEE0::Contributo}, QStringLiteral("Contributo"));
        // The pension-fund amounts (E1).
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX012_TOT_RETRIBUZIONE},
                 QStringLiteral("Totale retribuzione soggetta a contributo"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE},
                 QStringLiteral("Contributo a carico del lavoratore"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX015_CONT_DATORE},
                 QStringLiteral("Contributo calcolato e/o versato a carico del datore di lavoro"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX016_CONT_AGG_LAVORATORE},
                 QStringLiteral("Contributo aggiuntivo/alternativo a carico del lavoratore"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX017_QUOTA_REINT},
                 QStringLiteral("Quota versata a carico dell’iscritto per reintegrazione di anticipazione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX018_QUOTA_FPC_ISCRITTO},
                 QStringLiteral("Quota versata a carico dell'iscritto per iscrizione al F.P.C., una tantum"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX019_QUOTA_FPC_DATORE},
                 QStringLiteral("Quota versata a carico del datore di lavoro per iscrizione al F.P.C., una tantum"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX020_QUOTA_RET_DEC},
                 QStringLiteral("Quota retribuzione decontribuita (Legge 135/97)"));
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX021_VERSAMENTI_TFR},
                 QStringLiteral("Versamenti TFR destinati a Previdenza Complementare"));
        // The omitted-contribution fields share a long group caption, which Rifiuto puts before
        // each box caption, e.g. "Dati relativi ai contributi omessi o indebitamente versati -
        // Quota sanzionatoria a carico del datore di lavoro".
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX024_CONT_MV_DATORE},
                 QStringLiteral("Contributo a carico del datore di lavoro per mancato versamento"),
                 TZepEtichette::ContributiOmessi());
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX025_CONT_MV_LAVORATORE},
                 QStringLiteral("Contributo a carico del lavoratore per mancato versamento"),
                 TZepEtichette::ContributiOmessi());
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX026_IMP_DSLAVORATORE},
                 QStringLiteral(
                     "Importo a carico del datore di lavoro per la rifusione del danno subito dal lavoratore"),
                 TZepEtichette::ContributiOmessi());
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX027_QUOTA_SANZ_DATORE},
                 QStringLiteral("Quota sanzionatoria a carico del datore di lavoro"),
                 TZepEtichette::ContributiOmessi());
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX028_CONT_IV_DATORE},
                 QStringLiteral("Contribuzione indebitamente versata al F.P.C. a carico del datore di lavoro"),
                 TZepEtichette::ContributiOmessi());
        aggiungi({layouts::TE1_FONDIPENSIONE::VP_E1XXX029_CONT_IV_LAVORATORE},
                 QStringLiteral("Contribuzione indebitamente versata al F.P.C. a carico del lavoratore"),
                 TZepEtichette::ContributiOmessi());
        // The fund's code, dates and reasons carry no group; only the three rates below are
        // grouped.
        aggiungi({layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO}, QStringLiteral("Fondo pensione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO}, QStringLiteral("Data inizio periodo"));
        aggiungi({layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE}, QStringLiteral("Data fine periodo"));
        // The three rates share one group: "ALIQUOTA CONTRIBUTIVA - A carico del lavoratore", and
        // likewise for the employer's share and Quota TFR.
        aggiungi({layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE}, QStringLiteral("A carico del lavoratore"),
                 TZepEtichette::Aliquota());
        aggiungi({layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE},
                 QStringLiteral("A carico del datore di lavoro"), TZepEtichette::Aliquota());
        aggiungi({layouts::TE1_FONDIPENSIONE::PC_E1XXX008_PERC_TFR}, QStringLiteral("Quota TFR"),
                 TZepEtichette::Aliquota());
        aggiungi({layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI},
                 QStringLiteral("Data della sospensione o della cessazione della contribuzione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::NP_E1XXX010_MOTIVO_SOSPENSIONE}, QStringLiteral("Motivo di sospensione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::NP_E1XXX011_TIPO_CESSAZIONE}, QStringLiteral("Tipo di cessazione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE}, QStringLiteral("Conguaglio fiscale"));
        aggiungi({layouts::TE1_FONDIPENSIONE::ContribVersNonDich},
                 QStringLiteral("Contributi versati e non dichiarati"));
        aggiungi({layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione}, QStringLiteral("Mese Anno Erog."));
        // Employees and performing-arts workers: the qualification is typed
        // in three boxes beside one caption.
        for (const auto &[campo, quale] :
             {std::pair{layouts::TEMD_DIPENDENTI::Qualifica1, QStringLiteral("casella 1")},
              std::pair{layouts::TEMD_DIPENDENTI::Qualifica2, QStringLiteral("casella 2")},
              std::pair{layouts::TEMD_DIPENDENTI::Qualifica3, QStringLiteral("casella 3")}})
            aggiungi({campo}, QStringLiteral("Qualifica"), {}, quale);
        aggiungi({layouts::TEMD_DIPENDENTI::CodiceContratto}, QStringLiteral("Codice contratto"));
        // This caption is also the employees' grid heading for the field, taken through Casella.
        aggiungi({layouts::TEMD_DIPENDENTI::Matricola}, QStringLiteral("Matricola INPS"));
        // Rifiuto drops the second line, so a refusal reads "Percentuale part-time" without the
        // hint on how to type it.
        aggiungi({layouts::TEMD_DIPENDENTI::PercPartTime},
                 QStringLiteral("Percentuale part-time\n(in centesimi: 50%=5000)"));
        // The only entry for a collaborator field besides the fiscal code and the names.
        aggiungi({layouts::TEMC_COLLABORATORI::ImpAgevolazione}, QStringLiteral("Importo agevolazione"));
        return v;
    }();
    return voci;
}

} // namespace

// Each group caption is kept in one function, which the table above uses for every entry of its
// group, so changing it here changes them all.
QString TZepEtichette::Inquadramento()
{
    return QStringLiteral("Inquadramento");
}

QString TZepEtichette::PartTime()
{
    return QStringLiteral("PART-TIME");
}

QString TZepEtichette::RecuperoStipendio()
{
    return QStringLiteral("RECUPERO SGRAVI IVS STIPENDIO");
}

QString TZepEtichette::RecuperoTredicesima()
{
    return QStringLiteral("RECUPERO SGRAVI IVS TREDICESIMA");
}

QString TZepEtichette::Aliquota()
{
    return QStringLiteral("ALIQUOTA CONTRIBUTIVA");
}

QString TZepEtichette::Gestioni()
{
    return QStringLiteral("GESTIONI PENSIONISTICHE E PREVIDENZIALI");
}

QString TZepEtichette::ContributiOmessi()
{
    return QStringLiteral("Dati relativi ai contributi omessi o indebitamente versati");
}

// Gives the whole caption, line breaks kept, for a grid column; a field with no entry gives back
// the name as passed, not in capitals.
QString TZepEtichette::Casella(const QString &campo)
{
    const auto it = Voci().constFind(campo.toUpper());
    // Voci() returns the same hash on both calls, so the iterator is compared with the end of the
    // hash it came from.
    return it == Voci().cend() ? campo : it->casella;
}

// Builds a caption for a refusal from the group, " - ", the first line of the box caption, and
// then the which-box text in brackets; each part is left out when it is empty. With both a group
// and a which-box text the result would read "group - caption (which)"; each entry above uses at
// most one of them.
QString TZepEtichette::Rifiuto(const QString &campo)
{
    const auto it = Voci().constFind(campo.toUpper());
    if (it == Voci().cend())
        return campo;
    // A section from 0 to 0 keeps the text before the first break, and the whole caption when
    // there is none.
    QString etichetta = it->casella.section(QLatin1Char('\n'), 0, 0);
    if (!it->gruppo.isEmpty())
        etichetta = it->gruppo + QStringLiteral(" - ") + etichetta;
    // For example, Qualifica2 gives "Qualifica (casella 2)"; an unknown field has already returned
    // above and gets neither part.
    if (!it->quale.isEmpty())
        etichetta += QStringLiteral(" (%1)").arg(it->quale);
    return etichetta;
}

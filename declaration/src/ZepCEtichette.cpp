#include "ZepCEtichette.h"

#include "ZepULayoutNomi.h"

#include <QHash>

#include <initializer_list>
#include <utility>

namespace {

// A field's caption: the group it stands in (empty when none), the caption
// beside its box and, where one caption stands beside more boxes, which.
struct Voce {
    QString gruppo;
    QString casella;
    QString quale;
};

// By field name, in capitals.
const QHash<QString, Voce> &Voci()
{
    static const QHash<QString, Voce> voci = [] {
        QHash<QString, Voce> v;
        const auto aggiungi = [&v](std::initializer_list<QString> campi, const QString &casella,
                                   const QString &gruppo = {}, const QString &quale = {}) {
            for (const QString &campo : campi)
                v.insert(campo.toUpper(), Voce{gruppo, casella, quale});
        };
        // The persons' fiscal codes and names, checked in every row.
        aggiungi({layouts::TD0_ANAG::CF_D0001001_CODFIS, layouts::TEMD_DIPENDENTI::CFLavoratore,
                  layouts::TEMC_COLLABORATORI::CFCollaboratore},
                 QStringLiteral("Codice Fiscale"));
        aggiungi({layouts::TD0_ANAG::AN_D0001002_COGNOME, layouts::TEMD_DIPENDENTI::Cognome,
                  layouts::TEMC_COLLABORATORI::Cognome},
                 QStringLiteral("Cognome"));
        aggiungi({layouts::TD0_ANAG::AN_D0001003_NOME, layouts::TEMD_DIPENDENTI::Nome,
                  layouts::TEMC_COLLABORATORI::Nome},
                 QStringLiteral("Nome"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CFMittente}, QStringLiteral("Codice fiscale mittente"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente},
                 QStringLiteral("Codice fiscale del soggetto (persona fisica) abilitato alla trasmissione"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::RagSocMittente}, QStringLiteral("Ragione sociale mittente"));
        aggiungi({layouts::TAMM_AMMINISTRAZIONE::SedeINPS}, QStringLiteral("Sede INPS"));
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
        aggiungi({layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM, layouts::TV1_RETR::AN_V1XXX008_SOTTOCOM},
                 QStringLiteral("Contratto"), {}, QStringLiteral("sottocomparto, caratteri 3-4"));
        aggiungi({layouts::TE0_RETR::AN_E0XXX009_QUALIFICA, layouts::TV1_RETR::AN_V1XXX009_QUALIFICA},
                 QStringLiteral("Qualifica"), TZepEtichette::Inquadramento());
        aggiungi({layouts::TE0_RETR::PC_E0XXX014_PERCPT, layouts::TV1_RETR::PC_V1XXX014_PERCPT},
                 QStringLiteral("Percentuale"), TZepEtichette::PartTime());
        aggiungi({layouts::TE0_RETR::PC_E0XXX060_PERCASP, layouts::TV1_RETR::PC_V1XXX060_PERCASP},
                 QStringLiteral("Percentuale di aspettativa (L 300/70)"));
        aggiungi({layouts::TE0_RETR::PercRetribuzione_1}, QStringLiteral("Percentuale di retribuzione"));
        aggiungi({layouts::TE0_RETR::RecuperoSgraviAnnoRif}, QStringLiteral("Anno"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgraviMeseRif}, QStringLiteral("Mese"),
                 TZepEtichette::RecuperoStipendio());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13AnnoRif}, QStringLiteral("Anno"),
                 TZepEtichette::RecuperoTredicesima());
        aggiungi({layouts::TE0_RETR::RecuperoSgravi13MeseRif}, QStringLiteral("Mese"),
                 TZepEtichette::RecuperoTredicesima());
        aggiungi({layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO}, QStringLiteral("Fondo pensione"));
        aggiungi({layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO}, QStringLiteral("Data inizio periodo"));
        aggiungi({layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE}, QStringLiteral("Data fine periodo"));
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
        aggiungi({layouts::TEMD_DIPENDENTI::Matricola}, QStringLiteral("Matricola INPS"));
        aggiungi({layouts::TEMD_DIPENDENTI::PercPartTime},
                 QStringLiteral("Percentuale part-time\n(in centesimi: 50%=5000)"));
        aggiungi({layouts::TEMC_COLLABORATORI::ImpAgevolazione}, QStringLiteral("Importo agevolazione"));
        return v;
    }();
    return voci;
}

} // namespace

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

QString TZepEtichette::Casella(const QString &campo)
{
    const auto it = Voci().constFind(campo.toUpper());
    return it == Voci().cend() ? campo : it->casella;
}

QString TZepEtichette::Rifiuto(const QString &campo)
{
    const auto it = Voci().constFind(campo.toUpper());
    if (it == Voci().cend())
        return campo;
    QString etichetta = it->casella.section(QLatin1Char('\n'), 0, 0);
    if (!it->gruppo.isEmpty())
        etichetta = it->gruppo + QStringLiteral(" - ") + etichetta;
    if (!it->quale.isEmpty())
        etichetta += QStringLiteral(" (%1)").arg(it->quale);
    return etichetta;
}

// The fixed forms of the declaration tables' fields: each form takes what
// fits and refuses the rest naming the field, an empty value always fits,
// and a field of no form takes anything; a table's own forms hold in that
// table only; the rules across a row's fields name the field that breaks
// them.
#include "ZepCFormeCampi.h"

#include "Currency.h"
#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"

#include <QDate>

#include <gtest/gtest.h>

using platform::DataSet;
using platform::FieldType;
using platform::Value;

namespace {

// One row of the parameterised test: a single field of the given name and type, set to one value,
// and the refusal expected for it.
struct Caso {
    const char *nome; // of the test
    // The field's name, which picks the form; upper and lower case names such as "Anno" and
    // "AnnoMeseDenuncia" each resolve on their own.
    const char *campo;
    // The type matters as well as the name: "Aliquota" as an Integer is checked as a rate in
    // hundredths, while as a String it is a code with no form.
    FieldType tipo;
    Value valore;
    QString rifiuto; // the problem after 'Campo "<caption>": ', empty when the value fits
};

// gtest calls this to print a parameter, so a failing case is reported by its name rather than by
// the raw bytes of the struct.
void PrintTo(const Caso &c, std::ostream *os)
{
    *os << c.nome;
}

class FormeCampi : public ::testing::TestWithParam<Caso> {};

TEST_P(FormeCampi, TheValueFitsOrIsRefusedNamingTheField)
{
    // Each case builds a one-field table of its own, so no state carries over between cases.
    const Caso &c = GetParam();
    DataSet ds;
    // A String field is given 20 characters, which is wide enough for every value in the cases. A
    // BCD field is given size 2, and other types need no size.
    const int misura = c.tipo == FieldType::String ? 20 : c.tipo == FieldType::BCD ? 2 : 0;
    // The field definitions must be set before createDataSet, and a row must be appended before
    // any value can be set.
    ds.setFieldDefs({{QString::fromLatin1(c.campo), c.tipo, misura}});
    ds.createDataSet();
    // The caption a window gave the field names it.
    ds.field(0)->setDisplayLabel(QStringLiteral("Casella"));
    // Controlla checks the row that has just been appended and given its value.
    ds.append();
    ds.field(0)->setValue(c.valore);
    QString rifiuto;
    try {
        TZepFormeCampi::Controlla(ds);
    } catch (const EUqError &e) {
        // Only EUqError counts as a refusal; any other exception fails the test.
        rifiuto = e.message();
    }
    // Where a refusal is expected, it must carry the 'Campo "Casella": ' prefix. This shows that
    // the caption set on the field, not its name, is what the message quotes.
    EXPECT_EQ(rifiuto, c.rifiuto.isEmpty() ? QString() : QStringLiteral("Campo \"Casella\": ") + c.rifiuto);
}

// The tails that follow the quoted value in each kind of refusal. Each case prepends the value as
// it expects it to be shown.
const QString cap = QStringLiteral(" non è un CAP: servono 5 cifre");
const QString provincia = QStringLiteral(" non è la sigla di una provincia: servono 2 lettere maiuscole");
const QString comune = QStringLiteral(
    " non è il codice catastale di un comune: servono una lettera maiuscola e 3 cifre (A944)");
const QString anno = QStringLiteral(" non è un anno: servono 4 cifre");
const QString mese = QStringLiteral(" non è un mese: servono le cifre di un mese da 01 a 12");
const QString periodo = QStringLiteral(" non è un periodo: servono anno e mese come AAAA-MM");
const QString percentuale = QStringLiteral(" non è una percentuale: da 0 a 100");
const QString centesimi = QStringLiteral(" non è una percentuale in centesimi: da 0 a 10000 (50% = 5000)");
// This tail is followed by what the element needs, for example "servono 4 cifre" for SedeINPS or
// "servono 6 caratteri, lettere maiuscole o cifre" for a qualifica.
const QString codice = QStringLiteral(" non è un codice valido: ");

// Amounts are written here with a dot, but refusals show them the Italian way. "100.5" is quoted
// as "100,5" and "-1" as "-1".
Value euro(const char *importo)
{
    return Value(platform::Currency::fromString(QString::fromLatin1(importo)));
}

// Values that are empty, all spaces or zero fit, as CapVuoto, CapDiSpazi, CessazioneDiSpazi and
// AnnoZero show. Several names share a form, so "CAP" and "N5_D0001009_CAPRES" are both checked as
// a CAP. "Comune" has no form, while "CodiceComune" does. Each test is named after the case's
// nome.
INSTANTIATE_TEST_SUITE_P(
    Campi, FormeCampi,
    ::testing::Values(
        Caso{"Cap", "CAP", FieldType::String, Value(QStringLiteral("40121")), {}},
        Caso{"CapDiLettere", "CAP", FieldType::String, Value(QStringLiteral("ABCDE")), "\"ABCDE\"" + cap},
        Caso{"CapCorto", "CAP", FieldType::String, Value(QStringLiteral("4012")), "\"4012\"" + cap},
        Caso{"CapVuoto", "CAP", FieldType::String, Value(), {}},
        Caso{"CapDiSpazi", "CAP", FieldType::String, Value(QStringLiteral("     ")), {}},
        Caso{"CapDiResidenza", "N5_D0001009_CAPRES", FieldType::String, Value(QStringLiteral("4O121")),
             "\"4O121\"" + cap},
        Caso{"Provincia", "7B_PRORES", FieldType::String, Value(QStringLiteral("BO")), {}},
        Caso{"ProvinciaMinuscola", "Provincia", FieldType::String, Value(QStringLiteral("bo")), "\"bo\"" + provincia},
        Caso{"ProvinciaDiTre", "6B_PRONAS", FieldType::String, Value(QStringLiteral("BOL")), "\"BOL\"" + provincia},
        Caso{"Comune", "CodiceComune", FieldType::String, Value(QStringLiteral("Z100")), {}},
        Caso{"ComuneDiCifre", "AN_D0001007_COPRES", FieldType::String, Value(QStringLiteral("0944")),
             "\"0944\"" + comune},
        Caso{"SedeInps", "SedeINPS", FieldType::String, Value(QStringLiteral("9999")), {}},
        Caso{"SedeInpsDiLettere", "SedeINPS", FieldType::String, Value(QStringLiteral("BO01")),
             QStringLiteral("\"BO01\" non è un codice valido: servono 4 cifre")},
        Caso{"MatricolaCorta", "Matricola", FieldType::String, Value(QStringLiteral("123456789")),
             QStringLiteral("\"123456789\" non è un codice valido: servono 10 cifre")},
        Caso{"AnnoDiTesto", "SD0ANNOFIN", FieldType::String, Value(QStringLiteral("ABCD")), "\"ABCD\"" + anno},
        Caso{"AnnoNumero", "Anno", FieldType::Integer, Value(2008), {}},
        Caso{"AnnoDiDueCifre", "Anno", FieldType::Integer, Value(8), "\"8\"" + anno},
        Caso{"AnnoZero", "Anno", FieldType::Integer, Value(0), {}},
        Caso{"Mese", "SD0AMESE", FieldType::String, Value(QStringLiteral("03")), {}},
        Caso{"MeseDiUnaCifra", "SE0AMESE", FieldType::String, Value(QStringLiteral("3")), "\"3\"" + mese},
        Caso{"MeseNumero", "MeseDal", FieldType::Integer, Value(12), {}},
        Caso{"MeseTredici", "MeseAl", FieldType::Integer, Value(13), "\"13\"" + mese},
        Caso{"Periodo", "AnnoMeseDenuncia", FieldType::String, Value(QStringLiteral("2026-02")), {}},
        Caso{"PeriodoConLaBarra", "AnnoMeseErogazione", FieldType::String, Value(QStringLiteral("2026/02")),
             "\"2026/02\"" + periodo},
        Caso{"PeriodoMese13", "AnnoMeseDenuncia", FieldType::String, Value(QStringLiteral("2026-13")),
             "\"2026-13\"" + periodo},
        Caso{"Percentuale", "PC_E1XXX008_PERC_TFR", FieldType::BCD, euro("100"), {}},
        Caso{"PercentualeOltre", "PC_E0XXX014_PERCPT", FieldType::BCD, euro("100.5"), "100,5" + percentuale},
        Caso{"PercentualeNegativa", "PC_E1XXX006_PERC_LAVORATORE", FieldType::BCD, euro("-1"), "-1" + percentuale},
        Caso{"Centesimi", "PercPartTime", FieldType::Integer, Value(5000), {}},
        Caso{"CentesimiOltre", "Aliquota", FieldType::Integer, Value(12000), "12000" + centesimi},
        // The paying entity's "Aliquota" is a code, not a rate.
        Caso{"AliquotaCodice", "Aliquota", FieldType::String, Value(QStringLiteral("X")), {}},
        Caso{"Flag", "CB_D0001018_FONDI", FieldType::String, Value(QStringLiteral("1")), {}},
        Caso{"FlagDue", "CB_D0001010_VARRES", FieldType::String, Value(QStringLiteral("2")),
             QStringLiteral("\"2\" non è ammesso: 0 (no) o 1 (sì)")},
        Caso{"SessoX", "AN_D0001004_SEX", FieldType::String, Value(QStringLiteral("X")),
             QStringLiteral("\"X\" non è ammesso: M o F")},
        Caso{"SenzaForma", "Comune", FieldType::String, Value(QStringLiteral("ABCDE")), {}},
        // Codes of capital letters and digits, however many their element
        // takes.
        Caso{"QualificaPA", "AN_E0XXX009_QUALIFICA", FieldType::String, Value(QStringLiteral("C00002")), {}},
        Caso{"QualificaPAConMinore", "AN_E0XXX009_QUALIFICA", FieldType::String, Value(QStringLiteral("D0<001")),
             "\"D0<001\"" + codice + "servono 6 caratteri, lettere maiuscole o cifre"},
        Caso{"QualificaPAMinuscola", "AN_E0XXX009_QUALIFICA", FieldType::String, Value(QStringLiteral("d00001")),
             "\"d00001\"" + codice + "servono 6 caratteri, lettere maiuscole o cifre"},
        Caso{"QualificaV1Corta", "AN_V1XXX009_QUALIFICA", FieldType::String, Value(QStringLiteral("0101")),
             "\"0101\"" + codice + "servono 6 caratteri, lettere maiuscole o cifre"},
        Caso{"CompartoDiUnaCifra", "AN_E0XXX007_COMPARTO", FieldType::String, Value(QStringLiteral("1")),
             "\"1\"" + codice + "servono 2 caratteri, lettere maiuscole o cifre"},
        Caso{"Fondo", "NP_E1XXX001_COD_FONDO", FieldType::String, Value(QStringLiteral("ESP")), {}},
        Caso{"FondoConECommerciale", "NP_E1XXX001_COD_FONDO", FieldType::String, Value(QStringLiteral("E&P")),
             "\"E&P\"" + codice + "servono da 1 a 4 caratteri, lettere maiuscole o cifre"},
        Caso{"CessazioneConMinore", "NP_E1XXX011_TIPO_CESSAZIONE", FieldType::String, Value(QStringLiteral("Z<")),
             "\"Z<\"" + codice + "servono da 1 a 10 caratteri, lettere maiuscole o cifre"},
        Caso{"SospensioneConUnoSpazio", "NP_E1XXX010_MOTIVO_SOSPENSIONE", FieldType::String,
             Value(QStringLiteral(" 1")), "\" 1\"" + codice + "servono da 1 a 10 caratteri, lettere maiuscole o cifre"},
        Caso{"CessazioneDiSpazi", "NP_E1XXX011_TIPO_CESSAZIONE", FieldType::String, Value(QStringLiteral(" ")), {}},
        Caso{"Qualifica1Minuscola", "Qualifica1", FieldType::String, Value(QStringLiteral("x")),
             "\"x\"" + codice + "serve una lettera maiuscola o una cifra"},
        Caso{"Qualifica2DiDue", "Qualifica2", FieldType::String, Value(QStringLiteral("FP")),
             "\"FP\"" + codice + "serve una lettera maiuscola o una cifra"},
        Caso{"Contratto", "CodiceContratto", FieldType::String, Value(QStringLiteral("CPUB")), {}},
        Caso{"ContrattoConECommerciale", "CodiceContratto", FieldType::String, Value(QStringLiteral("c&p")),
             "\"c&p\"" + codice + "servono da 2 a 4 caratteri, lettere maiuscole o cifre"}),
    [](const ::testing::TestParamInfo<Caso> &info) { return std::string(info.param.nome); });

// The refusal of a row of the fields given, each with its type and value
// (empty when it fits).
QString Rifiuto(const QList<std::tuple<QString, FieldType, Value>> &campi, const QString &tabella = {})
{
    // The body mirrors the parameterised test, but it sets no caption. Refusals therefore show the
    // caption that Controlla finds for the field name itself, as the FormeCampiEtichette test
    // checks.
    DataSet ds;
    platform::FieldDefs defs;
    // As above, each String field gets 20 characters and other types get no size.
    for (const auto &campo : campi)
        defs.append({std::get<0>(campo), std::get<1>(campo), std::get<1>(campo) == FieldType::String ? 20 : 0});
    ds.setFieldDefs(defs);
    ds.createDataSet();
    ds.append();
    // The values are set in the same order as the definitions, so the i-th tuple fills field i.
    for (int i = 0; i < campi.size(); ++i)
        ds.field(i)->setValue(std::get<2>(campi[i]));
    try {
        // When tabella is empty, no table's own forms apply. This is why a collaborator's cents
        // pass when no table is named.
        TZepFormeCampi::Controlla(ds, tabella);
    } catch (const EUqError &e) {
        return e.message();
    }
    return {};
}

} // namespace

// A collaborator's amounts are declared in whole euros: cents are refused
// in the Italian form the user typed them; an employee's taxable may carry
// cents.
TEST(FormeCampiTabella, ACollaboratorsAmountsAreInWholeEuros)
{
    // The expected messages show the amount in Italian form with two decimals and a thousands
    // point. For example, 2470.55 is shown as "2.470,55" and 0.5 as "0,50".
    const QString centesimi = QStringLiteral("va indicato in euro interi, senza centesimi");
    // Each case gives the field, the table, the amount as typed with a dot, and the full expected
    // refusal, which is empty when the amount fits.
    const struct {
        const char *campo, *tabella, *importo;
        QString rifiuto;
    } casi[] = {
        {"Imponibile", "TEMC_COLLABORATORI", "2470.55", "Campo \"Imponibile\": l'importo 2.470,55 " + centesimi},
        {"ImpAgevolazione", "temc_collaboratori", "0.5", "Campo \"Importo agevolazione\": l'importo 0,50 " + centesimi},
        {"Imponibile", "TEMC_COLLABORATORI", "2471", {}},
        {"Imponibile", "TEMD_DIPENDENTI", "2470.55", {}},
        {"Imponibile", "", "2470.55", {}},
    };
    // The cases show that the table name is matched without regard to case, since
    // "temc_collaboratori" still refuses. "ImpAgevolazione" is quoted by the caption "Importo
    // agevolazione" even though no caption was set. The same cents fit in TEMD_DIPENDENTI or with
    // no table.
    for (const auto &c : casi) {
        // Any failure is labelled with its table and amount, because all cases run in one test.
        SCOPED_TRACE(std::string(c.tabella) + " " + c.importo);
        EXPECT_EQ(Rifiuto({{QString::fromLatin1(c.campo), FieldType::Currency, euro(c.importo)}},
                          QString::fromLatin1(c.tabella)),
                  c.rifiuto);
    }
}

// Across the fields of a row: the suspension or cessation of a pension-fund
// row lies within the row's period; a contract's sector and sub-sector are
// given together. The field that breaks the rule is named.
TEST(FormeCampiRiga, ADateLiesInItsPeriodAndAContractsHalvesGoTogether)
{
    // The row's period runs from 1 March to 20 March 2024, and both ends are accepted.
    const QDate inizio(2024, 3, 1), fine(2024, 3, 20);
    // An invalid date is no date.
    const auto e1 = [&](QDate data, QDate fineRiga) {
        return Rifiuto({{QStringLiteral("DT_E1XXX004_DINIZIO"), FieldType::Date, Value(inizio)},
                        {QStringLiteral("DT_E1XXX005_DFINE"), FieldType::Date, Value(fineRiga)},
                        {QStringLiteral("DT_E1XXX009_DFINE_CONTRIBUZIONI"), FieldType::Date, Value(data)}});
    };
    const QString data = QStringLiteral(
        "Campo \"Data della sospensione o della cessazione della contribuzione\": la data ");
    const QString periodo = QStringLiteral(": deve cadere nel periodo della riga");
    // A date equal to the period's end fits, so the upper bound is inclusive.
    EXPECT_EQ(e1(fine, fine), QString());
    // 21 March is one day past the end and is refused. The message gives both dates as dd/MM/yyyy
    // and quotes the end field by its caption.
    EXPECT_EQ(e1(QDate(2024, 3, 21), fine),
              data + "21/03/2024 è posteriore a \"Data fine periodo\" (20/03/2024)" + periodo);
    // 29 February 2024, the leap day, is one day before the start and is refused against "Data
    // inizio periodo".
    EXPECT_EQ(e1(QDate(2024, 2, 29), fine),
              data + "29/02/2024 è anteriore a \"Data inizio periodo\" (01/03/2024)" + periodo);
    // With no period end, only the start bound is checked, so 1 April fits.
    EXPECT_EQ(e1(QDate(2024, 4, 1), QDate()), QString()) << "a period without its end";
    // A missing contribution date leaves nothing to compare, so the row fits.
    EXPECT_EQ(e1(QDate(), fine), QString());

    // Each call builds a row with only the sector and sub-sector, both as String.
    const auto contratto = [](const char *comparto, const char *sottocomparto) {
        return Rifiuto({{QStringLiteral("AN_E0XXX007_COMPARTO"), FieldType::String, Value(comparto)},
                        {QStringLiteral("AN_E0XXX008_SOTTOCOM"), FieldType::String, Value(sottocomparto)}});
    };
    const QString insieme = QStringLiteral(" lo è: vanno indicati insieme");
    EXPECT_EQ(contratto("01", "02"), QString());
    // An empty string and a single space both count as not set. With both halves unset, the rule
    // holds.
    EXPECT_EQ(contratto("", " "), QString());
    // When only the sector is given, the refusal names the missing sub-sector and quotes the
    // sector as the one that is set.
    EXPECT_EQ(contratto("01", ""),
              "Campo \"Contratto (sottocomparto, caratteri 3-4)\": non impostato, mentre \"Contratto (comparto, "
              "caratteri 1-2)\""
                  + insieme);
    // Two spaces in the sector also count as not set, so this time the sector is the field that is
    // named.
    EXPECT_EQ(contratto("  ", "02"),
              "Campo \"Contratto (comparto, caratteri 1-2)\": non impostato, mentre \"Contratto (sottocomparto, "
              "caratteri 3-4)\""
                  + insieme);
}

// A row read outside its window (the file step) carries no caption of its
// own: a refusal names the field by the caption its window shows, a field
// no window shows by its name.
TEST(FormeCampiEtichette, ARowReadOutsideItsWindowIsNamedByTheWindowsCaption)
{
    // In this test none of the rows set a caption, so each message depends only on the field's
    // name.
    const QString codice = QStringLiteral("non è un codice valido: servono 6 caratteri, lettere maiuscole o cifre");
    // The caption "Inquadramento - Qualifica" is found for the name even though the row has no
    // caption of its own.
    EXPECT_EQ(Rifiuto({{QStringLiteral("AN_E0XXX009_QUALIFICA"), FieldType::String, Value(QStringLiteral("d00001"))}}),
              "Campo \"Inquadramento - Qualifica\": \"d00001\" " + codice);
    // The V1 variant of the name, written in lower case, resolves to the same caption and the same
    // six-character form.
    EXPECT_EQ(Rifiuto({{QStringLiteral("an_v1xxx009_qualifica"), FieldType::String, Value(QStringLiteral("D0<001"))}}),
              "Campo \"Inquadramento - Qualifica\": \"D0<001\" " + codice);
    // "Qualifica2" is named by its caption "Qualifica (casella 2)".
    EXPECT_EQ(Rifiuto({{QStringLiteral("Qualifica2"), FieldType::String, Value(QStringLiteral("x"))}}),
              QStringLiteral("Campo \"Qualifica (casella 2)\": \"x\" non è un codice valido: serve una lettera "
                             "maiuscola o una cifra"));
    // No caption exists for SE0ANNOFIN, so the refusal quotes the field's own name. The year form
    // still refuses "20X4".
    EXPECT_EQ(Rifiuto({{QStringLiteral("SE0ANNOFIN"), FieldType::String, Value(QStringLiteral("20X4"))}}),
              QStringLiteral("Campo \"SE0ANNOFIN\": \"20X4\" non è un anno: servono 4 cifre"));
}

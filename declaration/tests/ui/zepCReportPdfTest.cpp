// The declaration print's public-sector persons on a real embedded archive,
// printed to PDF and read back with poppler's pdftotext: the persons by
// surname, each with its own sections and paying entities in order, a
// person without sections with none, rows of nobody nowhere; each kind of
// figure of the declaration and the lists in its one form; an empty month;
// the CUD summary's rows by period.
#include "ZepDatiDenunciaSupport.h"

#include "Field.h"
#include "TovUCdsUtil.h"
#include "ZepCReportPubblico.h"
#include "ZepCRiepilogoDatiCUD.h"
#include "zepCRepBase.h"
#include "zepCReport.h"
#include "zepUStampa.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace dentest;
using platform::Currency;

namespace {

// Builds a Value from a Latin-1 amount written with a dot as the decimal separator, so "1234.56"
// becomes the figure the print shows as "1.234,56".
Value euro(const char *testo)
{
    return Value(Currency::fromString(QString::fromLatin1(testo)));
}

// Extends the declaration fixture, whose store and Aggiungi the tests use, with helpers that add
// persons and section rows, write the period file and read a rendered print back as text.
class ZepStampaPubblico : public DatiDenunciaTest {
protected:
    // A person row saved through the store; its registry id.
    int Iscritto(const char *cf, const char *cognome, const char *nome)
    {
        // The person is appended, posted and saved to TD0_ANAG, and IAFIID is read back from the
        // posted record only after Save, so the returned id is the one the later rows must carry
        // to be printed under this person.
        DataSet d0;
        store.Load(d0, QStringLiteral("TD0_ANAG"));
        d0.append();
        d0.fieldByName(QStringLiteral("CF_D0001001_CODFIS")).setAsString(QString::fromLatin1(cf));
        d0.fieldByName(QStringLiteral("AN_D0001002_COGNOME")).setAsString(QString::fromLatin1(cognome));
        d0.fieldByName(QStringLiteral("AN_D0001003_NOME")).setAsString(QString::fromLatin1(nome));
        d0.post();
        store.Save(d0, QStringLiteral("TD0_ANAG"));
        return d0.fieldByName(QStringLiteral("IAFIID")).asInteger();
    }
    // Adds one E0 period of March 2024 from day dal to day al, with pension code "1" and the given
    // taxable amount; ordine is the value that a paying-entity row repeats to belong to this
    // period.
    void E0(int id, int ordine, int dal, int al, const char *imponibile)
    {
        Aggiungi(QStringLiteral("TE0_RETR"), {{QStringLiteral("IAFIID"), id},
                                              {QStringLiteral("ORDINE"), ordine},
                                              {QStringLiteral("DT_E0XXX001_DINIZIO"), QDate(2024, 3, dal)},
                                              {QStringLiteral("DT_E0XXX002_DFINE"), QDate(2024, 3, al)},
                                              {QStringLiteral("NP_E0XXX003_PENS"), QStringLiteral("1")},
                                              {QStringLiteral("VP_E0XXX032_IMPPENS"), euro(imponibile)}});
    }
    // Adds a paying-entity row to the given table, tied to its period by the same IAFIID and
    // ORDINE pair, with a fixed contribution type and company code.
    void Ente(const char *tabella, int id, int ordine, const char *imponibile)
    {
        Aggiungi(QString::fromLatin1(tabella), {{QStringLiteral("IAFIID"), id},
                                                {QStringLiteral("ORDINE"), ordine},
                                                {QStringLiteral("TipoContributo"), QStringLiteral("1")},
                                                {QStringLiteral("CFAzienda"), QStringLiteral("80012345678")},
                                                {QStringLiteral("Imponibile"), euro(imponibile)}});
    }
    // Writes a one-record CDS file naming year 2024 and month 03 into the temporary folder; Carica
    // takes its path to choose the month the declaration prints.
    QString FilePeriodo()
    {
        DataSet ds;
        ds.setFieldDefs({{QStringLiteral("SEAMANNOFIN"), platform::FieldType::String, 4},
                         {QStringLiteral("SEAMMESE"), platform::FieldType::String, 2}});
        ds.createDataSet();
        ds.appendRecord({QStringLiteral("2024"), QStringLiteral("03")});
        const QString file = m_dir.filePath(QStringLiteral("TEAM_ANNOMESE.cds"));
        TTovCds::SaveToFile(ds, file);
        return file;
    }
    // The print as laid out on its PDF pages, ligatures read as their
    // letters.
    QString Pdf(const TZepStampa &stampa, const QString &nome)
    {
        // The PDF goes into the temporary folder, and the render call must report a positive
        // result for the text read back to mean anything.
        const QString pdf = m_dir.filePath(nome);
        EXPECT_GT(TZepStampaRender::Pdf(stampa, pdf), 0);
        QProcess pdftotext;
        // With -layout pdftotext keeps each printed row on one text line with its columns in
        // order, and "-" sends the text to standard output; pages are separated by form feeds,
        // which the empty-month test relies on.
        pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(pdftotext.waitForFinished(60000));
        // On failure the tool's error output is attached to the message, so a missing pdftotext
        // shows up as such rather than as empty text.
        EXPECT_EQ(pdftotext.exitCode(), 0) << pdftotext.readAllStandardError().toStdString();
        // NFKC normalisation is what turns ligature characters into plain letters, so searches for
        // words such as "Quadri" match.
        return QString::fromUtf8(pdftotext.readAllStandardOutput()).normalized(QString::NormalizationForm_KC);
    }
    // Holds every PDF and the period file of one test; it is removed along with the fixture.
    QTemporaryDir m_dir;
};

} // namespace

// Two persons, one with rows and one without, plus rows that belong to nobody: each person must
// show only their own sections, and orphan rows must not appear anywhere.
TEST_F(ZepStampaPubblico, EachPersonPrintsItsOwnSectionsInOrderAndNoOneElses)
{
    // VERDI is created first, yet must print after BIANCHI, because persons are expected in
    // surname order.
    const int verdi = Iscritto("VRDLGU60A01H501X", "VERDI", "LUIGI");
    Iscritto("BNCNNA70A41H501Y", "BIANCHI", "ANNA");
    // Entered out of date order; the paying entity belongs to the second.
    E0(verdi, 1, 16, 31, "1111.11");
    // Order 2 starts on the 1st, so sorting by start date must put it ahead of order 1, which was
    // entered first.
    E0(verdi, 2, 1, 15, "2222.22");
    // Order 2 is the 1–15 period, so 333,33 is expected under 01/03/2024 and 444,44 under
    // 16/03/2024, not in the order the entities were entered.
    Ente("TEV_ENTEVERSANTEE0", verdi, 2, "333.33");
    Ente("TEV_ENTEVERSANTEE0", verdi, 1, "444.44");
    // A V1 variation of November 2023 with order 3, paired with the V1 paying entity added below.
    Aggiungi(QStringLiteral("TV1_RETR"), {{QStringLiteral("IAFIID"), verdi},
                                          {QStringLiteral("ORDINE"), 3},
                                          {QStringLiteral("NP_V1XXX000_CAUSVAR"), QStringLiteral("7")},
                                          {QStringLiteral("DT_V1XXX001_DINIZIO"), QDate(2023, 11, 1)},
                                          {QStringLiteral("DT_V1XXX002_DFINE"), QDate(2023, 11, 30)},
                                          {QStringLiteral("VN_V1XXX032_IMPPENS"), euro("555.55")}});
    Ente("TEV_ENTEVERSANTEV1", verdi, 3, "666.66");
    // A pension-fund row carries no ORDINE; it is tied to the person by IAFIID alone.
    Aggiungi(QStringLiteral("TE1_FONDIPENSIONE"),
             {{QStringLiteral("IAFIID"), verdi}, {QStringLiteral("NP_E1XXX001_COD_FONDO"), QStringLiteral("2145")}});
    // Rows of nobody: a registry id without a person, and none at all.
    E0(987654, 4, 1, 31, "777.77");
    // A fund row with no IAFIID at all; its code 9876 must not appear.
    Aggiungi(QStringLiteral("TE1_FONDIPENSIONE"), {{QStringLiteral("NP_E1XXX001_COD_FONDO"), QStringLiteral("9876")}});

    // The print is taken before Chiudi and rendered only after it.
    TZepReport report(store, TZepDenuncia::UniEmens, std::make_unique<TZepReportPubblico>());
    report.Carica(FilePeriodo());
    const TZepStampa stampa = report.Stampa();
    report.Chiudi();
    const QString testo = Pdf(stampa, QStringLiteral("denuncia.pdf"));

    // The section heading, then BIANCHI, then VERDI must come in that order; the first assertion
    // prints the whole text when the heading is missing.
    const qsizetype sezione = testo.indexOf(QStringLiteral("Iscritti ex DMA (INPDAP)"));
    const qsizetype bianchi = testo.indexOf(QStringLiteral("BIANCHI ANNA - BNCNNA70A41H501Y"));
    const qsizetype verdiAt = testo.indexOf(QStringLiteral("VERDI LUIGI - VRDLGU60A01H501X"));
    ASSERT_GE(sezione, 0) << testo.toStdString();
    ASSERT_GT(bianchi, sezione);
    ASSERT_GT(verdiAt, bianchi);
    // The text between the two persons' headings belongs to BIANCHI alone, so nothing of VERDI's
    // may show up in it.
    const QString soloBianchi = testo.mid(bianchi, verdiAt - bianchi);
    // The regular expression allows any run of blanks or line breaks that the layout puts between
    // the label and "nessuno".
    EXPECT_TRUE(soloBianchi.contains(QRegularExpression(QStringLiteral("Quadri del mese:\\s+nessuno"))));
    EXPECT_FALSE(soloBianchi.contains(QStringLiteral("Quadro")));
    // VERDI is the last person, so the slice runs to the end of the text.
    const QString soloVerdi = testo.mid(verdiAt);

    // In the order of the sections, the periods by start date, each paying
    // entity after its own period's.
    QList<qsizetype> posti;
    // Each expected text is searched from where the previous one was found, which makes the list
    // an ordered sequence; the second "01/03/2024" therefore matches the entity listing, not the
    // period row.
    for (const char *atteso :
         {"Quadro E0", "01/03/2024", "2.222,22", "16/03/2024", "1.111,11", "enti versanti", "01/03/2024", "333,33",
          "16/03/2024", "444,44", "Quadro V1", "555,55", "666,66", "Quadro E1", "2145"}) {
        const qsizetype p = soloVerdi.indexOf(QString::fromLatin1(atteso), posti.isEmpty() ? 0 : posti.last());
        EXPECT_GE(p, 0) << atteso;
        // On a miss p is -1, and qMax keeps the previous position, so one failure does not restart
        // the later searches from the top.
        posti << qMax(p, posti.isEmpty() ? qsizetype(0) : posti.last());
    }
    EXPECT_FALSE(testo.contains(QStringLiteral("777,77")));
    EXPECT_FALSE(testo.contains(QStringLiteral("9876")));
}

// One form for each kind of figure, in rows and totals alike: amounts
// "1.234,56" (the company declaration's whole euros too), rates "35,03 %"
// (a collaborator's and a part time in hundredths, a pension fund's in
// percent), days as integers, a figure the row lacks as the zero of its
// total; the collaborator's relief with its type. Every figure the file
// declares, zero included: a full-time employee's contributed days, the
// contribution of a declared end-of-service scheme, the 1% contribution,
// the weeks, a performing-arts worker's days; a collaborator's name on one
// line.
TEST_F(ZepStampaPubblico, EachKindOfFigurePrintsInOneFormInRowsAndTotals)
{
    // Adds a collaborator row for the declared month; the rate is given in hundredths (3503 prints
    // as "35,03 %"), and the relief with its type "04" is added only when an amount is passed.
    const auto collaboratore = [this](const char *cf, const char *cognome, const char *imponibile, int aliquota,
                                      const char *agevolazione) {
        QList<QPair<QString, Value>> valori{{QStringLiteral("CFCollaboratore"), QString::fromLatin1(cf)},
                                            {QStringLiteral("Cognome"), QString::fromLatin1(cognome)},
                                            {QStringLiteral("Imponibile"), euro(imponibile)},
                                            {QStringLiteral("Aliquota"), aliquota},
                                            {QStringLiteral("AnnoMeseDenuncia"), PeriodoDenuncia()}};
        if (agevolazione)
            valori << qMakePair(QStringLiteral("ImpAgevolazione"), euro(agevolazione))
                   << qMakePair(QStringLiteral("TipoAgevolazione"), Value(QStringLiteral("04")));
        Aggiungi(QStringLiteral("TEMC_COLLABORATORI"), valori);
    };
    // Totals worked through: 2470 + 1140 + 100 = 3.710,00 for the three collaborators, and 288,00
    // of relief, because only D'ANGELO has one.
    collaboratore("DDDDDD00A01H501D", "D'ANGELO", "2470", 3503, "288");
    // With no relief, the row must still show the relief column as 0,00.
    collaboratore("EEEEEE00A01H501E", "ESPOSITO", "1140", 3272, nullptr);
    // Long surnames and given names that are expected on one printed line, as "DE SANCTIS GIORDANO
    // GIANFRANCO MARIA".
    Aggiungi(QStringLiteral("TEMC_COLLABORATORI"),
             {{QStringLiteral("CFCollaboratore"), QStringLiteral("GGGGGG00A01H501G")},
              {QStringLiteral("Cognome"), QStringLiteral("DE SANCTIS GIORDANO")},
              {QStringLiteral("Nome"), QStringLiteral("GIANFRANCO MARIA")},
              {QStringLiteral("TipoRapporto"), QStringLiteral("1")},
              {QStringLiteral("CodiceAttivita"), QStringLiteral("11")},
              {QStringLiteral("Dal"), QDate(2024, 3, 1)},
              {QStringLiteral("Al"), QDate(2024, 3, 31)},
              {QStringLiteral("Imponibile"), euro("100")},
              {QStringLiteral("Aliquota"), 3503},
              {QStringLiteral("AnnoMeseDenuncia"), PeriodoDenuncia()}});
    // No credit, no contribution, no paid days: the rows lack them.
    Aggiungi(QStringLiteral("TEMA_DENAZIENDALE"), {{QStringLiteral("Matricola"), QStringLiteral("7777777777")},
                                                   {QStringLiteral("NumLavoratori"), 2},
                                                   {QStringLiteral("NumDenIndiv"), 2},
                                                   {QStringLiteral("ForzaAziendale"), 2},
                                                   {QStringLiteral("TotaleADebito"), 49838}});
    // A part time of 5000 hundredths must print as "50,00 %"; weeks 10 and 11 print as "10, 11",
    // and the missing day counts print as 0.
    Aggiungi(QStringLiteral("TEMD_DIPENDENTI"), {{QStringLiteral("CFLavoratore"), QStringLiteral("AAAAAA00A01H501A")},
                                                 {QStringLiteral("Cognome"), QStringLiteral("ALBERTI")},
                                                 {QStringLiteral("Matricola"), QStringLiteral("7777777777")},
                                                 {QStringLiteral("Imponibile"), euro("1234.56")},
                                                 {QStringLiteral("PercPartTime"), 5000},
                                                 {QStringLiteral("Qualifica2"), QStringLiteral("F")},
                                                 {QStringLiteral("IdSettimana_2"), 10},
                                                 {QStringLiteral("TipoCopertura_2"), QStringLiteral("X")},
                                                 {QStringLiteral("IdSettimana_3"), 11},
                                                 {QStringLiteral("TipoCopertura_3"), QStringLiteral("X")},
                                                 {QStringLiteral("AnnoMeseDenuncia"), PeriodoDenuncia()}});
    // Worked days and coverage are strings with one character per day; a blank character prints as
    // an empty cell, so "SS S" gives "| S | S | | S |".
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"), {{QStringLiteral("CFLavoratore"), QStringLiteral("FFFFFF00A01H501F")},
                                                   {QStringLiteral("Cognome"), QStringLiteral("FERRI")},
                                                   {QStringLiteral("Matricola"), QStringLiteral("7777777777")},
                                                   {QStringLiteral("GiorniRetribuiti"), 3},
                                                   {QStringLiteral("GiorniLavorati"), QStringLiteral("SS S")},
                                                   {QStringLiteral("GiorniTipoCopertura"), QStringLiteral("XX 2")},
                                                   {QStringLiteral("AnnoMeseDenuncia"), PeriodoDenuncia()}});
    // The person carrying the E0 row and the fund row below.
    const int verdi = Iscritto("VRDLGU60A01H501X", "VERDI", "LUIGI");
    // Declared pension, with its 1% contribution, and TFR with no
    // contribution.
    Aggiungi(QStringLiteral("TE0_RETR"), {{QStringLiteral("IAFIID"), verdi},
                                          {QStringLiteral("ORDINE"), 1},
                                          {QStringLiteral("DT_E0XXX001_DINIZIO"), QDate(2024, 3, 1)},
                                          {QStringLiteral("DT_E0XXX002_DFINE"), QDate(2024, 3, 31)},
                                          {QStringLiteral("NP_E0XXX003_PENS"), QStringLiteral("1")},
                                          {QStringLiteral("VP_E0XXX032_IMPPENS"), euro("2345")},
                                          {QStringLiteral("VP_E0XXX034_CONECC"), euro("12.34")},
                                          {QStringLiteral("NP_E0XXX004_PREV"), QStringLiteral("7")},
                                          {QStringLiteral("VP_E0XXXA37_IMPTFR"), euro("100")}});
    // Fund percentages are given in percent rather than hundredths: 1.5 prints as "1,50 %".
    Aggiungi(QStringLiteral("TE1_FONDIPENSIONE"), {{QStringLiteral("IAFIID"), verdi},
                                                   {QStringLiteral("NP_E1XXX001_COD_FONDO"), QStringLiteral("2145")},
                                                   {QStringLiteral("PC_E1XXX006_PERC_LAVORATORE"), euro("1.5")},
                                                   {QStringLiteral("PC_E1XXX007_PERC_CARICO_DATORE"), euro("1")},
                                                   {QStringLiteral("VP_E1XXX014_CONT_LAVORATORE"), euro("20.57")}});

    TZepReport report(store, TZepDenuncia::UniEmens, std::make_unique<TZepReportPubblico>());
    report.Carica(FilePeriodo());
    const TZepStampa denuncia = report.Stampa();
    report.Chiudi();
    TzepRepDip dip(store, TZepDenuncia::UniEmens);
    TzepRepColl coll(store, TZepDenuncia::UniEmens);
    // Each list report is loaded before its month is set, and only then is Scegli called with an
    // empty list.
    for (TzepRepBase *r : {static_cast<TzepRepBase *>(&dip), static_cast<TzepRepBase *>(&coll)}) {
        r->Carica();
        r->Mese = 3;
        r->Scegli({});
    }
    // The three prints, keyed by the names used in the table of cases.
    const QMap<QString, QString> stampe{{QStringLiteral("Denuncia"), Pdf(denuncia, QStringLiteral("denuncia.pdf"))},
                                        {QStringLiteral("Dipendenti"), Pdf(dip.Stampa(), QStringLiteral("dip.pdf"))},
                                        {QStringLiteral("Collaboratori"),
                                         Pdf(coll.Stampa(), QStringLiteral("coll.pdf"))}};

    struct Caso {
        const char *stampa;
        const char *riga; // the first line of the print that matches, its blanks collapsed
        const char *atteso;
    };
    // In each case, riga is a regular expression matched against the collapsed lines, and atteso
    // must be contained in the first line that matches.
    const Caso casi[] = {
        {"Denuncia", "^DDDDDD00A01H501D ", "35,03 % 2.470,00 288,00 04"},
        {"Denuncia", "^EEEEEE00A01H501E ", "32,72 % 1.140,00 0,00"},
        {"Denuncia", "^Totale 3 collaboratori ", "3.710,00 288,00"},
        {"Denuncia", "GIANFRANCO", "DE SANCTIS GIORDANO GIANFRANCO MARIA"},
        {"Denuncia", "^1.234,56 ", "1.234,56 0 0"},
        {"Denuncia", "Settimane:", "Settimane: 10, 11"},
        {"Denuncia", "^01/03/2024 31/03/2024 ", "1 2.345,00 0,00 12,34 7 100,00 0,00"},
        {"Denuncia", "^\\| S \\| S \\|", "| S | S | | S |"},
        {"Denuncia", "^\\| X \\| X \\|", "| X | X | | 2 |"},
        {"Denuncia", "^7777777777 2 ", "2 2 2 49.838,00 0,00 0,00"},
        {"Denuncia", "^Totale 49.838", "Totale 49.838,00 0,00 0,00"},
        {"Denuncia", "^Part time:", "Part time: 50,00 %"},
        {"Denuncia", "^2145 ", "1,50 % 1,00 % 20,57"},
        {"Dipendenti", "^2024-03 ", "2024-03 F 0 10, 11 1.234,56 0,00"},
        {"Dipendenti", "^Totale ", "Totale 0 1.234,56 0,00"},
        {"Collaboratori", "^2024-03 .* 2.470,00", "35,03 % 2.470,00 288,00 04"},
        {"Collaboratori", "^Totale 2.470,00", "Totale 2.470,00 288,00"},
        {"Collaboratori", "^2024-03 .* 1.140,00", "32,72 % 1.140,00 0,00"},
    };
    // SCOPED_TRACE tags each failure with the print name and pattern; when no line matches,
    // trovata stays empty and the check fails with an empty message.
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.stampa) + " " + c.riga);
        const QRegularExpression cerca(QString::fromUtf8(c.riga));
        QString trovata;
        for (const QString &r : stampe.value(QLatin1String(c.stampa)).split(QLatin1Char('\n')))
            if (cerca.match(r.simplified()).hasMatch()) {
                trovata = r.simplified();
                break;
            }
        EXPECT_TRUE(trovata.contains(QString::fromUtf8(c.atteso))) << trovata.toStdString();
    }
}

// A month without collaborators, company declaration or public-sector
// persons: the first section follows the declarant on the first page in
// every program's form, no heading stands without rows, and the sentences
// that say so run across the page on one line.
TEST_F(ZepStampaPubblico, AnEmptyMonthPrintsNoBareHeadingAndTheFirstSectionFollowsTheDeclarant)
{
    // Only an employee row for the month, with no collaborators, no company declaration and no
    // public-sector persons.
    Aggiungi(QStringLiteral("TEMD_DIPENDENTI"), {{QStringLiteral("CFLavoratore"), QStringLiteral("AAAAAA00A01H501A")},
                                                 {QStringLiteral("Cognome"), QStringLiteral("ALBERTI")},
                                                 {QStringLiteral("Matricola"), QStringLiteral("7777777777")},
                                                 {QStringLiteral("AnnoMeseDenuncia"), PeriodoDenuncia()}});
    // Both declaration programs go through the same checks.
    for (const TZepDenuncia denuncia : {TZepDenuncia::UniEmens, TZepDenuncia::EMens}) {
        TZepReport report(store, denuncia, std::make_unique<TZepReportPubblico>());
        report.Carica(FilePeriodo());
        const TZepStampa stampa = report.Stampa();
        report.Chiudi();
        const QString testo = Pdf(stampa, QStringLiteral("denuncia.pdf"));
        // The text before the first form feed is the first page.
        const QString prima = testo.section(QLatin1Char('\f'), 0, 0);
        EXPECT_TRUE(prima.contains(QStringLiteral("Dichiarante dell'anno non inserito.")));
        EXPECT_TRUE(prima.contains(QStringLiteral("Dipendenti - matricola INPS 7777777777")));
        EXPECT_FALSE(testo.contains(QStringLiteral("Collaboratori")));
        EXPECT_FALSE(testo.contains(QStringLiteral("Iscritti ex DMA")));
        // The "no company declaration" sentence is expected in the UniEmens form only.
        EXPECT_EQ(testo.contains(QStringLiteral("Nessuna denuncia aziendale per il mese.")),
                  denuncia == TZepDenuncia::UniEmens);
    }
    // No row exists for month 5, so the employee list must print its no-rows sentence.
    TzepRepDip dip(store, TZepDenuncia::UniEmens);
    dip.Carica();
    dip.Mese = 5;
    dip.Scegli({});
    EXPECT_TRUE(Pdf(dip.Stampa(), QStringLiteral("dip.pdf"))
                    .contains(QStringLiteral("Nessuna riga da stampare per il periodo scelto.")));
}

// The CUD summary of months imported out of order (December first): each
// person's rows by period, the V1 rows of one period told apart by their
// cause, the 1% contribution with its total.
TEST_F(ZepStampaPubblico, TheCudSummaryPrintsEachPersonsRowsByPeriodWithTheirCause)
{
    // Sets the working period to 2024 and the month padded to two digits (1 becomes "01"), then
    // adds an E0 row for days 1–28 of that month; each call also saves a person row with the same
    // fiscal code.
    const auto e0 = [this](int mese, const char *imponibile, const char *unoPerCento) {
        Periodo(QStringLiteral("2024"), QStringLiteral("%1").arg(mese, 2, 10, QLatin1Char('0')));
        Aggiungi(QStringLiteral("TE0_RETR"),
                 {{QStringLiteral("IAFIID"), Iscritto("VRDLGU60A01H501X", "VERDI", "LUIGI")},
                  {QStringLiteral("SE0CODFIS"), QStringLiteral("VRDLGU60A01H501X")},
                  {QStringLiteral("DT_E0XXX001_DINIZIO"), QDate(2024, mese, 1)},
                  {QStringLiteral("DT_E0XXX002_DFINE"), QDate(2024, mese, 28)},
                  {QStringLiteral("VP_E0XXX032_IMPPENS"), euro(imponibile)},
                  {QStringLiteral("VP_E0XXX034_CONECC"), euro(unoPerCento)}});
    };
    // December goes in first; the summary must still list January before it.
    e0(12, "1200", "12");
    e0(1, "100", "1");
    // Two V1 rows of the same January period, differing only in cause, 7 and 5.
    for (const int causale : {7, 5})
        Aggiungi(QStringLiteral("TV1_RETR"), {{QStringLiteral("SV1CODFIS"), QStringLiteral("VRDLGU60A01H501X")},
                                              {QStringLiteral("NP_V1XXX000_CAUSVAR"), causale},
                                              {QStringLiteral("DT_V1XXX001_DINIZIO"), QDate(2024, 1, 1)},
                                              {QStringLiteral("DT_V1XXX002_DFINE"), QDate(2024, 1, 28)},
                                              {QStringLiteral("VN_V1XXX032_IMPPENS"), euro("50")}});
    // The persons are loaded, then chosen, and only after that are their sections loaded, before
    // printing.
    TZepRiepilogoDatiCUD cud(store);
    cud.CaricaPersone();
    cud.Scegli({});
    cud.CaricaSezioni();
    QStringList righe;
    // Only lines starting with a date ("dd/"), "Totale" or the "Dal" heading are kept, with blanks
    // collapsed.
    for (const QString &r : Pdf(cud.Stampa(), QStringLiteral("cud.pdf")).split(QLatin1Char('\n')))
        if (r.simplified().contains(QRegularExpression(QStringLiteral("^(\\d\\d/|Totale|Dal)"))))
            righe << r.simplified();
    EXPECT_EQ(righe.size(), 8) << righe.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(righe.value(1).startsWith(QStringLiteral("01/01/2024 28/01/2024 100,00 0,00 1,00 ")));
    EXPECT_TRUE(righe.value(2).startsWith(QStringLiteral("01/12/2024 28/12/2024 1.200,00 0,00 12,00 ")));
    // 100 + 1200 = 1.300,00 taxable, and 1 + 12 = 13,00 for the 1% contribution.
    EXPECT_TRUE(righe.value(3).startsWith(QStringLiteral("Totale 1.300,00 0,00 13,00 ")));
    EXPECT_TRUE(righe.value(4).startsWith(QStringLiteral("Dal Al Causale ")));
    // The cause may be either 5 or 7 here, but the next check needs the two V1 rows to show
    // different causes in their third field.
    EXPECT_TRUE(righe.value(5).contains(QRegularExpression(QStringLiteral("^01/01/2024 28/01/2024 [57] 50,00 "))));
    EXPECT_NE(righe.value(5).section(QLatin1Char(' '), 2, 2), righe.value(6).section(QLatin1Char(' '), 2, 2));
}

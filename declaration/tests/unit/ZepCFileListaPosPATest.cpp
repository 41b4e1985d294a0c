// The public-sector positions of the UniEmens file on a real archive: rows
// of the six public-sector tables of the month, the file written and read
// back against the element tree, with its amounts and order; the declarant
// checks; the removal of an empty element.
#include "ZepDocumentoSupport.h"
#include "ZepFileSupport.h"

#include "UniEmens/ZepCEmensDataBinding.h"
#include "ZepCTabellaDenuncia.h"

#include "Exceptions.h"

#include <QDomDocument>

using namespace filetest;
using documentotest::controllaDocumento;

namespace {

// Follows the slash-separated path from e one first child element at a time. A missing step gives
// a null element, and every later step on a null element stays null. So any absent link yields
// "<assente>" instead of an error. For example "Gestioni/GestPensionistica/Imponibile" reads the
// first Imponibile of the first GestPensionistica of the first Gestioni.
QString testo(const QDomElement &e, const QString &percorso)
{
    QDomElement n = e;
    for (const QString &parte : percorso.split(QLatin1Char('/')))
        n = n.firstChildElement(parte);
    return n.isNull() ? QStringLiteral("<assente>") : n.text();
}

// Collects one value for each child of e named voce, in document order. A name starting with "@"
// reads that attribute without the sign; any other name is a path read through testo. An item that
// lacks the path still adds "<assente>", so the list is as long as the number of items. A null e
// gives an empty list.
QStringList voci(const QDomElement &e, const QString &voce, const QString &nome)
{
    QStringList out;
    for (QDomElement v = e.firstChildElement(voce); !v.isNull(); v = v.nextSiblingElement(voce))
        out << (nome.startsWith(QLatin1Char('@')) ? v.attribute(nome.mid(1)) : testo(v, nome));
    return out;
}

// A public-sector declarant built over the common dichiarante() row, with the fields the
// ListaPosPA part reads. The first test derives its expected codes from these values: " 123" comes
// back as PRGAZIENDA "00123", "77" as the entity's "00077", and "2.43" as FormaGiuridica "243".
Riga dichiarantePA()
{
    return con(dichiarante(), {{"CodiceINPDAP", " 123"},
                               {"FormaGiuridica", "2.43"},
                               {"CodiceComune", "H501"},
                               {"EA_CodiceINPDAP", "77"},
                               {"EA_RagSocAzienda", "COMUNE DI ROMA"},
                               {"EA_ISTAT", "84.11.1"},
                               {"SS_CFAzienda", "02438750586"}});
}

// A TD0_ANAG row for March 2024, without a registry id, which Iscritto gets from the store. The
// first test finds the flag "1" again as SilenzioAssenso and "2" as RegimeFineServizio. One case
// clears NP_D0001015_FINESER to leave the latter unset for a person.
Riga iscritto(const char *cf, const char *cognome, const char *nome)
{
    return {{"CF_D0001001_CODFIS", cf},   {"AN_D0001002_COGNOME", cognome},
            {"AN_D0001003_NOME", nome},   {"SD0ANNOFIN", "2024"},
            {"SD0AMESE", "03"},           {"CB_D0001016_SATFRFONDI", "1"},
            {"NP_D0001015_FINESER", "2"}, {"ISTATO", 0}};
}

Riga periodoE0(int id, int ordine, QDate inizio, QDate fine)
{
    return {{"IAFIID", id},
            {"ORDINE", ordine},
            {"DT_E0XXX001_DINIZIO", inizio},
            {"DT_E0XXX002_DFINE", fine},
            {"NP_E0XXX003_PENS", "1"},
            {"NP_E0XXX004_PREV", "7"},
            {"NP_E0XXX011_IMPIEGO", "2"},
            {"NP_E0XXX015_GGUTILI", 15},
            {"AN_E0XXX007_COMPARTO", "01"},
            {"AN_E0XXX008_SOTTOCOM", "02"},
            {"AN_E0XXX013_TIPOPT", "P"},
            {"PC_E0XXX014_PERCPT", euro("0.29")},
            {"VP_E0XXX032_IMPPENS", euro("1000.5")},
            {"VP_E0XXX033_CONPENS", euro("242.12")},
            {"VP_E0XXX035_IMPTFS", euro("900")},
            {"VP_E0XXX036_CONTFS", euro("50.4")},
            {"NumMensilita", 13},
            {"RecuperoSgravi13AnnoRif", 2023},
            {"RecuperoSgravi13MeseRif", 12},
            {"RecuperoSgravi13CodiceRecupero", "R1"},
            {"RecuperoSgravi13AltroImponibile", euro("10")}};
}

class ListaPosPATest : public FileTest {
public:
    // Adds a row to the named table through FileTest::Aggiungi. The name is read as Latin-1, which
    // covers the plain ASCII table names used here.
    void Tabella(const char *nome, const Riga &riga) { Aggiungi(QString::fromLatin1(nome), riga); }
    // A person row saved through the store; its registry id, which the
    // store gives.
    int Iscritto(const Riga &riga)
    {
        // The whole table is loaded and saved back whole, so rows from earlier calls stay and the
        // new row is added after them.
        platform::DataSet d0;
        store.Load(d0, QStringLiteral("TD0_ANAG"));
        d0.append();
        for (const auto &[campo, valore] : riga)
            d0.fieldByName(campo).setValue(valore);
        d0.post();
        store.Save(d0, QStringLiteral("TD0_ANAG"));
        return d0.fieldByName(QStringLiteral("IAFIID")).asInteger();
    }
};

} // namespace

// Two public-sector persons, a private employee and a collaborator, with rows in every
// public-sector table. The file must hold the private PosContributiva and ListaCollaboratori
// beside ListaPosPA, pass the document check, and carry each value in the form spelled out below.
TEST_F(ListaPosPATest, PersonsSectionsAndEntitiesStandWhereTheTreeAllowsIt)
{
    Dichiarante(dichiarantePA());
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    Collaboratore(collaboratore("BRNLGU70A01H501R", "BRUNO", "LUIGI"));
    // Entered in the reverse order of their fiscal codes.
    const int zanni = Iscritto(con(iscritto("ZNNPLA70A01H501J", "ZANNI", "PAOLA"), {{"NP_D0001015_FINESER", ""}}));
    const int ferri = Iscritto(iscritto("FRRGNN60A01H501J", "FERRI", "GIANNI"));
    // The two ids must differ, otherwise the rows below, keyed on IAFIID, would belong to one
    // person and the two declarations could not be told apart.
    ASSERT_NE(zanni, ferri);
    Tabella("TE0_RETR", periodoE0(ferri, 1, QDate(2024, 3, 1), QDate(2024, 3, 15)));
    // The second period clears PREV and the part-time type. The test later finds no
    // RetribTeoricaTabellareTFR in it, while the first period has "0.00".
    Tabella("TE0_RETR", con(periodoE0(ferri, 2, QDate(2024, 3, 16), QDate(2024, 3, 31)),
                            {{"NP_E0XXX004_PREV", ""}, {"AN_E0XXX013_TIPOPT", ""}}));
    Tabella("TE0_RETR", periodoE0(zanni, 3, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // ORDINE 2 matches the second period of the same person. That is where the test finds this
    // entity's AltroEnteVersante with Imponibile "100.00", and the first period has none.
    Tabella("TEV_ENTEVERSANTEE0", {{"IAFIID", ferri},
                                   {"ORDINE", 2},
                                   {"TipoContributo", "1"},
                                   {"CFAzienda", "80012345678"},
                                   {"PRGAZIENDA", "00001"},
                                   {"Imponibile", euro("100")},
                                   {"Contributo", euro("0")}});
    // A pension-fund row with no contributions in arrears, so the file carries no
    // ContribOmessiOIndebiti under E1_FondoPensioneCompl. The worker's 12.5 percent is written as
    // 12500 thousandths.
    Tabella("TE1_FONDIPENSIONE", {{"IAFIID", ferri},
                                  {"NP_E1XXX001_COD_FONDO", "FP1"},
                                  {"DT_E1XXX003_DSOTTOSCR", QDate(2020, 1, 10)},
                                  {"DT_E1XXX004_DINIZIO", QDate(2024, 3, 1)},
                                  {"DT_E1XXX005_DFINE", QDate(2024, 3, 31)},
                                  {"PC_E1XXX006_PERC_LAVORATORE", euro("12.5")},
                                  {"VP_E1XXX014_CONT_LAVORATORE", euro("30")}});
    // A correction whose service data are all empty.
    Tabella("TV1_RETR", {{"IAFIID", zanni},
                         {"ORDINE", 1},
                         {"NP_V1XXX000_CAUSVAR", "7"},
                         {"NP_V1XXX061_CODMOTUT", "3"},
                         {"NP_V1XXX064_NRREG", "44"},
                         {"DT_V1XXX001_DINIZIO", QDate(2023, 11, 1)},
                         {"DT_V1XXX002_DFINE", QDate(2023, 11, 30)},
                         {"VN_V1XXX043_RETRTFR", euro("5")}});
    // An entity row tied to the V1 correction by person and ORDINE 1. Its contribution of 1.5 is
    // read back as EnteVersante "1.50" under V1_PeriodoPrecedente.
    Tabella("TEV_ENTEVERSANTEV1", {{"IAFIID", zanni},
                                   {"ORDINE", 1},
                                   {"TipoContributo", "2"},
                                   {"Imponibile", euro("20")},
                                   {"Contributo", euro("1.5")},
                                   {"AnnoMeseErogazione", "2023-11"},
                                   {"Aliquota", "A"}});
    // Typed with a decimal comma, as in the input box; the file carries it as ImportoConguagliato
    // "12.50".
    file.ImportoInpdap = QStringLiteral("12,5");

    // Genera writes the file and Scritto reads it back as bytes. controllaDocumento checks them
    // against the element tree before any value is compared.
    Genera();
    const QByteArray xml = Scritto();
    controllaDocumento(xml);
    QDomDocument dom;
    // A failed parse would leave an empty tree, and every lookup below would then report
    // "<assente>" instead of the real cause.
    ASSERT_TRUE(dom.setContent(xml));
    const QDomElement azienda = dom.documentElement().firstChildElement(QStringLiteral("Azienda"));
    // The private employee's single position and the collaborator are written next to the
    // public-sector list.
    EXPECT_EQ(voci(azienda, QStringLiteral("PosContributiva"), QStringLiteral("Matricola")),
              QStringList{QStringLiteral("1234567890")});
    EXPECT_EQ(voci(azienda, QStringLiteral("ListaCollaboratori"), QStringLiteral("Collaboratore/CFCollaboratore")),
              QStringList{QStringLiteral("BRNLGU70A01H501R")});

    const QDomElement lista = azienda.firstChildElement(QStringLiteral("ListaPosPA"));
    // The code " 123" is trimmed and padded with zeros to five digits, and the dot of "2.43" is
    // dropped.
    EXPECT_EQ(testo(lista, QStringLiteral("PRGAZIENDA")), QStringLiteral("00123"));
    EXPECT_EQ(testo(lista, QStringLiteral("FormaGiuridica")), QStringLiteral("243"));
    EXPECT_EQ(testo(lista, QStringLiteral("CFRappresentanteFirmatario")), QStringLiteral("RSSMRA60A01H501Q"));
    EXPECT_EQ(testo(lista, QStringLiteral("AltriImportiAConguaglio/ImportoConguagliato")), QStringLiteral("12.50"));
    const QDomElement pos = lista.firstChildElement(QStringLiteral("PosPA"));
    EXPECT_EQ(testo(pos, QStringLiteral("EnteAppartenenza/PRGAZIENDA")), QStringLiteral("00077"));
    // A code written with dots is a code, not zero.
    EXPECT_EQ(testo(pos, QStringLiteral("EnteAppartenenza/ISTAT")), QStringLiteral("84.11.1"));
    // None of the fields set here gives a service site, and the test expects five zeros for its
    // progressive code.
    EXPECT_EQ(testo(pos, QStringLiteral("SedeServizio/PRGAZIENDA")), QStringLiteral("00000"));
    // The declarations follow fiscal-code order, so the person entered second comes first.
    EXPECT_EQ(voci(pos, QStringLiteral("D0_DenunciaIndividuale"), QStringLiteral("CFLavoratore")),
              (QStringList{QStringLiteral("FRRGNN60A01H501J"), QStringLiteral("ZNNPLA70A01H501J")}));

    const QDomElement dFerri = pos.firstChildElement(QStringLiteral("D0_DenunciaIndividuale"));
    // SilenzioAssenso is the flag "1" of the person row, and the service CAP is expected as
    // "00100".
    EXPECT_EQ(testo(dFerri, QStringLiteral("DatiPrevCompl/SilenzioAssenso")), QStringLiteral("1"));
    EXPECT_EQ(testo(dFerri, QStringLiteral("DatiSedeLavoro/CAP")), QStringLiteral("00100"));
    EXPECT_EQ(voci(dFerri, QStringLiteral("E0_PeriodoNelMese"), QStringLiteral("GiornoInizio")),
              (QStringList{QStringLiteral("2024-03-01"), QStringLiteral("2024-03-16")}));
    const QDomElement primo = dFerri.firstChildElement(QStringLiteral("E0_PeriodoNelMese"));
    // 0.29 times 1000 gives 290. Contratto joins comparto "01" and sottocomparto "02" into "0102".
    EXPECT_EQ(testo(primo, QStringLiteral("InquadramentoLavPA/PartTimePA/PercPartTime")), QStringLiteral("290"));
    EXPECT_EQ(testo(primo, QStringLiteral("InquadramentoLavPA/Contratto")), QStringLiteral("0102"));
    EXPECT_EQ(testo(primo, QStringLiteral("InquadramentoLavPA/RegimeFineServizio")), QStringLiteral("2"));
    // 13 monthly payments written in thousandths: 13 × 1000 = 13000.
    EXPECT_EQ(testo(primo, QStringLiteral("NumMensilita")), QStringLiteral("13000"));
    EXPECT_EQ(testo(primo, QStringLiteral("Gestioni/GestPensionistica/Imponibile")), QStringLiteral("1000.50"));
    EXPECT_EQ(testo(primo, QStringLiteral("Gestioni/GestPensionistica/GiorniUtiliFiniPensionistici")),
              QStringLiteral("15"));
    EXPECT_EQ(testo(primo, QStringLiteral("Gestioni/GestPrevidenziale/ContributoTFS")), QStringLiteral("50.40"));
    // The second recovery alone: its taxable amount is set, the first's amount is not.
    EXPECT_EQ(
        voci(primo.firstChildElement(QStringLiteral("Gestioni")).firstChildElement(QStringLiteral("GestPensionistica")),
             QStringLiteral("RecuperoSgravi"), QStringLiteral("CodiceRecupero")),
        QStringList{QStringLiteral("R1")});
    // The first period carries the theoretical TFR pay as "0.00". The second period, with PREV
    // cleared, has no such element.
    EXPECT_EQ(testo(primo, QStringLiteral("RetribTeoricaTabellareTFR")), QStringLiteral("0.00"));
    // The entity row has ORDINE 2, so the first period gets no AltroEnteVersante.
    EXPECT_TRUE(primo.firstChildElement(QStringLiteral("AltroEnteVersante")).isNull());
    const QDomElement secondo = primo.nextSiblingElement(QStringLiteral("E0_PeriodoNelMese"));
    EXPECT_EQ(testo(secondo, QStringLiteral("RetribTeoricaTabellareTFR")), QStringLiteral("<assente>"));
    EXPECT_EQ(voci(secondo, QStringLiteral("AltroEnteVersante"), QStringLiteral("Imponibile")),
              QStringList{QStringLiteral("100.00")});
    // 12.5 percent written in thousandths, 12500.
    EXPECT_EQ(testo(dFerri, QStringLiteral("E1_FondoPensioneCompl/DatiPosContribIscritto/AliquotaLav")),
              QStringLiteral("12500"));
    EXPECT_TRUE(dFerri.firstChildElement(QStringLiteral("E1_FondoPensioneCompl"))
                    .firstChildElement(QStringLiteral("ContribOmessiOIndebiti"))
                    .isNull());

    // The second declaration in fiscal-code order, the person whose rows are a correction and its
    // entity.
    const QDomElement dZanni = dFerri.nextSiblingElement(QStringLiteral("D0_DenunciaIndividuale"));
    const QDomElement v1 = dZanni.firstChildElement(QStringLiteral("V1_PeriodoPrecedente"));
    EXPECT_EQ(v1.attribute(QStringLiteral("CausaleVariazione")), QStringLiteral("7"));
    EXPECT_EQ(v1.attribute(QStringLiteral("CodMotivoUtilizzo")), QStringLiteral("3"));
    // The correction row sets no service data, so neither InquadramentoLavPA nor Gestioni is
    // written under V1. Its cause and usage code go into attributes.
    EXPECT_TRUE(v1.firstChildElement(QStringLiteral("InquadramentoLavPA")).isNull());
    EXPECT_TRUE(v1.firstChildElement(QStringLiteral("Gestioni")).isNull());
    // IdentAtto comes out as "0" when no act is set, while register number 44 is kept as typed.
    EXPECT_EQ(testo(v1, QStringLiteral("DescrMotivoUtilizzo/IdentAtto")), QStringLiteral("0"));
    EXPECT_EQ(testo(v1, QStringLiteral("DescrMotivoUtilizzo/NumeroRegistro")), QStringLiteral("44"));
    EXPECT_EQ(voci(v1, QStringLiteral("EnteVersante"), QStringLiteral("Contributo")),
              QStringList{QStringLiteral("1.50")});
    // The log names the public-sector person with code and name, and gives the V1 period with ISO
    // dates.
    EXPECT_TRUE(registro.righe.contains(QStringLiteral("---- Iscritto INPDAP ZNNPLA70A01H501J ZANNI PAOLA")));
    EXPECT_TRUE(registro.righe.contains(QStringLiteral("  -- Quadro V1 da 2023-11-01 a 2023-11-30")));
}

// The public-sector persons in the selection list, chosen one by one: only
// the chosen ones are written and checked, and a fault in a row is told
// under its own person's name, a section row's too.
TEST_F(ListaPosPATest, ChosenPublicSectorPersonsAreTheOnesCheckedAndWritten)
{
    Dichiarante(dichiarantePA());
    Dipendente(dipendente("BNCMRA85M41F205D", "BIANCHI", "MARIA"));
    const int ferri = Iscritto(iscritto("FRRGNN60A01H501J", "FERRI", "GIANNI"));
    const int zanni = Iscritto(iscritto("ZNNPLA70A01H501J", "ZANNI", "PAOLA"));
    // A typographic apostrophe the flow cannot carry, in a person row and in
    // a section row.
    Iscritto(iscritto("GLLNNA80A41H501D", "GALLI", "NINA\u2019"));
    Tabella("TE0_RETR", periodoE0(ferri, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)));
    // The second person's qualification carries typographic quotes; that fault is found only when
    // this person is checked.
    Tabella("TE0_RETR", con(periodoE0(zanni, 2, QDate(2024, 3, 1), QDate(2024, 3, 31)),
                            {{"AN_E0XXX009_QUALIFICA", "\u201cA\u201d"}}));

    // CaricaTabelle loads the tables into memory. PreparaPrenota builds the selection list
    // cdsPrenota from them, one row per person. Public-sector persons have Tipo "E" and no
    // Matricola.
    file.CaricaTabelle();
    file.PreparaPrenota();
    DataSet &prenota = file.cdsPrenota;
    ASSERT_TRUE(prenota.locate(QStringLiteral("Tipo;CF"), {QStringLiteral("E"), QStringLiteral("FRRGNN60A01H501J")}));
    EXPECT_EQ(prenota.fieldByName(QStringLiteral("Cognome")).asString(), QStringLiteral("FERRI"));
    EXPECT_EQ(prenota.fieldByName(QStringLiteral("Nome")).asString(), QStringLiteral("GIANNI"));
    EXPECT_TRUE(prenota.fieldByName(QStringLiteral("Matricola")).isNull());
    // One private employee and three public-sector persons: 4 rows.
    EXPECT_EQ(prenota.recordCount(), 4);

    struct Caso {
        QStringList scelti;  // fiscal codes chosen (none: everybody)
        QStringList scritti; // the D0 persons of the file
        // Whether PubbliciPresenti finds a public-sector person among the chosen rows; with none
        // chosen it looks at everybody.
        bool pubblici;
        QString persona; // the person a fault is told under (empty: the file is written)
        QString campo;
    };
    // With nobody chosen, everybody is checked, and the first fault in fiscal-code order is in the
    // third person's name (GLL comes before ZNN). One public-sector code alone writes just that
    // person. The private employee alone gives no public-sector persons and no ListaPosPA. The
    // private employee plus the second person stops at that person's qualification, because the
    // third person is not chosen.
    const QList<Caso> casi{
        {{}, {}, true, QStringLiteral("GALLI NINA\u2019 - CF: GLLNNA80A41H501D"), QStringLiteral("Campo \"Nome\"")},
        {{QStringLiteral("FRRGNN60A01H501J")}, {QStringLiteral("FRRGNN60A01H501J")}, true, {}, {}},
        {{QStringLiteral("BNCMRA85M41F205D")}, {}, false, {}, {}},
        {{QStringLiteral("BNCMRA85M41F205D"), QStringLiteral("ZNNPLA70A01H501J")},
         {},
         true,
         QStringLiteral("ZANNI PAOLA - CF: ZNNPLA70A01H501J"),
         QStringLiteral("Campo \"Inquadramento - Qualifica\"")},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.scelti.join(QLatin1Char(',')).toStdString());
        // Reloaded every round, because EliminaNonSelezionati drops the unchosen rows from memory
        // and the next case needs all of them again.
        file.CaricaTabelle();
        QList<platform::Bookmark> scelti;
        for (const QString &cf : c.scelti) {
            // The bookmark of the chosen row in the selection list, found by fiscal code.
            ASSERT_TRUE(prenota.locate(QStringLiteral("CF"), platform::Value(cf)));
            scelti << prenota.bookmark();
        }
        EXPECT_EQ(file.PubbliciPresenti(scelti), c.pubblici);
        // Prenotazione is on only when something is chosen; an empty list keeps everybody.
        file.Prenotazione = !scelti.isEmpty();
        file.EliminaNonSelezionati(scelti);
        // Removing the previous output makes sure the read below sees only this round's file.
        QFile::remove(file.NomeFile);
        try {
            file.GeneraDenunceMensili();
            EXPECT_TRUE(c.persona.isEmpty()) << "generated";
        } catch (const EUqError &e) {
            // The fault is reported under the person being checked when the throw happened, as
            // PersonaCorrente reports it afterwards.
            EXPECT_EQ(file.PersonaCorrente(), c.persona);
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.campo)) << e.what();
            continue;
        }
        QDomDocument dom;
        ASSERT_TRUE(dom.setContent(Scritto()));
        // In the private-only case ListaPosPA is absent, so pos is null and voci returns the empty
        // list the case expects.
        const QDomElement pos = dom.documentElement()
                                    .firstChildElement(QStringLiteral("Azienda"))
                                    .firstChildElement(QStringLiteral("ListaPosPA"))
                                    .firstChildElement(QStringLiteral("PosPA"));
        EXPECT_EQ(voci(pos, QStringLiteral("D0_DenunciaIndividuale"), QStringLiteral("CFLavoratore")), c.scritti);
    }
}

// Each declarant check refuses the whole generation with its exact message, and the bytes already
// in the output file stay as they were.
TEST_F(ListaPosPATest, EachCheckStopsTheGenerationAndKeepsThePreviousFile)
{
    struct Caso {
        const char *nome;
        Riga dichiarante;
        Riga iscritto;
        QString messaggio;
    };
    const Riga persona = iscritto("FRRGNN60A01H501J", "FERRI", "GIANNI");
    // The single message shared by the three cases of an unset form, municipality or CAP.
    const QString altri = QStringLiteral(
        "Dichiarante \"Altri dati sede di lavoro\": \"Forma giuridica\" o \"Codice COP comune\" o CAP non impostato");
    // A blank FormaGiuridica counts as unset, like an empty one. A 7-character INPDAP code is
    // longer than the 5 that PRGAZIENDA is padded to. A hyphen breaks the ISTAT code, whereas dots
    // are accepted, as the first test shows.
    const QList<Caso> casi = {
        {"form", con(dichiarantePA(), {{"FormaGiuridica", " "}}), persona, altri},
        {"municipality", con(dichiarantePA(), {{"CodiceComune", ""}}), persona, altri},
        {"cap", con(dichiarantePA(), {{"CAP", ""}}), persona, altri},
        {"code", con(dichiarantePA(), {{"CodiceINPDAP", "1234567"}}), persona,
         QStringLiteral("Dichiarante - Codice INPDAP: il codice \"1234567\" supera i 5 caratteri")},
        {"istat", con(dichiarantePA(), {{"EA_ISTAT", "84-11"}}), persona,
         QStringLiteral("Dichiarante - Ente appartenenza: il codice ISTAT \"84-11\" non è valido (cifre, eventualmente "
                        "separate da punti)")},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        platform::DataSet d0;
        store.Load(d0, QStringLiteral("TD0_ANAG"));
        // The person table is emptied every round, so the table holds only this round's person.
        while (!d0.isEmpty())
            d0.deleteRecord();
        store.Save(d0, QStringLiteral("TD0_ANAG"));
        Dichiarante(caso.dichiarante);
        Iscritto(caso.iscritto);
        {
            // A marker file stands where the output goes; the read after the refusal must give it
            // back unchanged.
            QFile f(file.NomeFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("precedente");
        }
        // Loaded after this round's rows are stored, so the generation sees this round's
        // declarant.
        file.CaricaTabelle();
        try {
            file.GeneraDenunceMensili();
            ADD_FAILURE() << "generated";
        } catch (const EUqError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), caso.messaggio);
        }
        EXPECT_EQ(Scritto(), QByteArray("precedente"));
    }
}

// A public-sector person's row is checked as a private one before anything
// is written, and a pension-fund row (E1) whose contributions stop on a date
// must say why; the refusal names the person whose row holds the fault (the
// other person would be written after), and the previous file stays.
TEST_F(ListaPosPATest, PersonsAndPensionFundRowsAreCheckedBeforeAnythingIsWritten)
{
    Dichiarante(dichiarantePA());
    // Message builders: codice takes the fiscal code, motivo takes the date in dd/MM/yyyy, and
    // forma takes the field, the typed value and the required length.
    const QString codice = QStringLiteral("Campo \"Codice Fiscale\": ")
                           + TZepTabellaDenuncia::MsgCodiceFiscaleNonValido;
    const QString motivo = TZepFile::MsgCampoNonImpostato + TZepFile::MsgCessazioneE1;
    const QString forma = QStringLiteral("Campo \"%1\": \"%2\" non è un codice valido: servono %3 caratteri, lettere "
                                         "maiuscole o cifre");
    const QString ferri = QStringLiteral("FRRGNN60A01H501J");
    // The E1 row's period ends on 20 March, and each case's date is compared with it.
    const QDate fine(2024, 3, 20);
    struct Caso {
        const char *nome;
        QString cf;
        const char *sospensione, *cessazione; // the E1 row's codes ("": none)
        QDate data;                           // of the suspension or cessation
        const char *qualifica;                // of the person's E0 row
        QString messaggio;                    // empty: the file is written
    };
    // The three bad fiscal codes are too short, contain a "<", or have a wrong check character. A
    // stop date needs a suspension reason or a cessation type, and a single space counts as
    // neither. 21 March is one day past the row's end. A qualification needs 6 uppercase letters
    // or digits.
    const QList<Caso> casi{
        {"codice di 15 caratteri", QStringLiteral("FRRGNN60A01H501"), "", "3", fine, "C00002",
         codice.arg(QStringLiteral("FRRGNN60A01H501"))},
        {"codice con <", QStringLiteral("FRRGNN60A01<501J"), "", "3", fine, "C00002",
         codice.arg(QStringLiteral("FRRGNN60A01<501J"))},
        {"carattere di controllo sbagliato", QStringLiteral("FRRGNN60A01H501Y"), "", "3", fine, "C00002",
         codice.arg(QStringLiteral("FRRGNN60A01H501Y"))},
        {"cessazione senza motivo", ferri, "", "", fine, "C00002", motivo.arg(QStringLiteral("20/03/2024"))},
        {"cessazione con il tipo", ferri, "", "3", fine, "C00002", {}},
        {"sospensione con il motivo", ferri, "2", "", fine, "C00002", {}},
        // Codes are not written as typed, a blank is no code, and the date
        // lies within the row's period.
        {"tipo di cessazione con <", ferri, "", "Z<", fine, "C00002",
         forma.arg(QStringLiteral("Tipo di cessazione"), QStringLiteral("Z<"), QStringLiteral("da 1 a 10"))},
        {"tipo di cessazione di uno spazio", ferri, "", " ", fine, "C00002", motivo.arg(QStringLiteral("20/03/2024"))},
        {"sospensione e uno spazio", ferri, "2", " ", fine, "C00002", {}},
        {"cessazione dopo il periodo", ferri, "", "3", fine.addDays(1), "C00002",
         QStringLiteral("Campo \"Data della sospensione o della cessazione della contribuzione\": la data "
                        "21/03/2024 è posteriore a \"Data fine periodo\" (20/03/2024): deve cadere nel periodo "
                        "della riga")},
        {"qualifica minuscola", ferri, "", "3", fine, "d00001",
         forma.arg(QStringLiteral("Inquadramento - Qualifica"), QStringLiteral("d00001"), QStringLiteral("6"))},
        {"qualifica con <", ferri, "", "3", fine, "D0<001",
         forma.arg(QStringLiteral("Inquadramento - Qualifica"), QStringLiteral("D0<001"), QStringLiteral("6"))},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The three tables are emptied every round, so the rows added below are the only ones.
        for (const char *tabella : {"TD0_ANAG", "TE0_RETR", "TE1_FONDIPENSIONE"}) {
            platform::DataSet ds;
            store.Load(ds, QString::fromLatin1(tabella));
            while (!ds.isEmpty())
                ds.deleteRecord();
            store.Save(ds, QString::fromLatin1(tabella));
        }
        // The person is built with an empty fiscal code and then given the case's code through
        // con, so each faulty code reaches the row as typed.
        const int id = Iscritto(con(iscritto("", "FERRI", "GIANNI"), {{"CF_D0001001_CODFIS", c.cf}}));
        // A second person who follows the first in fiscal-code order. The refusal must still name
        // the first person, so the checks stop before the later person is written.
        Iscritto(iscritto("ZNNPLA70A01H501J", "ZANNI", "PAOLA"));
        Tabella("TE0_RETR",
                con(periodoE0(id, 1, QDate(2024, 3, 1), QDate(2024, 3, 31)), {{"AN_E0XXX009_QUALIFICA", c.qualifica}}));
        // DT_E1XXX009 holds the case's date, which is checked against DT_E1XXX005, 2024-03-20.
        Tabella("TE1_FONDIPENSIONE", {{"IAFIID", id},
                                      {"NP_E1XXX001_COD_FONDO", "FP1"},
                                      {"DT_E1XXX003_DSOTTOSCR", QDate(2020, 1, 10)},
                                      {"DT_E1XXX004_DINIZIO", QDate(2024, 3, 1)},
                                      {"DT_E1XXX005_DFINE", QDate(2024, 3, 20)},
                                      {"DT_E1XXX009_DFINE_CONTRIBUZIONI", c.data},
                                      {"NP_E1XXX010_MOTIVO_SOSPENSIONE", c.sospensione},
                                      {"NP_E1XXX011_TIPO_CESSAZIONE", c.cessazione},
                                      {"VP_E1XXX014_CONT_LAVORATORE", euro("30")}});
        {
            QFile f(file.NomeFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("precedente");
        }
        file.CaricaTabelle();
        try {
            file.GeneraDenunceMensili();
            EXPECT_TRUE(c.messaggio.isEmpty()) << "generated";
        } catch (const EUqError &e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), c.messaggio);
            // PersonaCorrente is the name followed by the code as typed, even when the code itself
            // is the faulty field.
            EXPECT_EQ(file.PersonaCorrente(), QStringLiteral("FERRI GIANNI - CF: ") + c.cf);
            EXPECT_EQ(Scritto(), QByteArray("precedente"));
            continue;
        }
        QDomDocument dom;
        ASSERT_TRUE(dom.setContent(Scritto()));
        // Reached only when the file was written: the first Cessazione element anywhere in it.
        const QDomElement cessazione = dom.elementsByTagName(QStringLiteral("Cessazione")).at(0).toElement();
        EXPECT_EQ(testo(cessazione, QStringLiteral("DataCessazione")), QStringLiteral("2024-03-20"));
        // CodSospensione is written only when the case has a suspension reason; an empty one
        // leaves the element out.
        EXPECT_EQ(testo(cessazione, QStringLiteral("CodSospensione")),
                  *c.sospensione ? QLatin1String(c.sospensione) : QLatin1String("<assente>"));
        // The cessation type is written unless it is empty after trimming, so " " gives no
        // CodCessazione.
        EXPECT_EQ(testo(cessazione, QStringLiteral("CodCessazione")), QByteArray(c.cessazione).trimmed().isEmpty()
                                                                          ? QLatin1String("<assente>")
                                                                          : QLatin1String(c.cessazione));
    }
}

TEST(ZepFileListaPosPA, EmptyChildIsRemovedAndTheInpdapAmountIsReadStrictly)
{
    // A bare document with one Azienda built through the binding; no generation is involved.
    uniemens::IXMLDenunceMensili radice = uniemens::CreaDocumentoDenunceMensili();
    uniemens::IXMLAzienda azienda = radice.GetAzienda().Add();
    // The handle is kept to check afterwards that the removed node has left the document.
    const xmlbinding::Node lista = azienda.GetListaPosPA();
    TZepFile::RimuoviSeVuoto(azienda, QStringLiteral("ListaPosPA"));
    EXPECT_TRUE(azienda.FindChild(QStringLiteral("ListaPosPA")).IsNull());
    EXPECT_FALSE(lista.IsInDocument());
    // An element holding only an attribute is not empty.
    azienda.GetListaPosPA().SetTipoListaPosPA(QStringLiteral("1"));
    TZepFile::RimuoviSeVuoto(azienda, QStringLiteral("ListaPosPA"));
    EXPECT_FALSE(azienda.FindChild(QStringLiteral("ListaPosPA")).IsNull());
    // ListaCollaboratori was never created, and removing a child that is not there fails an
    // assertion instead of doing nothing.
    EXPECT_THROW(TZepFile::RimuoviSeVuoto(azienda, QStringLiteral("ListaCollaboratori")), platform::EAssertionFailed);

    // The box amount takes a dot or a comma as decimal separator and trims the spaces around it.
    // Importo then writes two decimals, so 1234.5 becomes "1234.50".
    EXPECT_EQ(TZepFile::Importo(TZepFile::ImportoBoxInpdap(QStringLiteral("1234.5"))), QStringLiteral("1234.50"));
    EXPECT_EQ(TZepFile::Importo(TZepFile::ImportoBoxInpdap(QStringLiteral(" 7,05 "))), QStringLiteral("7.05"));
    // Refused inputs: a grouping separator, more than one separator, three decimals as in
    // "12.345", letters, and a negative amount.
    for (const char *sbagliato : {"1.234,50", "1,2,3", "12.345", "abc", "-5"})
        EXPECT_THROW(TZepFile::ImportoBoxInpdap(QString::fromLatin1(sbagliato)), EUqError) << sbagliato;
    // 33.3335 × 1000 = 33333.5, which the test expects as 33333.
    EXPECT_EQ(TZepFile::Millesimi(platform::Currency::fromString(QStringLiteral("33.3335"))), 33333);
}

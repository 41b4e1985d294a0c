// What a demo or benchmark run completes after the imports, on a real
// archive: only the rows still missing something, with the values the
// windows would take, the rest left as it was (the public-sector E1 rows
// too); a row the window would refuse is named as the file step names it.
#include "ZepDatiDenunciaSupport.h"

#include "ZepULayoutNomi.h"
#include "ZepCCompletaDemo.h"
#include "ZepCCompletaDemoDma.h"
#include "ZepCDma.h"
#include "ZepCParametri.h"
#include "ZepCTabellaDenuncia.h"

#include "archive/FiscalCode.h"

#include "Field.h"

using namespace dentest;

namespace {

class CompletaDemo : public DatiDenunciaTest {
protected:
    QString Dichiarante(const char *campo)
    {
        DataSet ds;
        store.LoadPeriod(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella, store.Year(), 0);
        return ds.fieldByName(QLatin1String(campo)).asString();
    }
    void NuovoDichiarante(const QList<QPair<QString, Value>> &valori)
    {
        DataSet ds;
        store.LoadPeriod(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella, store.Year(), 0);
        ds.append();
        for (const auto &[campo, valore] : valori)
            ds.fieldByName(campo).setValue(valore);
        ds.post();
        store.SavePeriod(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella, store.Year(), 0);
    }
    // Constructed after the base fixture, as the language initialises base subobjects before
    // derived members, so the run and the helpers above work on the same store.
    TZepCompletaDemo completa{store};
};

} // namespace

TEST_F(CompletaDemo, OnlyWhatTheImportsLeaveToTheUser)
{
    // The demo's fixed sender fiscal code must itself pass the archive's fiscal-code check, or the
    // completed declarant rows would carry a code the file refuses.
    EXPECT_TRUE(payroll::FiscalCode::isValid(TZepCompletaDemo::CFPersonaMittente()));
    // February 2024: the month's last day is the 29th.
    Periodo(QStringLiteral("2024"), QStringLiteral("02"));
    // With no declarant row for 2024, Dichiarante throws an EUqError carrying MsgNessunDichiarante
    // with the year filled in; reaching ADD_FAILURE means nothing was thrown.
    try {
        completa.Dichiarante();
        ADD_FAILURE() << "a year without declarant";
    } catch (const EUqError &e) {
        EXPECT_EQ(e.message(), TZepCompletaDemo::MsgNessunDichiarante.arg("2024"));
    }
    const QString mittente = QStringLiteral("BNCLGU80A01H501A");
    // A declarant typed with its own sender person, so the run must keep that value and fill only
    // the empty fields.
    NuovoDichiarante({{"CFMittente", "01234567890"}, {"CFPersonaMittente", mittente}});
    // The return is the number of rows completed: 1 here, then 0 on the next call because nothing
    // is missing any longer, so the run can be repeated without changing anything.
    EXPECT_EQ(completa.Dichiarante(), 1);
    EXPECT_EQ(Dichiarante("CFPersonaMittente"), mittente) << "the one typed stays";
    EXPECT_EQ(Dichiarante("SedeINPS"), TZepCompletaDemo::SedeINPS);
    EXPECT_EQ(completa.Dichiarante(), 0);
    // The public-sector data: a legal form "n.n.nn" kept whole.
    EXPECT_EQ(completa.DichiaranteExDma(), 1);
    EXPECT_EQ(Dichiarante("FormaGiuridica"), TZepCompletaDemo::FormaGiuridica);

    // Both collaborators start on 1 January; only the one without an end date is completed, and it
    // gets the period's last day, 29/02/2024, while the second keeps 30/06/2024.
    for (const auto &[cf, al] :
         {std::pair{"RSSMRA80A01H501U", QDate()}, std::pair{"BNCLGU80A01H501A", QDate(2024, 6, 30)}})
        Aggiungi(QStringLiteral("TEMC_COLLABORATORI"),
                 {{"CFCollaboratore", cf}, {"Dal", QDate(2024, 1, 1)}, {"Al", al}});
    EXPECT_EQ(completa.Collaboratori(), 1);
    EXPECT_EQ(Colonna(QStringLiteral("TEMC_COLLABORATORI"), QStringLiteral("Al")),
              (QStringList{"29/02/2024", "30/06/2024"}));

    // The day columns hold one character per day of the month (3 + 26 = 29 for February). With 3
    // paid days and no calendar, the first three days become "S" and "X". The row that already has
    // a calendar is left as typed, and the row with 0 paid days has nothing to lay out, so only
    // one row counts.
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"), {{"CFLavoratore", "RSSMRA80A01H501U"}, {"GiorniRetribuiti", 3}});
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"), {{"CFLavoratore", "BNCLGU80A01H501A"},
                                                   {"GiorniRetribuiti", 1},
                                                   {"GiorniLavorati", "  S"},
                                                   {"GiorniTipoCopertura", "  2"}});
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"), {{"CFLavoratore", "VRDGPP80A01H501U"}, {"GiorniRetribuiti", 0}});
    EXPECT_EQ(completa.IscrittiFpls(), 1);
    EXPECT_EQ(Colonna(QStringLiteral("TEFE_FPLSEXENPALS"), QStringLiteral("GiorniLavorati")),
              (QStringList{"SSS" + QString(26, QLatin1Char(' ')), "  S", ""}));
    EXPECT_EQ(Colonna(QStringLiteral("TEFE_FPLSEXENPALS"), QStringLiteral("GiorniTipoCopertura")).value(0),
              "XXX" + QString(26, QLatin1Char(' ')));

    // A whole month of the payroll's 30 days is every day of February, and
    // its paid and contributed days are February's; more than a whole month
    // cannot be laid out.
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"),
             {{"CFLavoratore", "BNCMRA85M41F205D"}, {"GiorniRetribuiti", 30}, {"GiorniContribuiti", 30}});
    // 30 payroll days are a whole month: the row gets all 29 days, and its paid and contributed
    // days are rewritten to 29.
    EXPECT_EQ(completa.IscrittiFpls(), 1);
    const QString fpls = QStringLiteral("TEFE_FPLSEXENPALS");
    EXPECT_EQ(Colonna(fpls, QStringLiteral("GiorniLavorati")).value(3), QString(29, QLatin1Char('S')));
    EXPECT_EQ(Colonna(fpls, QStringLiteral("GiorniTipoCopertura")).value(3), QString(29, QLatin1Char('X')));
    EXPECT_EQ(Colonna(fpls, QStringLiteral("GiorniRetribuiti")).value(3), QStringLiteral("29"));
    EXPECT_EQ(Colonna(fpls, QStringLiteral("GiorniContribuiti")).value(3), QStringLiteral("29"));
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"),
             {{"CFLavoratore", "RSSMRA80A01H501U"}, {"Cognome", "ROSSI"}, {"Nome", "MARIO"}, {"GiorniRetribuiti", 31}});
    // 31 paid days do not fit in 29 days. The refusal names the person as "COGNOME NOME - CF:
    // code", then "***  " and MsgGiorniRetribuiti with 31 and 29.
    try {
        completa.IscrittiFpls();
        ADD_FAILURE() << "31 days in February";
    } catch (const EUqError &e) {
        EXPECT_EQ(e.message(),
                  "ROSSI MARIO - CF: RSSMRA80A01H501U\n***  " + TZepCompletaDemo::MsgGiorniRetribuiti.arg(31).arg(29));
    }
}

// The window's check refuses a row the run completes: the refusal names the
// person, or the declarant, above the reason.
TEST_F(CompletaDemo, ARefusedRowIsNamed)
{
    Periodo(QStringLiteral("2024"), QStringLiteral("02"));
    // The code is built from the plain spelling, so the row passes the fiscal-code step. The
    // surname typed with Ü then fails the window's character check, and the refusal gives the
    // character and its U+ code.
    const QString cf = payroll::FiscalCode::build(QStringLiteral("MULLER"), QStringLiteral("HANS"), QDate(1980, 1, 1),
                                                  payroll::FiscalCode::Sex::Male, QStringLiteral("Z112"));
    Aggiungi(QStringLiteral("TEFE_FPLSEXENPALS"),
             {{"CFLavoratore", cf}, {"Cognome", "M\u00DCLLER"}, {"Nome", "HANS"}, {"GiorniRetribuiti", 3}});
    // A three-digit CAP, refused when DichiaranteExDma completes the declarant and headed
    // "Dichiarante" instead of a person.
    NuovoDichiarante({{"CFMittente", "01234567890"}, {"CAP", "118"}});
    // Returns the refusal's message, or an empty string when the step goes through.
    const auto rifiuto = [](const std::function<void()> &passo) {
        try {
            passo();
        } catch (const EUqError &e) {
            return e.message();
        }
        return QString();
    };
    EXPECT_EQ(rifiuto([&] { completa.IscrittiFpls(); }),
              QStringLiteral("M\u00DCLLER HANS - CF: ") + cf + QStringLiteral("\n***  Campo \"Cognome\": ")
                  + TZepTabellaDenuncia::MsgCarattereNonAmmesso.arg(QStringLiteral("\u00DC"),
                                                                    QStringLiteral("U+00DC")));
    EXPECT_EQ(rifiuto([&] { completa.DichiaranteExDma(); }),
              QStringLiteral("Dichiarante\n***  Campo \"CAP\": \"118\" non è un CAP: servono 5 cifre"));
}

TEST_F(CompletaDemo, OnlyTheFundRowsThatStopWithoutSayingWhy)
{
    const QDate fine(2024, 3, 20);
    // Three E1 rows: an end of contributions with no suspension reason, one with reason "2", and
    // one without an end date. Only the first gets TipoCessazioneE1, and a second run finds
    // nothing left to do.
    for (const auto &[data, sospensione] : {std::pair{fine, ""}, std::pair{fine, "2"}, std::pair{QDate(), ""}})
        Aggiungi(layouts::TE1_FONDIPENSIONE::Tabella, {{"IAFIID", 1},
                                                       {"DT_E1XXX009_DFINE_CONTRIBUZIONI", data},
                                                       {"NP_E1XXX010_MOTIVO_SOSPENSIONE", sospensione}});
    EXPECT_EQ(TZepCompletaDemoDma(store).CessazioniE1(), 1);
    EXPECT_EQ(Colonna(layouts::TE1_FONDIPENSIONE::Tabella, QStringLiteral("NP_E1XXX011_TIPO_CESSAZIONE")),
              (QStringList{TZepCompletaDemoDma::TipoCessazioneE1, "", ""}));
    EXPECT_EQ(TZepCompletaDemoDma(store).CessazioniE1(), 0);
}

// The per-year rule object: the class of each year, its flags, amounts and
// rates, and the shared bracket and no-tax-area helpers.
#include "CalcoliTestSupport.h"
#include "wunMParams.h"
#include "wunUCalcoliAnno.h"

#include "Exceptions.h"
#include "SqlQuery.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cxxabi.h>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>

using namespace calcolitest;
using platform::Currency;
using platform::Value;

namespace {

// The rule object of a year, freed at the end of the test.
struct Anno {
    // Each Anno makes the global rule object of its year and frees it when it goes out of scope. A
    // temporary such as Anno(2018)->X() lives only to the end of its full expression. Each new
    // Anno makes the object that WunCalcolaAnno() returns from then on, so an earlier Anno is not
    // used again after a later one.
    explicit Anno(int anno) { TWunCalcolaAnno::CreaPerAnno(anno); }
    ~Anno() { TWunCalcolaAnno::Rilascia(); }
    // Both operators go through the global accessor each time, so they reach whichever rule object
    // is current rather than one kept in the struct.
    TWunCalcolaAnno &operator*() const { return WunCalcolaAnno(); }
    TWunCalcolaAnno *operator->() const { return &WunCalcolaAnno(); }
    template <class T>
    T &come() const
    {
        // A reference dynamic_cast throws std::bad_cast when the year's class does not derive from
        // T. A wrong class therefore fails the test with an exception instead of a bad call.
        return dynamic_cast<T &>(WunCalcolaAnno());
    }
};

} // namespace

// Creates objects one after another without releasing, which relies on CreaPerAnno freeing the
// previous one. It then checks that after Rilascia no object is present and the accessor asserts.
TEST(WunCalcolaAnno, TheFactoryMakesTheClassOfTheYearAndOwnsIt)
{
    struct Caso {
        int anno;
        const std::type_info &classe;
        int annoFondazione; // the foundation's year rules follow (0: its base object)
    };
    // Years with no class of their own take an earlier one: 2006 → 2005, 2013 → 2010, 2016 → 2015,
    // 2031 → 2025. 2003, which comes before every class, takes the 2004 class. The foundation
    // object reports its year only from 2023; before that it reports 0.
    const Caso casi[] = {
        {2003, typeid(TWunCalcolaAnno2004), 0},    {2004, typeid(TWunCalcolaAnno2004), 0},
        {2005, typeid(TWunCalcolaAnno2005), 0},    {2006, typeid(TWunCalcolaAnno2005), 0},
        {2007, typeid(TWunCalcolaAnno2007), 0},    {2008, typeid(TWunCalcolaAnno2008), 0},
        {2009, typeid(TWunCalcolaAnno2009), 0},    {2010, typeid(TWunCalcolaAnno2010), 0},
        {2013, typeid(TWunCalcolaAnno2010), 0},    {2014, typeid(TWunCalcolaAnno2014), 0},
        {2015, typeid(TWunCalcolaAnno2015), 0},    {2016, typeid(TWunCalcolaAnno2015), 0},
        {2017, typeid(TWunCalcolaAnno2017), 0},    {2018, typeid(TWunCalcolaAnno2018), 0},
        {2019, typeid(TWunCalcolaAnno2019), 0},    {2020, typeid(TWunCalcolaAnno2020), 0},
        {2021, typeid(TWunCalcolaAnno2021), 0},    {2022, typeid(TWunCalcolaAnno2022), 0},
        {2023, typeid(TWunCalcolaAnno2023), 2023}, {2024, typeid(TWunCalcolaAnno2024), 2024},
        {2025, typeid(TWunCalcolaAnno2025), 2025}, {2031, typeid(TWunCalcolaAnno2025), 2031},
    };
    for (const Caso &c : casi) {
        TWunCalcolaAnno::CreaPerAnno(c.anno);
        // typeid on a reference to a polymorphic object gives its dynamic type, and == needs the
        // exact class. A class derived from the expected one fails.
        EXPECT_TRUE(typeid(WunCalcolaAnno()) == c.classe) << c.anno;
        EXPECT_EQ(TovCalcolaAnno().Anno(), c.annoFondazione) << c.anno;
    }
    // The previous object is freed when the next is made and at the end (the
    // sanitizer run sees any leak).
    TWunCalcolaAnno::Rilascia();
    // After Rilascia the presence check is false. A later WunCalcolaAnno() call raises
    // EAssertionFailed instead of returning a dangling reference.
    EXPECT_FALSE(WunCalcolaAnnoPresente());
    EXPECT_THROW(WunCalcolaAnno(), platform::EAssertionFailed) << "no rule object before the year is set";
}

// A year's rules are one row of the factory's table: every class the header
// declares has its row, the name each row gives is the class the factory
// makes, and the last row is the last year the program knows.
TEST(WunCalcolaAnno, EveryRulesClassHasItsYearInTheTable)
{
    // Reads the header from the source tree, at the directory given by the build macro
    // ZEP_PAYROLL_SRC, to find which year classes exist.
    QFile header(QStringLiteral(ZEP_PAYROLL_SRC "/wunUCalcoliAnno.h"));
    ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << header.fileName().toStdString();
    const QString testo = QString::fromUtf8(header.readAll());
    QSet<QString> dichiarate;
    // MultilineOption lets ^ match at every line start. \b stops longer names such as a fifth
    // digit from matching. A forward declaration matches too, but the set keeps each name once.
    for (const auto &m :
         QRegularExpression(QStringLiteral("^class (TWunCalcolaAnno\\d{4})\\b"), QRegularExpression::MultilineOption)
             .globalMatch(testo))
        dichiarate.insert(m.captured(1));
    // The 17 floor equals the distinct classes listed in the factory test above. It stops a regex
    // that matches nothing from passing the later loop vacuously.
    ASSERT_GE(dichiarate.size(), 17);

    const int ultimo = TWunCalcolaAnno::UltimoAnnoRegole();
    QSet<QString> fatte;
    // Going one year past the last rules year also checks the year after, which must still map to
    // a declared class.
    for (int anno = 2003; anno <= ultimo + 1; ++anno) {
        TWunCalcolaAnno::CreaPerAnno(anno);
        int stato = 0;
        // __cxa_demangle returns a malloc'd buffer, so the unique_ptr frees it with std::free.
        // stato is 0 only on success, and the next assertion checks that.
        std::unique_ptr<char, void (*)(void *)> nome(abi::__cxa_demangle(typeid(WunCalcolaAnno()).name(), nullptr,
                                                                         nullptr, &stato),
                                                     std::free);
        ASSERT_EQ(stato, 0);
        // The name the table gives for the year must equal the demangled name of the object the
        // factory actually made.
        EXPECT_EQ(TWunCalcolaAnno::ClasseDellAnno(anno), QString::fromLatin1(nome.get())) << anno;
        fatte.insert(TWunCalcolaAnno::ClasseDellAnno(anno));
    }
    TWunCalcolaAnno::Rilascia();
    // Every class declared in the header must be reached by some year between 2003 and the year
    // after the last.
    for (const QString &classe : dichiarate)
        EXPECT_TRUE(fatte.contains(classe)) << classe.toStdString() << " has no year in the factory's table";
    EXPECT_EQ(TWunCalcolaAnno::ClasseDellAnno(ultimo), QStringLiteral("TWunCalcolaAnno%1").arg(ultimo));
    // The parameters module's last year, kept as a string, must agree with the rules table.
    EXPECT_EQ(TdmWunParams::UltimoAnno, QString::number(ultimo));
}

TEST(WunCalcolaAnno, FlagsAmountsAndNamesByYear)
{
    struct Caso {
        int anno;
        // Position i of the string is the i-th RegoleXXXX flag, in the order the regole array is
        // built below.
        const char *regole; // 2004 2008 2009 2010 2014 2020 2023 2024 as 0/1
        bool detrazioni, deduzioni, esoneroIvs, cuneo, unaTantum;
        int meseBonus, giorniBonus;
        const char *inpsAggiuntiva, *frame, *form;
    };
    const Caso casi[] = {
        {2004, "10000000", true, true, false, false, false, 0, 0, "0", "TfrWunCongBase", "TfmwunTdfa"},
        {2005, "00000000", false, true, false, false, false, 0, 0, "0", "TfrWunCong2005", "TfmwunTdfa"},
        {2007, "00000000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2007", "TfmwunTdfa2007"},
        {2008, "01000000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2007", "TfmwunTdfa2007"},
        {2009, "01100000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2009", "TfmwunTdfa2007"},
        {2012, "01010000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2009", "TfmwunTdfa2007"},
        {2014, "01011000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2014", "TfmwunTdfa2007"},
        {2016, "01011000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2014", "TfmwunTdfa2007"},
        {2017, "01011000", true, false, false, false, false, 0, 0, "0.51", "TfrWunCong2014", "TfmwunTdfa2007"},
        {2018, "01011000", true, false, false, false, false, 0, 0, "0", "TfrWunCong2014", "TfmwunTdfa2007"},
        {2020, "01011100", true, false, false, false, false, 7, 184, "0", "TfrWunCong2020", "TfmwunTdfa2007"},
        {2021, "01011000", true, false, false, false, false, 7, 365, "0", "TfrWunCong2020", "TfmwunTdfa2007"},
        {2022, "01011000", true, false, false, false, true, 7, 365, "0", "TfrWunCong2020", "TfmwunTdfa2007"},
        {2023, "01011010", true, false, true, false, false, 7, 365, "0", "TfrWunCong2020", "TfmwunTdfa2007"},
        {2024, "01011011", true, false, true, false, false, 7, 365, "0", "TfrWunCong2020", "TfmwunTdfa2007"},
        {2025, "01011011", true, false, true, true, false, 7, 365, "0", "TfrWunCong2025", "TfmwunTdfa2007"},
    };
    for (const Caso &c : casi) {
        Anno a(c.anno);
        // The flags are not cumulative. 2009 sets Regole2009 but 2012 does not, and 2021 drops
        // Regole2020, so every position is compared by itself.
        const bool regole[] = {a->Regole2004(), a->Regole2008(), a->Regole2009(), a->Regole2010(),
                               a->Regole2014(), a->Regole2020(), a->Regole2023(), a->Regole2024()};
        QString visto;
        for (bool r : regole)
            visto += r ? '1' : '0';
        EXPECT_EQ(visto, c.regole) << c.anno;
        EXPECT_EQ(a->RegimeDetrazioni(), c.detrazioni) << c.anno;
        EXPECT_EQ(a->RegimeDeduzioni(), c.deduzioni) << c.anno;
        EXPECT_EQ(a->EsoneroIvsAttivo(), c.esoneroIvs) << c.anno;
        EXPECT_EQ(a->TaglioCuneoAttivo(), c.cuneo) << c.anno;
        EXPECT_EQ(a->BonusUnaTantumAttivi(), c.unaTantum) << c.anno;
        EXPECT_EQ(a->MeseInizioBonus(), c.meseBonus) << c.anno;
        EXPECT_EQ(a->GiorniPeriodoBonus(), c.giorniBonus) << c.anno;
        // Only 2017 has a non-zero additional INPS rate, 0.51. Every other listed year expects 0.
        EXPECT_EQ(a->AliquotaInpsAggiuntiva(), euro(c.inpsAggiuntiva)) << c.anno;
        EXPECT_EQ(a->NomeFrameConguaglio(), c.frame) << c.anno;
        EXPECT_EQ(a->NomeFormDetrazioniFamiliari(), c.form) << c.anno;
        EXPECT_TRUE(a->VoceAnnoAttiva()) << c.anno;
        EXPECT_EQ(a->CodiceTipoPredefinito(), 32) << c.anno;
        // From 2017 the query name gets the suffix "_2017"; earlier years keep the name given.
        EXPECT_EQ(a->NomeQueryVersione("QRY_X"), c.anno >= 2017 ? "QRY_X_2017" : "QRY_X") << c.anno;
        QString filtro;
        // FiltroGruppiVoci appends to its argument. Starting from an empty string, the result is
        // exactly the appended clause, and group 6 is added only in 2023 and 2024.
        a->FiltroGruppiVoci(filtro);
        EXPECT_EQ(filtro, c.anno == 2023 || c.anno == 2024 ? " AND COMR.ICOMRGRUPPO IN (1,2,6)"
                                                           : " AND COMR.ICOMRGRUPPO IN (1,2)")
            << c.anno;
        // 181 days of the 75 full-year amount: 75 × 181 / 365 = 37.19. Years before 2024 give a
        // zero Currency.
        EXPECT_EQ(a->DetrazioneAggiuntivaLavDip(181), c.anno >= 2024 ? euro("37.19") : Currency()) << c.anno;
    }
}

TEST(WunCalcolaAnno, BonusAndIntegrativePaymentAmounts)
{
    struct Caso {
        int anno;
        const char *bonus, *piena, *massima;
        bool maggioEscluso;
    };
    // May (month 5) is excluded only in 2014. The thresholds rise from 24000/26000 to 24600/26600
    // in 2018 and stay there in 2025.
    for (const Caso &c : {Caso{2014, "640", "24000", "26000", true}, Caso{2015, "960", "24000", "26000", false},
                          Caso{2018, "960", "24600", "26600", false}, Caso{2025, "960", "24600", "26600", false}}) {
        Anno a(c.anno);
        // The cast requires every listed year's class, up to 2025, to derive from
        // TWunCalcolaAnno2014.
        auto &b = a.come<TWunCalcolaAnno2014>();
        EXPECT_EQ(b.ImportoBonusAnnuo(), euro(c.bonus)) << c.anno;
        EXPECT_EQ(b.SogliaPienaBonus(), euro(c.piena)) << c.anno;
        EXPECT_EQ(b.SogliaMassimaBonus(), euro(c.massima)) << c.anno;
        // riga builds a one-row dataset holding only IMESID, which is all BonusNonSpettanteNelMese
        // is given here.
        EXPECT_EQ(b.BonusNonSpettanteNelMese(*riga({"IMESID"}, {5})), c.maggioEscluso) << c.anno;
        EXPECT_FALSE(b.BonusNonSpettanteNelMese(*riga({"IMESID"}, {6}))) << c.anno;
    }
    struct Integrativo {
        int anno;
        const char *quota, *importo, *soglia, *sogliaReddito;
    };
    // A null sogliaReddito skips the 2021-class check, so 2020 is only tested through the 2020
    // interface. 2022 has quota 0 and threshold 0 but an income threshold of 15000.
    for (const Integrativo &c :
         {Integrativo{2020, "120", "600", "28000", nullptr}, Integrativo{2021, "240", "1200", "28000", "28000"},
          Integrativo{2022, "0", "1200", "0", "15000"}}) {
        Anno a(c.anno);
        auto &t = a.come<TWunCalcolaAnno2020>();
        EXPECT_EQ(t.QuotaUlterioreDetrazione(), euro(c.quota)) << c.anno;
        EXPECT_EQ(t.ImportoTrattamentoIntegrativo(), euro(c.importo)) << c.anno;
        EXPECT_EQ(t.SogliaTrattamentoIntegrativo(), euro(c.soglia)) << c.anno;
        if (c.sogliaReddito) {
            EXPECT_EQ(a.come<TWunCalcolaAnno2021>().SogliaRedditoTrattamento(), euro(c.sogliaReddito)) << c.anno;
        }
    }
    // In 2022 the integrative payment is full up to 15000 and has a maximum threshold of 28000.
    Anno a(2022);
    EXPECT_EQ(a.come<TWunCalcolaAnno2022>().SogliaPienaTrattamento(), euro("15000"));
    EXPECT_EQ(a.come<TWunCalcolaAnno2022>().SogliaMassimaTrattamento(), euro("28000"));
}

TEST(WunCalcolaAnno, ContributionRatesAndTheirYearlyAdjustments)
{
    // Builds a person row with IRAP 8.5, the given INPS rate, INAIL 0.4, the additional-INPS
    // request flag, the ENPALS subject code and type 11 by default.
    auto collaboratore = [](const char *inps, int agg, int enpals = 0, int tno = 11) {
        return riga({"ITNOID", "FACOMIRAP", "FACOMINPS", "FACOMINAIL", "LACOMINPSAGG", "IACOMSOGGENPALS"},
                    {tno, euro("8.5"), euro(inps), euro("0.4"), agg, enpals});
    };
    // The second argument picks the rate: 1 gives FACOMIRAP, 3 the INPS rate and 4 FACOMINAIL.
    // Selector 2 gives zero in every listed year.
    for (int anno : {2004, 2010, 2017, 2022, 2025})
        EXPECT_EQ(Anno(anno)->AliquotaContributo(*collaboratore("32.72", 1), 2, 7), Currency()) << anno;
    {
        Anno a(2017);
        // July 2017, flag set, rate 32.72: 32.72 + 0.51 = 33.23. The rate is unchanged if the
        // month is before July, the flag is 0 or the rate is not 32.72.
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("32.72", 1), 3, 7), euro("33.23"));
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("32.72", 1), 3, 6), euro("32.72")) << "from July only";
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("32.72", 0), 3, 7), euro("32.72")) << "only when asked";
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("33.72", 1), 3, 7), euro("33.72")) << "only at 32.72";
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("32.72", 1), 1, 7), euro("8.5"));
        EXPECT_EQ(a->AliquotaContributo(*collaboratore("32.72", 1), 4, 7), euro("0.4"));
        // True only for type 11 together with exactly 32.72; another rate or another type gives
        // false.
        EXPECT_TRUE(a->AliquotaCollaboratoreSenzaDisColl(11, euro("32.72")));
        EXPECT_FALSE(a->AliquotaCollaboratoreSenzaDisColl(11, euro("33.72")));
        EXPECT_FALSE(a->AliquotaCollaboratoreSenzaDisColl(1, euro("32.72")));
        EXPECT_TRUE(a.come<TWunCalcolaAnno2017>().InpsAggiuntivaNelMese(7));
        EXPECT_FALSE(a.come<TWunCalcolaAnno2017>().InpsAggiuntivaNelMese(6));
    }
    // 2018 still reports July as an additional-rate month, but its additional rate is 0 in the
    // table above, and 32.72 comes back unchanged.
    EXPECT_EQ(Anno(2018)->AliquotaContributo(*collaboratore("32.72", 1), 3, 7), euro("32.72"));
    EXPECT_TRUE(Anno(2018).come<TWunCalcolaAnno2017>().InpsAggiuntivaNelMese(7));
    // 2019 shares the 2017 interface but no longer counts July.
    EXPECT_FALSE(Anno(2019).come<TWunCalcolaAnno2017>().InpsAggiuntivaNelMese(7));

    // A person of the former ENPALS fund cannot pay INPS, nor be a collaborator.
    Anno a(2024);
    // try/FAIL/catch is used so the warning text can be compared, which EXPECT_THROW cannot do.
    // ENPALS code 2 with INPS 9.19 on type 15 must throw.
    try {
        a->AliquotaContributo(*collaboratore("9.19", 0, 2, 15), 3, 1);
        FAIL();
    } catch (const ETovWarning &e) {
        EXPECT_EQ(e.message(), "Non è possibile essere soggetti ad ex ENPALS ed INPS contemporaneamente");
    }
    try {
        // ENPALS on type 11 throws even with a zero INPS rate. The same zero rate on type 15 gives
        // a zero contribution.
        a->AliquotaContributo(*collaboratore("0", 0, 2, 11), 3, 1);
        FAIL();
    } catch (const ETovWarning &e) {
        EXPECT_EQ(e.message(), "Non è possibile assoggettare ex ENPALS a collaboratori");
    }
    EXPECT_EQ(a->AliquotaContributo(*collaboratore("0", 0, 2, 15), 3, 1), Currency());

    struct Adeguamento {
        int anno, tno;
        const char *aliquota, *atteso;
    };
    // 33.72 becomes 34.23 (+0.51) from 2018 through 2021 and 35.03 (+1.31) in 2022. 2017, type 1,
    // or a rate other than 33.72 are left as they are.
    for (const Adeguamento &c : {Adeguamento{2017, 11, "33.72", "33.72"}, Adeguamento{2018, 11, "33.72", "34.23"},
                                 Adeguamento{2021, 11, "33.72", "34.23"}, Adeguamento{2022, 11, "33.72", "35.03"},
                                 Adeguamento{2022, 1, "33.72", "33.72"}, Adeguamento{2022, 11, "34", "34"}})
        EXPECT_EQ(Anno(c.anno)->AdeguaAliquotaInps(c.tno, euro(c.aliquota)), euro(c.atteso)) << c.anno;
}

TEST(WunCalcolaAnno, PaymentsChildrenAndStatementNames)
{
    // Only 2022 raises 10 monthly payments to 12; 2021 and 2023 keep 10.
    for (auto [anno, atteso] : {std::pair{2021, 10}, std::pair{2022, 12}, std::pair{2023, 10}})
        EXPECT_EQ(Anno(anno)->AdeguaNumeroMensilita(10), atteso) << anno;
    // Sums the three counts passed by reference, 1 + 2 + 3 = 6 when untouched. A sum of 0 shows
    // the year and month cleared them.
    auto figli = [](int anno, int mese) {
        int a = 1, b = 2, c = 3;
        Anno(anno)->AdeguaFigliNucleo(mese, a, b, c);
        return a + b + c;
    };
    EXPECT_EQ(figli(2021, 6), 6);
    EXPECT_EQ(figli(2022, 2), 6);
    EXPECT_EQ(figli(2022, 3), 0) << "from March 2022 the single allowance";
    EXPECT_EQ(figli(2023, 1), 0);

    // 2018 returns the query name as given. 2019 maps QRY_CNT_AMM to its "_VER" name and throws a
    // warning naming any other query.
    EXPECT_EQ(Anno(2018)->NomeQueryAnno("QRY_CNT_AMM"), "QRY_CNT_AMM");
    Anno a(2019);
    EXPECT_EQ(a->NomeQueryAnno("QRY_CNT_AMM"), "QRY_CNT_AMM_VER");
    try {
        a->NomeQueryAnno("QRY_ALTRA");
        FAIL();
    } catch (const ETovWarning &e) {
        EXPECT_EQ(e.message(), "Query non trovata:QRY_ALTRA");
    }
    // 75 is the full-year amount; zero days give a zero Currency.
    EXPECT_EQ(Anno(2024)->DetrazioneAggiuntivaLavDip(365), euro("75"));
    EXPECT_EQ(Anno(2024)->DetrazioneAggiuntivaLavDip(0), Currency());
    // 2024's class derives from 2023's but turns the thirteenth-month exemption off.
    EXPECT_TRUE(Anno(2023).come<TWunCalcolaAnno2023>().EsoneroTredicesima());
    EXPECT_FALSE(Anno(2024).come<TWunCalcolaAnno2023>().EsoneroTredicesima());
}

TEST(WunCalcolaAnno, InpsCheckBoxesOfTheBaseRule)
{
    // Records what the rule does to a control. spuntata stays −1 until Imposta is called, and
    // stato controls whether Imposta should happen.
    struct Casella : IWunCasella {
        bool visibile = false, abilitata = false;
        int spuntata = -1;
        platform::DataSetState stato = platform::DataSetState::Browse;
        void Mostra(bool v) override { visibile = v; }
        void Abilita(bool a) override { abilitata = a; }
        void Imposta(bool s) override { spuntata = s ? 1 : 0; }
        platform::DataSetState StatoDati() const override { return stato; }
    };
    Anno a(2016);
    Casella prima, seconda;
    prima.visibile = prima.abilitata = true;
    // 2016, type 11, July: the second box is shown, enabled and unchecked. The first, though shown
    // and enabled before, is hidden, disabled and unchecked.
    a->MostraControlliInps(11, Value(7), prima, seconda);
    EXPECT_TRUE(seconda.visibile && seconda.abilitata);
    EXPECT_EQ(seconda.spuntata, 0) << "a collaborator is not ordinary salary";
    EXPECT_FALSE(prima.visibile || prima.abilitata);
    EXPECT_EQ(prima.spuntata, 0);
    // Type 1 checks the second box.
    a->MostraControlliInps(1, Value(7), prima, seconda);
    EXPECT_EQ(seconda.spuntata, 1);
    Casella inModifica;
    inModifica.stato = platform::DataSetState::Edit;
    // With its data in Edit the box is not set, so spuntata stays −1.
    a->MostraControlliInps(1, Value(7), prima, inModifica);
    EXPECT_EQ(inModifica.spuntata, -1) << "set only while its data is browsing";

    // 2017, code 14: the first box tells whether the additional rate runs in
    // the month (from July), the second is put away.
    Anno b(2017);
    // The first box is unchecked in June and checked in July. The second box starts shown and
    // enabled so that hiding it can be observed.
    for (const auto &[mese, spunta] : {std::pair{6, 0}, std::pair{7, 1}}) {
        Casella uno, due;
        due.visibile = due.abilitata = true;
        b->MostraControlliInps(14, Value(mese), uno, due);
        EXPECT_TRUE(uno.visibile && uno.abilitata) << mese;
        EXPECT_EQ(uno.spuntata, spunta) << mese;
        EXPECT_FALSE(due.visibile || due.abilitata) << mese;
        EXPECT_EQ(due.spuntata, 0) << mese;
    }
}

TEST(WunCalcolaAnno, BracketsCoefficientsAndNoTaxArea)
{
    // Rows are out of order, and the −1 row overlaps 28000–35000. The "ITDLAUSERCODE > 0" filter
    // must exclude it, or 28000.01 would be ambiguous.
    auto scaglioni = tabella({"ITDLAUSERCODE", "FTDLASCAGLIONEDA", "FTDLASCAGLIONEA", "FTDLADETRAZIONE"},
                             {{3, euro("28000"), euro("50000"), euro("1910")},
                              {1, euro("0"), euro("15000"), euro("1880")},
                              {-1, euro("28000"), euro("35000"), euro("960")},
                              {2, euro("15000"), euro("28000"), euro("1910")}});
    struct Caso {
        const char *reddito;
        bool trovato;
        int codice;
    };
    // A bracket holds an income above its lower bound and up to its upper bound. 0 finds nothing,
    // 28000 falls in code 2, 28000.01 in code 3, and 50000.01 finds nothing.
    for (const Caso &c : {Caso{"0", false, 0}, Caso{"10000", true, 1}, Caso{"28000", true, 2},
                          Caso{"28000.01", true, 3}, Caso{"50000", true, 3}, Caso{"50000.01", false, 0}}) {
        Currency detrazione = euro("1");
        // The last name is a prefix shared by the two bound fields FTDLASCAGLIONEDA and
        // FTDLASCAGLIONEA. The starting 1 shows whether the amount is added or assigned.
        const bool trovato = TWunCalcolaAnno::CercaScaglione(*scaglioni, "ITDLAUSERCODE > 0", detrazione,
                                                             "FTDLADETRAZIONE", "FTDLASCAGLIONE", euro(c.reddito));
        EXPECT_EQ(trovato, c.trovato) << c.reddito;
        if (c.trovato) {
            // On a hit the dataset is left on the matching row, which is why its fields can be
            // read afterwards.
            EXPECT_EQ(scaglioni->fieldByName("ITDLAUSERCODE").asInteger(), c.codice) << c.reddito;
            EXPECT_EQ(detrazione, euro("1") + scaglioni->fieldByName("FTDLADETRAZIONE").asCurrency()) << "added";
        } else {
            EXPECT_EQ(detrazione, euro("1")) << c.reddito;
        }
    }

    auto deduzioni = riga({"FTDEDIMPORTOFISSO", "FTDEDBASENOTAXAREA", "FTDEDAGGNOTAXAREA"},
                          {euro("26000"), euro("3000"), euro("4500")});
    auto persona = riga({"FACOMONERIDEDUC", "FACOMCREDITOIMP"}, {euro("1000"), euro("0")});
    const Currency coefficiente = TWunCalcolaAnno::CoefficienteDeduzione(*deduzioni, *persona, euro("3000"),
                                                                         euro("20000"));
    // 10000 / 26000 = 0.384615…, kept to four decimals as 0.3846.
    EXPECT_EQ(coefficiente, euro("0.3846")) << "10,000 / 26,000 cut, not rounded";
    // 1000 × 0.3846 = 384.6. A negative coefficient gives 0 and one above 1 gives the whole 1000,
    // so the coefficient is clamped between 0 and 1.
    EXPECT_EQ(TWunCalcolaAnno::ApplicaCoefficiente(euro("1000"), coefficiente), euro("384.6"));
    EXPECT_EQ(TWunCalcolaAnno::ApplicaCoefficiente(euro("1000"), euro("-0.1")), Currency());
    EXPECT_EQ(TWunCalcolaAnno::ApplicaCoefficiente(euro("1000"), euro("1.2")), euro("1000"));
    // A fixed amount of 0 is the divisor and raises ETovCalcola instead of dividing by zero.
    EXPECT_THROW(TWunCalcolaAnno::CoefficienteDeduzione(*riga({"FTDEDIMPORTOFISSO"}, {euro("0")}), *persona,
                                                        euro("3000"), euro("20000")),
                 ETovCalcola);

    Currency base;
    // A full year gives 3000 + 4500 = 7500 with the base at 3000. For 180 days with true, both
    // parts are prorated: 7500 × 180 / 365 = 3698.63 and base 3000 × 180 / 365 = 1479.45.
    EXPECT_EQ(TWunCalcolaAnno::NoTaxArea(*deduzioni, 365, true, base), euro("7500"));
    EXPECT_EQ(base, euro("3000"));
    EXPECT_EQ(TWunCalcolaAnno::NoTaxArea(*deduzioni, 180, true, base), euro("3698.63"));
    EXPECT_EQ(base, euro("1479.45"));
    // With false only the additional part is prorated: 3000 + 4500 × 180 / 365 = 5219.18, and the
    // base is returned whole.
    EXPECT_EQ(TWunCalcolaAnno::NoTaxArea(*deduzioni, 180, false, base), euro("5219.18"));
    EXPECT_EQ(base, euro("3000"));
}

TEST(WunCalcolaAnno, IncomeAndPaymentsOfAPerson)
{
    auto persona = [](int tno, int paghe, const char *reddito = "0", int durata = 0) {
        return riga({"ITNOID", "IACOMNUMPAGHE", "FACOMREDDITOCOMP", "IACOMDURATARAPP"},
                    {tno, paghe, euro(reddito), durata});
    };
    auto ritenute = tabella({"IRICEID", "FVARRIMPONIBILEDIP"}, {{3, euro("2000")}, {7, euro("1500")}});
    // A non-zero declared income is used as it is. Otherwise the 1500 of the IRICEID 7 row is
    // multiplied by the payments: 13 × 1500 = 19500 for type 1 with 12, 12 × 1500 = 18000 for type
    // 11, 14 × 1500 = 21000.
    EXPECT_EQ(TWunCalcolaAnno::RedditoAnnuoPresunto(*persona(1, 12, "30000"), *ritenute), euro("30000"));
    EXPECT_EQ(TWunCalcolaAnno::RedditoAnnuoPresunto(*persona(1, 12), *ritenute), euro("19500")) << "12 counts as 13";
    EXPECT_EQ(TWunCalcolaAnno::RedditoAnnuoPresunto(*persona(11, 12), *ritenute), euro("18000"));
    EXPECT_EQ(TWunCalcolaAnno::RedditoAnnuoPresunto(*persona(1, 14), *ritenute), euro("21000"));
    // Without an IRICEID 7 row the estimate cannot be made and ETovCalcola is thrown.
    EXPECT_THROW(TWunCalcolaAnno::RedditoAnnuoPresunto(*persona(1, 12), *tabella({"IRICEID", "FVARRIMPONIBILEDIP"},
                                                                                 {{3, euro("2000")}})),
                 ETovCalcola);
    // Type 11 with a 200-day duration gives 7 although 13 payments are set. With no payments set,
    // type 8 gives 9 and type 1 gives 12; 14 payments stay 14.
    EXPECT_EQ(TWunCalcolaAnno::NumeroMensilita(*persona(11, 13, "0", 200)), 7);
    EXPECT_EQ(TWunCalcolaAnno::NumeroMensilita(*persona(8, 0)), 9);
    EXPECT_EQ(TWunCalcolaAnno::NumeroMensilita(*persona(1, 0)), 12);
    EXPECT_EQ(TWunCalcolaAnno::NumeroMensilita(*persona(1, 14)), 14);
}

// ---------------------------------------------------------------------------
// On the demo archive

using WunCalcolaAnnoSuArchivio = DemoCalcoli;

TEST_F(WunCalcolaAnnoSuArchivio, BracketTablesAreReadForTheWorkingYear)
{
    // The fixture's rule object derives from both the 2007 and the 2009 classes. IANFID 55 is the
    // archive's working year.
    auto &anno = dynamic_cast<TWunCalcolaAnno2007 &>(WunCalcolaAnno());
    TUqQueryCollection &lavoro = anno.TabellaLavoro();
    TWunCalcolaAnno::ApriTabella(lavoro, "QRY_TDLA");
    // ApriTabella loads the working year's rows, so the count must equal that year's rows in the
    // table.
    EXPECT_EQ(lavoro.recordCount(), scalar("SELECT COUNT(*) FROM TTDLA_DETRLAVORO WHERE IANFID = 55").toInt());
    Currency detrazione;
    ASSERT_TRUE(TWunCalcolaAnno::CercaScaglione(lavoro, "ITDLAUSERCODE > 0", detrazione, "FTDLADETRAZIONE",
                                                "FTDLASCAGLIONE", euro("20000")));
    EXPECT_EQ(detrazione, euro("1910"));
    TWunCalcolaAnno::ApriTabella(dynamic_cast<TWunCalcolaAnno2009 &>(anno).TabellaCanone(), "QRY_TDCA");
    // ChiudiTabelle closes the deduction table and also the 2009 fee table.
    anno.ChiudiTabelle();
    EXPECT_FALSE(lavoro.isActive());
    EXPECT_FALSE(dynamic_cast<TWunCalcolaAnno2009 &>(anno).TabellaCanone().isActive());
}

TEST_F(WunCalcolaAnnoSuArchivio, TheYearlyDeductionIsDividedOverThePayments)
{
    platform::SqlQuery q(db());
    auto persona = riga({"ITNOID", "IACOMNUMPAGHE"}, {1, 13});
    auto detrazioni = riga({"FADETIMPLAVDIP", "FADETIMPLAVAGG"}, {euro("1000"), euro("0")});
    // 1000 / 13 = 76.923…, written back into FADETIMPLAVDIP as 76.92.
    WunCalcolaAnno().RipartisciDetrazioni(q, *detrazioni, 13, nullptr, *persona);
    EXPECT_EQ(detrazioni->fieldByName("FADETIMPLAVDIP").asCurrency(), euro("76.92"));
    try {
        // Zero payments throw before the field is written, so it keeps 76.92.
        WunCalcolaAnno().RipartisciDetrazioni(q, *detrazioni, 0, nullptr, *persona);
        FAIL();
    } catch (const ETovCalcola &e) {
        EXPECT_EQ(e.message(), "Numero di paghe non specificato");
    }
    EXPECT_EQ(detrazioni->fieldByName("FADETIMPLAVDIP").asCurrency(), euro("76.92")) << "unchanged";
}

TEST_F(WunCalcolaAnnoSuArchivio, PerformingArtsPersonAndItemsAlreadyLiquidated)
{
    platform::SqlQuery q(db());
    // Takes one ENPALS person and one non-ENPALS person from the archive's working year.
    const int artista =
        scalar("SELECT FIRST 1 IACOMID FROM TACOM_COMPENSI WHERE IACOMSOGGENPALS > 0 AND IANFID = 55").toInt();
    const int impiegato =
        scalar("SELECT FIRST 1 IACOMID FROM TACOM_COMPENSI WHERE IACOMSOGGENPALS = 0 AND IANFID = 55").toInt();
    EXPECT_TRUE(WunCalcolaAnno().SoggettoEnpalsAnagrafica(q, artista));
    EXPECT_FALSE(WunCalcolaAnno().SoggettoEnpalsAnagrafica(q, impiegato));
    // The temporary replaces the fixture's rule object. From here the test uses only objects made
    // by Anno.
    EXPECT_FALSE(Anno(2021)->SoggettoEnpalsAnagrafica(q, artista)) << "a rule of 2022 on";

    // Finds a register row of item 10001 in month 11 with ICOTID 1, so item 10001 counts as
    // liquidated for that person and 10072 does not.
    auto registro = leggi("SELECT FIRST 1 REGS.IACOMID, REGS.ICOTID, REGS.IMESID FROM TREGS_REGISTROSTIP REGS "
                          "WHERE REGS.ICOTID = 1 AND REGS.IMESID = 11 AND REGS.ICOSID = 10001");
    const int acom = registro->fieldByName("IACOMID").asInteger();
    Anno a(2024);
    EXPECT_TRUE(a->VoceGiaLiquidata(q, 10001, acom, 1, 11));
    EXPECT_FALSE(a->VoceGiaLiquidata(q, 10072, acom, 1, 11));
    // For 2008 the check is false even for the item liquidated above.
    EXPECT_FALSE(Anno(2008)->VoceGiaLiquidata(q, 10001, acom, 1, 11)) << "a rule of 2009 on";
}

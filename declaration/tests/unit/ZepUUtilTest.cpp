/*
 * Tests the program-wide working-period helpers: composing and validating "year-month" period
 * texts, counting the days of the working month and building its dates, and deciding whether the
 * working period or a given period text falls on or after each date of the law. Every test runs
 * under the WorkingPeriod fixture. The fixture saves AnnoDenuncia and MeseDenuncia when it is
 * built and restores them afterwards, because SetPeriodoDenuncia changes state that the whole
 * program shares. A missing or invalid period must raise EUqError instead of giving a date.
 */
#include "Exceptions.h"
#include "ZepUUtil.h"

#include <gtest/gtest.h>

namespace {
// Puts the working period back after each test: it is program-wide.
class WorkingPeriod : public ::testing::Test {
protected:
    // TearDown runs even after a failed expectation, so the next test starts from the period that
    // was in force before this one.
    void TearDown() override { SetPeriodoDenuncia(m_anno, m_mese); }

private:
    // The member initializers read the globals when the fixture is built, before the test body
    // changes them.
    QString m_anno = AnnoDenuncia;
    QString m_mese = MeseDenuncia;
};
} // namespace

TEST_F(WorkingPeriod, PeriodTextsAreYearHyphenMonth)
{
    SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("03"));
    EXPECT_EQ(PeriodoDenuncia(), QStringLiteral("2024-03"));
    EXPECT_EQ(ComponiPeriodo(QStringLiteral("2012"), QStringLiteral("10")), QStringLiteral("2012-10"));
    // Only the year and month of the date count: January 31st gives "2009-01", with the month
    // zero-padded.
    EXPECT_EQ(PeriodoDaData(QDate(2009, 1, 31)), QStringLiteral("2009-01"));
    // Text order is time order.
    EXPECT_LT(ComponiPeriodo(QStringLiteral("2012"), QStringLiteral("09")), QStringLiteral("2012-10"));
    EXPECT_LT(QStringLiteral("2012-10"), ComponiPeriodo(QStringLiteral("2013"), QStringLiteral("01")));
}

TEST_F(WorkingPeriod, PeriodValidityFollowsLengthYearAndMonthOnly)
{
    EXPECT_TRUE(PeriodoValido(QStringLiteral("2024-12")));
    EXPECT_TRUE(PeriodoValido(QStringLiteral("2024/12"))); // the fifth character may be anything
    // Year 1 is the lowest year accepted, and year 0 is refused a few lines below.
    EXPECT_TRUE(PeriodoValido(QStringLiteral("0001-01")));
    EXPECT_FALSE(PeriodoValido(QStringLiteral("2024-13")));
    EXPECT_FALSE(PeriodoValido(QStringLiteral("2024-00")));
    EXPECT_FALSE(PeriodoValido(QStringLiteral("0000-05")));
    EXPECT_FALSE(PeriodoValido(QStringLiteral("abcd-05"))); // not a number counts as 0
    EXPECT_FALSE(PeriodoValido(QStringLiteral("2024-1a")));
    // The length decides as well: "2024-1" and "2024-012" are refused even though their month
    // numbers are in range.
    EXPECT_FALSE(PeriodoValido(QStringLiteral("2024-1")));
    EXPECT_FALSE(PeriodoValido(QStringLiteral("2024-012")));
    EXPECT_FALSE(PeriodoValido(QString()));
}

TEST_F(WorkingPeriod, DaysAndDatesOfTheWorkingMonth)
{
    SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("02"));
    // 2024 is a leap year, so February has 29 days: day 29 is valid and day 30 throws.
    EXPECT_EQ(GiorniMeseDenuncia(), 29);
    EXPECT_EQ(DataGiornoMeseDenuncia(29), QDate(2024, 2, 29));
    EXPECT_EQ(DataGiornoMeseDenuncia(1), QDate(2024, 2, 1));
    // A day outside the month throws instead of rolling over into the next month.
    EXPECT_THROW(DataGiornoMeseDenuncia(30), EUqError);
    EXPECT_THROW(DataGiornoMeseDenuncia(0), EUqError);
    SetPeriodoDenuncia(QStringLiteral("2023"), QStringLiteral("02"));
    EXPECT_EQ(GiorniMeseDenuncia(), 28);
    SetPeriodoDenuncia(QStringLiteral("2025"), QStringLiteral("12"));
    EXPECT_EQ(GiorniMeseDenuncia(), 31);
}

TEST_F(WorkingPeriod, NoWorkingPeriodIsAnErrorNotADate)
{
    // An empty year and an empty month mean that there is no working period.
    SetPeriodoDenuncia(QString(), QString());
    EXPECT_THROW(GiorniMeseDenuncia(), EUqError);
    EXPECT_THROW(DataGiornoMeseDenuncia(1), EUqError);
    // Month 13 is set but is not a valid period, so it counts as no period.
    SetPeriodoDenuncia(QStringLiteral("2024"), QStringLiteral("13"));
    EXPECT_THROW(GiorniMeseDenuncia(), EUqError);
}

// Each date of the law applies from its own month, the working period
// compared as numbers: the month before it is not from the date, its month
// and a later one are; a working period that is not a number is before every
// date.
TEST_F(WorkingPeriod, EachDateOfTheLawAppliesFromItsMonth)
{
    struct Case {
        const char *nome;
        datelegge::Mese data;
        const char *prima, *dal, *dopo;
    } cases[] = {
        {"EMens", datelegge::EMens, "2004-12", "2005-01", "2007-12"},
        {"EMensArchivio", datelegge::EMensArchivio, "2007-12", "2008-01", "2009-12"},
        {"UniEmens", datelegge::UniEmens, "2009-12", "2010-01", "2010-02"},
        {"GrigliaGiorni", datelegge::GrigliaGiorni, "2010-12", "2011-01", "2025-06"},
        {"ExDma", datelegge::ExDma, "2012-09", "2012-10", "2013-01"},
        {"RegimePost95", datelegge::RegimePost95, "2014-12", "2015-01", "2024-03"},
        {"CodiceContrattoNazionale", datelegge::CodiceContrattoNazionale, "2022-01", "2022-02", "2023-01"},
        {"Bonus200", datelegge::Bonus200, "2022-06", "2022-07", "2022-08"},
        {"Bonus150", datelegge::Bonus150, "2022-10", "2022-11", "2022-12"},
        {"BonusFine", datelegge::BonusFine, "2022-11", "2022-12", "2023-01"},
        {"BaseRifEsoneri", datelegge::BaseRifEsoneri, "2023-06", "2023-07", "2024-01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.nome);
        // Each date is checked at three periods: the month before it gives false, while its own
        // month and a later month give true.
        for (const auto &[periodo, atteso] : {std::pair{c.prima, false}, {c.dal, true}, {c.dopo, true}}) {
            const QString testo = QLatin1String(periodo);
            // The year is the first four characters and the month starts at index 5, after the
            // separator.
            SetPeriodoDenuncia(testo.left(4), testo.mid(5));
            EXPECT_EQ(DenunciaDal(c.data), atteso) << periodo;
            // PeriodoDal judges a given text and DenunciaDal judges the working period, and both
            // must give the same answer.
            EXPECT_EQ(PeriodoDal(testo, c.data), atteso) << periodo;
        }
        SetPeriodoDenuncia(QString(), QString());
        EXPECT_FALSE(DenunciaDal(c.data));
        // "abcd-ef" is not a number, so it comes before every date.
        EXPECT_FALSE(PeriodoDal(QStringLiteral("abcd-ef"), c.data));
    }
    // A month without its leading zero is still the month, not a text after "1".
    SetPeriodoDenuncia(QStringLiteral("2012"), QStringLiteral("9"));
    // Compared as numbers, month 9 of 2012 is September, which is before ExDma's October; compared
    // as text, "9" would sort after "10".
    EXPECT_FALSE(DenunciaDal(datelegge::ExDma));
    EXPECT_FALSE(PeriodoDal(QStringLiteral("2012-9"), datelegge::ExDma));
}

// The named statements of the payroll archive, run on a demo archive: the
// rows and values their callers rely on.
#include "ArchiveTestSupport.h"
#include "archive/ArchiveScripts.h"
#include "DemoArchive.h"

#include "Format.h"
#include "SqlQuery.h"
#include "TempDatabase.h"

#include <gtest/gtest.h>

using namespace archivetest;
using platform::Currency;
using platform::Value;

namespace {

// Looks up a catalogue statement by name and kind, taking only the entry with index 0; when none
// matches it records a non-fatal failure and returns an empty string, so the calling test goes on
// and fails on its own checks.
QString statement(const QString &name, const QString &kind = QStringLiteral("EXECUTE"))
{
    for (const NamedStatement &s : catalogueStatements())
        if (s.name == name && s.kind == kind && s.index == 0)
            return s.sql;
    ADD_FAILURE() << "no statement " << name.toStdString() << " " << kind.toStdString();
    return QString();
}

} // namespace

// All tests of the suite share one demo database, built once before the first test and deleted
// after the last; rows a test writes into it stay there for the tests that run after it.
class ArchiveStatementsOnDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = new TempDatabase(demo()); }
    // The demo archive every test of the suite reads (a copy of it for a
    // test that writes).
    static TempDatabase::Template demo()
    {
        // Fills the archive with 12 persons from seed 11, for the months October to December of
        // 2024 only; the tests below depend on these dates, e.g. the year-2023 range finding no
        // register.
        const auto fill = [](platform::Database &db) {
            payroll::DemoArchiveOptions o;
            o.persons = 12;
            o.seed = 11;
            o.fromYear = o.toYear = 2024;
            o.fromMonth = 10;
            o.toMonth = 12;
            payroll::DemoArchive::fill(db, o);
        };
        // The template joins every payroll archive script with the demo fill, so each database
        // built from it has the full schema and the same demo rows.
        return TempDatabase::Template{payroll::ArchiveScripts::all(), "ArchiveStatementsOnDemo", fill};
    }
    static void TearDownTestSuite()
    {
        // Nulling the pointer leaves db() failing plainly, rather than reading freed memory, if it
        // is called after the suite.
        delete s_db;
        s_db = nullptr;
    }
    static platform::Database &db() { return s_db->db(); }
    // Opens a statement with its parameters; the query stands on the first row.
    static std::unique_ptr<platform::SqlQuery> open(const QString &sql, const QList<std::pair<QString, Value>> &params)
    {
        // Each call opens its own query on the shared database and binds the parameters by name,
        // in list order; the caller owns the query and reads the current row or eof() from it.
        auto q = std::make_unique<platform::SqlQuery>(db());
        q->setSql(sql);
        for (const auto &[name, value] : params)
            q->bind(name, value);
        q->open();
        return q;
    }
    // The query lives only to the end of this expression: the first column of the first row is
    // read before it is destroyed.
    static Value scalar(const QString &sql) { return open(sql, {})->value(0); }
    static TempDatabase *s_db;
};
TempDatabase *ArchiveStatementsOnDemo::s_db = nullptr;

TEST_F(ArchiveStatementsOnDemo, MonthsLiquidationKindsAndCompensations)
{
    EXPECT_EQ(open(statement("QRY_MES"), {{"IMESID", 3}})->value("SMESLDESC").toString(), "Marzo");
    auto cot = open(statement("QRY_COT_COS"), {{"ICOTID", 1}});
    EXPECT_EQ(cot->value("SCOTLDESC").toString(), "Stipendio");
    EXPECT_EQ(cot->value("ICOTFONDAMENTALE").toInt(), 1);

    // Takes the person-year of the first compensation of year 55 by IACOMID, then reads that
    // compensation back by person-year, so the statement's answer is checked against an id read
    // straight from the table.
    const int anaper =
        scalar("SELECT FIRST 1 IANAPERID FROM TACOM_COMPENSI WHERE IANFID = 55 ORDER BY IACOMID").toInt();
    const int acom =
        scalar(QStringLiteral("SELECT IACOMID FROM TACOM_COMPENSI WHERE IANFID = 55 AND IANAPERID = %1").arg(anaper))
            .toInt();
    EXPECT_EQ(
        open(statement("QRY_ACOM_FROM_ANAPER"), {{"IANAPERID", anaper}, {"IANFID", 55}})->value("IACOMID").toInt(),
        acom);
    // The same person-year with year 40 gives no row: the statement filters on both parameters,
    // not on the person-year alone.
    EXPECT_TRUE(open(statement("QRY_ACOM_FROM_ANAPER"), {{"IANAPERID", anaper}, {"IANFID", 40}})->eof());
}

TEST_F(ArchiveStatementsOnDemo, PayGroupTestAnswersZeroWhenTheGroupHasNoRegister)
{
    const QString sql = statement("QRY_REGS_GRUPPO_TEST");
    // The statement answers with a row in every case below; the group number is in IREGSGRUPPO
    // when the group has a register and 0 when it has none, so eof() is never the "none" answer.
    auto found = open(sql, {{"IANFID", 55}, {"IMESID", 11}, {"ICOTID", 1}, {"IREGSGRUPPO", 1}});
    ASSERT_FALSE(found->eof());
    EXPECT_EQ(found->value("IREGSGRUPPO").toInt(), 1);
    auto none = open(sql, {{"IANFID", 55}, {"IMESID", 11}, {"ICOTID", 1}, {"IREGSGRUPPO", 2}});
    ASSERT_FALSE(none->eof());
    EXPECT_EQ(none->value("IREGSGRUPPO").toInt(), 0);
    // A year with no such register also gives 0, not an empty result.
    auto otherYear = open(sql, {{"IANFID", 54}, {"IMESID", 11}, {"ICOTID", 1}, {"IREGSGRUPPO", 1}});
    EXPECT_EQ(otherYear->value("IREGSGRUPPO").toInt(), 0);
}

TEST_F(ArchiveStatementsOnDemo, CompanyParametersAndChartOfAccounts)
{
    // Company parameters are read with the SELECT kind of the statement, while most tests here use
    // the default EXECUTE kind.
    auto paco = open(statement("QRY_PACO_ANF", "SELECT"), {{"IANFID", 55}});
    ASSERT_FALSE(paco->eof());
    EXPECT_EQ(paco->value("SPACOMATRAZIENDA").toString(), "1234567890");
    EXPECT_EQ(paco->value("SPACOMATRAZACC").toString(), "1234567891");
    EXPECT_GT(paco->value("IDWGANFID").toInt(), 0);
    EXPECT_EQ(paco->value("IDWGID").toInt(), 1);
    EXPECT_EQ(paco->value("LPACOAFAM").toInt(), 1);
    paco->next();
    EXPECT_TRUE(paco->eof()) << "one row a year";

    // The count is a single row in both cases: above zero for year 50 and exactly 0 for year 49.
    EXPECT_GT(open(statement("QRY_NAF_EFFETTUATO"), {{"IANFID", 50}})->value("TOTALE").toInt(), 0);
    EXPECT_EQ(open(statement("QRY_NAF_EFFETTUATO"), {{"IANFID", 49}})->value("TOTALE").toInt(), 0);
    // The accounts test finds rows for 200001 and none for 999.
    EXPECT_FALSE(open(statement("QRY_NAF_CONTI_TEST"), {{"ITIMID", 200001}})->eof());
    EXPECT_TRUE(open(statement("QRY_NAF_CONTI_TEST"), {{"ITIMID", 999}})->eof());
}

TEST_F(ArchiveStatementsOnDemo, ProjectFiltersRestrictTheRegisters)
{
    // Each statement below is a condition fragment: platform::format fills its placeholders, and
    // it is appended to this count of year 55's registers.
    const QString base = QStringLiteral("SELECT COUNT(*) FROM TREGS_REGISTROSTIP REGS WHERE REGS.IANFID = 55");
    const int all = scalar(base).toInt();
    ASSERT_GT(all, 0);
    const int project = scalar("SELECT IDWGANFID FROM TDWGANF_DATORIANNO WHERE IANFID = 55").toInt();
    // With the year's own project id the filter keeps every register; with an id the demo lacks
    // (9999) it keeps none.
    EXPECT_EQ(scalar(base + platform::format(statement("QRY_VPRO_CONTA"), project)).toInt(), all);
    EXPECT_EQ(scalar(base + platform::format(statement("QRY_VPRO_CONTA"), 9999)).toInt(), 0);
    // Without a project: the registers within the year's dates, end date first.
    EXPECT_EQ(scalar(base + platform::format(statement("QRY_VPRO_COMP"), QString("12/31/2024"), QString("01/01/2024")))
                  .toInt(),
              all);
    // The 2023 range keeps nothing, since the demo holds only the last quarter of 2024.
    EXPECT_EQ(scalar(base + platform::format(statement("QRY_VPRO_COMP"), QString("12/31/2023"), QString("01/01/2023")))
                  .toInt(),
              0);
    // The SELECT and EXECUTE entries of QRY_VPRO_CONTA must have the same text.
    EXPECT_EQ(statement("QRY_VPRO_CONTA", "SELECT"), statement("QRY_VPRO_CONTA"));
}

TEST_F(ArchiveStatementsOnDemo, InpsTaxablesOfFundamentalAndAccessoryPay)
{
    // A person with a productivity prize in the last quarter.
    auto prize = open("SELECT FIRST 1 REGS.IACOMID, REGS.IMESID FROM TREGS_REGISTROSTIP REGS WHERE REGS.ICOTID = 2 "
                      "ORDER BY REGS.IREGSID",
                      {});
    // The prize register is liquidation kind 2; the demo must contain one for this test to mean
    // anything.
    ASSERT_FALSE(prize->eof()) << "the demo has no prize in this range: change the seed";
    const int acom = prize->value(0).toInt();
    // The withholding is taken as the first row with IRICEID 3 or 13 on any register of that
    // compensation.
    const int rice = scalar(QStringLiteral(
                                "SELECT FIRST 1 IRICEID FROM TVARR_VARRITENUTE VARR JOIN TREGS_REGISTROSTIP REGS "
                                "ON REGS.IREGSID = VARR.IREGSID WHERE REGS.IACOMID = %1 AND "
                                "VARR.IRICEID IN (3, 13)")
                                .arg(acom))
                         .toInt();
    // Four shared parameters; each case below appends a fifth, so index 4 is the appended one.
    const QList<std::pair<QString, Value>> range{{"IACOMID", acom},
                                                 {"IRICEID", rice},
                                                 {"MESE_INIZIALE", 10},
                                                 {"MESE_FINALE", 12}};

    // Fundamental pay: the INPS taxable of the salary items of category 10001.
    auto fond = range;
    fond.append({"ICOSID", 10001});
    // The expected total is summed straight from the tables, restricted to liquidation kind 1, the
    // withholding found above and category 10001, independent of the statement under test.
    const Currency expectedFond =
        scalar(
            QStringLiteral(
                "SELECT SUM(VARR.FVARRIMPONIBILEAMM) FROM TVARR_VARRITENUTE VARR JOIN TREGS_REGISTROSTIP REGS ON "
                "REGS.IREGSID = VARR.IREGSID JOIN TCOMR_RIGHECOMP COMR ON COMR.ICOMRID = VARR.ICOMRID WHERE REGS.IACOMID = %1 "
                "AND REGS.ICOTID = 1 AND VARR.IRICEID = %2 AND COMR.ICOSID = 10001")
                .arg(acom)
                .arg(rice))
            .toCurrency();
    // A zero total would make the equality below pass trivially, so it must be positive.
    EXPECT_GT(expectedFond, Currency());
    EXPECT_EQ(open(statement("QRY_CUD_INPS_IMP_FOND"), fond)->value("TOTALE").toCurrency(), expectedFond);
    // The prize is an item of category 10001 too, but of a liquidation kind
    // that is not fundamental: it is not counted. Callers append conditions.
    auto fondSalary = open(statement("QRY_CUD_INPS_IMP_FOND") + " AND REGS.ICOTID = 1", fond);
    EXPECT_EQ(fondSalary->value("TOTALE").toCurrency(), expectedFond);

    // Accessory pay: the prize's liquidation, taxed separately (kind 3).
    auto acc = range;
    acc.append({"IVARMRIRPID", 3});
    // The expected accessory total is the gross of the prize compensation's variation rows of
    // taxation kind 3.
    const Currency expectedAcc =
        scalar(
            QStringLiteral(
                "SELECT SUM(VACR.FVACRLORDO) FROM TVACR_VARCOMPRIGHE VACR JOIN TVARM_VARIAZIONI VARM ON VARM.IVARMID = VACR.IVARMID "
                "WHERE VARM.IACOMID = %1 AND VARM.IVARMRIRPID = 3")
                .arg(acom))
            .toCurrency();
    EXPECT_GT(expectedAcc, Currency());
    EXPECT_EQ(open(statement("QRY_CUD_INPS_IMP_ACC"), acc)->value("TOTALE").toCurrency(), expectedAcc);
    // Callers append conditions on the register.
    EXPECT_EQ(open(statement("QRY_CUD_INPS_IMP_ACC") + " AND NOT REGS.ITNOID IN (11,10,14,15)", acc)
                  ->value("TOTALE")
                  .toCurrency(),
              expectedAcc);
    // Replaces the fifth parameter in place; it depends on IVARMRIRPID having been appended after
    // the four range entries.
    acc[4] = {"IVARMRIRPID", 4};
    // With kind 4 the same range and compensation give a total equal to Currency(): the prize is
    // only of kind 3.
    EXPECT_EQ(open(statement("QRY_CUD_INPS_IMP_ACC"), acc)->value("TOTALE").toCurrency(), Currency());
}

TEST_F(ArchiveStatementsOnDemo, PerformingArtsFundData)
{
    // The first compensation of year 55 with IACOMSOGGENPALS above zero, i.e. one subject to the
    // fund.
    const int acom =
        scalar("SELECT FIRST 1 IACOMID FROM TACOM_COMPENSI WHERE IACOMSOGGENPALS > 0 AND IANFID = 55").toInt();
    ASSERT_GT(acom, 0);
    EXPECT_EQ(open(statement("QRY_ENPA", "SELECT"), {{"IACOMID", acom}})->value("IENPANUMRETRIBUZIONI").toInt(), 12);
    auto year = open(statement("QRY_ENPM_ANNUALE"), {{"IANFID", 55}});
    ASSERT_FALSE(year->eof());
    // For year 55 the ceiling must exceed the FENPMCONTRAGGDA value of the same row.
    EXPECT_GT(year->value("FENPMMASSIMALE").toCurrency(), year->value("FENPMCONTRAGGDA").toCurrency());
    // Looked up for a taxable of 150, the row's ceiling must stay under 1000.
    auto day = open(statement("QRY_ENPM_GIORNO"), {{"IANFID", 55}, {"IMPONIBILE", Currency::fromInt(150)}});
    ASSERT_FALSE(day->eof());
    EXPECT_LT(day->value("FENPMMASSIMALE").toCurrency(), Currency::fromInt(1000));
    // Code 17 has a minimum with ITNOID 15 but no row with ITNOID 1: the statement filters on
    // ITNOID too.
    auto minimum = open(statement("QRY_RICA_MIN_ENPALS"), {{"RICE_COD_ENPALS", 17}, {"ITNOID", 15}, {"IANFID", 55}});
    ASSERT_FALSE(minimum->eof());
    EXPECT_GT(minimum->value("FRICAMINIMALE").toCurrency(), Currency());
    EXPECT_TRUE(
        open(statement("QRY_RICA_MIN_ENPALS"), {{"RICE_COD_ENPALS", 17}, {"ITNOID", 1}, {"IANFID", 55}})->eof());
}

TEST_F(ArchiveStatementsOnDemo, ReportGroupsAreRegisteredOnceHoweverOftenTheArchiveOpens)
{
    // Registered again as they are, the rows are not written again: every
    // workstation registers them at each opening, and a write would collide
    // with another workstation's opening at the same time.
    const auto versioni = [&] {
        // Joins the record versions of the two rows with '/'; any rewrite of either row changes
        // the string.
        return scalar("SELECT (SELECT RDB$RECORD_VERSION FROM TYRFO_CARTELLE WHERE IYRFOID = 11006) || '/' || "
                      "(SELECT RDB$RECORD_VERSION FROM TYAPVRFO_APPCARTELLE WHERE IYAPVRFOID = 11006) "
                      "FROM RDB$DATABASE")
            .toString();
    };
    QString prima;
    // The two registrations run the same statements with the same values on the second pass as on
    // the first.
    for (int i = 0; i < 2; ++i) {
        platform::SqlQuery q(db());
        q.setSql(statement("QRY_YAPVRFO"));
        q.bind("IYAPVRFOID", 11006).bind("IYAPPID", 11);
        q.execSQL();
        q.setSql(statement("QRY_YRFO"));
        q.bind("IYRFOID", 11006).bind("IYRFOID_P", 11001).bind("SYRFODESC", "Registro compensi");
        q.execSQL();
        // Versions are taken after the first pass, so only the second pass is checked for writes.
        if (i == 0)
            prima = versioni();
    }
    EXPECT_EQ(versioni(), prima);
    // Besides not rewriting, the registration leaves exactly one row of each, with the values
    // given.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TYRFO_CARTELLE WHERE IYRFOID = 11006 AND IYRFOID_P = 11001 AND "
                     "SYRFODESC = 'Registro compensi'")
                  .toInt(),
              1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TYAPVRFO_APPCARTELLE WHERE IYAPVRFOID = 11006 AND IYAPPID = 11").toInt(), 1);
}

TEST_F(ArchiveStatementsOnDemo, ReportLayoutsAreWrittenByVersion)
{
    auto write = [&](const QString &flag, int version, const QByteArray &layout) {
        platform::SqlQuery q(db());
        // The flag is formatted into the statement text, not bound: "" writes only a newer
        // version, "=" also rewrites an equal one.
        q.setSql(platform::format(statement("QRY_YRPT"), flag));
        q.bind("IYRFOID", 11006).bind("SYRPTDESC", "Registro compensi").bind("IYRPTVERSION", version);
        q.bind("SYRPTNOTE", Value::null()).bind("BYRPTREPORT", layout).bind("BYRPTVAR", QByteArray("v"));
        // The fixed id 700 makes every call below target the same report row.
        q.bind("IYRPTID", 700);
        q.execSQL();
    };
    auto stored = [&] {
        auto q = open("SELECT IYRPTVERSION, BYRPTREPORT FROM TYRPT_REPORT WHERE IYRPTID = 700", {});
        return std::make_pair(q->value(0).toInt(), q->value(1).toBytes());
    };
    // The length 10 keeps the two bytes after the text ("layout 3" is 8 characters, then \x00 and
    // \x01), which a C-string constructor would cut at the zero byte.
    write("", 3, QByteArray("layout 3\x00\x01", 10)); // a new report is written
    EXPECT_EQ(stored(), std::make_pair(3, QByteArray("layout 3\x00\x01", 10)));
    write("", 3, "other 3"); // the same version is kept ...
    EXPECT_EQ(stored().second, QByteArray("layout 3\x00\x01", 10));
    write("=", 3, "forced 3"); // ... unless the flag asks to rewrite it
    EXPECT_EQ(stored().second, QByteArray("forced 3"));
    write("", 4, "layout 4"); // a newer version replaces it
    EXPECT_EQ(stored(), std::make_pair(4, QByteArray("layout 4")));
    // Even with "=" version 2 leaves version 4 and its layout in place.
    write("=", 2, "layout 2"); // an older one never does
    EXPECT_EQ(stored(), std::make_pair(4, QByteArray("layout 4")));
    // Across the five writes the report stays a single row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TYRPT_REPORT WHERE IYRPTID = 700").toInt(), 1);
}

// The persons whose fiscal code another person of their employer group holds
// too: the rows of the grouped check asked person by person (below), on an
// archive where codes are shared in other case, with blanks around, across
// groups and empty; the persons' table read a few times in all, not once a
// person (which made every import's cost grow with the square of the
// archive).
TEST_F(ArchiveStatementsOnDemo, SharedFiscalCodesAreTheGroupedChecksRowsReadInOnePass)
{
    // The reference query, asked person by person: persons of the group whose code, upper-cased
    // and trimmed, occurs more than once among the group's non-blank codes, ordered by code,
    // surname, name and id.
    const QString perPersona = QStringLiteral(
        "SELECT UPPER(TRIM(ANA.SANACODFISCALE)) AS CODICE, ANA.IANAID, ANA.SANACOGNOME, ANA.SANANOME "
        "FROM TANA_ANAGRAFICHE ANA "
        "WHERE EXISTS (SELECT 1 FROM TANACAG_MATRICOLE ANACAG WHERE ANACAG.IANAID = ANA.IANAID "
        "AND ANACAG.IDWGID = :IDWGID) "
        "AND UPPER(TRIM(ANA.SANACODFISCALE)) IN (SELECT UPPER(TRIM(ALTRA.SANACODFISCALE)) "
        "FROM TANA_ANAGRAFICHE ALTRA WHERE TRIM(ALTRA.SANACODFISCALE) <> '' "
        "AND EXISTS (SELECT 1 FROM TANACAG_MATRICOLE CAG WHERE CAG.IANAID = ALTRA.IANAID AND CAG.IDWGID = :IDWGID) "
        "GROUP BY UPPER(TRIM(ALTRA.SANACODFISCALE)) HAVING COUNT(*) > 1) "
        "ORDER BY 1, ANA.SANACOGNOME, ANA.SANANOME, ANA.IANAID");
    // A copy of its own, because the test alters a column and moves a person to another group.
    TempDatabase copia(demo());
    platform::Database &d = copia.db();
    // Each row becomes code|id|surname|name, so two result lists compare as plain string lists.
    const auto righe = [&d](const QString &sql, int gruppo) {
        platform::SqlQuery q(d);
        q.setSql(sql);
        q.bind(QStringLiteral("IDWGID"), Value(gruppo));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()}
                     .join(QLatin1Char('|'));
        return r;
    };
    // Sums the sequential reads of TANA_ANAGRAFICHE made by this connection, from the Firebird
    // monitoring tables.
    const auto letture = [&d] {
        platform::SqlQuery q(d);
        q.setSql(
            QStringLiteral("SELECT COALESCE(SUM(R.MON$RECORD_SEQ_READS), 0) FROM MON$ATTACHMENTS A "
                           "JOIN MON$TABLE_STATS T ON T.MON$STAT_ID = A.MON$STAT_ID "
                           "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
                           "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'TANA_ANAGRAFICHE'"));
        q.open();
        return q.value(0).toInt64();
    };
    // Counted on the suite's database, built from the same template as the copy, so the count
    // matches.
    const int persone = scalar(QStringLiteral("SELECT COUNT(*) FROM TANA_ANAGRAFICHE")).toInt();
    // At least ten persons are needed to give each of the ten codes below its own person.
    ASSERT_GE(persone, 10);
    // A wider column, as some payrolls have: blanks around a code of 16.
    d.execute(QStringLiteral("ALTER TABLE TANA_ANAGRAFICHE ALTER SANACODFISCALE TYPE VARCHAR(20)"));
    // A second employer group, numbered one above the highest, for the cross-group case.
    d.execute(QStringLiteral("INSERT INTO TDWG_DATORI (IDWGID, SDWGRAGSOC, SDWGCODFISCALE) "
                             "SELECT MAX(IDWGID) + 1, 'Altro', '00000000000' FROM TDWG_DATORI"));
    // Persons by their place in the table: codes shared three ways (one
    // written in lower case with blanks around), two ways, across two
    // groups, and two persons without a code.
    const QStringList codici{"AAAPRV80A01A944X",
                             "aaaprv80a01a944x  ",
                             "  AAAPRV80A01A944X",
                             "BBBPRV80A01A944X",
                             "BBBPRV80A01A944X",
                             "CCCPRV80A01A944X",
                             "CCCPRV80A01A944X",
                             "",
                             " ",
                             "DDDPRV80A01A944X"};
    // The person at place i + 1 by IANAID (ROWS counts from 1) takes code i.
    for (int i = 0; i < codici.size(); ++i)
        d.execute(QStringLiteral("UPDATE TANA_ANAGRAFICHE SET SANACODFISCALE = '%1' WHERE IANAID = "
                                 "(SELECT IANAID FROM TANA_ANAGRAFICHE ORDER BY IANAID ROWS %2 TO %2)")
                      .arg(codici.at(i))
                      .arg(i + 1));
    // The seventh person, the second holder of the CCC code, moves to the new group, so that code
    // is held once in each group.
    d.execute(
        QStringLiteral("UPDATE TANACAG_MATRICOLE SET IDWGID = (SELECT MAX(IDWGID) FROM TDWG_DATORI) WHERE IANAID = "
                       "(SELECT IANAID FROM TANA_ANAGRAFICHE ORDER BY IANAID ROWS 7 TO 7)"));
    // The smallest group id is the original one, since the new group is numbered above all the
    // others.
    const int gruppo = scalar(QStringLiteral("SELECT MIN(IDWGID) FROM TANACAG_MATRICOLE")).toInt();
    const QString condivisi = statement(QStringLiteral("QRY_ANA_CF_CONDIVISI"));
    const QStringList attese = righe(perPersona, gruppo);
    // Expected rows: the three AAA holders and the two BBB holders, 3 + 2 = 5; CCC is split across
    // groups, DDD is alone and the blank codes are left out.
    EXPECT_EQ(attese.size(), 5) << attese.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(righe(condivisi, gruppo), attese);
    // Reads are measured on a second run of the statement, after the first run has already been
    // checked against the expected rows.
    const qint64 prima = letture();
    const QStringList trovate = righe(condivisi, gruppo);
    // The bound, three times the person count, allows a few passes over the table but not one read
    // per person.
    EXPECT_LE(letture() - prima, 3 * persone) << "the persons' table read once a person";
    EXPECT_EQ(trovate, attese);
}

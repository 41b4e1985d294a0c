// The earlier program's years and its local-file form: the year folder made
// from the initial files, the structure upgrade of older files, and the
// local store, whose month saves keep the other months and survive a
// failure or a kill in the middle.
#include "ZepCCdsLocale.h"
#include "ZepCKax.h"
#include "ZepCParametri.h"
#include "ZepUMainState.h"
#include "ZepUUtil.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "RecordingServices.h"
#include "TovUCdsUtil.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iostream>
#include <sys/wait.h>
#include <unistd.h>

using platform::DataSet;
using platform::FieldDefs;
using platform::FieldType;

namespace {

// Builds the employee file structure: a seven-character month such as "2006-03", a
// sixteen-character fiscal code and an integer amount. With elimina false the one-character
// ELIMINA field is left out, which is how the tests imitate a file of an earlier structure.
FieldDefs campiDipendenti(bool elimina)
{
    FieldDefs d{{"AnnoMeseDenuncia", FieldType::String, 7},
                {"CFLavoratore", FieldType::String, 16},
                {"Imponibile", FieldType::Integer}};
    if (elimina)
        d.append({"ELIMINA", FieldType::String, 1});
    return d;
}

// Creates the file's folder first, then writes the given rows in the given structure through
// TTovCds. With no rows it writes just the structure, which is how the initial files are made.
void scrivi(const QString &file, const FieldDefs &defs, const QList<platform::ValueList> &righe = {})
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    DataSet ds;
    ds.loadRecords(defs, righe);
    TTovCds::SaveToFile(ds, file);
}

// Main state for the tests: it hands out the store, program and base folder it was built with. The
// year folder is whatever SetCartellaDatiAnno last stored, and the title is kept in titolo; the
// model date and the status text are not kept.
class Stato : public IZepMainState {
public:
    Stato(ITovDBCds &store, TZepProgramma p, QString base) : m_store(store), m_p(std::move(p)), m_base(std::move(base))
    {
    }
    const TZepProgramma &Programma() const override { return m_p; }
    QString CartellaBase() const override { return m_base; }
    QString DataModello() const override { return {}; }
    void SetDataModello(const QString &) override {}
    QString CartellaDatiAnno() const override { return m_cartella; }
    void SetCartellaDatiAnno(const QString &c) override { m_cartella = c; }
    ITovDBCds &Store() override { return m_store; }
    void SetTestoStato(const QString &) override {}
    void SetTitolo(const QString &t) override { titolo = t; }
    QString titolo;

private:
    ITovDBCds &m_store;
    TZepProgramma m_p;
    QString m_base, m_cartella;
};

// Fixture whose constructor writes the initial files under the temporary base. The employees get
// ELIMINA and IACOMID, the collaborators get IACOMID, and the declarant gets only its fiscal code,
// all without rows. The members are initialized in declaration order (dir, then base, then
// iniziale, store and stato), so the body already sees every path.
class LocaleTest : public ::testing::Test {
protected:
    LocaleTest()
    {
        FieldDefs dipendenti = campiDipendenti(true);
        dipendenti.append({"IACOMID", FieldType::Integer});
        scrivi(iniziale + TZepKax::FileDipendenti, dipendenti);
        scrivi(iniziale + TZepKax::FileCollaboratori, {{"AnnoMeseDenuncia", FieldType::String, 7},
                                                       {"CodiceComune", FieldType::String, 4},
                                                       {"IACOMID", FieldType::Integer}});
        scrivi(iniziale + TZepKax::FileDichiarante, {{"CFMittente", FieldType::String, 16}});
    }
    // Puts back the period captured in m_anno and m_mese when the fixture was built, before any
    // Scegli ran, so a test leaves the current period as it found it.
    ~LocaleTest() override { SetPeriodoDenuncia(m_anno, m_mese); }

    // Chooses a period the way the program does, checking the year and then applying it. The tests
    // rely on this to create a missing year folder and to upgrade an existing one.
    void Scegli(const QString &anno, int mese)
    {
        TZepParametri parametri(stato);
        parametri.Controlla(anno);
        parametri.Applica(anno, mese, QString());
    }
    // Absolute path of a year's data folder: Anno(2006) is base + "USR/ZEPDati/ZEP2006/", the
    // relative part being what CartellaDatiAnno reports.
    QString Anno(int anno) const { return base + QStringLiteral("USR/ZEPDati/ZEP%1/").arg(anno); }

    RecordingServicesScope services;
    QTemporaryDir dir;
    QString base = dir.path() + QLatin1Char('/');
    QString iniziale = base + QStringLiteral("USR/ZEP/DbIniziale/");
    // The prefix is the one the year number is appended to, giving folders such as ZEPDati/ZEP2006
    // under base.
    TZepCdsLocale store{base, QStringLiteral("USR/ZEPDati/ZEP")};
    Stato stato{store, TZepParametri::ProgrammaEMensLocale(), base};

private:
    QString m_anno = AnnoDenuncia, m_mese = MeseDenuncia;
};

} // namespace

TEST(EMensAnni, EachProgramRefusesTheYearsOfTheOthers)
{
    // The program to start, as it is started here: no Windows menu.
    const QString menu = QStringLiteral("Per gestire i dati degli anni finanziari precedenti al 2008 eseguire il "
                                        "programma da:\n\nbash scripts/run.sh zep   (il programma \"zep - Denunce "
                                        "E-Mens 2005-2007\")");
    const QString uni = QStringLiteral("Per gestire i dati degli anni finanziari successivi al 2009 utilizzare il "
                                       "programma \"zepUni - Denunce UniEmens\".");
    const QString db = QStringLiteral("Per gestire i dati degli anni finanziari successivi al 2007 utilizzare il "
                                      "programma \"zepdb - Denunce E-Mens\".");
    const QString locale = QStringLiteral("Anno finanziario deve essere compreso tra 2005 e 2007");
    // Each case is a program, a year and the exact message expected; an empty message means the
    // year is accepted.
    const struct {
        TZepProgramma programma;
        int anno;
        QString errore;
    } casi[] = {{TZepParametri::ProgrammaEMens(), 2007, menu},
                {TZepParametri::ProgrammaEMens(), 2008, {}},
                {TZepParametri::ProgrammaEMens(), 2009, {}},
                {TZepParametri::ProgrammaEMens(), 2010, uni},
                {TZepParametri::ProgrammaEMensLocale(), 2004, locale},
                {TZepParametri::ProgrammaEMensLocale(), 2005, {}},
                {TZepParametri::ProgrammaEMensLocale(), 2007, {}},
                // The year text first and whole, then the program of the year.
                {TZepParametri::ProgrammaEMensLocale(), 2008, locale + '\n' + db},
                {TZepParametri::ProgrammaEMensLocale(), 2009, locale + '\n' + db},
                {TZepParametri::ProgrammaEMensLocale(), 2010, locale + '\n' + uni}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.programma.Titolo.toStdString() + " " + std::to_string(c.anno));
        // Stays empty when ControllaAnno does not throw, so an accepted year matches the empty
        // expectation.
        QString errore;
        try {
            c.programma.ControllaAnno(c.anno);
        } catch (const EUqError &e) {
            errore = e.message();
        }
        EXPECT_EQ(errore, c.errore);
    }
}

TEST_F(LocaleTest, TheFirstOpeningOfAYearMakesItsFolderWithThePreviousDeclarant)
{
    // Writes a 2005 folder by hand with one declarant row, so 2005 counts as an existing previous
    // year.
    scrivi(Anno(2005) + TZepKax::FileDichiarante, {{"CFMittente", FieldType::String, 16}}, {{"01234567890"}});
    Scegli("2006", 3);
    EXPECT_EQ(stato.CartellaDatiAnno(), "USR/ZEPDati/ZEP2006/");
    DataSet dichiarante, dipendenti;
    // Reading the declarant of the new 2006 folder must give the row of 2005, copied when the
    // folder was made.
    store.LoadPeriod(dichiarante, "TAMM_AMMINISTRAZIONE", 2006, 0);
    ASSERT_EQ(dichiarante.recordCount(), 1);
    EXPECT_EQ(dichiarante.fieldValue("CFMittente").toString(), "01234567890");
    // Load without a period reads the chosen one (2006, March); the initial employee file has no
    // rows, so nothing is copied.
    store.Load(dipendenti, "TEMD_DIPENDENTI");
    EXPECT_TRUE(dipendenti.isEmpty());

    // 2007 takes 2006's; a year without a previous folder the empty one.
    Scegli("2007", 1);
    store.LoadPeriod(dichiarante, "TAMM_AMMINISTRAZIONE", 2007, 0);
    EXPECT_EQ(dichiarante.recordCount(), 1);
    // With 2005 removed, opening 2005 must build it again, and there is no 2004 folder to take a
    // declarant from.
    QDir(Anno(2005)).removeRecursively();
    Scegli("2005", 1);
    store.LoadPeriod(dichiarante, "TAMM_AMMINISTRAZIONE", 2005, 0);
    EXPECT_TRUE(dichiarante.isEmpty());
}

TEST_F(LocaleTest, AFailedCopyStopsTheFolderAndLeavesNothingHalfMade)
{
    // Without the collaborator template the copy fails partway, after other files may already have
    // been copied.
    QFile::remove(iniziale + TZepKax::FileCollaboratori);
    try {
        Scegli("2006", 3);
        FAIL() << "the year was prepared without its collaborator file";
    } catch (const EUqError &e) {
        EXPECT_TRUE(
            e.message().startsWith("Errore nella generazione del file, operazione non conclusasi con successo\n"));
        EXPECT_TRUE(e.message().contains(TZepKax::FileCollaboratori));
    }
    // Not even a partial 2006 folder may remain after the failure.
    EXPECT_FALSE(QFileInfo::exists(Anno(2006)));
}

TEST_F(LocaleTest, AKillWhileTheYearFolderIsMadeLeavesItWholeOrAbsent)
{
    bool ok = false;
    // A seed given in ZEP_TEST_SEME replays the same kill delays; otherwise the clock gives one,
    // and it is printed so a failing run can be repeated.
    quint32 seme = qEnvironmentVariable("ZEP_TEST_SEME").toUInt(&ok);
    if (!ok)
        seme = quint32(QDateTime::currentMSecsSinceEpoch());
    std::cout << "ZEP_TEST_SEME=" << seme << " replays the kills" << std::endl;
    QRandomGenerator caso(seme);
    // The exact contents of a whole year folder, in case-insensitive name order. Hidden files are
    // listed as well, so a leftover temporary file also fails the comparison.
    const QStringList interi = QStringList{TZepKax::FileDichiarante, TZepKax::FileCollaboratori,
                                           TZepKax::FileDipendenti};
    for (int prova = 0; prova < 10; ++prova) {
        // The child makes the year's folder again and again, each time in an
        // installation of its own sharing the initial files, until killed.
        const QString prove = dir.filePath(QStringLiteral("prova%1/").arg(prova));
        // The child never returns from its loop; only the SIGKILL below ends it. Each round uses a
        // fresh installation numbered 0, 1, 2 and so on, with a link to the parent's initial
        // files.
        const pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            for (int i = 0;; ++i) {
                const QString b = prove + QString::number(i) + QLatin1Char('/');
                QDir().mkpath(b + QStringLiteral("USR/ZEP"));
                QFile::link(base + QStringLiteral("USR/ZEP/DbIniziale"), b + QStringLiteral("USR/ZEP/DbIniziale"));
                TZepCdsLocale s(b, QStringLiteral("USR/ZEPDati/ZEP"));
                Stato st(s, TZepParametri::ProgrammaEMensLocale(), b);
                TZepParametri parametri(st);
                parametri.Controlla(QStringLiteral("2006"));
                parametri.Applica(QStringLiteral("2006"), 3, QString());
            }
        }
        // bounded(60000) gives 0 to 59999, so the kill comes between 3 ms and about 63 ms into the
        // child's work.
        const int dopo = 3000 + int(caso.bounded(60000));
        usleep(useconds_t(dopo));
        kill(figlio, SIGKILL);
        int status = 0;
        waitpid(figlio, &status, 0);
        // The child must have ended by the signal; finishing its loop is impossible, so any other
        // ending is a failure.
        ASSERT_TRUE(WIFSIGNALED(status));
        SCOPED_TRACE(QStringLiteral("seme %1, ucciso dopo %2 µs").arg(seme).arg(dopo).toStdString());
        const QStringList installazioni = QDir(prove).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &i : installazioni) {
            const QString dati = prove + i + QStringLiteral("/USR/ZEPDati/");
            const QString anno = dati + QStringLiteral("ZEP2006");
            // A year folder that exists must be whole; one that is absent is also acceptable.
            if (QFileInfo::exists(anno)) {
                EXPECT_EQ(QDir(anno).entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase), interi)
                    << i.toStdString() << ": a half year folder";
            }
        }
        // The installation the kill came in opens its year, and nothing of
        // the killed run is left beside the folder.
        if (installazioni.isEmpty())
            continue; // killed before it began one
        // The installations are numbered from 0 without gaps, so the one the kill interrupted is
        // count − 1. Taking the last name from entryList would be wrong, because name order puts
        // "10" before "2".
        const QString ultima = prove + QString::number(installazioni.size() - 1) + QLatin1Char('/');
        // Repeated because the kill may have come before the child made the folder or the link.
        QDir().mkpath(ultima + QStringLiteral("USR/ZEP"));
        QFile::link(base + QStringLiteral("USR/ZEP/DbIniziale"), ultima + QStringLiteral("USR/ZEP/DbIniziale"));
        TZepCdsLocale s(ultima, QStringLiteral("USR/ZEPDati/ZEP"));
        Stato st(s, TZepParametri::ProgrammaEMensLocale(), ultima);
        TZepParametri parametri(st);
        parametri.Controlla(QStringLiteral("2006"));
        // Opening the year again in the interrupted installation must succeed whatever the kill
        // left behind.
        parametri.Applica(QStringLiteral("2006"), 3, QString());
        DataSet dipendenti;
        s.LoadPeriod(dipendenti, QStringLiteral("TEMD_DIPENDENTI"), 2006, 3);
        // Only ZEP2006 may match ZEP2006*, so no working folder of the killed run remains beside
        // it.
        EXPECT_EQ(QDir(ultima + QStringLiteral("USR/ZEPDati")).entryList({QStringLiteral("ZEP2006*")}, QDir::Dirs),
                  QStringList{QStringLiteral("ZEP2006")});
    }
}

TEST_F(LocaleTest, OlderFilesAreBroughtToTheCurrentStructureOnlyWhenAFieldIsMissing)
{
    // Makes the 2006 folder first, so the files written next replace files of an existing year.
    Scegli("2006", 3);
    // A year folder of an earlier version: employees without ELIMINA.
    scrivi(Anno(2006) + TZepKax::FileDipendenti, campiDipendenti(false),
           {{"2006-01", "RSSMRA80A01H501U", 100}, {"2006-03", "VRDLGU70B02F205X", 200}});
    // The collaborator file lacks no field, so its bytes must come out of the upgrade unchanged.
    const QByteArray collaboratori = [&] {
        QFile f(Anno(2006) + TZepKax::FileCollaboratori);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    int mostrato = 0;
    // Counts how often the dialog is shown: the upgrade of one file in one opening must show it
    // once.
    TZepKax::Dialogo = [&](bool on) { mostrato += on ? 1 : 0; };
    Scegli("2006", 3);
    // Cleared because the hook captures a local that dies with this test.
    TZepKax::Dialogo = nullptr;
    EXPECT_EQ(mostrato, 1);

    DataSet tutti;
    // Month -1 reads the whole year: both rows, of January and March, and not just the chosen
    // month.
    store.LoadPeriod(tutti, "TEMD_DIPENDENTI", 2006, -1);
    ASSERT_EQ(tutti.recordCount(), 2);
    // Rows that existed before ELIMINA was added get "N" as its value.
    for (tutti.first(); !tutti.eof(); tutti.next())
        EXPECT_EQ(tutti.fieldValue("ELIMINA").toString(), "N");
    // The upgraded file is rewritten only after a backup of the old file has been made.
    EXPECT_TRUE(QFileInfo::exists(TTovCds::BackupName(Anno(2006) + TZepKax::FileDipendenti)));
    QFile f(Anno(2006) + TZepKax::FileCollaboratori);
    f.open(QIODevice::ReadOnly);
    EXPECT_EQ(f.readAll(), collaboratori);

    // A field of the old file that the new structure lacks stops the
    // upgrade and leaves the file as it was.
    FieldDefs estranei = campiDipendenti(false);
    estranei.append({"Estraneo", FieldType::String, 3});
    scrivi(Anno(2006) + TZepKax::FileDipendenti, estranei, {{"2006-01", "RSSMRA80A01H501U", 100, "X"}});
    TZepKax kax(Anno(2006), iniziale);
    // Called directly on the year folder, so the field unknown to the new structure stops it with
    // an exception.
    EXPECT_THROW(kax.AllineaTabelleLocali(), platform::Exception);
    DataSet vecchio;
    TTovCds::LoadFromFile(vecchio, Anno(2006) + TZepKax::FileDipendenti);
    // The file still carries the unknown field, showing it was not rewritten.
    EXPECT_TRUE(vecchio.findField("Estraneo"));
}

TEST_F(LocaleTest, AFolderWrittenBeforeTheJobOfARowIsBroughtUpWithEveryRow)
{
    Scegli("2006", 3);
    // A person with two jobs in March, one row marked for deletion: a
    // folder of the version before the job of a row was kept.
    scrivi(Anno(2006) + TZepKax::FileDipendenti, campiDipendenti(true),
           {{"2006-03", "RSSMRA80A01H501U", 100, "N"},
            {"2006-03", "RSSMRA80A01H501U", 200, "S"},
            {"2006-02", "VRDLGU70B02F205X", 300, "N"}});
    // Collaborators without IACOMID, in the same earlier structure as the employees.
    scrivi(Anno(2006) + TZepKax::FileCollaboratori,
           {{"AnnoMeseDenuncia", FieldType::String, 7}, {"CodiceComune", FieldType::String, 4}}, {{"2006-03", "A944"}});
    Scegli("2006", 3);

    DataSet dipendenti, collaboratori;
    store.LoadPeriod(dipendenti, "TEMD_DIPENDENTI", 2006, -1);
    store.LoadPeriod(collaboratori, "TEMC_COLLABORATORI", 2006, -1);
    ASSERT_TRUE(dipendenti.findField("IACOMID"));
    ASSERT_TRUE(collaboratori.findField("IACOMID"));
    QStringList righe;
    for (dipendenti.first(); !dipendenti.eof(); dipendenti.next())
        righe << dipendenti.fieldByName("AnnoMeseDenuncia").asString() + ' '
                     + dipendenti.fieldByName("Imponibile").asString() + ' '
                     + dipendenti.fieldByName("ELIMINA").asString();
    // Every row survives in its order, including the two rows of one person in one month and the
    // row marked "S".
    EXPECT_EQ(righe, (QStringList{"2006-03 100 N", "2006-03 200 S", "2006-02 300 N"}));
    EXPECT_EQ(collaboratori.recordCount(), 1);
    EXPECT_EQ(collaboratori.fieldValue("CodiceComune").toString(), "A944");
}

// Fixture whose year holds three rows per month. Month m has the amounts 10m, 10m+1 and 10m+2, so
// March holds 30, 31 and 32, summing to 93 = 30·3+3.
class LocaleSalvaTest : public LocaleTest {
protected:
    LocaleSalvaTest()
    {
        Scegli("2006", 3);
        for (int mese = 1; mese <= 12; ++mese) {
            DataSet ds;
            store.LoadPeriod(ds, "TEMD_DIPENDENTI", 2006, mese);
            for (int i = 0; i < 3; ++i)
                ds.appendRecord({QStringLiteral("2006-%1").arg(mese, 2, 10, QLatin1Char('0')),
                                 QStringLiteral("CF%1").arg(i), mese * 10 + i, "N"});
            // Each month is saved on its own, so each SavePeriod must keep the months written
            // before it.
            store.SavePeriod(ds, "TEMD_DIPENDENTI", 2006, mese);
        }
    }
    // Every month of the file whole: three rows with its own amounts.
    void MesiInteri()
    {
        for (int mese = 1; mese <= 12; ++mese) {
            DataSet ds;
            store.LoadPeriod(ds, "TEMD_DIPENDENTI", 2006, mese);
            ASSERT_EQ(ds.recordCount(), 3) << mese;
            int somma = 0;
            for (ds.first(); !ds.eof(); ds.next())
                somma += ds.fieldValue("Imponibile").toInt();
            // A month is whole when its sum is the original 30m+3, or 30m+3+9000 when all three
            // rows carry +3000 from the kill test. A mix such as 30m+3+3000 shows a half-written
            // month.
            EXPECT_TRUE(somma == mese * 30 + 3 || somma == mese * 30 + 3 + 9000) << mese << " " << somma;
        }
    }
};

TEST_F(LocaleSalvaTest, SavingAMonthKeepsTheOtherMonths)
{
    DataSet marzo;
    // Load reads the chosen period, March, so only its three rows come back.
    store.Load(marzo, "TEMD_DIPENDENTI");
    ASSERT_EQ(marzo.recordCount(), 3);
    marzo.first();
    marzo.deleteRecord();
    marzo.appendRecord({"2006-03", "CF9", 3000 + 30, "N"});
    store.Save(marzo, "TEMD_DIPENDENTI");
    // A save that worked leaves no pending changes in the dataset.
    EXPECT_EQ(marzo.changeCount(), 0);
    DataSet tutti;
    store.LoadPeriod(tutti, "TEMD_DIPENDENTI", 2006, -1);
    // 12 months × 3 rows: March lost one row and gained one, and no other month lost any.
    EXPECT_EQ(tutti.recordCount(), 36);
    EXPECT_TRUE(tutti.locate("CFLavoratore", "CF9"));
    EXPECT_EQ(tutti.fieldValue("AnnoMeseDenuncia").toString(), "2006-03");
}

// A unit's rows reach the file only at its commit, those of a dataset the
// run's units wrote before through the journal; a drop after the commit
// puts the file back; the end of the units writes the file a whole save
// writes, and no journal is left.
TEST_F(LocaleSalvaTest, AUnitsRowsReachTheFileWholeAndTheEndLeavesTheFileAWholeSaveWrites)
{
    const QString file = Anno(2006) + TZepKax::FileDipendenti;
    // Reads through a second store so it sees only what is on disk or in the journal, not what
    // store holds. Rows look like "2006-03CF10=1".
    const auto suDisco = [&] { // the months as a reader of the folder sees them
        TZepCdsLocale lettore{base, QStringLiteral("USR/ZEPDati/ZEP")};
        DataSet ds;
        lettore.LoadPeriod(ds, "TEMD_DIPENDENTI", 2006, -1);
        QStringList righe;
        for (ds.first(); !ds.eof(); ds.next())
            righe << ds.fieldValue("AnnoMeseDenuncia").toString() + ds.fieldValue("CFLavoratore").toString() + "="
                         + ds.fieldValue("Imponibile").toString();
        return righe;
    };
    DataSet marzo;
    store.Load(marzo, "TEMD_DIPENDENTI");
    // Runs one unit: change, save, snapshot, commit. The snapshot taken before the commit must
    // differ from the one after, and it is returned to the caller.
    const auto unita = [&](const std::function<void()> &righe) {
        store.BeginUnit();
        righe();
        store.Save(marzo, "TEMD_DIPENDENTI");
        const QStringList prima = suDisco();
        store.CommitUnit();
        EXPECT_NE(suDisco(), prima) << "kept aside until the commit";
        return prima;
    };
    unita([&] { marzo.appendRecord({"2006-03", "CF10", 1, "N"}); });
    // The first unit of the run rewrote the file whole, so no journal exists yet.
    EXPECT_FALSE(QFileInfo::exists(TZepCdsLocale::FileGiornale(file))) << "the first written whole";
    const QStringList dopoPrima = suDisco();

    // A second unit, dropped after its commit, as when the person's own
    // commit fails: the caller puts its dataset back.
    const DataSet::Savepoint punto = marzo.savepoint();
    unita([&] {
        marzo.appendRecord({"2006-03", "CF11", 2, "N"});
        marzo.first();
        marzo.edit();
        marzo.fieldByName("Imponibile").setAsInteger(4000);
        marzo.post();
    });
    EXPECT_TRUE(QFileInfo::exists(TZepCdsLocale::FileGiornale(file)));
    EXPECT_TRUE(suDisco().contains("2006-03CF11=2"));
    // The unit is dropped after its commit has reached the journal, and the file must read as
    // after the first unit.
    store.DropUnit();
    marzo.restore(punto);
    EXPECT_EQ(suDisco(), dopoPrima);

    unita([&] {
        // After the restore the last row is CF10, the row appended by the first unit; it is the
        // one deleted here.
        marzo.last();
        marzo.deleteRecord();
        marzo.appendRecord({"2006-03", "CF12", 3, "N"});
    });
    const QStringList conGiornale = suDisco();
    // 36 rows, plus CF10 from the first unit, minus CF10 and plus CF12 from the third, gives 37.
    EXPECT_EQ(conGiornale.size(), 37);
    EXPECT_TRUE(conGiornale.contains("2006-03CF12=3") && !conGiornale.contains("2006-03CF10=1"));
    // Ends the units: the journal's content goes into the file and the journal is removed.
    store.EndUnits();
    EXPECT_FALSE(QFileInfo::exists(TZepCdsLocale::FileGiornale(file)));
    EXPECT_EQ(suDisco(), conGiornale);
    const auto leggi = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray finito = leggi();
    store.Save(marzo, "TEMD_DIPENDENTI");
    // A whole save of the unchanged dataset writes the same bytes, so the end of the units wrote
    // what a whole save writes.
    EXPECT_EQ(leggi(), finito);
}

TEST_F(LocaleSalvaTest, ASaveStoppedAtAnyStepLeavesEveryMonthWhole)
{
    // Stops the save once after the temporary file is written, and once after the backup is made.
    for (auto passo : {TTovCds::SaveStep::TemporaryWritten, TTovCds::SaveStep::BackupMade}) {
        DataSet marzo;
        store.Load(marzo, "TEMD_DIPENDENTI");
        marzo.first();
        marzo.edit();
        // Adds 1000, so a March that kept this change would fail the sums of MesiInteri.
        marzo.fieldByName("Imponibile").setAsInteger(marzo.fieldValue("Imponibile").toInt() + 1000);
        marzo.post();
        TTovCds::SaveStepHook = [passo](TTovCds::SaveStep s) {
            if (s == passo)
                throw std::runtime_error("interrotto");
        };
        EXPECT_THROW(store.Save(marzo, "TEMD_DIPENDENTI"), std::runtime_error);
        // Cleared after every attempt, so the hook does not stop later saves.
        TTovCds::SaveStepHook = nullptr;
        // The failed save gave the month back as it was stored.
        EXPECT_EQ(marzo.changeCount(), 0);
        MesiInteri();
    }
}

// Saved whole each time, or each save a unit of an import (the first
// written whole, the next ones to the journal, every seventh the end of
// the units).
class LocaleUccisioneTest : public LocaleSalvaTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LocaleUccisioneTest, AKillWhileSavingLeavesAFileThatLoadsWithEveryMonthWhole)
{
    // true runs each save as a unit of an import; false reloads and saves the file whole each
    // time.
    const bool unita = GetParam();
    const QString file = Anno(2006) + TZepKax::FileDipendenti;
    for (int prova = 0; prova < 5; ++prova) {
        const pid_t figlio = fork();
        ASSERT_GE(figlio, 0);
        if (figlio == 0) {
            // Saves March again and again, every row changed each time,
            // until it is killed.
            DataSet marzo;
            store.Load(marzo, "TEMD_DIPENDENTI");
            for (int i = 0;; ++i) {
                if (!unita)
                    store.Load(marzo, "TEMD_DIPENDENTI");
                else
                    store.BeginUnit();
                for (marzo.first(); !marzo.eof(); marzo.next()) {
                    marzo.edit();
                    const int v = marzo.fieldValue("Imponibile").toInt();
                    // The amounts start below 3000, so each pass moves all three rows between base
                    // and base+3000 together. A whole March therefore sums to 93 or to 93+9000.
                    marzo.fieldByName("Imponibile").setAsInteger(v >= 3000 ? v - 3000 : v + 3000);
                    marzo.post();
                }
                store.Save(marzo, "TEMD_DIPENDENTI");
                if (unita) {
                    store.CommitUnit();
                    // i = 6, 13, 20 and so on: every seventh unit ends the units, so kills also
                    // fall while the journal is folded into the file.
                    if (i % 7 == 6)
                        store.EndUnits();
                }
            }
        }
        // The kill comes after 20, 27, 34, 41 and 48 ms in the five rounds.
        usleep(20000 + prova * 7000);
        kill(figlio, SIGKILL);
        int status = 0;
        waitpid(figlio, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        // After the kill the file must still be found and every month must load whole.
        ASSERT_TRUE(TTovCds::FileExists(file));
        MesiInteri();
    }
}

// The two runs are named Unita for the units and Interi for the whole saves.
INSTANTIATE_TEST_SUITE_P(Salvataggi, LocaleUccisioneTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &i) {
                             return std::string(i.param ? "Unita" : "Interi");
                         });

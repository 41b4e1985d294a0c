// Services, framework message boxes, the parameter manager and the
// connection module.
#include "RecordingServices.h"
#include "SqlQuery.h"
#include "TempDatabase.h"
#include "TestPrinters.h"
#include "UqConnection.h"
#include "UqMessages.h"
#include "UqParams.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

using namespace platform;

TEST(Services, MessagesAreRecordedAndAnsweredFromTheScript)
{
    RecordingServicesScope services;
    // The script holds one answer, so only the first box is answered by it; the boxes after it get
    // their default button, as the second and third calls show.
    services->replyToMessages({No});
    EXPECT_FALSE(UqAskYesNo("Continuare?"));
    // Unscripted: the default button.
    EXPECT_TRUE(UqAskYesNo("Procedere?"));
    // Unscripted, so its default No comes back as the answer; this is the third recorded message,
    // checked at index 2 below.
    EXPECT_FALSE(UqConfirmDelete()) << "the delete confirmation has No as default";
    EXPECT_EQ(UqMessageBox("Salvare prima di cambiare modello."), Ok);

    const auto &m = services->messages();
    // Each of the four calls records one message, the scripted one included.
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(m.at(0).type, MessageType::Question);
    EXPECT_EQ(m.at(0).buttons, Yes | No);
    EXPECT_EQ(m.at(2).defaultButton, No);
    EXPECT_EQ(m.at(3).text, "Salvare prima di cambiare modello.");
    // A message box given only its text records an empty caption and a lone Ok button, which is
    // also what it returns.
    EXPECT_EQ(m.at(3).caption, "");
    EXPECT_EQ(m.at(3).buttons, Ok);
}

// Four exceptions go in but only three messages come out, because EAbort shows nothing; so the
// warning sits at index 0, not 1.
TEST(Services, ExceptionsAreShownByKindAndTheSilentAbortNotAtAll)
{
    RecordingServicesScope services;
    UqShowException(EAbort());
    UqShowException(EUqWarning("Gruppo non impostato."));
    UqShowException(EDatabaseError("Table unknown"));
    // A plain std::exception is still shown, with its what() as the text.
    UqShowException(std::runtime_error("boom"));
    const auto &m = services->messages();
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m.at(0).type, MessageType::Warning);
    EXPECT_EQ(m.at(0).text, "Gruppo non impostato.");
    EXPECT_EQ(m.at(1).type, MessageType::Error);
    EXPECT_EQ(m.at(1).text, "Table unknown");
    EXPECT_EQ(m.at(2).text, "boom");
}

// Both guards and the form are RAII objects: the throw unwinds them in reverse order, and each
// destructor undoes its own push or show.
TEST(Services, WaitCursorAndWaitFormAreUndoneAlsoWhenAnExceptionLeaves)
{
    RecordingServicesScope services;
    try {
        WaitCursor outer;
        WaitCursor inner(WaitCursorShape::SqlWait);
        WaitForm form("Attendere...", "Caricamento in corso...attendere.");
        // Depth counts nested live cursors whatever their shape, so the SqlWait cursor adds one
        // like the plain one.
        EXPECT_EQ(services->waitCursorDepth(), 2);
        EXPECT_TRUE(services->waitFormVisible());
        throw std::runtime_error("load failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(services->waitCursorDepth(), 0);
    // Pushes is a running total that never goes down, unlike the depth, which drops back to 0.
    EXPECT_EQ(services->waitCursorPushes(), 2);
    EXPECT_FALSE(services->waitFormVisible());
    // Only the second WaitForm argument, the body text, is recorded; the caption is not.
    EXPECT_EQ(services->waitFormTexts(), QStringList{"Caricamento in corso...attendere."});
}

TEST(Services, MainFolderVersionAndShellRequestsGoThroughTheInstalledServices)
{
    RecordingServicesScope services;
    services->setMainFolder("/opt/zep");
    // The folder is stored with a trailing slash added, so "/opt/zep" reads back as "/opt/zep/".
    EXPECT_EQ(mainFolder(), "/opt/zep/");
    EXPECT_EQ(programVersion(), "1.0.0");
    // The recording services keep the shell request instead of running it, so only its file field
    // is checked.
    Services::instance().openDocument({"News.pdf", {}, "/opt/zep/USR/UniEmens/Res", false});
    Services::instance().sleep(1000);
    ASSERT_EQ(services->shellRequests().size(), 1);
    EXPECT_EQ(services->shellRequests().at(0).file, "News.pdf");
    // Each sleep is recorded with its milliseconds.
    EXPECT_EQ(services->sleeps(), QList<int>{1000});
}

// Unlike the recording scope, CoreServices really starts the program, so a script is written to
// disk and its effect is checked.
TEST(Services, TheCoreServicesRunAProgramAndRefuseAMissingFile)
{
    CoreServices desktop;
    QTemporaryDir dir;
    const QString script = dir.filePath("tool.sh");
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes its first argument into out.txt beside itself, whatever the working
        // directory, so the file shows how the parameter string was split.
        f.write("#!/bin/sh\necho \"$1\" > \"$(dirname \"$0\")/out.txt\"\n");
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // The parameter is quoted shell-style: the quotes keep "/path with blanks/zep.fdb" as one
    // argument and are removed before the script sees it. The test reads out.txt straight after
    // the call, so the run must be finished by then.
    desktop.openDocument({"tool.sh", "\"/path with blanks/zep.fdb\"", dir.path(), true});
    QFile out(dir.filePath("out.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    // trimmed() drops the newline echo adds.
    EXPECT_EQ(out.readAll().trimmed(), "/path with blanks/zep.fdb");

    try {
        // A program that is not in the folder raises EUqError, and its message names the file.
        desktop.openDocument({"vortab2019.exe", {}, dir.path(), true});
        FAIL() << "a missing program must raise";
    } catch (const EUqError &e) {
        EXPECT_TRUE(e.message().contains("vortab2019.exe")) << e.what();
    }
}

TEST(Services, WithoutWindowsAMessageIsAnsweredAsABoxClosedWithoutAChoice)
{
    // No one can choose: the cautious answer, whatever the default button.
    CoreServices core;
    // With no one to answer, Yes|No gives No even though Yes is the default button.
    EXPECT_EQ(core.showMessage({"Confermi?", "Conferma", MessageType::Question, Yes | No, Yes}), No);
    EXPECT_EQ(core.showMessage({"Procedo?", {}, MessageType::Warning, Ok | Cancel, Ok}), Cancel);
    // With Ok as the only button, Ok is the only possible answer.
    EXPECT_EQ(core.showMessage({"Fatto.", {}, MessageType::Information, Ok, NoButton}), Ok);
}

TEST(Services, TheMainFolderIsAboveABinFolder)
{
    CoreServices desktop;
    // If the executable sits in a folder named bin, in any case, the main folder is its parent:
    // /opt/zep/bin gives /opt/zep/. Otherwise it is the executable's own folder, always with a
    // trailing slash.
    const QString expected = QDir(QCoreApplication::applicationDirPath()).dirName().compare("bin", Qt::CaseInsensitive)
                                     == 0
                                 ? QDir::cleanPath(QCoreApplication::applicationDirPath() + "/..") + "/"
                                 : QCoreApplication::applicationDirPath() + "/";
    EXPECT_EQ(desktop.mainFolder(), expected);
    desktop.setMainFolder("C:\\Programmi\\Zep");
    // Backslashes become forward slashes and a trailing slash is added.
    EXPECT_EQ(desktop.mainFolder(), "C:/Programmi/Zep/");
}

TEST(ParamManager, UnsetParametersAreNullAndValuesSurviveTheFile)
{
    TUqParamManager pm;
    EXPECT_TRUE(pm.GetParams("UQUP_AnfId").isNull());
    // An unset parameter gives back the default that is passed in.
    EXPECT_EQ(pm.GetParamsInt("UQUP_AnfId", -1), -1);
    pm.SetParams("UQUP_AnfId", 55, "UQUC_Params");
    pm.SetParams("UQUP_AnsId", "54");
    pm.SetParams("UQUP_Data", QDate(2024, 3, 1));
    // Lookup ignores case: "uqup_anfid" finds the value set as "UQUP_AnfId".
    EXPECT_EQ(pm.GetParams("uqup_anfid"), Value(55));
    // The value was stored as the string "54", yet the integer getter converts it; the file round
    // trip below keeps it a string.
    EXPECT_EQ(pm.GetParamsInt("UQUP_ANSID"), 54);
    EXPECT_EQ(pm.Group("UQUP_AnfId"), "UQUC_Params");

    QTemporaryDir dir;
    const QString file = dir.filePath("params.ini");
    // Save and load keep each value's type (integer, string, date) and its group.
    pm.SaveToFile(file);
    TUqParamManager loaded;
    loaded.LoadFromFile(file);
    EXPECT_EQ(loaded.GetParams("UQUP_AnfId"), Value(55));
    EXPECT_EQ(loaded.GetParams("UQUP_AnsId"), Value("54"));
    EXPECT_EQ(loaded.GetParams("UQUP_Data"), Value(QDate(2024, 3, 1)));
    EXPECT_EQ(loaded.Group("UQUP_AnfId"), "UQUC_Params");

    // Setting a null value removes the parameter instead of storing null.
    pm.SetParams("UQUP_AnfId", Value::null());
    EXPECT_FALSE(pm.HasParam("UQUP_AnfId"));
    // The newline and "[G]" line would write a new section and a second UQUP_AnfId entry into the
    // file, so saving refuses the value.
    pm.SetParams("UQUP_Nota", "a\n[G]\nUQUP_AnfId=Integer:1");
    EXPECT_THROW(pm.SaveToFile(file), EUqError) << "a value that would add lines";
    loaded.LoadFromFile(file);
    // The failed save left the earlier file untouched; it still holds the date.
    EXPECT_EQ(loaded.GetParams("UQUP_Data"), Value(QDate(2024, 3, 1))) << "the file is kept";

    QFile bad(dir.filePath("bad.ini"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // Entries are written as Name=Type:value under a section; "abc" cannot be read as an Integer,
    // so loading raises.
    bad.write("[G]\nUQUP_AnfId=Integer:abc\n");
    bad.close();
    EXPECT_THROW(loaded.LoadFromFile(bad.fileName()), EUqError);
}

TEST(ParamManager, TheCheckValueHandlerVetsAValue)
{
    TdmUquParams dm;
    TUqParamManager &pm = *dm.xpmUquParams;
    // With no handler set, every value passes.
    EXPECT_TRUE(pm.CheckValue(nullptr, "UQUP_AnfId"));
    // The handler gets valid by reference, and CheckValue returns what the handler leaves in it.
    pm.OnCheckValue = [](QObject *, const QString &param, bool &valid) { valid = param != "UQUP_AnfId"; };
    EXPECT_FALSE(pm.CheckValue(nullptr, "UQUP_AnfId"));
    EXPECT_TRUE(pm.CheckValue(nullptr, "UQUP_DwgId"));
}

TEST(ConnectionModule, OpensTheConfiguredArchiveAndMakesItTheGlobalConnection)
{
    RecordingServicesScope services;
    TempDatabase tdb({"CREATE TABLE T (A INTEGER)"});
    // The connection file is looked up under the main folder at etc/ plus CodAppl in lower case,
    // so "WUN" reads etc/wun/Database.ini.
    const QString etc = services->mainFolder() + "etc/wun";
    ASSERT_TRUE(QDir().mkpath(etc));
    tdb.settings().save(etc + "/Database.ini");

    TdmUqConnection conn;
    conn.CodAppl = "WUN";
    conn.DataModuleCreate();
    // DataModuleCreate makes xqoMain the global connection before it is opened.
    EXPECT_EQ(Database::global(), &conn.xqoMain());
    EXPECT_TRUE(conn.OpenConnection());
    EXPECT_TRUE(conn.Connected());
    // A query built without a connection uses the global one.
    SqlQuery q; // on the global connection
    q.setSql("SELECT COUNT(*) FROM T");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 0);
    // A successful open shows nothing to the user.
    EXPECT_TRUE(services->messages().isEmpty());
}

TEST(ConnectionModule, AFailedOpenTellsTheUserAndAnswersFalse)
{
    RecordingServicesScope services;
    TdmUqConnection conn;
    conn.DataModuleCreate();
    // No connection file: the default archive under the main folder, absent.
    EXPECT_FALSE(conn.OpenConnection());
    EXPECT_FALSE(conn.Connected());
    // The failure is told once, as an Error.
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_TRUE(services->messages().at(0).text.contains("il file non esiste"))
        << services->messages().at(0).text.toStdString();
    EXPECT_EQ(services->messages().at(0).type, MessageType::Error);

    // An EUqError thrown by BeforeConnect also makes OpenConnection answer false, and its text is
    // shown unchanged as a second message.
    conn.BeforeConnect = [] { throw EUqError("Connessione al database non consentita"); };
    EXPECT_FALSE(conn.OpenConnection());
    EXPECT_EQ(services->messages().at(1).text, "Connessione al database non consentita");
}

// A connection file whose archive path, server or port is wrong: the
// refusal names the file to correct and what in it, after the reason. The
// same for a user and password the server refuses (told by the engine's
// code), never for what the file cannot mend.
TEST(ConnectionModule, AWrongSettingOfTheConnectionFileIsRefusedNamingTheFile)
{
    TempDatabase::ensureLockFolder();
    QTemporaryDir dir;
    const QString file = dir.filePath("Database.ini");
    const struct {
        QString database;
        const char *setting;
    } casi[] = {
        {dir.filePath("manca.fdb"), "il percorso dell'archivio (Database=)"},
        {dir.filePath("Database.ini"), "il percorso dell'archivio (Database=)"}, // no archive
        {"localhost/1:" + dir.filePath("manca.fdb"), "il server e la porta dell'archivio (Database=)"},
        {"host-inesistente.invalid:" + dir.filePath("manca.fdb"), "il server e la porta dell'archivio (Database=)"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.database.toStdString());
        // A fresh scope for each case, so each case expects exactly one message.
        RecordingServicesScope services;
        ConnectionSettings s;
        s.database = c.database;
        s.save(file);
        TdmUqConnection conn;
        conn.SetConnectionFile(file);
        conn.DataModuleCreate();
        EXPECT_FALSE(conn.OpenConnection());
        ASSERT_EQ(services->messages().size(), 1);
        const QString &testo = services->messages().at(0).text;
        EXPECT_TRUE(testo.startsWith("Impossibile aprire il database")) << testo.toStdString();
        // The hint follows a blank line and names the file with native separators.
        EXPECT_TRUE(testo.endsWith(QStringLiteral("\n\nControllare %1 nel file di configurazione della connessione "
                                                  "\"%2\".")
                                       .arg(QString::fromUtf8(c.setting), QDir::toNativeSeparators(file))))
            << testo.toStdString();
    }
    ConnectionSettings server;
    server.database = "server:/dati/zep.fdb";
    // openErrorSetting turns the engine's error code into the part of the file to correct; a
    // refused login points at User= and Password=.
    EXPECT_EQ(Database::openErrorSetting(server, EDatabaseError("login", EDatabaseError::Cause::Statement,
                                                                {335544472})), // isc_login
              "l'utente e la password (User= e Password=)");
    // An I/O error alone has nothing the file can mend, so there is no hint.
    EXPECT_EQ(Database::openErrorSetting(server, EDatabaseError("in uso", EDatabaseError::Cause::Statement,
                                                                {335544344})), // isc_io_error alone
              QString());
}

TEST(ConnectionModule, WithASchemaAMissingArchiveIsCreatedAndANewerOneRefused)
{
    RecordingServicesScope services;
    TempDatabase::ensureLockFolder();
    QTemporaryDir dir;
    ConnectionSettings s;
    s.database = dir.filePath("nuovo.fdb");
    const DdlScript v1{"payroll", 1, "001_a.sql", "CREATE TABLE TA (A INTEGER);"};
    const DdlScript v2{"payroll", 2, "002_b.sql", "CREATE TABLE TB (B INTEGER);"};
    {
        TdmUqConnection conn;
        conn.SetSettings(s);
        conn.SetSchema(DatabaseCreator({v1, v2}));
        conn.DataModuleCreate();
        ASSERT_TRUE(conn.OpenConnection()) << services->messageTexts().join("\n").toStdString();
        // The missing archive is created and both scripts are applied.
        EXPECT_EQ(DatabaseCreator::appliedScripts(conn.xqoMain()).size(), 2);
    }
    TdmUqConnection older;
    older.SetSettings(s);
    older.SetSchema(DatabaseCreator({v1}));
    // This connection's schema knows only version 1, so it refuses the archive already at version
    // 2, with a single message.
    EXPECT_FALSE(older.OpenConnection());
    EXPECT_FALSE(older.Connected());
    ASSERT_EQ(services->messages().size(), 1);
    EXPECT_TRUE(services->messages().at(0).text.contains("versione più recente"))
        << services->messages().at(0).text.toStdString();
}

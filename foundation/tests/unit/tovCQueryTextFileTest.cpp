// The catalogue's files: compiling the XML source, loading the binary
// catalogue, its certificate, and the catalogue the build compiles.
#include "tovCQueryText.h"

#include "Exceptions.h"
#include "SqlQuery.h"
#include "TovUCert.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The fixed opening of every certificate failure message; messaggio and the load-error test append
// the title words and the file that failed to it.
const QString CertificateMessage = QStringLiteral("Certificato query non trovato od errato.");

// Wraps the given rows in a DataSet document that declares the four catalogue fields: Query (60),
// Tipo (20), Indice and the SQL memo. The rows are pasted in verbatim, so any escaping must
// already be done by xmlRow.
QString catalogueXml(const QString &rows)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<DataSet version=\"1\"><Fields>"
                          "<Field name=\"Query\" type=\"String\" size=\"60\"/>"
                          "<Field name=\"Tipo\" type=\"String\" size=\"20\"/>"
                          "<Field name=\"Indice\" type=\"Integer\"/>"
                          "<Field name=\"SQL\" type=\"Memo\"/>"
                          "</Fields><Rows>")
           + rows + QStringLiteral("</Rows></DataSet>\n");
}

// Only the SQL text is HTML-escaped, so "X < :X" is written as "X &lt; :X" and comes back
// unchanged after compiling and loading. Query name and kind go in raw and must not contain markup
// characters.
QString xmlRow(const QString &query, const QString &kind, int index, const QString &sql)
{
    return QStringLiteral("<Row><Query>%1</Query><Tipo>%2</Tipo><Indice>%3</Indice><SQL>%4</SQL></Row>")
        .arg(query, kind)
        .arg(index)
        .arg(sql.toHtmlEscaped());
}

// Truncate makes a shorter write replace longer old content, which matters when an old certificate
// is put back. A failed ASSERT here only returns from this helper, not from the calling test.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(path);
    f.write(bytes);
}

// An unreadable or missing file yields an empty array instead of failing, so a comparison with it
// simply does not match.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Fields are file name, version and title. Version 22.0.8 meets the 22.0.5 minimum of the
// VER_ZEPUNI row written in SetUp, so in these tests only the certificate can make the check fail.
const TovProgramInfo ZepUni{QStringLiteral("zepUni"), QStringLiteral("22.0.8"), QStringLiteral("Zep UniEmens")};

// Each test gets a fresh temporary directory, so catalogues and certificates written by one test
// are never seen by another.
class CatalogueFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests expect CompileQueries(xml) to write the .cds and .unxc files beside the
        // source, under the same base name.
        xml = dir.filePath(QStringLiteral("wun_QueryText.xml"));
        cds = dir.filePath(QStringLiteral("wun_QueryText.cds"));
        unxc = dir.filePath(QStringLiteral("wun_QueryText.unxc"));
        // The version row keeps its minimum version in Tipo and has no SQL. QRY_A carries a "<" to
        // show that escaping survives the round trip.
        writeFile(xml, catalogueXml(xmlRow(QStringLiteral("VER_ZEPUNI"), QStringLiteral("22.0.5"), 0, {})
                                    + xmlRow(QStringLiteral("QRY_A"), QStringLiteral("SELECT"), 0,
                                             QStringLiteral("SELECT 1 FROM T WHERE X < :X")))
                           .toUtf8());
    }
    // Compiles the source over an existing, writable target.
    void compile()
    {
        // The target must already exist and be writable, because compiling refuses a missing
        // target (see the second test).
        writeFile(cds, {});
        // A fresh object for every compile, so rows loaded by an earlier compile never carry over
        // into the next one.
        TTovQueryText compiler;
        compiler.CompileQueries(xml);
    }
    // The certificate's message, with the title's words when given, naming
    // the certificate file after it.
    QString messaggio(const QString &titolo = {}) const
    {
        // For example, messaggio("zepUni") gives the certificate message, then ` Aggiornare il
        // programma "zepUni"`, then CRLF and "File del certificato: " with the .unxc path in the
        // platform's separators. With no title, the middle part is left out.
        return CertificateMessage + (titolo.isEmpty() ? QString() : " Aggiornare il programma \"" + titolo + "\"")
               + "\r\nFile del certificato: " + QDir::toNativeSeparators(unxc);
    }
    QTemporaryDir dir;
    QString xml, cds, unxc;
};

TEST_F(CatalogueFiles, CompileWritesTheCatalogueAndACertificateThatPasses)
{
    compile();
    ASSERT_TRUE(QFileInfo::exists(unxc));
    const QByteArray certificate = readFile(unxc);
    // The certificate is a single line: exactly one newline, and it is the final CRLF.
    EXPECT_TRUE(certificate.endsWith("\r\n"));
    EXPECT_EQ(certificate.count('\n'), 1);

    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    // With the check on, loading also reads the certificate that sits next to the catalogue.
    catalogue.LoadQueries(cds);
    EXPECT_EQ(catalogue.GetSQL(QStringLiteral("QRY_A"), QStringLiteral("SELECT")),
              QStringLiteral("SELECT 1 FROM T WHERE X < :X"));
    // An empty message means the program passed both the certificate and the version check.
    EXPECT_EQ(catalogue.CheckProgramMessage(QStringLiteral("zepUni"), ZepUni), QString());
    // The certificate is kept for one check only.
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), ZepUni), messaggio());
}

TEST_F(CatalogueFiles, CompileRefusesAMissingTargetButKeepsTheSourceLoaded)
{
    TTovQueryText catalogue;
    // There is no .cds to overwrite, so no file is written, yet the rows parsed from the XML stay
    // in the object.
    catalogue.CompileQueries(xml);
    EXPECT_FALSE(QFileInfo::exists(cds));
    EXPECT_FALSE(QFileInfo::exists(unxc));
    EXPECT_EQ(catalogue.GetSQL(QStringLiteral("QRY_A"), QStringLiteral("SELECT")),
              QStringLiteral("SELECT 1 FROM T WHERE X < :X"));
}

TEST_F(CatalogueFiles, CompileRefusesAReadOnlyTarget)
{
    writeFile(cds, "released");
    // Read-only for everyone, so the compile must leave the "released" bytes untouched.
    ASSERT_TRUE(QFile::setPermissions(cds, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    TTovQueryText catalogue;
    catalogue.CompileQueries(xml);
    EXPECT_EQ(readFile(cds), QByteArray("released"));
    EXPECT_FALSE(QFileInfo::exists(unxc));
    // Two rows: VER_ZEPUNI and QRY_A from the source, loaded even though nothing was written.
    EXPECT_EQ(catalogue.recordCount(), 2);
}

TEST_F(CatalogueFiles, MissingCertificateFails)
{
    compile();
    QFile::remove(unxc);
    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    catalogue.LoadQueries(cds);
    // A non-empty first argument adds the title words to the message.
    EXPECT_EQ(catalogue.CheckProgramMessage(QStringLiteral("zepUni"), ZepUni), messaggio("zepUni"));
}

TEST_F(CatalogueFiles, ACatalogueChangedAfterItsCertificateFails)
{
    compile();
    const QByteArray oldCertificate = readFile(unxc);
    // A new statement compiled into the catalogue, the old certificate put back.
    writeFile(xml, catalogueXml(
                       xmlRow(QStringLiteral("VER_ZEPUNI"), QStringLiteral("22.0.5"), 0, {})
                       + xmlRow(QStringLiteral("QRY_A"), QStringLiteral("SELECT"), 0, QStringLiteral("DELETE FROM T")))
                       .toUtf8());
    compile();
    // Guards the test's premise: a different statement must give a different certificate,
    // otherwise putting the old one back would prove nothing.
    ASSERT_NE(readFile(unxc), oldCertificate);
    writeFile(unxc, oldCertificate);

    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    catalogue.LoadQueries(cds);
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), ZepUni), messaggio());
}

TEST_F(CatalogueFiles, AChangedCertificateFails)
{
    compile();
    QByteArray certificate = readFile(unxc);
    // Replaces the first byte with one that is certainly different: 'A' becomes 'B', and anything
    // else becomes 'A'.
    certificate[0] = certificate[0] == 'A' ? 'B' : 'A';
    writeFile(unxc, certificate);
    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    catalogue.LoadQueries(cds);
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), ZepUni), messaggio());
}

TEST_F(CatalogueFiles, CertificateFailureIsReportedBeforeTheVersion)
{
    compile();
    QFile::remove(unxc);
    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    catalogue.LoadQueries(cds);
    // Version 1.0.0 is below the 22.0.5 minimum, yet the certificate message is the one returned.
    const TovProgramInfo old{QStringLiteral("zepUni"), QStringLiteral("1.0.0"), QStringLiteral("Zep")};
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), old), messaggio());
}

TEST_F(CatalogueFiles, WithTheCheckOffOnlyTheVersionCounts)
{
    compile();
    QFile::remove(unxc);
    TTovQueryText catalogue;
    // The certificate check is left at its default, so the removed certificate goes unnoticed.
    catalogue.LoadQueries(cds);
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), ZepUni), QString());
    // 22.0.4 is below 22.0.5, so the message names the title and the minimum version.
    const TovProgramInfo old{QStringLiteral("zepUni"), QStringLiteral("22.0.4"), QStringLiteral("Zep UniEmens")};
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), old),
              QStringLiteral("AGGIORNARE IL PROGRAMMA \"Zep UniEmens\".\r\nVersione minima richiesta: 22.0.5."));
}

TEST_F(CatalogueFiles, LoadErrorsReachTheCallerAndKeepNoCertificate)
{
    // Bytes that no catalogue reader can parse, so LoadQueries raises a dataset error.
    writeFile(cds, "this is no catalogue");
    TTovQueryText catalogue;
    catalogue.SetCheckCertificate(true);
    EXPECT_THROW(catalogue.LoadQueries(cds), platform::EDataSetError);
    // After a failed load, the message names the catalogue that was not loaded rather than a
    // certificate file.
    EXPECT_EQ(catalogue.CheckProgramMessage(QString(), ZepUni),
              CertificateMessage + "\r\nCatalogo delle query non caricato: " + QDir::toNativeSeparators(cds));
    // A file that does not exist raises the same error type.
    EXPECT_THROW(catalogue.LoadQueries(dir.filePath(QStringLiteral("none.cds"))), platform::EDataSetError);
}

// ---- the catalogue of the build ------------------------------------------------

QString buildDir()
{
    // ZEP_TEST_BUILD_DIR is a macro set by the build and expanded here into a string literal.
    return QStringLiteral(ZEP_TEST_BUILD_DIR);
}

TEST(BuiltCatalogue, LoadsWithItsCertificateAndPassesTheCheckOfEveryProgram)
{
    const QString cds = buildDir() + QStringLiteral("/etc/wun/wun_QueryText.cds");
    ASSERT_TRUE(QFileInfo::exists(cds)) << qPrintable(cds);
    ASSERT_TRUE(QFileInfo::exists(buildDir() + QStringLiteral("/etc/wun/wun_QueryText.unxc")));

    // A fresh object is loaded for each program, because a loaded certificate serves only one
    // check.
    for (const char *program : {"zepUni", "zepdb", "zep"}) {
        TTovQueryText catalogue;
        catalogue.SetCheckCertificate(true);
        catalogue.LoadQueries(cds);
        // Uses the project's own version, so every program's VER_ row in the built catalogue must
        // ask for no more than that version.
        const TovProgramInfo info{QString::fromLatin1(program), QStringLiteral(ZEP_PROJECT_VERSION),
                                  QString::fromLatin1(program)};
        EXPECT_EQ(catalogue.CheckProgramMessage(QString::fromLatin1(program), info), QString()) << program;
    }
}

TEST(BuiltCatalogue, TheSourcePathIsFixedAtBuildTime)
{
    // SourceFileName is static and needs no loaded catalogue; the path must exist and end in the
    // build's etc/wun source.
    EXPECT_TRUE(QFileInfo::exists(TTovQueryText::SourceFileName())) << qPrintable(TTovQueryText::SourceFileName());
    EXPECT_TRUE(TTovQueryText::SourceFileName().endsWith(QStringLiteral("/etc/wun/wun_QueryText.xml")));
}

} // namespace

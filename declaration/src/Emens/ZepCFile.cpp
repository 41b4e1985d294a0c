/*
 * Builds the E-Mens XML declaration from the administration, employee and collaborator tables of
 * the store. CaricaTabelle loads cdsDip and cdsColl in key order. PreparaPrenota builds the
 * selection list cdsPrenota once from those rows, and EliminaNonSelezionati then removes every row
 * the user left out, matching them by position. CreaDocumento reloads the administration row, runs
 * the checks, and writes the sender, one company, the employees grouped by company number and the
 * collaborators. GeneraDenunceRetributiveMensili saves the result to NomeFile. m_personaCorrente
 * is set to the person being checked or written, so an exception that escapes leaves it naming
 * that person.
 */
#include "Emens/ZepCFile.h"

#include "ZepCEtichette.h"
#include "ZepCParametri.h"
#include "ZepUControlliFile.h"
#include "ZepUCreaFile.h"
#include "ZepUUtil.h"

#include "Currency.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "Services.h"
#include "UqMessages.h"
#include "tovUDBCds.h"
#include "ZepULayoutNomi.h"

#include <QDir>
#include <QSet>

using platform::Bookmark;
using platform::DataSet;
using platform::Field;
using platform::Value;

namespace emens {

// Thrown only when there are collaborators and either value is blank after trimming; a file with
// only employees does not need them.
const QString TZepFile::MsgCapIstat = QStringLiteral(
    "Dichiarante: \"CAP amministrazione\" o \"Codice ISTAT/Ateco\" non impostato.");
// Relative folder that TZepCreaFile::CartellaProgrammi turns into the default folder for the
// declarations.
const QString TZepFile::CartellaDenunce = QStringLiteral("/INPS/Emens/Denunce-EMens");

namespace {

// Value of the Elimina columns that marks a row as a deletion; the same value is written as the
// element's Elimina attribute.
const QString S = QStringLiteral("S");

// A null field gives an empty string, so the callers' isEmpty tests treat null and empty alike.
QString testo(const DataSet &ds, const QString &campo)
{
    const Field &f = ds.fieldByName(campo);
    return f.isNull() ? QString() : f.asString();
}

// The figure the file declares (the prints show the same).
int intero(const DataSet &ds, const QString &campo)
{
    return TZepCreaFile::InteroDichiarato(ds.fieldByName(campo));
}

// Name of the person from COGNOME, NOME and the given tax-code column, as
// TZepControlliFile::Persona formats it for m_personaCorrente.
QString persona(const DataSet &ds, const QString &campoCF)
{
    return TZepControlliFile::Persona(testo(ds, QStringLiteral("COGNOME")), testo(ds, QStringLiteral("NOME")),
                                      testo(ds, campoCF));
}

// A date the element needs: a null one is refused, never written as the
// zero date.
QString dataObbligatoria(const DataSet &ds, const QString &campo)
{
    const Field &f = ds.fieldByName(campo);
    if (f.isNull() || !f.asDate().isValid())
        throw EUqError(TZepFile::MsgCampoNonImpostato + campo);
    // Only a valid date reaches this point; it is written in ISO form, year-month-day with
    // two-digit month and day.
    return f.asDate().toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// formaLocale selects the file-based form, which leaves out the contract hours, part-time
// percentage, number of monthly payments and theoretical pay.
TZepFile::TZepFile(ITovDBCds &store, bool formaLocale, IZepLogFile *log)
    : TZepFileBase(store, log), m_formaLocale(formaLocale)
{
}

void TZepFile::CaricaTabelle()
{
    // Closes the table first so that Load refills it, then sets the index so that walking the rows
    // follows the key order.
    const auto carica = [this](DataSet &ds, const QString &tabella, const QString &indice) {
        ds.close();
        m_store.Load(ds, tabella);
        ds.setIndexFieldNames(indice);
        ds.first();
    };
    // Ordering by Matricola first keeps the rows of one company number adjacent; ScriviDipendenti
    // opens a new list each time the number changes, so a different order would split one number
    // across several lists.
    carica(cdsDip, layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("Matricola;CFLavoratore"));
    carica(cdsColl, layouts::TEMC_COLLABORATORI::Tabella, layouts::TEMC_COLLABORATORI::CFCollaboratore);
}

void TZepFile::PreparaPrenota()
{
    // Built only once: later calls keep the list and the positions it recorded.
    if (m_prenotaPronta)
        return;
    // The extra Riga column holds each row's position within its own table; appendRecord below
    // passes its values by position, with Riga last.
    CreaPrenota({{QStringLiteral("Riga"), platform::FieldType::Integer}});
    // The row's position is the list's own key, not a column of the grid.
    cdsPrenota.fieldByName(QStringLiteral("Riga")).setVisible(false);
    // riga restarts at 0 for each table and follows the table's current order. Collaborators get
    // null Matricola and Qualifica2. For example, two employees and one collaborator give D/0, D/1
    // and C/0.
    const auto aggiungi = [this](DataSet &ds, const QString &tipo, const QString &campoCF, bool posizione) {
        int riga = 0;
        for (ds.first(); !ds.eof(); ds.next())
            cdsPrenota.appendRecord(
                {Value(tipo), ds.fieldValue(campoCF), ds.fieldValue(layouts::TEMD_DIPENDENTI::Cognome),
                 ds.fieldValue(layouts::TEMD_DIPENDENTI::Nome),
                 posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Matricola) : Value(),
                 posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Qualifica2) : Value(), riga++});
        ds.first();
    };
    aggiungi(cdsDip, QStringLiteral("D"), layouts::TEMD_DIPENDENTI::CFLavoratore, true);
    aggiungi(cdsColl, QStringLiteral("C"), layouts::TEMC_COLLABORATORI::CFCollaboratore, false);
    cdsPrenota.first();
    m_prenotaPronta = true;
}

void TZepFile::EliminaNonSelezionati(const QList<Bookmark> &selezionati)
{
    // An empty selection keeps every row rather than deleting them all.
    if (selezionati.isEmpty())
        return;
    // Each selection row stands for one row of a table, by its position in
    // the table's order: two rows with the same key (a person twice under
    // one company number) are told apart.
    QSet<QString> scelte;
    // The column indexes are looked up once so that rowValue can read each selected row directly.
    const int tipo = cdsPrenota.fieldByName(QStringLiteral("Tipo")).index();
    const int riga = cdsPrenota.fieldByName(QStringLiteral("Riga")).index();
    // Builds keys such as "D/1", with the same type letter and position that PreparaPrenota
    // stored.
    for (const Bookmark &b : selezionati)
        scelte.insert(cdsPrenota.rowValue(b, tipo).toString() + QLatin1Char('/')
                      + QString::number(cdsPrenota.rowValue(b, riga).toInt()));
    // posizione advances once for each row of the table's original order, whether the row is kept
    // or not. After deleteRecord the loop does not call next, relying on the cursor moving to the
    // following row. For example, with {D/0, D/2} chosen out of three employees, only the middle
    // one is deleted.
    const auto elimina = [&](DataSet &ds, const QString &t) {
        int posizione = 0;
        ds.first();
        while (!ds.eof()) {
            if (scelte.contains(t + QLatin1Char('/') + QString::number(posizione++)))
                ds.next();
            else
                ds.deleteRecord();
        }
        ds.first();
    };
    // The letters must be the same ones PreparaPrenota used, or every row of that table would be
    // deleted.
    elimina(cdsDip, QStringLiteral("D"));
    elimina(cdsColl, QStringLiteral("C"));
}

QString TZepFile::NomeFileDefault()
{
    // The period from PeriodoDenuncia goes between the fixed prefix "EMens" and the extension
    // ".Xml".
    return QStringLiteral("EMens") + PeriodoDenuncia() + QStringLiteral(".Xml");
}

QString TZepFile::CartellaDefault()
{
    return TZepCreaFile::CartellaProgrammi(CartellaDenunce);
}

void TZepFile::GeneraDenunceRetributiveMensili()
{
    // The whole document is built before anything is saved, so an exception from CreaDocumento
    // leaves no file written.
    CreaDocumento().GetOwnerDocument().SaveToFile(NomeFile);
}

IXMLDenunceRetributiveMensili TZepFile::CreaDocumento()
{
    // The administration row is reloaded on every build, for the store's year with month 0.
    cdsAmm.close();
    m_store.LoadPeriod(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::Tabella, m_store.Year(), 0);
    cdsAmm.first();
    // With no employees and no collaborators the build stops before any check or logging.
    if (cdsDip.isEmpty() && cdsColl.isEmpty())
        throw EUqError(MsgNessunDato);
    // Every check runs before any XML is created, so a failing row stops the build before the
    // document exists.
    ControllaRighe();
    log(QStringLiteral("Creazione file in corso ..."));
    IXMLDenunceRetributiveMensili doc = CreaDocumentoDenunceRetributiveMensili();

    log(QStringLiteral("Imposta dati mittente"));
    IXMLDatiMittente mittente = doc.GetDatiMittente();
    // Each required sender field passes through CampoObbligatorio together with its on-screen
    // label from TZepEtichette.
    mittente.SetCFPersonaMittente(
        CampoObbligatorio(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente),
                          TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente)));
    mittente.SetRagSocMittente(
        CampoObbligatorio(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::RagSocMittente),
                          TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::RagSocMittente)));
    mittente.SetCFMittente(CampoObbligatorio(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::CFMittente),
                                             TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFMittente)));
    // The software-house tax code is optional and is written only when it is set.
    if (!CFSoftwarehouse.isEmpty())
        mittente.SetCFSoftwarehouse(CFSoftwarehouse);
    mittente.SetSedeINPS(CampoObbligatorio(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::SedeINPS),
                                           TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::SedeINPS)));

    // A file holds exactly one company element, for the period given by PeriodoDenuncia.
    IXMLAzienda azienda = doc.GetAzienda().Add();
    azienda.SetAnnoMeseDenuncia(PeriodoDenuncia());
    azienda.SetCFAzienda(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::CFAzienda));
    azienda.SetRagSocAzienda(testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda));
    // Each list is written only when its table has rows.
    if (!cdsDip.isEmpty()) {
        log(QString());
        log(QStringLiteral("Dati dipendenti: inizio"));
        ScriviDipendenti(azienda.GetListaDenunceIndividuali());
        log(QStringLiteral("Dati dipendenti: fine"));
    }
    if (!cdsColl.isEmpty()) {
        log(QString());
        log(QStringLiteral("Dati collaboratori: inizio"));
        const QString cap = testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::CAP).trimmed();
        const QString istat = testo(cdsAmm, layouts::TAMM_AMMINISTRAZIONE::ISTAT).trimmed();
        if (cap.isEmpty() || istat.isEmpty())
            throw EUqError(MsgCapIstat);
        IXMLListaCollaboratori lista = azienda.GetListaCollaboratori();
        lista.SetCAP(cap);
        lista.SetISTAT(istat);
        ScriviCollaboratori(lista);
        log(QStringLiteral("Dati collaboratori: fine"));
    }
    return doc;
}

void TZepFile::ControllaRighe()
{
    // Cleared before and after the checks; if a check throws, it is left naming the person that
    // failed.
    m_personaCorrente.clear();
    TZepControlliFile::ControllaDichiarante(cdsAmm, m_personaCorrente);
    TZepControlliFile::ControllaPersone(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore,
                                        layouts::TEMD_DIPENDENTI::Tabella, m_personaCorrente);
    TZepControlliFile::ControllaPersone(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                        layouts::TEMC_COLLABORATORI::Tabella, m_personaCorrente);
    m_personaCorrente.clear();
}

void TZepFile::ScriviDipendenti(IXMLListaDenunceIndividualiList liste)
{
    // corrente is the company number of the open list, and denunce stays null until the first list
    // is added.
    QString corrente;
    IXMLDenunciaIndividualeList denunce;
    for (cdsDip.first(); !cdsDip.eof(); cdsDip.next()) {
        const QString matricola = testo(cdsDip, layouts::TEMD_DIPENDENTI::Matricola);
        // The IsNull test makes the first row open a list even when its number is empty and so
        // equal to the initial corrente; that empty number is then rejected below.
        if (matricola != corrente || denunce.IsNull()) {
            // No "fine" line is logged before the first group.
            if (!corrente.isEmpty())
                log(platform::format(QStringLiteral("-- Matricola INPS %s: fine ..."), {corrente}));
            corrente = matricola;
            log(QString());
            log(platform::format(QStringLiteral("-- Matricola INPS %s: inizio ..."), {corrente}));
            // A blank company number stops the whole file, with m_personaCorrente naming the
            // person.
            if (matricola.trimmed().isEmpty()) {
                m_personaCorrente = persona(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore);
                throw EUqError(MsgMatricolaNonImpostata);
            }
            IXMLListaDenunceIndividuali lista = liste.Add();
            lista.SetMatricola(corrente);
            denunce = lista.GetDenunciaIndividuale();
        }
        m_personaCorrente = persona(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore);
        const QString t = platform::format(QStringLiteral("%s %s %s %s"),
                                           {testo(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore),
                                            testo(cdsDip, QStringLiteral("COGNOME")),
                                            testo(cdsDip, QStringLiteral("NOME")),
                                            testo(cdsDip, layouts::TEMD_DIPENDENTI::Qualifica2)});
        // A row marked for deletion is still written with all its data, plus the Elimina
        // attribute.
        const bool eliminato = testo(cdsDip, layouts::TEMD_DIPENDENTI::Elimina) == S;
        LogPersona(QStringLiteral("---- Dipendente "), t, eliminato);

        IXMLDenunciaIndividuale d = denunce.Add();
        if (eliminato)
            d.SetElimina(S);
        d.SetCFLavoratore(testo(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore));
        d.SetCognome(testo(cdsDip, layouts::TEMD_DIPENDENTI::Cognome));
        d.SetNome(testo(cdsDip, layouts::TEMD_DIPENDENTI::Nome));
        d.SetQualifica1(testo(cdsDip, layouts::TEMD_DIPENDENTI::Qualifica1));
        d.SetQualifica2(testo(cdsDip, layouts::TEMD_DIPENDENTI::Qualifica2));
        d.SetQualifica3(testo(cdsDip, layouts::TEMD_DIPENDENTI::Qualifica3));
        d.SetTipoContribuzione(testo(cdsDip, layouts::TEMD_DIPENDENTI::TipoContribuzione));
        d.SetCodiceComune(testo(cdsDip, layouts::TAMM_AMMINISTRAZIONE::CodiceComune));
        d.SetCodiceContratto(testo(cdsDip, layouts::TEMD_DIPENDENTI::CodiceContratto));
        // Written in the database form only, and only when the value is positive.
        if (!m_formaLocale) {
            if (const int v = intero(cdsDip, layouts::TEMD_DIPENDENTI::OrarioContrattuale); v > 0)
                d.SetOrarioContrattuale(v);
            if (const int v = intero(cdsDip, layouts::TEMD_DIPENDENTI::PercPartTime); v > 0)
                d.SetPercPartTime(v);
            if (const int v = intero(cdsDip, layouts::TEMD_DIPENDENTI::NumMensilita); v > 0)
                d.SetNumMensilita(v);
        }
        // A day of zero or less means there is no Assunzione element; Cessazione below follows the
        // same rule.
        if (const int g = intero(cdsDip, layouts::TEMD_DIPENDENTI::GiornoAssunzione); g > 0) {
            IXMLAssunzione a = d.GetAssunzione();
            a.SetGiornoAssunzione(g);
            a.SetTipoAssunzione(testo(cdsDip, layouts::TEMD_DIPENDENTI::TipoAssunzione));
        }
        if (const int g = intero(cdsDip, layouts::TEMD_DIPENDENTI::GiornoCessazione); g > 0) {
            IXMLCessazione c = d.GetCessazione();
            c.SetGiornoCessazione(g);
            c.SetTipoCessazione(testo(cdsDip, layouts::TEMD_DIPENDENTI::TipoCessazione));
        }
        IXMLDatiRetributivi dati = d.GetDatiRetributivi().Add();
        // A blank type or the value "0" leaves the element out.
        if (const QString tipo = testo(cdsDip, layouts::TEMD_DIPENDENTI::TipoLavoratore).trimmed();
            !tipo.isEmpty() && tipo != QLatin1String("0"))
            dati.SetTipoLavoratore(tipo);
        dati.SetImponibile(intero(cdsDip, layouts::TEMD_DIPENDENTI::Imponibile));
        if (!m_formaLocale)
            dati.SetRetribTeorica(intero(cdsDip, layouts::TEMD_DIPENDENTI::RetribTeorica));
        const int aumento = intero(cdsDip, layouts::TEMD_DIPENDENTI::AumentoImponibile);
        const int diminuzione = intero(cdsDip, layouts::TEMD_DIPENDENTI::DiminuzioneImponibile);
        // VarRetributive is written only when there is an increase or a decrease. Its months and
        // each amount are written only when positive.
        if (aumento > 0 || diminuzione > 0) {
            IXMLVarRetributive v = dati.GetVarRetributive().Add();
            v.SetAnno(testo(cdsDip, layouts::TEMD_DIPENDENTI::Anno));
            if (const int m = intero(cdsDip, layouts::TEMD_DIPENDENTI::MeseDal); m > 0)
                v.SetMeseDal(m);
            if (const int m = intero(cdsDip, layouts::TEMD_DIPENDENTI::MeseAl); m > 0)
                v.SetMeseAl(m);
            if (aumento > 0)
                v.SetAumentoImponibile(aumento);
            if (diminuzione > 0)
                v.SetDiminuzioneImponibile(diminuzione);
        }
        // The week list is fetched only at the first slot marked "X", so a row with no covered
        // week has no Settimana list. Slots run from TipoCopertura_1/IdSettimana_1 to
        // TipoCopertura_6/IdSettimana_6. For example, if only slot 3 is marked, one week is
        // written with IdSettimana_3.
        IXMLSettimanaList settimane;
        for (int i = 1; i <= 6; ++i) {
            const QString copertura = cdsDip.fieldByName(QStringLiteral("TipoCopertura_%1").arg(i)).asString();
            if (copertura != QLatin1String("X"))
                continue;
            if (settimane.IsNull())
                settimane = dati.GetSettimana();
            IXMLSettimana s = settimane.Add();
            s.SetIdSettimana(cdsDip.fieldByName(QStringLiteral("IdSettimana_%1").arg(i)).asInteger());
            s.SetTipoCopertura(copertura);
        }
        dati.SetGiorniRetribuiti(intero(cdsDip, layouts::TEMD_DIPENDENTI::GiorniRetribuiti));
        if (const int s = intero(cdsDip, layouts::TEMD_DIPENDENTI::SettimaneUtili); s > 0)
            dati.SetSettimaneUtili(s);
    }
    // Closes the log of the last group; CreaDocumento calls this method only when cdsDip has rows.
    log(platform::format(QStringLiteral("-- Matricola INPS %s: fine ..."), {corrente}));
}

void TZepFile::ScriviCollaboratori(IXMLListaCollaboratori lista)
{
    // Collaborators all go into one list, with no grouping by company number.
    IXMLCollaboratoreList collaboratori = lista.GetCollaboratore();
    for (cdsColl.first(); !cdsColl.eof(); cdsColl.next()) {
        const QString t = platform::format(QStringLiteral("%s %s %s %s %s"),
                                           {testo(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore),
                                            testo(cdsColl, QStringLiteral("COGNOME")),
                                            testo(cdsColl, QStringLiteral("NOME")),
                                            testo(cdsColl, layouts::TEMC_COLLABORATORI::TipoRapporto),
                                            testo(cdsColl, layouts::TEMC_COLLABORATORI::Aliquota)});
        const bool eliminato = testo(cdsColl, layouts::TEMC_COLLABORATORI::Elimina) == S;
        // Set before the collaborator is written, so a missing Dal or Al date reported by
        // dataObbligatoria names this person.
        m_personaCorrente = persona(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore);
        LogPersona(QStringLiteral("---- Collaboratore "), t, eliminato);

        IXMLCollaboratore c = collaboratori.Add();
        if (eliminato)
            c.SetElimina(S);
        c.SetCFCollaboratore(testo(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore));
        c.SetCognome(testo(cdsColl, layouts::TEMC_COLLABORATORI::Cognome));
        c.SetNome(testo(cdsColl, layouts::TEMC_COLLABORATORI::Nome));
        c.SetCodiceComune(testo(cdsColl, layouts::TAMM_AMMINISTRAZIONE::CodiceComune));
        c.SetTipoRapporto(testo(cdsColl, layouts::TEMC_COLLABORATORI::TipoRapporto));
        if (const QString v = testo(cdsColl, layouts::TEMC_COLLABORATORI::CodiceAttivita); !v.isEmpty())
            c.SetCodiceAttivita(v);
        c.SetImponibile(intero(cdsColl, layouts::TEMC_COLLABORATORI::Imponibile));
        c.SetAliquota(intero(cdsColl, layouts::TEMC_COLLABORATORI::Aliquota));
        if (const QString v = testo(cdsColl, layouts::TEMC_COLLABORATORI::AltraAss); !v.isEmpty())
            c.SetAltraAss(v);
        c.SetDal(dataObbligatoria(cdsColl, layouts::TEMC_COLLABORATORI::Dal));
        c.SetAl(dataObbligatoria(cdsColl, layouts::TEMC_COLLABORATORI::Al));
        // An Agevolazione element, with its type, is added only when the amount is positive.
        if (const int v = intero(cdsColl, layouts::TEMC_COLLABORATORI::ImpAgevolazione); v > 0) {
            IXMLAgevolazione a = c.GetAgevolazione().Add();
            a.SetImpAgevolazione(v);
            a.SetTipoAgevolazione(testo(cdsColl, layouts::TEMC_COLLABORATORI::TipoAgevolazione));
        }
        if (const QString v = testo(cdsColl, layouts::TEMC_COLLABORATORI::CodCalamita); !v.isEmpty())
            c.SetCodCalamita(v);
        if (const QString v = testo(cdsColl, layouts::TEMC_COLLABORATORI::CodCertificazione); !v.isEmpty())
            c.SetCodCertificazione(v);
    }
}

} // namespace emens

#include "import/WunCFiscImpMultiSelect.h"

#include "TovUCdsUtil.h"
#include "tovUDBCdsImportazione.h"
#include "WunUUtil.h"
#include "archive/FiscalCode.h"
#include "tovCQueryText.h"

#include "Database.h"
#include "Exceptions.h"
#include "Field.h"
#include "TerminationSignals.h"
#include "UqMessages.h"
#include "UqQueryCollection.h"
#include "UqTransaction.h"

#include <QRegularExpression>
#include <QSet>

#include <limits>
#include <vector>

using platform::Bookmark;
using platform::DataSet;
using platform::MessageType;
using platform::Value;

const QStringList TwunFiscImpMultiSelect::VociSovrascrivi{QStringLiteral("Sovrascrivi sempre"),
                                                          QStringLiteral("Non sovrascrivere"),
                                                          QStringLiteral("Chiedi conferma")};
const QString TwunFiscImpMultiSelect::MsgNessunDato = QStringLiteral("Nessuna dato da importare!");
const QString TwunFiscImpMultiSelect::MsgControllareDati = QStringLiteral("Controllare i dati del dipendente:");
const QString TwunFiscImpMultiSelect::MsgSenzaCodiceFiscale = QStringLiteral(
    "ATTENZIONE!!! Dipendente senza codice fiscale : ");
const QString TwunFiscImpMultiSelect::MsgGiaPresente = QStringLiteral(
    "Dipendente già presente in archivio, si vogliono sostituire i dati?");
const QString TwunFiscImpMultiSelect::MsgFineOperazione = QStringLiteral("Fine operazione");
const QString TwunFiscImpMultiSelect::MotivoSenzaCodiceFiscale = QStringLiteral("senza codice fiscale");
const QString TwunFiscImpMultiSelect::CampoPersona = QStringLiteral("IANAID");
const QString TwunFiscImpMultiSelect::CampoCompenso = QStringLiteral("IACOMID");
const QString TwunFiscImpMultiSelect::MotivoCodiceFiscaleNonValido = QStringLiteral("codice fiscale \"%1\" non valido");
const QString TwunFiscImpMultiSelect::MotivoCodiceFiscaleCondiviso = QStringLiteral("codice fiscale %1 anche di %2");
const QString TwunFiscImpMultiSelect::MsgInterrotta = QStringLiteral("L'importazione è stata interrotta.");

namespace {
const QString CrLf = QStringLiteral("\r\n");
const QString Execute = QStringLiteral("EXECUTE");

// The field of the dataset, or nullptr when there is no dataset or no such
// field.
const platform::Field *campo(const DataSet *dataSet, const QString &nome)
{
    return dataSet ? dataSet->findField(nome) : nullptr;
}

// The first column of a one-row lookup, closed afterwards; empty when it
// finds no row.
QString primoTesto(platform::SqlQuery &query, const QString &statement, const QString &parametro, const Value &valore)
{
    TovQueryText().AssignSQL(statement, query);
    query.bind(parametro, valore);
    query.open();
    const QString testo = query.eof() ? QString() : query.value(0).toString();
    query.close();
    return testo;
}

// The first line of an error's message, for the list of the persons left
// out.
QString primaRiga(const std::exception &errore)
{
    const auto *nostro = dynamic_cast<const platform::Exception *>(&errore);
    const QString messaggio = nostro ? nostro->message() : QString::fromUtf8(errore.what());
    for (const QString &riga : messaggio.split(QLatin1Char('\n')))
        if (!riga.trimmed().isEmpty())
            return riga.trimmed();
    return messaggio.trimmed();
}
} // namespace

// ---------------------------------------------------------------- notifier

IwunNotificaImport::~IwunNotificaImport() = default;

bool IwunNotificaImport::RinunciaAttesa()
{
    return false;
}

void TwunNotificaServizi::Messaggio(const QString &testo, MessageType tipo, const QString &titolo)
{
    UqMessageBox(testo, titolo, platform::Ok, tipo);
}

bool TwunNotificaServizi::Domanda(const QString &testo)
{
    return UqMessageBox(testo, {}, platform::Yes | platform::No, MessageType::Question) == platform::Yes;
}

void TwunNotificaServizi::Avanzamento(const QString &, int, int) {}

// ---------------------------------------------------------------- snapshots

// A table as it was before a person: its rows and change log, or only
// whether it was closed (a closed table is loaded again by whoever opens
// it). A savepoint, not a copy of the table: it is taken before every
// person, and a whole copy cost some milliseconds a person once thousands
// of rows were imported (a savepoint is a small struct per row).
struct TwunFiscImpMultiSelect::Copia {
    DataSet *tabella = nullptr;
    bool attiva = false;
    DataSet::Savepoint dati;
};

std::vector<TwunFiscImpMultiSelect::Copia> TwunFiscImpMultiSelect::CopiaTabelle()
{
    std::vector<Copia> copie;
    for (DataSet *tabella : TabelleInMemoria()) {
        Copia c;
        c.tabella = tabella;
        c.attiva = tabella->isActive();
        if (c.attiva)
            c.dati = tabella->savepoint();
        copie.push_back(std::move(c));
    }
    return copie;
}

void TwunFiscImpMultiSelect::Ripristina(std::vector<Copia> &copie)
{
    for (Copia &c : copie) {
        if (c.tabella->isEditing())
            c.tabella->cancel();
        if (c.attiva)
            c.tabella->restore(c.dati);
        else
            c.tabella->close();
    }
    for (Copia &c : copie)
        TabellaRipristinata(*c.tabella);
}

// ---------------------------------------------------------------- the loop

TwunFiscImpMultiSelect::TwunFiscImpMultiSelect(platform::Database *connessione)
    : TwunAnaMultiSelect(connessione), cdsImport(QStringLiteral("cdsImport")),
      cdsSostituto(QStringLiteral("cdsSostituto")), qquAnaAbt(Connessione()), qquAcom(Connessione()),
      qquAppoggio(Connessione())
{
    // Every posted or deleted row writes the table at once.
    cdsImport.events().afterPost = [this](DataSet &ds) {
        ControllaImporti(ds);
        SalvaTabella(ds);
    };
    cdsImport.events().afterDelete = [this](DataSet &ds) { SalvaTabella(ds); };
}

TwunFiscImpMultiSelect::~TwunFiscImpMultiSelect() = default;

IwunNotificaImport &TwunFiscImpMultiSelect::Notifica()
{
    return m_notifica ? *m_notifica : m_notificaServizi;
}

void TwunFiscImpMultiSelect::Imposta(DataSet *parametri, TUqQueryCollection *sedi, const QString &testo)
{
    m_parametri = parametri;
    m_sedi = sedi;
    m_testo = testo;
}

bool TwunFiscImpMultiSelect::Prepara()
{
    PreparaElenco();
    if (!xqcMultiSelect.isActive() || xqcMultiSelect.isEmpty()) {
        Notifica().Messaggio(MsgNessunDato, MessageType::Warning);
        return false;
    }
    return true;
}

TwunFiscImpMultiSelect::Esito TwunFiscImpMultiSelect::Importa(const QList<Bookmark> &selezione)
{
    platform::WaitCursor cursore;
    Esito esito;

    m_nonImportati.clear();
    // The period is this run's from here to its end (another workstation
    // importing it is waited for), and its tables are read again: whatever
    // another workstation imported before is seen, and replaced or kept as
    // the replace choice says.
    const std::unique_ptr<TTovDBCdsImportazione> periodo = ImportazionePeriodo();
    if (periodo) {
        if (!AttendiPeriodo(*periodo)) {
            esito.interrotto = true;
            return esito;
        }
        RileggiTabelle();
    }
    PrimaDiImportare();
    LeggiCodiciCondivisi();
    const platform::Field *sostituto = campo(m_parametri, QStringLiteral("SOSTITUTO"));
    if (sostituto && !sostituto->isNull() && sostituto->asBoolean()) {
        // The declarant is the year's: another month's import may write it.
        const std::unique_ptr<TTovDBCdsImportazione> anno = ImportazioneDichiarante();
        if (anno && !AttendiPeriodo(*anno)) {
            esito.interrotto = true;
            return esito;
        }
        ImportaSostituto();
    }

    QList<int> chiavi;
    {
        const platform::ControlsDisabled disabled(xqcMultiSelect);
        if (selezione.isEmpty()) {
            for (xqcMultiSelect.first(); !xqcMultiSelect.eof(); xqcMultiSelect.next())
                AggiungiSelezionato(chiavi);
        } else {
            for (const Bookmark &riga : selezione) {
                xqcMultiSelect.gotoBookmark(riga);
                AggiungiSelezionato(chiavi);
            }
        }
        DopoSelezione(chiavi);
    }

    m_righe = RigheDelleChiavi();
    // A person's jobs are imported together, in one transaction.
    const QList<QList<int>> persone = LavoriPerPersona(chiavi, m_righe);
    esito.totale = 0;
    for (const QList<int> &lavori : persone)
        esito.totale += int(lavori.size());
    m_totale = esito.totale;
    m_fatti = 0;
    // A termination signal is seen between two persons, and before a
    // person's commit (the person then rolled back).
    const platform::LongOperation inCorso;
    for (int i = 0; i < persone.size(); ++i) {
        if (platform::TerminationSignals::Requested())
            break;
        if (periodo && !periodo->Rinnova()) {
            esito.interrotto = true;
            Notifica().Messaggio(periodo->MsgPerso(), MessageType::Error);
            break;
        }
        QList<int> lavori;
        for (const int chiave : persone.at(i)) {
            if (VaiAllaRiga(m_righe, chiave)) {
                lavori << chiave;
                continue;
            }
            ++m_fatti;
            ++esito.falliti;
            Notifica().Messaggio(QStringLiteral("Dipendente non trovato nell'elenco da importare (%1 = %2): non "
                                                "importato.")
                                     .arg(CampoChiave())
                                     .arg(chiave),
                                 MessageType::Warning);
        }
        if (lavori.isEmpty())
            continue;
        const EsitoPersona risultato = ImportaPersona(lavori);
        QList<std::pair<EsitoPersona, QString>> esiti = m_esitiLavori;
        if (risultato != EsitoPersona::Importato)
            esiti = QList<std::pair<EsitoPersona, QString>>(lavori.size(), {risultato, m_motivoEscluso});
        for (const auto &[esitoLavoro, motivo] : esiti) {
            if (esitoLavoro == EsitoPersona::Importato)
                ++esito.importati;
            else if (esitoLavoro == EsitoPersona::Saltato)
                ++esito.saltati;
            else if (esitoLavoro == EsitoPersona::Escluso)
                ++esito.esclusi;
            else
                ++esito.falliti;
            const QString persona = Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed() + QStringLiteral(": ")
                                    + motivo;
            if (esitoLavoro != EsitoPersona::Importato && esitoLavoro != EsitoPersona::Saltato && !motivo.isEmpty()
                && !m_nonImportati.contains(persona))
                m_nonImportati << persona;
        }
        if (risultato == EsitoPersona::NonAvviato) {
            esito.interrotto = true;
            break;
        }
    }
    if (platform::TerminationSignals::Requested()) {
        esito.interrotto = true;
        Notifica().Messaggio(
            QStringLiteral("Importazione interrotta: il programma è stato chiuso (%1).%2Dipendenti importati: %3 su "
                           "%4; il dipendente in corso non è stato importato.")
                .arg(platform::TerminationSignals::SignalName(platform::TerminationSignals::RequestedSignal()))
                .arg(CrLf)
                .arg(esito.importati)
                .arg(esito.totale),
            MessageType::Warning);
    }
    esito.nonImportati = m_nonImportati;
    FineOperazione();
    return esito;
}

TwunFiscImpMultiSelect::EsitoPersona TwunFiscImpMultiSelect::ImportaPersona(const QList<int> &lavori)
{
    const int primo = m_fatti;
    for (int tentativo = 1;; ++tentativo) {
        m_saltato = false;
        m_motivoEscluso.clear();
        m_esitiLavori.clear();
        m_fatti = primo;
        std::vector<Copia> copie = CopiaTabelle();
        TUqTransaction transazione(&Connessione());
        try {
            transazione.Start();
        } catch (const std::exception &e) {
            // Reported, never skipped in silence: whatever holds the connection
            // would refuse every later person too, so the run ends here.
            Notifica().Messaggio(QStringLiteral("Impossibile avviare la transazione per il dipendente %1 %2:%3%3%4%3%3"
                                                "L'importazione è stata interrotta.")
                                     .arg(Cognome().trimmed(), Nome().trimmed(), CrLf, QString::fromUtf8(e.what())),
                                 MessageType::Error);
            return EsitoPersona::NonAvviato;
        }

        try {
            m_personaInCorso = true;
            m_personaTenuta = false;
            for (int j = 0; j < lavori.size(); ++j) {
                // Each job found before the transaction: the list has not
                // changed since.
                const bool trovato = VaiAllaRiga(m_righe, lavori.at(j));
                ZEP_ASSERT(trovato,
                           QStringLiteral("ImportaPersona: %1 = %2 non trovato").arg(CampoChiave()).arg(lavori.at(j)));
                ++m_fatti;
                Notifica().Avanzamento(QStringLiteral("%1 (%2 di %3)")
                                           .arg(
                                               xqcMultiSelect.fieldByName(QStringLiteral("SANACOGNOMENOME")).asString())
                                           .arg(m_fatti)
                                           .arg(m_totale),
                                       m_fatti, m_totale);
                m_primoLavoro = j == 0;
                m_saltato = false;
                m_motivoEscluso.clear();
                ApriAnagrafica();
                ImportaRiga();
                m_esitiLavori.append({!m_motivoEscluso.isEmpty() ? EsitoPersona::Escluso
                                      : m_saltato                ? EsitoPersona::Saltato
                                                                 : EsitoPersona::Importato,
                                      m_motivoEscluso});
            }
            m_primoLavoro = true;
            PrimaDelCommit();
            m_personaInCorso = false;
            // The program was asked to end meanwhile: the person is rolled
            // back rather than committed while it closes.
            if (platform::TerminationSignals::Requested())
                throw platform::EAbort();
            transazione.Commit();
            return EsitoPersona::Importato;
        } catch (const std::exception &e) {
            m_personaInCorso = false;
            if (cdsImport.isEditing())
                cdsImport.cancel();
            // The person's writes rolled back and its tables put back (also
            // when the rollback fails, which then passes on).
            const auto annulla = [&] {
                try {
                    if (transazione.InTransaction())
                        transazione.Rollback();
                } catch (...) {
                    Ripristina(copie);
                    throw;
                }
                Ripristina(copie);
            };
            // The archive itself failed (disk full, I/O, connection lost), is
            // damaged or is not of the program's structure (the engine's codes
            // say so), or a file of the installation could not be written (the
            // tables of the local-file form): not this person's data, and
            // every later person would fail the same way. The person is undone
            // and the run ends, saying why once.
            const platform::Failure guasto = platform::failureOf(e);
            if (guasto == platform::Failure::Installation) {
                QString testo = platform::Database::failureMessage(e);
                try {
                    annulla();
                } catch (const std::exception &a) {
                    // The connection is gone with the archive's failure; the
                    // engine has dropped the person's writes with it. A table
                    // file the person had already written that cannot be put
                    // back is said.
                    if (dynamic_cast<const platform::EWriteError *>(&e))
                        testo += CrLf + CrLf
                                 + QStringLiteral("I dati già scritti del dipendente %1 %2 non sono stati tolti: %3")
                                       .arg(Cognome().trimmed(), Nome().trimmed(), QString::fromUtf8(a.what()));
                }
                Notifica().Messaggio(testo + CrLf + CrLf + MsgInterrotta, MessageType::Error);
                return EsitoPersona::NonAvviato;
            }
            // Another workstation on the same archive wrote a row this person
            // needs (the store's row counter, a period's header) and committed
            // first: nothing of the person is wrong, the person is imported
            // again from the start.
            if (tentativo < TentativiConflitto && guasto == platform::Failure::Concurrent) {
                annulla();
                continue;
            }
            // Not the person's data either: a concurrent write that went on
            // refusing, or a right the archive's user lacks. The person is
            // undone and the run ends, saying what happened without blaming
            // the person (the next ones would meet the same).
            if (guasto != platform::Failure::Data) {
                annulla();
                Notifica().Messaggio(platform::Database::failureMessage(e) + CrLf + CrLf + MsgInterrotta,
                                     MessageType::Error);
                return EsitoPersona::NonAvviato;
            }
            // A failing ErroreImportazione must not leave the person's writes or
            // rows behind: it is raised again once they are undone.
            std::exception_ptr fallito;
            try {
                ErroreImportazione(e);
            } catch (...) {
                fallito = std::current_exception();
            }
            annulla();
            m_motivoEscluso.clear();
            if (!dynamic_cast<const platform::EAbort *>(&e)) {
                m_motivoEscluso = primaRiga(e);
                Notifica().Messaggio(TestoErrore(e), MessageType::Error);
            }
            if (fallito)
                std::rethrow_exception(fallito);
            return EsitoPersona::Fallito;
        } catch (...) {
            // Not an error of ours: it passes through, the transaction is
            // rolled back by its guard, the tables put back here.
            m_personaInCorso = false;
            Ripristina(copie);
            throw;
        }
    }
}

QString TwunFiscImpMultiSelect::TestoErrore(const std::exception &errore) const
{
    const auto *nostro = dynamic_cast<const platform::Exception *>(&errore);
    QString messaggio = nostro ? nostro->message() : QString::fromUtf8(errore.what());
    const QString persona = Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed();
    const auto *database = dynamic_cast<const platform::EDatabaseError *>(&errore);
    if (database && database->numericOverflow())
        messaggio = TestoFuoriLimite(persona) + QStringLiteral("\n\n") + messaggio;
    return MsgControllareDati + persona + CrLf + CrLf + messaggio + TovQueryText().LastOperation(errore);
}

QString TwunFiscImpMultiSelect::TestoFuoriLimite(const QString &persona) const
{
    // The engine does not say which value overflowed: the columns the
    // statement multiplies (an amount by a rate: "ALIAS.COLUMN * ...") are
    // named from its text.
    TTovQueryText &catalogo = TovQueryText();
    const QString operazione = catalogo.LastOperationName();
    QStringList prodotti;
    if (!operazione.isEmpty()) {
        static const QRegularExpression prodotto(QStringLiteral("\\w+\\.(\\w+)\\s*\\*\\s*(?:\\w+\\.)?([A-Za-z_]\\w*)"));
        QString sql;
        try {
            sql = catalogo.GetSQL(operazione, QStringLiteral("EXECUTE"));
        } catch (const platform::EAssertionFailed &) {
            // A statement of another kind: named without its fields.
        }
        for (auto m = prodotto.globalMatch(sql); m.hasNext();) {
            const auto p = m.next();
            const QString testo = QStringLiteral("%1 moltiplicato per %2").arg(p.captured(1), p.captured(2));
            if (!prodotti.contains(testo))
                prodotti << testo;
        }
    }
    QString dove;
    if (!prodotti.isEmpty())
        dove = QStringLiteral(" (%1, nell'operazione %2)").arg(prodotti.join(QStringLiteral("; ")), operazione);
    else if (!operazione.isEmpty())
        dove = QStringLiteral(" (nell'operazione %1)").arg(operazione);
    return TestoImportoTroppoGrande(persona, QStringLiteral("dell'archivio"), dove);
}

QString TwunFiscImpMultiSelect::TestoImportoTroppoGrande(const QString &persona, const QString &calcoli,
                                                         const QString &dove)
{
    return QStringLiteral("Un importo di %1 è troppo grande per i calcoli %2%3: controllare gli importi del dipendente "
                          "nelle paghe del mese (un importo di questa grandezza è un dato errato, non un difetto del "
                          "programma).")
        .arg(persona, calcoli, dove);
}

void TwunFiscImpMultiSelect::ControllaImporti(const DataSet &riga) const
{
    if (!m_personaInCorso)
        return;
    const platform::Currency limite = platform::Currency::fromInt(std::numeric_limits<qint32>::max());
    for (const auto &f : riga.fields()) {
        if ((f->dataType() != platform::FieldType::Currency && f->dataType() != platform::FieldType::BCD)
            || f->isNull())
            continue;
        const platform::Currency importo = f->asCurrency().rounded(0);
        if (importo > limite || -importo > limite)
            throw EUqError(
                TestoImportoTroppoGrande(Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed(),
                                         QStringLiteral("del file telematico"),
                                         QStringLiteral(" (%1 %2)").arg(EtichettaImporto(*f), f->asString())));
    }
}

QString TwunFiscImpMultiSelect::EtichettaImporto(const platform::Field &campo) const
{
    return campo.displayLabel();
}

bool TwunFiscImpMultiSelect::AttendiPeriodo(TTovDBCdsImportazione &periodo)
{
    const QString attesa = QStringLiteral("In attesa che l'altra postazione finisca di importare %1 (\"Annulla\" "
                                          "per rinunciare)")
                               .arg(periodo.Periodo());
    const auto avviso = [this](const QString &testo) { Notifica().Messaggio(testo, MessageType::Warning); };
    const auto fermare = [&] {
        Notifica().Avanzamento(attesa, 0, 0);
        return platform::TerminationSignals::Requested() || Notifica().RinunciaAttesa();
    };
    if (periodo.Attendi(avviso, fermare))
        return true;
    Notifica().Messaggio(periodo.MsgNonEseguita(), MessageType::Information);
    return false;
}

// ---------------------------------------------------------------- helpers

QString TwunFiscImpMultiSelect::Telefono()
{
    return primoTesto(qquAppoggio, QStringLiteral("QRY_ATEL"), QStringLiteral("IANAID"),
                      xqcMultiSelect.fieldValue(QStringLiteral("IANAID")));
}

QString TwunFiscImpMultiSelect::Email()
{
    return primoTesto(qquAppoggio, QStringLiteral("QRY_AEMAIL"), QStringLiteral("IANAID"),
                      xqcMultiSelect.fieldValue(QStringLiteral("IANAID")));
}

bool TwunFiscImpMultiSelect::CodiceFiscalePresente(const QString &codiceFiscale)
{
    if (!codiceFiscale.trimmed().isEmpty())
        return true;
    SegnaEscluso(MotivoSenzaCodiceFiscale);
    Notifica().Messaggio(MsgSenzaCodiceFiscale + Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed(),
                         MessageType::Error);
    return false;
}

QString TwunFiscImpMultiSelect::CodiceFiscaleDaScrivere(const QString &codiceFiscale)
{
    // Blanks after the code are the column's padding, not the code's; one
    // before it makes a code of its own, which the check refuses.
    qsizetype fine = codiceFiscale.size();
    while (fine > 0 && codiceFiscale.at(fine - 1).isSpace())
        --fine;
    return codiceFiscale.left(fine).toUpper();
}

void TwunFiscImpMultiSelect::LeggiCodiciCondivisi()
{
    m_codiciCondivisi.clear();
    qquAppoggio.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANA_CF_CONDIVISI"), qquAppoggio);
    qquAppoggio.bind(QStringLiteral("IDWGID"), Value(TWunUtil::DwgIdCorrente()));
    qquAppoggio.open();
    for (; !qquAppoggio.eof(); qquAppoggio.next())
        m_codiciCondivisi[qquAppoggio.value(QStringLiteral("CODICE")).toString()].append(
            {qquAppoggio.value(QStringLiteral("IANAID")).toInt(),
             qquAppoggio.value(QStringLiteral("SANACOGNOME")).toString().trimmed() + QLatin1Char(' ')
                 + qquAppoggio.value(QStringLiteral("SANANOME")).toString().trimmed()});
    qquAppoggio.close();
}

bool TwunFiscImpMultiSelect::CodiceFiscaleImportabile(const QString &codiceFiscale)
{
    if (!CodiceFiscalePresente(codiceFiscale))
        return false;
    const QString persona = Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed();
    // A code INPS would refuse stops the file of every person at its last
    // step: the person is left out here, named, and the others go on.
    if (!payroll::FiscalCode::isDeclarable(CodiceFiscaleDaScrivere(codiceFiscale))) {
        SegnaEscluso(MotivoCodiceFiscaleNonValido.arg(codiceFiscale));
        Notifica().Messaggio(QStringLiteral("ATTENZIONE!!! Codice fiscale non valido (lunghezza, caratteri o "
                                            "carattere di controllo) : %1 - CF: \"%2\"%3Il dipendente non è "
                                            "importato (i suoi dati già importati restano come erano): correggere "
                                            "il codice nelle paghe e ripetere l'importazione.")
                                 .arg(persona, codiceFiscale, CrLf),
                             MessageType::Error);
        return false;
    }
    // Two payroll persons under one code: either would replace the other's
    // rows, or both would be declared as one worker. None of them is
    // imported while the payroll holds the code more than once.
    const QString codice = CodiceFiscaleDaScrivere(codiceFiscale);
    const auto condiviso = m_codiciCondivisi.constFind(codice);
    if (condiviso == m_codiciCondivisi.constEnd())
        return true;
    const int io = PersonaPaghe().isEmpty() ? 0 : PersonaPaghe().toInt();
    QStringList altri;
    for (const auto &[chi, nome] : condiviso.value())
        if (chi != io)
            altri << nome;
    if (altri.isEmpty())
        return true;
    SegnaEscluso(MotivoCodiceFiscaleCondiviso.arg(codice, altri.join(QStringLiteral(", "))));
    Notifica().Messaggio(QStringLiteral("ATTENZIONE!!! Il codice fiscale %1 di %2 è anche di %3 nelle paghe.%4"
                                        "Il dipendente non è importato finché il codice non è corretto nelle paghe "
                                        "(i suoi dati già importati restano come erano).")
                             .arg(codice, persona, altri.join(QStringLiteral(", ")), CrLf),
                         MessageType::Error);
    return false;
}

bool TwunFiscImpMultiSelect::SostituireDati(const QStringList &altriCodici, const QString &codiceFiscale)
{
    bool sostituire = false;
    switch (Sovrascrittura) {
    case SovrascriviSempre: sostituire = true; break;
    case NonSovrascrivere: break;
    case ChiediConferma: {
        QString domanda = Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed() + QStringLiteral(" ")
                          + QStringLiteral(" :  ") + MsgGiaPresente;
        if (!altriCodici.isEmpty())
            domanda += CrLf
                       + QStringLiteral("Codice fiscale dei dati presenti: %1; codice fiscale attuale nelle paghe: %2.")
                             .arg(altriCodici.join(QStringLiteral(", ")), codiceFiscale);
        sostituire = Notifica().Domanda(domanda);
        break;
    }
    }
    if (!sostituire) {
        SegnaSaltato();
        if (PrimoLavoro())
            m_personaTenuta = true;
    }
    return sostituire;
}

platform::Value TwunFiscImpMultiSelect::PersonaPaghe() const
{
    const platform::Field *persona = xqcMultiSelect.findField(CampoPersona);
    return persona ? persona->value() : Value::null();
}

platform::Value TwunFiscImpMultiSelect::CompensoPaghe() const
{
    const platform::Field *compenso = xqcMultiSelect.findField(CampoCompenso);
    return compenso ? compenso->value() : Value::null();
}

void TwunFiscImpMultiSelect::SegnaPersona(DataSet &dataSet) const
{
    if (platform::Field *campo = dataSet.findField(CampoPersona))
        campo->setValue(PersonaPaghe());
    if (platform::Field *campo = dataSet.findField(CampoCompenso))
        campo->setValue(CompensoPaghe());
}

QString TwunFiscImpMultiSelect::ChiaveNumerica(const platform::Field &campo, const Value &valore)
{
    // A row holds the number as the field's text; a field not holding
    // whole numbers gives no key, which looks at every row.
    switch (campo.dataType()) {
    case platform::FieldType::Integer:
    case platform::FieldType::SmallInt:
    case platform::FieldType::Word: return QString::number(valore.toInt());
    default: return QString();
    }
}

QList<Bookmark> TwunFiscImpMultiSelect::RigheDelCompenso(const DataSet &dataSet, const QString &campoCodice,
                                                         const QString &campoPeriodo, const Value &periodo,
                                                         const QString &codiceFiscale) const
{
    // The person's rows less those of another job: a row without a job
    // counts as this one's.
    QList<Bookmark> righe = RighePersona(dataSet, campoCodice, campoPeriodo, periodo, codiceFiscale);
    const platform::Field *fCompenso = dataSet.isActive() ? dataSet.findField(CampoCompenso) : nullptr;
    const Value compenso = CompensoPaghe();
    if (!fCompenso || compenso.isEmpty())
        return righe;
    righe.removeIf([&](const Bookmark &riga) {
        const Value lavoro = dataSet.rowValue(riga, fCompenso->index());
        return !lavoro.isEmpty() && lavoro.toInt() != compenso.toInt();
    });
    return righe;
}

QList<Bookmark> TwunFiscImpMultiSelect::RighePersona(const DataSet &dataSet, const QString &campoCodice,
                                                     const QString &campoPeriodo, const Value &periodo,
                                                     const QString &codiceFiscale) const
{
    QList<Bookmark> righe;
    if (!dataSet.isActive())
        return righe;
    const platform::Field *fPersona = dataSet.findField(CampoPersona);
    const int iCodice = dataSet.fieldByName(campoCodice).index();
    const int iPeriodo = dataSet.fieldByName(campoPeriodo).index();
    const Value persona = PersonaPaghe();
    const QString codice = codiceFiscale.trimmed();
    const QString mese = periodo.toString();
    // Only the rows under the code or marked as the person are looked at:
    // the run's cost a person must not grow with the rows it made.
    QList<std::pair<int, QString>> chiavi{{iCodice, codice}};
    if (fPersona && !persona.isEmpty())
        chiavi.append({fPersona->index(), ChiaveNumerica(*fPersona, persona)});
    for (const Bookmark &riga : dataSet.rowsMayHold(chiavi)) {
        if (dataSet.rowValue(riga, iPeriodo).toString() != mese)
            continue;
        const Value diChi = fPersona ? dataSet.rowValue(riga, fPersona->index()) : Value::null();
        if (!diChi.isEmpty() ? !persona.isEmpty() && diChi.toInt() == persona.toInt()
                             : dataSet.rowValue(riga, iCodice).toString().trimmed() == codice)
            righe << riga;
    }
    return righe;
}

QList<Bookmark> TwunFiscImpMultiSelect::RigheDelLavoroAltrui(const DataSet &dataSet, const QString &campoPeriodo,
                                                             const Value &periodo) const
{
    QList<Bookmark> righe;
    const platform::Field *fPersona = dataSet.isActive() ? dataSet.findField(CampoPersona) : nullptr;
    const platform::Field *fCompenso = dataSet.isActive() ? dataSet.findField(CampoCompenso) : nullptr;
    const Value persona = PersonaPaghe();
    const Value compenso = CompensoPaghe();
    if (!fCompenso || compenso.isEmpty())
        return righe;
    const int iPeriodo = dataSet.fieldByName(campoPeriodo).index();
    const QString mese = periodo.toString();
    for (const Bookmark &riga : dataSet.rowsMayHold({{fCompenso->index(), ChiaveNumerica(*fCompenso, compenso)}})) {
        const Value lavoro = dataSet.rowValue(riga, fCompenso->index());
        if (lavoro.isEmpty() || lavoro.toInt() != compenso.toInt()
            || dataSet.rowValue(riga, iPeriodo).toString() != mese)
            continue;
        const Value diChi = fPersona ? dataSet.rowValue(riga, fPersona->index()) : Value::null();
        if (diChi.isEmpty() || persona.isEmpty() || diChi.toInt() != persona.toInt())
            righe << riga;
    }
    return righe;
}

QStringList TwunFiscImpMultiSelect::AltriCodici(const DataSet &dataSet, const QString &campoCodice,
                                                const QString &campoPeriodo, const Value &periodo,
                                                const QString &codiceFiscale) const
{
    QStringList codici;
    const int iCodice = dataSet.isActive() ? dataSet.fieldByName(campoCodice).index() : -1;
    for (const Bookmark &riga : RighePersona(dataSet, campoCodice, campoPeriodo, periodo, codiceFiscale)) {
        const QString codice = dataSet.rowValue(riga, iCodice).toString().trimmed();
        if (codice != codiceFiscale.trimmed() && !codici.contains(codice))
            codici << codice;
    }
    return codici;
}

int TwunFiscImpMultiSelect::CancellaRighe(DataSet &dataSet, const QList<Bookmark> &righe)
{
    for (const Bookmark &riga : righe) {
        dataSet.gotoBookmark(riga);
        dataSet.deleteRecord();
    }
    return int(righe.size());
}

int TwunFiscImpMultiSelect::CancellaRighe(DataSet &dataSet, const QString &campi, const platform::ValueList &valori)
{
    int cancellate = 0;
    while (dataSet.locate(campi, valori)) {
        dataSet.deleteRecord();
        ++cancellate;
    }
    return cancellate;
}

// ---------------------------------------------------------------- virtual operations

void TwunFiscImpMultiSelect::PrimaDiImportare() {}

void TwunFiscImpMultiSelect::ApriCompenso()
{
    qquAcom.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_CED_ACOM"), qquAcom);
    qquAcom.bind(CampoChiave(), xqcMultiSelect.fieldValue(CampoChiave()));
    qquAcom.open();
}

void TwunFiscImpMultiSelect::ApriAnagrafica()
{
    ApriCompenso();
    qquAnaAbt.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_ANAABT"), qquAnaAbt);
    qquAnaAbt.bind(QStringLiteral("IANAID"), xqcMultiSelect.fieldValue(QStringLiteral("IANAID")));
    qquAnaAbt.bind(QStringLiteral("ILOCID"), Value(2));
    qquAnaAbt.open();
}

QHash<int, int> TwunFiscImpMultiSelect::RigheDelleChiavi() const
{
    // The list's first row with each key, noted once before the loop: a
    // search of the list for every person read the whole list each time (a
    // thousand persons, some 350,000 rows read).
    QHash<int, int> righe;
    const platform::Field *campoChiave = xqcMultiSelect.findField(CampoChiave());
    if (!campoChiave || !xqcMultiSelect.isActive()
        || (campoChiave->dataType() != platform::FieldType::Integer
            && campoChiave->dataType() != platform::FieldType::SmallInt))
        return righe;
    const QList<Bookmark> elenco = xqcMultiSelect.rowBookmarks();
    for (int i = 0; i < elenco.size(); ++i) {
        const Value v = xqcMultiSelect.rowValue(elenco.at(i), campoChiave->index());
        if (!v.isEmpty() && !righe.contains(v.toInt()))
            righe.insert(v.toInt(), i);
    }
    return righe;
}

QList<QList<int>> TwunFiscImpMultiSelect::LavoriPerPersona(const QList<int> &chiavi, const QHash<int, int> &righe) const
{
    const platform::Field *campoPersona = xqcMultiSelect.findField(CampoPersona);
    const platform::Field *campoChiave = xqcMultiSelect.findField(CampoChiave());
    const QList<Bookmark> elenco = campoPersona && campoChiave && xqcMultiSelect.isActive()
                                       ? xqcMultiSelect.rowBookmarks()
                                       : QList<Bookmark>{};
    // The person of each key, and the keys of each person in the list's order.
    QHash<int, int> personaDi;
    QHash<int, QList<int>> chiaviDi;
    for (const Bookmark &riga : elenco) {
        const Value persona = xqcMultiSelect.rowValue(riga, campoPersona->index());
        const Value chiave = xqcMultiSelect.rowValue(riga, campoChiave->index());
        if (persona.isEmpty() || chiave.isEmpty() || personaDi.contains(chiave.toInt()))
            continue;
        personaDi.insert(chiave.toInt(), persona.toInt());
        chiaviDi[persona.toInt()] << chiave.toInt();
    }
    QList<QList<int>> persone;
    QHash<int, int> gruppoDi; // person -> its group
    QSet<int> messe;
    for (const int chiave : chiavi) {
        if (messe.contains(chiave))
            continue;
        const auto persona = personaDi.constFind(chiave);
        if (!righe.contains(chiave) || persona == personaDi.constEnd()) {
            persone << QList<int>{chiave};
            messe.insert(chiave);
            continue;
        }
        auto gruppo = gruppoDi.constFind(persona.value());
        if (gruppo == gruppoDi.constEnd()) {
            gruppo = gruppoDi.insert(persona.value(), int(persone.size()));
            persone << QList<int>{};
        }
        persone[gruppo.value()] << chiave;
        messe.insert(chiave);
    }
    // The person's jobs left out of the selection follow its selected ones.
    for (auto g = gruppoDi.cbegin(); g != gruppoDi.cend(); ++g)
        for (const int chiave : chiaviDi.value(g.key()))
            if (!messe.contains(chiave)) {
                persone[g.value()] << chiave;
                messe.insert(chiave);
            }
    return persone;
}

bool TwunFiscImpMultiSelect::VaiAllaRiga(const QHash<int, int> &righe, int chiave)
{
    // The row noted is taken when it still holds the key; otherwise (the
    // list changed since) the list is searched.
    const auto riga = righe.constFind(chiave);
    if (riga != righe.constEnd() && riga.value() < xqcMultiSelect.recordCount()) {
        xqcMultiSelect.setRecNo(riga.value() + 1);
        const platform::Field &campo = xqcMultiSelect.fieldByName(CampoChiave());
        if (!campo.isNull() && campo.asInteger() == chiave)
            return true;
    }
    return xqcMultiSelect.locate(CampoChiave(), Value(chiave));
}

QString TwunFiscImpMultiSelect::CampoChiave() const
{
    return QStringLiteral("IACOMID");
}

void TwunFiscImpMultiSelect::SalvaTabella(DataSet &dataSet)
{
    ZEP_ASSERT(!NomeFileTabella.isEmpty(), QStringLiteral("SalvaTabella: file della tabella non impostato"));
    TTovCds::SaveToFile(dataSet, NomeFileTabella);
}

QString TwunFiscImpMultiSelect::Cognome() const
{
    return xqcMultiSelect.fieldByName(QStringLiteral("SANACOGNOME")).asString();
}

QString TwunFiscImpMultiSelect::Nome() const
{
    return xqcMultiSelect.fieldByName(QStringLiteral("SANANOME")).asString();
}

int TwunFiscImpMultiSelect::Mese() const
{
    ZEP_ASSERT(m_parametri, QStringLiteral("Mese: parametri dell'importazione non impostati"));
    return m_parametri->fieldByName(QStringLiteral("IMESID")).asInteger();
}

void TwunFiscImpMultiSelect::PreparaElenco()
{
    xqcMultiSelect.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_FISC_IMP"), xqcMultiSelect, Execute);
    platform::Params &p = xqcMultiSelect.params();
    p.paramByName(QStringLiteral("IANFID")).setValue(wunAnnoFinanziario().Id());
    p.paramByName(QStringLiteral("IMESID")).setValue(Mese());
    const platform::Field *compenso = campo(m_parametri, QStringLiteral("ICOTID"));
    p.paramByName(QStringLiteral("ICOTID")).setValue(compenso ? compenso->value() : Value::null());
    p.paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    ApriElenco();
}

void TwunFiscImpMultiSelect::ErroreImportazione(const std::exception &) {}

QString TwunFiscImpMultiSelect::TestoFineOperazione() const
{
    if (m_nonImportati.isEmpty())
        return MsgFineOperazione;
    QString testo = MsgFineOperazione + CrLf + CrLf
                    + QStringLiteral("Dipendenti retribuiti nel mese e non importati: %1").arg(m_nonImportati.size());
    for (const QString &persona : m_nonImportati)
        testo += CrLf + QStringLiteral(" - ") + persona;
    return testo;
}

void TwunFiscImpMultiSelect::FineOperazione()
{
    Notifica().Messaggio(TestoFineOperazione(), MessageType::Warning);
}

void TwunFiscImpMultiSelect::DopoSelezione(QList<int> &) {}

void TwunFiscImpMultiSelect::AggiungiSelezionato(QList<int> &chiavi)
{
    chiavi.append(xqcMultiSelect.fieldByName(CampoChiave()).asInteger());
}

QList<DataSet *> TwunFiscImpMultiSelect::TabelleInMemoria()
{
    return {&cdsImport};
}

std::unique_ptr<TTovDBCdsImportazione> TwunFiscImpMultiSelect::ImportazionePeriodo()
{
    return nullptr;
}

std::unique_ptr<TTovDBCdsImportazione> TwunFiscImpMultiSelect::ImportazioneDichiarante()
{
    return nullptr;
}

void TwunFiscImpMultiSelect::RileggiTabelle()
{
    for (DataSet *tabella : TabelleInMemoria())
        tabella->close();
    cdsSostituto.close();
}

void TwunFiscImpMultiSelect::PrimaDelCommit() {}

void TwunFiscImpMultiSelect::TabellaRipristinata(DataSet &dataSet)
{
    if (&dataSet == &cdsImport && !NomeFileTabella.isEmpty() && cdsImport.isActive())
        SalvaTabella(cdsImport);
}

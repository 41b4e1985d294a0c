#pragma once
// The per-person import loop: the rules of TfmwunFiscImpMultiSelect
// (WunFFiscImpMultiSelect), the base of every import from the payroll
// archive into a declaration table. It lists the persons paid in the chosen
// month, takes the user's selection and imports them one at a time, each
// person (all of its jobs) in a database transaction of its own, so that an
// error in one person's data rolls back that person only and the loop goes
// on with the next.
//
// What importing one person means is left to the subclass; the base fixes
// the order of the steps, the selection, the transaction, the error report
// and the progress. The window (or a test) drives it:
//
//     imp.Imposta(&parametri, &sedi, testo);     // what Execute receives
//     if (imp.Prepara())                         // PreparaElenco; false: "Nessuna dato da importare!"
//         imp.Importa(righeScelte);              // the loop (OK)
//
// and learns what to show through the notifier (IwunNotificaImport):
// messages, questions, the progress of the loop and, while another
// workstation holds the period, whether to give up waiting. The loop has no
// stop: it runs over the whole key list.
//
// The virtual operations a derived import overrides, in the order the loop
// meets them (see each for its contract):
//
//   PrimaDiImportare     once when the loop starts, before anything else
//   ImportaSostituto     (abstract) the declarant: once, before the persons,
//                        only when the parameter SOSTITUTO is true, outside
//                        any per-person transaction; its errors end the run
//   AggiungiSelezionato  adds the current candidate's key to the key list
//   DopoSelezione        the key list before the loop; its errors end the run
//   TabelleInMemoria     the in-memory tables a person may change (below)
//   ApriAnagrafica       first step of each person, in its transaction:
//                        ApriCompenso, then the residence (QRY_ANAABT)
//   ApriCompenso         the compensation of the candidate (QRY_CED_ACOM)
//   CampoChiave          the candidate list's key field ("IACOMID")
//   ImportaRiga          (abstract) the person's rows of the declaration
//                        tables, in its transaction after ApriAnagrafica
//   SalvaTabella         writes a table (cdsImport after every post and
//                        delete); base: the table file NomeFileTabella
//   ErroreImportazione   after a failed person, before its message
//   TabellaRipristinata  each in-memory table put back after a failed person
//   FineOperazione       once after the loop; its errors end the run
//   Cognome, Nome, Mese  the candidate's surname and name, the month
//   PreparaElenco        fills and opens the candidate list (QRY_FISC_IMP)
//   ImportazionePeriodo  the period held for the run, waited for while
//                        another workstation imports it (base: none)
//   RileggiTabelle       the tables read again once the period is taken
//
// A failed person leaves no trace: its database writes are rolled back and
// every table of TabelleInMemoria is put back to what it was before that
// person (rows it had posted are gone, rows it had deleted are back), so
// nothing half-imported is saved with the next person.
#include "import/wunCAnaMultiSelect.h"

#include "Avanzamento.h"
#include "DataSet.h"
#include "Services.h"
#include "SqlQuery.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <utility>

class TTovDBCdsImportazione;
class TUqQueryCollection;

// What the loop has to show and ask. The window implements it with its
// progress label; TwunNotificaServizi goes through the platform's message
// services and waits as long as it takes.
// Avanzamento is that of every long operation (platform::IAvanzamento): the
// person about to be imported, "SANACOGNOMENOME (n di N)", n from 1; while
// the run waits for another workstation, the wait's text with n = 0.
class IwunNotificaImport : public platform::IAvanzamento {
public:
    ~IwunNotificaImport() override;
    // A message box with OK: text, kind (error, warning, information) and
    // caption (empty: the kind's own).
    virtual void Messaggio(const QString &testo, platform::MessageType tipo, const QString &titolo = {}) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Domanda(const QString &testo) = 0;
    // Asked about once a second, only while the run waits for a period
    // another workstation holds (before anything is imported): true gives
    // up waiting, and the run ends having imported nothing. Base: false.
    virtual bool RinunciaAttesa();
};

class TwunNotificaServizi : public IwunNotificaImport {
public:
    void Messaggio(const QString &testo, platform::MessageType tipo, const QString &titolo = {}) override;
    bool Domanda(const QString &testo) override;
    void Avanzamento(const QString &testo, int n, int totale) override;
};

class TwunFiscImpMultiSelect : public TwunAnaMultiSelect {
public:
    // The replace choice of the window (rgSovraScrivi), applied by the
    // subclasses when a person's rows are already in a table.
    enum TSovrascrivi { SovrascriviSempre = 0, NonSovrascrivere = 1, ChiediConferma = 2 };
    static const QStringList VociSovrascrivi; // "Sovrascrivi sempre", "Non sovrascrivere", "Chiedi conferma"

    static const QString MsgNessunDato;         // "Nessuna dato da importare!"
    static const QString MsgControllareDati;    // "Controllare i dati del dipendente:"
    static const QString MsgSenzaCodiceFiscale; // "ATTENZIONE!!! Dipendente senza codice fiscale : "
    static const QString MsgGiaPresente;    // "Dipendente già presente in archivio, si vogliono sostituire i dati?"
    static const QString MsgFineOperazione; // "Fine operazione"
    // The reason of a person left out for want of a fiscal code: "senza
    // codice fiscale".
    static const QString MotivoSenzaCodiceFiscale;
    // The field of a declaration table's row that names the payroll person
    // it came from (the candidate's "IANAID"); tables made before it
    // existed lack it, and their rows are found by fiscal code alone.
    static const QString CampoPersona;
    // The field of a declaration table's row that names the compensation
    // (the job, the candidate's "IACOMID") it came from: the replace choice
    // applies to the rows of the job being imported, never to those of
    // another job of the same person. Rows without it (made before it
    // existed, or typed in the windows) are the person's whatever the job.
    static const QString CampoCompenso;
    // The reasons of a person left out for its fiscal code: "codice fiscale
    // \"%1\" non valido" and "codice fiscale %1 anche di %2".
    static const QString MotivoCodiceFiscaleNonValido;
    static const QString MotivoCodiceFiscaleCondiviso;
    // The end of a run ended by what is no person's fault: "L'importazione
    // è stata interrotta."
    static const QString MsgInterrotta;

    // What a run did.
    struct Esito {
        int totale = 0;          // keys of the selection
        int importati = 0;       // persons committed with their rows
        int saltati = 0;         // committed without rows: their rows there already, not replaced
        int esclusi = 0;         // paid, committed without rows all the same: no fiscal code
        int falliti = 0;         // rolled back with their message, or not found in the list
        bool interrotto = false; // ended early: a signal, the period not taken or lost, the archive
        // "SURNAME NAME: reason" of each person of the run left out of the
        // month, excluded or failed, in the order met.
        QStringList nonImportati;
    };

    // The payroll connection (none: the global one).
    explicit TwunFiscImpMultiSelect(platform::Database *connessione = nullptr);
    ~TwunFiscImpMultiSelect() override;

    // ---- what the window holds ----
    // The declaration table being written; its posts and deletes call
    // SalvaTabella at once.
    platform::DataSet cdsImport;
    // The declarant's table.
    platform::DataSet cdsSostituto;
    // The person's residence, compensation, and scratch lookups.
    platform::SqlQuery qquAnaAbt;
    platform::SqlQuery qquAcom;
    platform::SqlQuery qquAppoggio;
    // The replace choice (rgSovraScrivi): "Chiedi conferma" when opened.
    TSovrascrivi Sovrascrittura = ChiediConferma;
    // The table file the base SalvaTabella writes (set by a subclass that
    // keeps the inherited operation).
    QString NomeFileTabella;

    // The notifier (not owned; none: TwunNotificaServizi).
    void SetNotifica(IwunNotificaImport *notifica) { m_notifica = notifica; }
    IwunNotificaImport &Notifica();

    // ---- Execute without the window ----
    // The import parameters (IMESID, ICOTID, SOSTITUTO), the site query
    // collection and the text Execute receives (not owned).
    void Imposta(platform::DataSet *parametri, TUqQueryCollection *sedi, const QString &testo);
    platform::DataSet *Parametri() const { return m_parametri; }
    TUqQueryCollection *Sedi() const { return m_sedi; }
    const QString &Testo() const { return m_testo; }
    // PreparaElenco; an empty list shows the warning "Nessuna dato da
    // importare!" and answers false.
    bool Prepara();

    // ---- the loop (OK) ----
    // `selezione`: the grid's selected rows in the order the user selected
    // them; empty: every candidate of the (filtered) list, first to last.
    // Under the hourglass: PrimaDiImportare, the declarant when SOSTITUTO,
    // the key list (AggiungiSelezionato, DopoSelezione), then for each
    // person (its keys, and its other jobs of the list: LavoriPerPersona)
    // the candidates are located and the person imported in a transaction
    // of its own, the progress shown at each job, over the whole key list
    // (only a termination signal ends it between two persons, saying how
    // many were imported); then FineOperazione. A key
    // the list no longer holds is reported and skipped; a transaction that
    // cannot start is reported and ends the run (the connection is in a
    // state no later person could use either).
    Esito Importa(const QList<platform::Bookmark> &selezione = {});

    // ---- helpers of the derived imports ----
    // The candidate's phone (QRY_ATEL) and e-mail (QRY_AEMAIL); empty when
    // none.
    QString Telefono();
    QString Email();
    // False, after the error message "ATTENZIONE!!! Dipendente senza codice
    // fiscale : " + surname and name, when the fiscal code is empty: the
    // person is committed without rows and counted among those not
    // imported (Esito::esclusi, Esito::nonImportati).
    bool CodiceFiscalePresente(const QString &codiceFiscale);
    // The fiscal code of the payroll (`codiceFiscale`, as it stands) checked
    // before any row is written: present (CodiceFiscalePresente), of the
    // form INPS takes (payroll::FiscalCode::isDeclarable of
    // CodiceFiscaleDaScrivere: no blank before it, no character or length
    // of its own, its control character right) and no other payroll
    // person's of the employer group (CodiciCondivisi).
    // False, after an error message naming the person, the code and why:
    // the person is committed without rows and counted among those not
    // imported with the reason, and the others' rows are written as usual.
    bool CodiceFiscaleImportabile(const QString &codiceFiscale);
    // The code a row carries: the payroll's, in upper case, without the
    // blanks after it.
    static QString CodiceFiscaleDaScrivere(const QString &codiceFiscale);
    // The fiscal codes (upper case, without blanks around) that two or more
    // payroll persons of the employer group hold, each with "SURNAME NAME"
    // of every such person by payroll person (IANAID); read once per run.
    const QHash<QString, QList<std::pair<int, QString>>> &CodiciCondivisi() const { return m_codiciCondivisi; }
    // For a person whose rows are already in a table: true when they are to
    // be replaced ("Sovrascrivi sempre", or "Chiedi conferma" answered Yes
    // to surname + " " + name + " " + " :  " + "Dipendente già presente in
    // archivio, si vogliono sostituire i dati?"); false skips the person.
    // `altriCodici`: the fiscal codes under which the rows of the same
    // payroll person stand, when not `codiceFiscale` (a code corrected in
    // the payroll since): the question names them and the current one.
    bool SostituireDati(const QStringList &altriCodici = {}, const QString &codiceFiscale = {});
    // The candidate's payroll person (IANAID) and compensation (IACOMID);
    // null when the list lacks it.
    platform::Value PersonaPaghe() const;
    platform::Value CompensoPaghe() const;
    // The row of `dataSet` in insert or edit state marked as the candidate's
    // (CampoPersona) and its compensation's (CampoCompenso), for each of
    // the two fields the table has.
    void SegnaPersona(platform::DataSet &dataSet) const;
    // The rows of `dataSet` whose `campoPeriodo` holds `periodo` that are the
    // candidate's job's: the person's (marked as its payroll person, or
    // under `codiceFiscale` and marked as no other payroll person) and not
    // marked as another compensation (CampoCompenso). In the table's order.
    QList<platform::Bookmark> RigheDelCompenso(const platform::DataSet &dataSet, const QString &campoCodice,
                                               const QString &campoPeriodo, const platform::Value &periodo,
                                               const QString &codiceFiscale) const;
    // The codes other than `codiceFiscale` under which the candidate's
    // RigheDelCompenso stand (corrected in the payroll since), in the order
    // met, each once.
    QStringList AltriCodici(const platform::DataSet &dataSet, const QString &campoCodice, const QString &campoPeriodo,
                            const platform::Value &periodo, const QString &codiceFiscale) const;
    // Deletes the rows (each saved as its table's events say); answers how
    // many.
    static int CancellaRighe(platform::DataSet &dataSet, const QList<platform::Bookmark> &righe);
    // Deletes every row of the dataset whose key fields ("F1;F2") hold the
    // values; answers how many.
    static int CancellaRighe(platform::DataSet &dataSet, const QString &campi, const platform::ValueList &valori);
    // The key under which the rows of `campo` holding the whole number
    // `valore` are found (DataSet::rowsMayHold).
    static QString ChiaveNumerica(const platform::Field &campo, const platform::Value &valore);
    // The rows of `dataSet` whose `campoPeriodo` holds `periodo` that are the
    // candidate's person's, whatever the job: those marked as its payroll
    // person, and those under `codiceFiscale` marked as no other payroll
    // person. A replaced person keeps none of them: the rows it is to have
    // are those its jobs of the run write. In the table's order.
    QList<platform::Bookmark> RighePersona(const platform::DataSet &dataSet, const QString &campoCodice,
                                           const QString &campoPeriodo, const platform::Value &periodo,
                                           const QString &codiceFiscale) const;
    // The rows of `dataSet` whose `campoPeriodo` holds `periodo` marked as
    // the candidate's compensation and as another payroll person: a job
    // belongs to one person at a time, and the one the job is imported
    // under now keeps it (the job changed hands in the payroll since).
    QList<platform::Bookmark> RigheDelLavoroAltrui(const platform::DataSet &dataSet, const QString &campoPeriodo,
                                                   const platform::Value &periodo) const;
    // Whether the candidate is the first job of its person in the run: the
    // person's rows of earlier runs are still there, to be replaced or kept
    // as the replace choice says; the later jobs of the person come in the
    // same transaction, after it, and add their rows beside its own.
    bool PrimoLavoro() const { return m_primoLavoro; }
    // Whether the person's rows of earlier runs were kept at its first job
    // (the replace choice answered no): a later job with rows of its own
    // there (RigheDelCompenso) is kept too, one without is added.
    bool PersonaTenuta() const { return m_personaTenuta; }
    // Counts the job being imported as skipped (committed without rows), or
    // (false) as imported after all.
    void SegnaSaltato(bool saltato = true) { m_saltato = saltato; }
    // Counts the person being imported among those not imported (committed
    // without rows though paid), for `motivo`.
    void SegnaEscluso(const QString &motivo) { m_motivoEscluso = motivo; }
    // The persons of the last run left out of the month (Esito::nonImportati),
    // for FineOperazione.
    const QStringList &NonImportati() const { return m_nonImportati; }
    // "Fine operazione", followed by the persons of the run left out of the
    // month with their reasons when there are any.
    QString TestoFineOperazione() const;

    // "Controllare i dati del dipendente:" + surname + " " + name + CR LF CR
    // LF + the error's message (after TestoFuoriLimite for a value beyond
    // the archive's arithmetic) + the last database operation.
    QString TestoErrore(const std::exception &errore) const;
    // For a value beyond the archive's arithmetic (an amount the payroll
    // holds many times too large), the sentence put before the error's
    // message: which amounts of whom, as the last statement computes them
    // (its columns multiplied), and what to check.
    QString TestoFuoriLimite(const QString &persona) const;
    // The sentence of an amount of `persona` too large: "Un importo di ...
    // è troppo grande per i calcoli " + `calcoli` + `dove` + what to check.
    static QString TestoImportoTroppoGrande(const QString &persona, const QString &calcoli, const QString &dove);
    // An amount of the row just posted in `riga` (a Currency or BCD field)
    // beyond what the declaration's file holds: the file writes and adds up
    // amounts as whole euros in 32-bit integers, so such an amount would be
    // refused there for everyone, or written as it is. Raises the person's
    // error naming the field (TestoImportoTroppoGrande); the person fails.
    void ControllaImporti(const platform::DataSet &riga) const;
    // The name of an amount's field in that refusal, as the user knows it.
    // Base: the field's display label.
    virtual QString EtichettaImporto(const platform::Field &campo) const;

    // ---- virtual operations (see the top of this file), in order ----
    virtual void PrimaDiImportare();
    virtual void ApriCompenso();
    virtual void ApriAnagrafica();
    virtual QString CampoChiave() const;
    virtual void ImportaSostituto() = 0;
    virtual void SalvaTabella(platform::DataSet &dataSet);
    virtual void ImportaRiga() = 0;
    virtual QString Cognome() const;
    virtual QString Nome() const;
    virtual int Mese() const;
    virtual void PreparaElenco();
    virtual void ErroreImportazione(const std::exception &errore);
    // Base: a warning with TestoFineOperazione.
    virtual void FineOperazione();
    virtual void DopoSelezione(QList<int> &chiavi);
    virtual void AggiungiSelezionato(QList<int> &chiavi);
    // The in-memory tables one person's import may change; a savepoint of
    // each is taken before the person and put back when the person fails.
    // Base: cdsImport. A subclass that writes more tables per person adds them.
    virtual QList<platform::DataSet *> TabelleInMemoria();
    // A table put back after a failed person. Base: when it is cdsImport
    // and a table file is named, the file is written again (a file write
    // is not undone by the rollback). A store-kept table needs nothing.
    virtual void TabellaRipristinata(platform::DataSet &dataSet);
    // Called once a person's rows are all made, right before the person's
    // commit; a failure there fails the person. Base: nothing.
    virtual void PrimaDelCommit();
    // Whether a person is being imported (between its start and its commit
    // or its failure).
    bool PersonaInCorso() const { return m_personaInCorso; }
    // The period of the declaration tables the run writes, held by one
    // workstation at a time (tovUDBCdsImportazione.h), and the year level of
    // the declarant the run's declarant step writes; none (the base): tables
    // no other workstation writes (files). The run takes the first before
    // anything else (renewing it between persons; taken from it meanwhile,
    // the run stops), the second for the declarant step; while another
    // workstation holds one it says so, then waits, showing it in the
    // progress, until the period is free or the user gives up waiting
    // (IwunNotificaImport::RinunciaAttesa; nothing imported then).
    virtual std::unique_ptr<TTovDBCdsImportazione> ImportazionePeriodo();
    virtual std::unique_ptr<TTovDBCdsImportazione> ImportazioneDichiarante();
    // Once the period is taken: the tables a run keeps in memory are
    // closed, so that they are read again with what another workstation
    // wrote meanwhile. Base: every table of TabelleInMemoria and the
    // declarant's.
    virtual void RileggiTabelle();

    // How many times a person is imported in all when another connection's
    // concurrent write refuses the person's (a conflict, or a duplicate of a
    // row written meanwhile): each time after a rollback and the tables put
    // back. The last refusal ends the run with its message, the person not
    // blamed, as a right the archive's user lacks does at once; the
    // person's own data (any other refusal) fails that person alone.
    static constexpr int TentativiConflitto = 10;

protected:
    enum class EsitoPersona { Importato, Saltato, Escluso, Fallito, NonAvviato };
    // One person, all of its jobs `lavori` (keys of the list, each found
    // there): snapshot, transaction, for each job ApriAnagrafica and
    // ImportaRiga, commit; on an error the rollback, the tables put back and
    // the message; on a concurrent write's refusal the same, then the
    // person again. Importato once committed, each job's own outcome then
    // in EsitiLavori; otherwise the outcome of every job.
    EsitoPersona ImportaPersona(const QList<int> &lavori);
    // Of the person just committed: each job's outcome and the reason of one
    // left out of the month.
    const QList<std::pair<EsitoPersona, QString>> &EsitiLavori() const { return m_esitiLavori; }
    // The period taken, or false after the user or a termination signal
    // gave up waiting for it (told so).
    bool AttendiPeriodo(TTovDBCdsImportazione &periodo);

private:
    struct Copia;
    std::vector<Copia> CopiaTabelle();
    void Ripristina(std::vector<Copia> &copie);
    // The list's row of each key (its index in the list's order), and the
    // move to a key's row through them, or by a search.
    QHash<int, int> RigheDelleChiavi() const;
    bool VaiAllaRiga(const QHash<int, int> &righe, int chiave);
    // The keys grouped by payroll person (IANAID), each person where its
    // first key stands, its jobs in the order met; the list's other jobs
    // of a person selected join it (a person's replace leaves the rows of
    // the run's jobs only). A key the list lacks, or a candidate without a
    // person, is a group of its own.
    QList<QList<int>> LavoriPerPersona(const QList<int> &chiavi, const QHash<int, int> &righe) const;
    // CodiciCondivisi read from the payroll (QRY_ANA_CF_CONDIVISI).
    void LeggiCodiciCondivisi();

    TwunNotificaServizi m_notificaServizi;
    IwunNotificaImport *m_notifica = nullptr;
    platform::DataSet *m_parametri = nullptr;
    TUqQueryCollection *m_sedi = nullptr;
    QString m_testo;
    bool m_saltato = false;
    QString m_motivoEscluso; // of the person in progress: excluded, or why it failed
    QStringList m_nonImportati;
    QHash<QString, QList<std::pair<int, QString>>> m_codiciCondivisi;
    bool m_personaInCorso = false;
    bool m_primoLavoro = true;
    bool m_personaTenuta = false;
    QHash<int, int> m_righe; // the list's row of each key, for the run
    int m_fatti = 0;         // keys of the run met so far, for the progress
    int m_totale = 0;
    QList<std::pair<EsitoPersona, QString>> m_esitiLavori;
};

/*
 * Imports the month's payroll data into the local tables: the D0 registry, the current and the
 * other section table, E1 and the two payer tables, all through the base class's run over a list
 * of people. PreparaElenco builds TSezioni, a context plus one helper per section, and opens the
 * list. ImportaRiga then handles each person: it finds the D0 row, skips sent declarations,
 * applies the replace choice, and has ImportaIscritto write the rows. The data-set event handlers
 * save a table after each post or delete. While a person is in progress these saves are queued in
 * m_daSalvare, flushed by PrimaDelCommit inside the store unit begun at the person's first job,
 * and dropped by TabellaRipristinata on failure. FineOperazione lists the people and legal
 * positions left out.
 */
#include "ZePCImpDmaMultiSelect.h"

#include "ZepULayoutNomi.h"
#include "ZepCDma.h"
#include "ZepCDmaImpContesto.h"
#include "ZepCDmaImpFondo.h"
#include "ZepCDmaImpIscritto.h"
#include "ZepCDmaImpMese.h"
#include "ZepCDmaImpPrecedenti.h"
#include "ZepCFormeCampi.h"
#include "ZepUDmaUtil.h"

#include "WunUUtil.h"
#include "tovCQueryText.h"
#include "tovUDBCds.h"
#include "tovUDBCdsImportazione.h"

#include "Exceptions.h"
#include "Field.h"

#include <QMap>
#include <QSet>
#include <utility>

using platform::DataSet;

// The four replace choices. ImportaRiga handles Aggiungi apart and passes any other Modo on as a
// TSovrascrivi.
const QStringList TZepDmaImpMultiSelect::VociSovrascrivi{QStringLiteral("Sovrascrivi sempre"),
                                                         QStringLiteral("Non sovrascrivere"),
                                                         QStringLiteral("Chiedi conferma"), QStringLiteral("Aggiungi")};
const QString TZepDmaImpMultiSelect::DidascaliaForzaBloccati = QStringLiteral(
    "Forza l'importazione delle denunce inviate");
const QString TZepDmaImpMultiSelect::MsgPosizioniNonImportate = QStringLiteral(
    "Posizioni giuridiche con dipendenti retribuiti nel mese non ancora importate (\"Importa (ex Dma)\" per ognuna):");
// Added under a person's title when a sent declaration is skipped because ForzaBloccati is off.
const QString TZepDmaImpMultiSelect::MsgBloccato = QStringLiteral(
    " - Denuncia già inviata: dati non importati (\"Forza l'importazione delle denunce inviate\" per sostituirli)");

// The context of a run and its sections, each on the tables it writes.
struct TZepDmaImpMultiSelect::TSezioni {
    // Members are initialised in the order they are declared, so contesto exists before the
    // helpers that take it. v1 is cdsQuadro when the current section is V1 and cdsAltroQuadro
    // otherwise.
    explicit TSezioni(TZepDmaImpMultiSelect &imp)
        : contesto(imp.Connessione(), *imp.Parametri(), imp.xqcMultiSelect, imp.qquAcom, imp.qquAnaAbt, imp.cdsImport,
                   imp.Info),
          v1(contesto.SezioneCorrente() == TDmaUtil::QuadroV1 ? imp.cdsQuadro : imp.cdsAltroQuadro),
          iscritto(contesto,
                   {imp.cdsImport, imp.cdsQuadro, imp.cdsAltroQuadro, imp.cdsE1, imp.cdsVersantiE0, imp.cdsVersantiV1}),
          mese(contesto, imp.cdsQuadro, v1), precedenti(contesto, v1), fondo(contesto, imp.cdsE1)
    {
    }

    TZepDmaImpContesto contesto;
    DataSet &v1; // the table of section V1, current or other
    TZepDmaImpIscritto iscritto;
    TZepDmaImpMese mese;
    TZepDmaImpPrecedenti precedenti;
    TZepDmaImpFondo fondo;
};

TZepDmaImpMultiSelect::TZepDmaImpMultiSelect(ITovDBCds &store, platform::Database *connessione)
    : TwunFiscImpMultiSelect(connessione), m_store(store), cdsQuadro(QStringLiteral("cdsQuadro")),
      cdsAltroQuadro(QStringLiteral("cdsAltroQuadro")), cdsE1(QStringLiteral("cdsE1")),
      cdsVersantiE0(QStringLiteral("cdsVersantiE0")), cdsVersantiV1(QStringLiteral("cdsVersantiV1"))
{
    // The default replace mode asks for confirmation.
    Sovrascrittura = ChiediConferma;
    // The payer tables check their amounts and are saved after each post, and are saved after each
    // delete.
    for (DataSet *ds : {&cdsVersantiE0, &cdsVersantiV1}) {
        ds->events().afterPost = [this](DataSet &d) {
            ControllaImporti(d);
            SalvaTabella(d);
        };
        ds->events().afterDelete = [this](DataSet &d) { SalvaTabella(d); };
    }
    for (DataSet *ds : {&cdsQuadro, &cdsAltroQuadro, &cdsE1}) {
        ds->events().afterPost = [this](DataSet &d) {
            ControllaImporti(d);
            SalvaTabella(d);
        };
        ds->events().afterDelete = [this](DataSet &d) { SalvaTabella(d); };
        // A section row names its person by the D0 row's registry id, and
        // a new one its job (another job's rows edited keep theirs).
        ds->events().beforePost = [this](DataSet &d) {
            // The registry id is copied from the current D0 row, so cdsImport must sit on the
            // person whenever section rows are posted; with cdsImport closed or empty the row
            // keeps its own id.
            if (cdsImport.isActive() && !cdsImport.isEmpty())
                d.setFieldValue(TZepDma::CampoIscritto, cdsImport.fieldValue(TZepDma::CampoIscritto));
            // The payroll job is stamped only on new rows, only while a person is in progress, and
            // only in tables that have the CampoCompenso column.
            if (d.state() == platform::DataSetState::Insert && PersonaInCorso())
                if (platform::Field *compenso = d.findField(CampoCompenso))
                    compenso->setValue(CompensoPaghe());
        };
    }
}

TZepDmaImpMultiSelect::~TZepDmaImpMultiSelect() = default;

TZepDmaImpMultiSelect::TSezioni &TZepDmaImpMultiSelect::Sezioni() const
{
    // Every caller depends on PreparaElenco having run.
    ZEP_ASSERT(m_sezioni, QStringLiteral("Importazione ex DMA: elenco non preparato"));
    return *m_sezioni;
}

QString TZepDmaImpMultiSelect::CodiceFiscale() const
{
    return CodiceFiscaleDaScrivere(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString());
}

int TZepDmaImpMultiSelect::Mese() const
{
    ZEP_ASSERT(Parametri(), QStringLiteral("Mese: parametri dell'importazione non impostati"));
    const DataSet &p = *Parametri();
    // ImportaSuV1 makes the run use the V1 month, MESEV1, instead of IMESID.
    if (p.fieldByName(QStringLiteral("ImportaSuV1")).asBoolean())
        return p.fieldByName(QStringLiteral("MESEV1")).asInteger();
    return p.fieldByName(QStringLiteral("IMESID")).asInteger();
}

// Tables are matched by identity rather than by name. A section table's name is built from the
// section code, so a code X gives "TX_RETR". Any other data set gives an empty name, which
// SalvaTabella asserts against.
QString TZepDmaImpMultiSelect::NomeTabella(const DataSet &dataSet) const
{
    if (&dataSet == &cdsImport)
        return layouts::TD0_ANAG::Tabella;
    if (&dataSet == &cdsQuadro)
        return QStringLiteral("T%1_RETR").arg(Sezioni().contesto.SezioneCorrente());
    if (&dataSet == &cdsAltroQuadro)
        return QStringLiteral("T%1_RETR").arg(Sezioni().contesto.SezioneAltra());
    if (&dataSet == &cdsE1)
        return layouts::TE1_FONDIPENSIONE::Tabella;
    if (&dataSet == &cdsVersantiE0)
        return layouts::TEV_ENTEVERSANTEE0::Tabella;
    if (&dataSet == &cdsVersantiV1)
        return layouts::TEV_ENTEVERSANTEV1::Tabella;
    return {};
}

// ---------------------------------------------------------------- the run

void TZepDmaImpMultiSelect::PreparaElenco()
{
    Info.Clear();
    ZEP_ASSERT(Parametri(), QStringLiteral("PreparaElenco: parametri dell'importazione non impostati"));
    // TSezioni is rebuilt for each listing, after the parameter check, because its context reads
    // the parameters.
    m_sezioni = std::make_unique<TSezioni>(*this);
    xqcMultiSelect.close();
    // The list query is filtered by financial year, the month chosen by Mese, the ITNOID parameter
    // and the current dwg id.
    TovQueryText().AssignCommand(QStringLiteral("QRY_DMA_IMP_TNO"), xqcMultiSelect, QStringLiteral("EXECUTE"));
    platform::Params &p = xqcMultiSelect.params();
    p.paramByName(QStringLiteral("IANFID")).setValue(wunAnnoFinanziario().Id());
    p.paramByName(QStringLiteral("IMESID")).setValue(Mese());
    p.paramByName(QStringLiteral("ITNOID")).setValue(Parametri()->fieldValue(QStringLiteral("ITNOID")));
    p.paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    ApriElenco();
}

void TZepDmaImpMultiSelect::PrimaDiImportare()
{
    Info.Clear();
}

void TZepDmaImpMultiSelect::ApriTabelle()
{
    // A table that is already open is left as it is, so its rows and any pending changes survive
    // later calls. Section tables are prepared with their section code.
    const auto carica = [this](DataSet &ds, const QString &sezione) {
        if (ds.isActive())
            return;
        m_store.Load(ds, NomeTabella(ds));
        if (!sezione.isEmpty())
            TZepDma::PreparaQuadro(ds, sezione);
    };
    const TZepDmaImpContesto &contesto = Sezioni().contesto;
    carica(cdsImport, {});
    carica(cdsQuadro, contesto.SezioneCorrente());
    carica(cdsAltroQuadro, contesto.SezioneAltra());
    carica(cdsE1, {});
}

void TZepDmaImpMultiSelect::SalvaTabella(DataSet &dataSet)
{
    // While a person is in progress, tables other than D0 are only queued, each at most once, and
    // are saved in PrimaDelCommit; the D0 table is saved straight away.
    if (PersonaInCorso() && &dataSet != &cdsImport) {
        if (!m_daSalvare.contains(&dataSet))
            m_daSalvare << &dataSet;
        return;
    }
    const QString tabella = NomeTabella(dataSet);
    ZEP_ASSERT(!tabella.isEmpty(), QStringLiteral("SalvaTabella: tabella sconosciuta %1").arg(dataSet.name()));
    m_store.Save(dataSet, tabella);
}

QList<DataSet *> TZepDmaImpMultiSelect::TabelleInMemoria()
{
    // All six local tables that the run writes.
    return {&cdsImport, &cdsQuadro, &cdsAltroQuadro, &cdsE1, &cdsVersantiE0, &cdsVersantiV1};
}

void TZepDmaImpMultiSelect::TabellaRipristinata(DataSet &dataSet)
{
    // The store's rows were undone with the unit, and the tables are as
    // they were saved; a filter left by the failed person must not hide
    // rows from the next one.
    m_daSalvare.clear();
    // The tables are as they were saved; dropping the unit undoes the store's rows too.
    m_store.DropUnit();
    TZepDmaImpContesto::TogliFiltro(dataSet);
}

void TZepDmaImpMultiSelect::ApriAnagrafica()
{
    // One unit for all the jobs of the person, as its transaction.
    if (PersonaInCorso() && PrimoLavoro())
        m_store.BeginUnit();
    TwunFiscImpMultiSelect::ApriAnagrafica();
}

void TZepDmaImpMultiSelect::PrimaDelCommit()
{
    // The queue is emptied before saving, so a save that throws leaves nothing queued for the next
    // person.
    const QList<DataSet *> daSalvare = std::exchange(m_daSalvare, {});
    for (DataSet *ds : daSalvare)
        m_store.Save(*ds, NomeTabella(*ds));
    m_store.CommitUnit();
}

void TZepDmaImpMultiSelect::ErroreImportazione(const std::exception &)
{
    // Edits not yet posted are cancelled, so a failed person's half-written row is not carried
    // into the next one.
    for (DataSet *ds : {&cdsQuadro, &cdsAltroQuadro, &cdsE1})
        if (ds->isEditing())
            ds->cancel();
}

void TZepDmaImpMultiSelect::FineOperazione()
{
    m_store.EndUnits();
    // The persons paid in the month and left out, each with its reason,
    // among the check list's lines.
    for (const QString &persona : NonImportati()) {
        // Each entry is split at its first ": ": the part before becomes the section title and the
        // rest the reason, so "A B: reason" gives the title "A B".
        const qsizetype due = persona.indexOf(QStringLiteral(": "));
        Info.SetSectionTitle(persona.left(due));
        Info.AddMessage(QStringLiteral(" - Non importato: ") + persona.mid(due + 2));
    }
    const QStringList posizioni = PosizioniNonImportate();
    // The title once, over all the positions.
    for (const QString &posizione : posizioni) {
        // The title goes on the first position only; the rest get an empty title.
        Info.SetSectionTitle(posizione == posizioni.first() ? MsgPosizioniNonImportate : QString());
        Info.AddMessage(QStringLiteral(" - ") + posizione);
    }
    // With nothing to report, the base class ends the run in its own way.
    if (Info.Messages().isEmpty()) {
        TwunFiscImpMultiSelect::FineOperazione();
        return;
    }
    // A MostraInfo callback, when set, takes the messages in place of the notification.
    if (MostraInfo) {
        MostraInfo(Info.Messages());
        return;
    }
    Notifica().Messaggio(Info.Messages().join(QStringLiteral("\r\n")), platform::MessageType::Information,
                         QStringLiteral("Verifica dati"));
}

QStringList TZepDmaImpMultiSelect::PosizioniNonImportate()
{
    // Without a prepared list there is no context, so nothing is reported.
    if (!m_sezioni)
        return {};
    // The jobs with rows in the month's sections, whichever run wrote them.
    ApriTabelle();
    QSet<int> importati;
    // A job counts as imported when any row of the section or E1 tables carries its id, whichever
    // run wrote it.
    for (const DataSet *ds : {&cdsQuadro, &cdsAltroQuadro, &cdsE1})
        if (ds->findField(CampoCompenso))
            ds->forEachFieldValue(CampoCompenso, [&](const platform::Value &v) {
                if (!v.isEmpty())
                    importati.insert(v.toInt());
            });
    struct Posizione {
        QString descrizione;
        int pagati = 0;
        bool importata = false;
    };
    // Keyed by ITNOID, so the lines come out in position order. Each query row is one paid job.
    // For example, position 12 with three rows and none imported gives "12 description: 3
    // dipendenti retribuiti nel mese".
    QMap<int, Posizione> posizioni;
    qquAppoggio.close();
    TovQueryText().AssignSQL(QStringLiteral("QRY_DMA_IMP_POSIZIONI"), qquAppoggio);
    qquAppoggio.bind(QStringLiteral("IANFID"), platform::Value(wunAnnoFinanziario().Id()));
    qquAppoggio.bind(QStringLiteral("IMESID"), platform::Value(Mese()));
    qquAppoggio.bind(QStringLiteral("IDWGID"), platform::Value(TWunUtil::DwgIdCorrente()));
    qquAppoggio.open();
    for (; !qquAppoggio.eof(); qquAppoggio.next()) {
        Posizione &p = posizioni[qquAppoggio.value(QStringLiteral("ITNOID")).toInt()];
        p.descrizione = qquAppoggio.value(QStringLiteral("STNOLDESC")).toString().trimmed();
        ++p.pagati;
        p.importata = p.importata || importati.contains(qquAppoggio.value(QStringLiteral("IACOMID")).toInt());
    }
    qquAppoggio.close();
    QStringList righe;
    for (auto p = posizioni.cbegin(); p != posizioni.cend(); ++p)
        if (!p->importata)
            righe << QStringLiteral("%1 %2: %3")
                         .arg(p.key())
                         .arg(p->descrizione)
                         .arg(p->pagati == 1 ? QStringLiteral("1 dipendente retribuito nel mese")
                                             : QStringLiteral("%1 dipendenti retribuiti nel mese").arg(p->pagati));
    return righe;
}

void TZepDmaImpMultiSelect::ImportaSostituto()
{
    // The administration row is loaded once, for the store's year with month 0.
    if (!cdsSostituto.isActive())
        m_store.LoadPeriod(cdsSostituto, QStringLiteral("TAMM_AMMINISTRAZIONE"), m_store.Year(), 0);
    // A new administration row starts with every CB_ field set to "0"; an existing row is edited
    // in place.
    if (cdsSostituto.isEmpty()) {
        cdsSostituto.append();
        for (const auto &f : cdsSostituto.fields())
            if (f->fieldName().startsWith(QStringLiteral("CB_")))
                f->setValue(QStringLiteral("0"));
    } else {
        cdsSostituto.first();
        cdsSostituto.edit();
    }
    // The municipality fields are copied from the seat only when SOSTITUTO is set and the seat
    // data set is open and has rows.
    if (Parametri() && Parametri()->fieldByName(QStringLiteral("SOSTITUTO")).asBoolean() && Sedi() && Sedi()->isActive()
        && !Sedi()->isEmpty()) {
        cdsSostituto.setFieldValue(QStringLiteral("CodiceComune"), Sedi()->fieldValue(QStringLiteral("SSRPCCODCATA")));
        cdsSostituto.setFieldValue(QStringLiteral("Comune"), Sedi()->fieldValue(QStringLiteral("SCOMDESC")));
        cdsSostituto.setFieldValue(QStringLiteral("Provincia"), Sedi()->fieldValue(QStringLiteral("SPROSIGLA")));
    }
    cdsSostituto.post();
    m_store.SavePeriod(cdsSostituto, QStringLiteral("TAMM_AMMINISTRAZIONE"), m_store.Year(), 0);
}

std::unique_ptr<TTovDBCdsImportazione> TZepDmaImpMultiSelect::ImportazionePeriodo()
{
    return m_store.Importazione(m_store.Year(), m_store.Month());
}

std::unique_ptr<TTovDBCdsImportazione> TZepDmaImpMultiSelect::ImportazioneDichiarante()
{
    // Month 0 addresses the data of the year rather than of one month.
    return m_store.Importazione(m_store.Year(), 0);
}

QString TZepDmaImpMultiSelect::EtichettaImporto(const platform::Field &campo) const
{
    return TZepFormeCampi::Etichetta(campo);
}

// ---------------------------------------------------------------- one person

void TZepDmaImpMultiSelect::ImportaRiga()
{
    // Filters are removed first, so that Trova and the later steps see every row.
    for (DataSet *ds : {&cdsQuadro, &cdsAltroQuadro, &cdsE1})
        TZepDmaImpContesto::TogliFiltro(*ds);
    ApriTabelle();
    // A tax code that cannot be imported ends this person's turn with nothing written.
    if (!CodiceFiscaleImportabile(qquAcom.value(QStringLiteral("SANACODFISCALE")).toString()))
        return;
    const QString cf = CodiceFiscale();
    m_scriviD0 = true;
    TZepDmaImpIscritto &iscritto = Sezioni().iscritto;
    // A person not yet in D0: the job is removed from any other person and the person is imported
    // with a new D0 row.
    if (!iscritto.Trova(cf, PersonaPaghe())) {
        CancellaLavoroAltrui(cf);
        ImportaIscritto();
        return;
    }
    const QString presente = cdsImport.fieldByName(TZepDma::CampoCodiceFiscale).asString().trimmed();
    // A positive lock means the declaration was sent; only ForzaBloccati lets it be replaced.
    if (TZepDma::Blocco(cdsImport) > 0 && !ForzaBloccati) {
        // Left as it was, and said so at the end: a sent declaration is not
        // silently left out of a run the user believes complete.
        Info.SetSectionTitle(Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed());
        Info.AddMessage(MsgBloccato);
        SegnaSaltato();
        return;
    }
    // The job's rows under another person go first (the D0 table may be
    // moved), then the person's row is found again.
    CancellaLavoroAltrui(presente);
    // Searched again because CancellaLavoroAltrui may have moved the D0 cursor.
    iscritto.Trova(cf, PersonaPaghe());
    // The replace choice is about the person's rows of the run's legal
    // position, asked at its first job of the run: replaced, the person
    // keeps the rows its jobs of this run write. A later job of the run,
    // "Aggiungi", or a person with rows of another position only: this
    // job's rows go beside those there, under the person's D0 row.
    const TZepDmaImpIscritto::TLavori lavori = iscritto.Lavori(presente);
    // The rows are added beside the existing ones in three cases: the mode is Aggiungi, this is
    // not the person's first job of the run, or the person has no rows of this run's position.
    bool aggiungi = Modo == Aggiungi || !PrimoLavoro() || !lavori.posizione;
    if (!aggiungi) {
        Sovrascrittura = TSovrascrivi(Modo);
        // The old tax code is offered for replacement only when it differs from the payroll one.
        if (SostituireDati(presente != cf ? QStringList{presente} : QStringList{}, cf)) {
            CancellaPersona(presente);
        } else if (!lavori.proprio) {
            // Kept: the job, new, is added beside.
            SegnaSaltato(false);
            aggiungi = true;
        } else {
            return;
        }
    } else if (Modo != Aggiungi && PersonaTenuta() && lavori.proprio) {
        SegnaSaltato();
        return;
    }
    if (aggiungi) {
        m_scriviD0 = false;
        // When adding, the existing D0 row keeps its data and only its tax code is brought in line
        // with the payroll one.
        if (presente != cf)
            iscritto.CorreggiCodiceFiscale(presente, PersonaPaghe());
    }
    ImportaIscritto();
}

void TZepDmaImpMultiSelect::CancellaLavoroAltrui(const QString &codicePresente)
{
    // The payer tables are loaded only when needed. Every table the helper changes is saved, or
    // queued while a person is in progress.
    for (DataSet *versanti : {&cdsVersantiE0, &cdsVersantiV1})
        if (!versanti->isActive())
            m_store.Load(*versanti, NomeTabella(*versanti));
    for (DataSet *versanti : Sezioni().iscritto.CancellaLavoroAltrui(codicePresente))
        SalvaTabella(*versanti);
}

void TZepDmaImpMultiSelect::CancellaPersona(const QString &codicePresente)
{
    for (DataSet *versanti : {&cdsVersantiE0, &cdsVersantiV1})
        if (!versanti->isActive())
            m_store.Load(*versanti, NomeTabella(*versanti));
    for (DataSet *versanti : Sezioni().iscritto.CancellaPersona(codicePresente))
        SalvaTabella(*versanti);
}

void TZepDmaImpMultiSelect::ImportaIscritto()
{
    TSezioni &s = Sezioni();
    s.iscritto.Verifica();
    Info.SetSectionTitle(Cognome().trimmed() + QLatin1Char(' ') + Nome().trimmed());
    // m_scriviD0 is false when the job's rows are added beside, so the person's D0 row is not
    // rewritten.
    if (m_scriviD0)
        s.iscritto.ImportaD0({Cognome(), Nome(), Telefono(), Email(), PersonaPaghe()});
    ImportaRetribuzioni();
    // FineServizio is read only after the month's rows have been imported.
    s.iscritto.SegnaFineServizio(s.mese.FineServizio());
}

void TZepDmaImpMultiSelect::ImportaRetribuzioni()
{
    TSezioni &s = Sezioni();
    // The order matters: the month rows come first, then earlier pay items and periods, then
    // accessory pay and the completed sections, and the pension fund last.
    s.precedenti.Inizia();
    s.mese.Importa();
    // Pay items of earlier reference periods and registers of earlier
    // periods go to V1 rows of their own before the accessory pay.
    if (s.mese.RegistroDelMese())
        s.precedenti.ImportaVociPrecedenti(cdsQuadro);
    s.precedenti.ImportaPeriodiPrecedenti();
    s.mese.ImportaAccessori();
    s.mese.CompletaQuadri();
    s.fondo.Importa();
}

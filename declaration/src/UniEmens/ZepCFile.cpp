/*
 * Builds the UniEmens declaration file of a period from in-memory copies of the declaration
 * tables, and prepares those copies. CaricaTabelle reloads each table with its index, and
 * PreparaPrenota lists every person in cdsPrenota. EliminaNonSelezionati removes the persons whose
 * list row was not selected, matching by a composite key. GeneraDenunceMensili calls
 * CreaDocumento, which checks every row before building the sender, company and section elements,
 * then saves the file. m_personaCorrente is shared state naming the person an error belongs to; it
 * is cleared whenever a failure would belong to the file instead.
 */
#include "ZepCFileInterno.h"

#include "ZepCDma.h"
#include "ZepCDmaInfo.h"
#include "ZepCEtichette.h"
#include "ZepUControlliFile.h"
#include "ZepUCreaFile.h"
#include "ZepULayoutNomi.h"

#include <QHash>
#include <algorithm>

using namespace zepfile;

// The Tipo value of a public-sector person in cdsPrenota. PreparaPrenota writes it, and
// EliminaNonSelezionati and PubbliciPresenti compare against it, so all three depend on this one
// string.
const QString TZepFile::TipoPubblico = QStringLiteral("E");
const QString TZepFile::MsgGiorniLavorati = QStringLiteral(
    "In presenza di giorni retribuiti devono essere impostati i giorni lavorati");
// The import fills no days: the clerk types them, and must be told where.
const QString TZepFile::MsgDoveGiorniLavorati = QStringLiteral(
    ": l'iscritto ha %1 giorni retribuiti e nessun giorno lavorato. I giorni si impostano nella griglia dei giorni "
    "della finestra \"Iscritti FPLS ex Enpals\" (una \"S\" per ogni giorno lavorato e il tipo di copertura sotto).");
const QString TZepFile::MsgGiorniRetribuiti = QStringLiteral("Giorni retribuiti devono essere maggiori di zero");
const QString TZepFile::MsgCapIstat = QStringLiteral(
    "Dichiarante: \"CAP sede di lavoro\" o \"Codice ISTAT/Ateco\" non impostato.");
// %1 receives the stopping date formatted dd/MM/yyyy; ControllaRighePubbliche puts
// MsgCampoNonImpostato in front of it.
const QString TZepFile::MsgCessazioneE1 = QStringLiteral(
    "Motivo di sospensione (E1-10) o Tipo di cessazione (E1-11) del quadro E1 con la contribuzione sospesa o "
    "cessata il %1");
// %1 is the configured code and %2 the configuration file's name; CreaDocumento raises it when the
// code is not exactly 11 digits.
const QString TZepFile::MsgCFSoftwarehouse = QStringLiteral(
    "Il codice fiscale della software house \"%1\" (chiave CFSoftwarehouse di %2) deve essere di 11 "
    "cifre");
const QString TZepFile::CartellaDenunce = QStringLiteral("/INPS/INPS uniEMens individuale/Denunce");

// ---------------------------------------------------------------------------

TZepFile::TZepFile(ITovDBCds &store, DataSet &denunciaAziendale, IZepLogFile *log)
    : TZepFileBase(store, log), cdsFplsExEnpals(QStringLiteral("cdsFplsExEnpals")),
      cdsDenunciaAziendale(denunciaAziendale), cdsDMA(QStringLiteral("cdsDMA"))
{
}

TZepFile::~TZepFile() = default;

// ---------------------------------------------------------------------------
// The pages

void TZepFile::CaricaTabelle()
{
    // Each table is closed and loaded afresh from the store, then given its index, with the cursor
    // set on the first row; records removed in memory earlier are therefore read again.
    const auto carica = [this](DataSet &ds, const QString &tabella, const QString &indice) {
        ds.close();
        TZepTabellaDenuncia(m_store, tabella).Carica(ds);
        ds.setIndexFieldNames(indice);
        ds.first();
    };
    carica(cdsDip, layouts::TEMD_DIPENDENTI::Tabella, QStringLiteral("Matricola;CFLavoratore"));
    carica(cdsFplsExEnpals, layouts::TEFE_FPLSEXENPALS::Tabella, QStringLiteral("Matricola;CFLavoratore"));
    carica(cdsColl, layouts::TEMC_COLLABORATORI::Tabella, layouts::TEMC_COLLABORATORI::CFCollaboratore);
    carica(cdsDenunciaAziendale, layouts::TEMA_DENAZIENDALE::Tabella, TZepDenunciaAziendale::Indice);
    carica(cdsDMA, layouts::TD0_ANAG::Tabella, TZepDma::CampoCodiceFiscale);
}

void TZepFile::PreparaPrenota()
{
    // The list is built only while m_prenotaPronta is unset; later calls return at once, so
    // removals made in the tables afterwards do not change it.
    if (m_prenotaPronta)
        return;
    CreaPrenota();
    // Appends one row per record as Tipo, CF, Cognome, Nome, Matricola, Qualifica2. The last two
    // are empty values when posizione is false, which is the same choice EliminaNonSelezionati
    // makes for its keys, so both sides build equal keys. An inactive dataset adds nothing.
    const auto aggiungi = [this](DataSet &ds, const QString &tipo, const QString &campoCF, bool posizione,
                                 const QString &campoCognome = layouts::TEMD_DIPENDENTI::Cognome,
                                 const QString &campoNome = layouts::TEMD_DIPENDENTI::Nome) {
        if (!ds.isActive())
            return;
        for (ds.first(); !ds.eof(); ds.next()) {
            cdsPrenota.appendRecord(
                {platform::Value(tipo), ds.fieldValue(campoCF), ds.fieldValue(campoCognome), ds.fieldValue(campoNome),
                 posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Matricola) : platform::Value(),
                 posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Qualifica2) : platform::Value()});
        }
        ds.first();
    };
    aggiungi(cdsDip, QStringLiteral("D"), layouts::TEMD_DIPENDENTI::CFLavoratore, true);
    aggiungi(cdsFplsExEnpals, QStringLiteral("F"), layouts::TEFE_FPLSEXENPALS::CFLavoratore, true);
    // Public-sector persons have their own surname and name fields, passed in place of the
    // employee defaults.
    aggiungi(cdsDMA, TipoPubblico, TZepDma::CampoCodiceFiscale, false, TZepDma::CampoCognome, TZepDma::CampoNome);
    aggiungi(cdsColl, QStringLiteral("C"), layouts::TEMC_COLLABORATORI::CFCollaboratore, false);
    cdsPrenota.first();
    m_prenotaPronta = true;
}

void TZepFile::RicalcolaDenunciaAziendale()
{
    TZepDenunciaAziendale::Ricalcola(cdsDip, cdsFplsExEnpals, cdsDenunciaAziendale);
    if (cdsDenunciaAziendale.changeCount() > 0)
        TZepTabellaDenuncia(m_store, layouts::TEMA_DENAZIENDALE::Tabella).Salva(cdsDenunciaAziendale);
}

void TZepFile::EliminaNonSelezionati(const QList<Bookmark> &selezionati)
{
    // An empty selection means everybody stays, so nothing is removed.
    if (selezionati.isEmpty())
        return;
    // The key of a person in the list: Tipo, CF, Matricola, Qualifica2.
    const auto chiave = [](const QString &tipo, const platform::Value &cf, const platform::Value &matricola,
                           const platform::Value &qualifica2) {
        const auto testo = [](const platform::Value &v) { return v.isEmpty() ? QString() : v.toString(); };
        // QChar(0) separates the parts so that different splits of the same characters cannot give
        // one key; an empty value becomes an empty string on both sides. Example: "D", CF "X",
        // Matricola "12", no Qualifica2 gives D, NUL, X, NUL, 12, NUL.
        return tipo + QChar(0) + testo(cf) + QChar(0) + testo(matricola) + QChar(0) + testo(qualifica2);
    };
    const auto chiaveRiga = [&](const Bookmark &b) {
        const auto valore = [&](const QString &nome) {
            return cdsPrenota.rowValue(b, cdsPrenota.fieldByName(nome).index());
        };
        const platform::Value tipo = valore("Tipo");
        return chiave(tipo.isEmpty() ? QString() : tipo.toString(), valore(QStringLiteral("CF")),
                      valore(layouts::TEMD_DIPENDENTI::Matricola), valore(layouts::TEMD_DIPENDENTI::Qualifica2));
    };
    // elencate holds every list row and only feeds the assertion; scelte holds the selected rows,
    // and a table record is kept exactly when its key is in scelte.
    QSet<QString> elencate;
    for (const Bookmark &b : cdsPrenota.rowBookmarks())
        elencate.insert(chiaveRiga(b));
    QSet<QString> scelte;
    for (const Bookmark &b : selezionati)
        scelte.insert(chiaveRiga(b));

    const auto elimina = [&](DataSet &ds, const QString &tipo, const QString &campoCF, bool posizione) {
        if (!ds.isActive())
            return;
        ds.first();
        // The loop advances with next only for a kept record; after deleteRecord it reads whatever
        // record the cursor now stands on, until eof.
        while (!ds.eof()) {
            const QString k = chiave(tipo, ds.fieldValue(campoCF),
                                     posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Matricola) : platform::Value(),
                                     posizione ? ds.fieldValue(layouts::TEMD_DIPENDENTI::Qualifica2)
                                               : platform::Value());
            ZEP_ASSERT(elencate.contains(k), QStringLiteral("Persona %1 assente dall'elenco di prenotazione")
                                                 .arg(ds.fieldByName(campoCF).asString()));
            if (scelte.contains(k))
                ds.next();
            else
                ds.deleteRecord();
        }
        ds.first();
    };
    elimina(cdsDip, QStringLiteral("D"), layouts::TEMD_DIPENDENTI::CFLavoratore, true);
    elimina(cdsFplsExEnpals, QStringLiteral("F"), layouts::TEFE_FPLSEXENPALS::CFLavoratore, true);
    elimina(cdsDMA, TipoPubblico, TZepDma::CampoCodiceFiscale, false);
    elimina(cdsColl, QStringLiteral("C"), layouts::TEMC_COLLABORATORI::CFCollaboratore, false);
}

bool TZepFile::PubbliciPresenti(const QList<Bookmark> &selezionati) const
{
    // Before PreparaPrenota has filled the list it is not active, and the answer is false.
    if (!cdsPrenota.isActive())
        return false;
    const int tipo = cdsPrenota.fieldByName(QStringLiteral("Tipo")).index();
    const auto pubblico = [&](const Bookmark &b) {
        const platform::Value v = cdsPrenota.rowValue(b, tipo);
        // An empty Tipo counts as not public; otherwise the text must equal TipoPubblico exactly.
        return !v.isEmpty() && v.toString() == TipoPubblico;
    };
    // No row chosen: everybody is written.
    const QList<Bookmark> righe = selezionati.isEmpty() ? cdsPrenota.rowBookmarks() : selezionati;
    return std::any_of(righe.begin(), righe.end(), pubblico);
}

QString TZepFile::NomeFileDefault()
{
    return QStringLiteral("uniEMens") + PeriodoDenuncia() + QStringLiteral(".Xml");
}

QString TZepFile::CartellaDefault()
{
    return TZepCreaFile::CartellaProgrammi(CartellaDenunce);
}

// ---------------------------------------------------------------------------
// The generator

bool TZepFile::MatricolaPresente(const DataSet &dataSet, const QString &matricola)
{
    // The column index is found once and each row read by bookmark. An empty value compares as the
    // empty string, so an empty matricola matches a row that has none.
    const int campo = dataSet.fieldByName(layouts::TEMD_DIPENDENTI::Matricola).index();
    for (const Bookmark &b : dataSet.rowBookmarks()) {
        const platform::Value v = dataSet.rowValue(b, campo);
        if ((v.isEmpty() ? QString() : v.toString()) == matricola)
            return true;
    }
    return false;
}

QString TZepFile::Importo(Currency importo)
{
    return importo.toString(2);
}

void TZepFile::GeneraDenunceMensili()
{
    // A termination signal that comes meanwhile ends the work before the
    // file is written: no file, rather than one the program did not finish.
    const platform::LongOperation inCorso;
    // The whole document is built in memory before anything is written, so an EUqError raised
    // while building leaves the disk untouched.
    IXMLDenunceMensili documento = CreaDocumento();
    // What fails from here is the file's, not a person's.
    m_personaCorrente.clear();
    // Checked once the document is complete and just before saving, so a termination request that
    // arrived during building stops the run; the error names the signal received.
    if (platform::TerminationSignals::Requested())
        throw EUqError(
            QStringLiteral("Creazione del file interrotta: il programma è stato chiuso (%1). Il file "
                           "non è stato scritto.")
                .arg(platform::TerminationSignals::SignalName(platform::TerminationSignals::RequestedSignal())));
    documento.GetOwnerDocument().SaveToFile(NomeFile);
}

IXMLDenunceMensili TZepFile::CreaDocumento()
{
    // Cleared first so that no person left over from an earlier run is named by an error about the
    // declarant or the file.
    m_personaCorrente.clear();
    // 1. The declarant of the year.
    TZepTabellaDenuncia(m_store, layouts::TAMM_AMMINISTRAZIONE::Tabella, true).Carica(cdsAmm);
    cdsAmm.first();
    const auto vuoto = [](const DataSet &ds) { return !ds.isActive() || ds.isEmpty(); };
    // With all five tables closed or empty there is nothing to declare; the declarant alone is not
    // enough to build a file.
    if (vuoto(cdsDip) && vuoto(cdsFplsExEnpals) && vuoto(cdsColl) && vuoto(cdsDenunciaAziendale) && vuoto(cdsDMA))
        throw EUqError(MsgNessunDato);
    // Every row is checked before the first element is created, so a bad row ends the run before
    // any document content exists.
    ControllaRighe();

    log(QStringLiteral("Creazione file in corso ..."));
    IXMLDenunceMensili radice = CreaDocumentoDenunceMensili();

    log(QStringLiteral("Imposta dati mittente"));
    const auto amm = [this](const QString &nome) { return cdsAmm.fieldByName(nome).asString(); };
    IXMLDatiMittente mittente = radice.GetDatiMittente();
    mittente.SetTipo(1);
    mittente.SetCFPersonaMittente(
        CampoObbligatorio(amm(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente),
                          TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFPersonaMittente)));
    mittente.SetRagSocMittente(
        CampoObbligatorio(amm(layouts::TAMM_AMMINISTRAZIONE::RagSocMittente),
                          TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::RagSocMittente)));
    mittente.SetCFMittente(CampoObbligatorio(amm(layouts::TAMM_AMMINISTRAZIONE::CFMittente),
                                             TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::CFMittente)));
    // The code is optional: when empty the element is left out. When set, it must be exactly
    // eleven ASCII digits, or the run stops naming the code and the configuration file.
    if (!CFSoftwarehouse.isEmpty()) {
        static const QRegularExpression undiciCifre(QStringLiteral("^[0-9]{11}$"));
        if (!undiciCifre.match(CFSoftwarehouse).hasMatch())
            throw EUqError(MsgCFSoftwarehouse.arg(CFSoftwarehouse, FileConfigurazione));
        mittente.GetCFSoftwarehouse().SetText(CFSoftwarehouse);
    }
    mittente.SetSedeINPS(CampoObbligatorio(amm(layouts::TAMM_AMMINISTRAZIONE::SedeINPS),
                                           TZepEtichette::Casella(layouts::TAMM_AMMINISTRAZIONE::SedeINPS)));

    IXMLAzienda azienda = radice.GetAzienda().Add();
    azienda.SetAnnoMeseDenuncia(PeriodoDenuncia());
    azienda.SetCFAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::CFAzienda));
    azienda.SetRagSocAzienda(amm(layouts::TAMM_AMMINISTRAZIONE::RagSocAzienda));

    // Contribution positions are written only when employees or performing-arts workers exist.
    if (!vuoto(cdsDip) || !vuoto(cdsFplsExEnpals)) {
        log(QString());
        log(QStringLiteral("Dati dipendenti: inizio"));
        ScriviPosizioni(azienda);
        log(QStringLiteral("Dati dipendenti: fine"));
    }
    if (!vuoto(cdsColl)) {
        log(QString());
        log(QStringLiteral("Dati collaboratori: inizio"));
        // CAP and ISTAT are required only when collaborators exist, and a value of spaces alone
        // counts as missing.
        if (amm(layouts::TAMM_AMMINISTRAZIONE::CAP).trimmed().isEmpty()
            || amm(layouts::TAMM_AMMINISTRAZIONE::ISTAT).trimmed().isEmpty())
            throw EUqError(MsgCapIstat);
        IXMLListaCollaboratori lista = azienda.GetListaCollaboratori();
        lista.SetCAP(amm(layouts::TAMM_AMMINISTRAZIONE::CAP));
        lista.SetISTAT(amm(layouts::TAMM_AMMINISTRAZIONE::ISTAT));
        ScriviCollaboratori(lista);
        log(QStringLiteral("Dati collaboratori: fine"));
    }
    // The sections were read afresh by ControllaRighe.
    if (!vuoto(cdsDMA))
        ScriviDatiExDma(azienda.GetListaPosPA());
    return radice;
}

void TZepFile::ControllaRighe()
{
    // The declarant is checked first, then each private table. A check that raises leaves
    // m_personaCorrente on the person it found at fault; after a clean pass it is cleared, so
    // later errors name no person.
    TZepControlliFile::ControllaDichiarante(cdsAmm, m_personaCorrente);
    TZepControlliFile::ControllaPersone(cdsDip, layouts::TEMD_DIPENDENTI::CFLavoratore,
                                        layouts::TEMD_DIPENDENTI::Tabella, m_personaCorrente);
    TZepControlliFile::ControllaPersone(cdsFplsExEnpals, layouts::TEFE_FPLSEXENPALS::CFLavoratore,
                                        layouts::TEFE_FPLSEXENPALS::Tabella, m_personaCorrente);
    TZepControlliFile::ControllaPersone(cdsColl, layouts::TEMC_COLLABORATORI::CFCollaboratore,
                                        layouts::TEMC_COLLABORATORI::Tabella, m_personaCorrente);
    ControllaRighePubbliche();
    m_personaCorrente.clear();
}

void TZepFile::ControllaRighePubbliche()
{
    // The sections are read again at each run: another window may have
    // changed them since.
    m_sezioniCaricate = false;
    // With no public-sector persons there is nothing to check and the sections are not loaded.
    if (!cdsDMA.isActive() || cdsDMA.isEmpty())
        return;
    const Field &iscritto = cdsDMA.fieldByName(TZepDma::CampoIscritto);
    const Field &cf = cdsDMA.fieldByName(TZepDma::CampoCodiceFiscale);
    const Field &cognome = cdsDMA.fieldByName(TZepDma::CampoCognome);
    const Field &nome = cdsDMA.fieldByName(TZepDma::CampoNome);
    // Maps each person's nonzero CampoIscritto number to that person's context text. A null or
    // zero number adds nothing, and a repeated number keeps the last person read.
    QHash<int, QString> iscritti;
    const TZepControlliFile::ControlloPersona controllo(cdsDMA, TZepDma::CampoCodiceFiscale,
                                                        layouts::TD0_ANAG::Tabella);
    for (cdsDMA.first(); !cdsDMA.eof(); cdsDMA.next()) {
        m_personaCorrente = persona(cognome.asString(), nome.asString(), cf.asString());
        controllo.Controlla();
        if (!iscritto.isNull() && iscritto.asInteger() != 0)
            iscritti.insert(iscritto.asInteger(), m_personaCorrente);
    }
    cdsDMA.first();
    // The section rows the file will carry: those of the persons written,
    // each checked under its person's name.
    CaricaSezioni();
    // The five section datasets are walked in this order, with E1 last. A row whose number is not
    // in iscritti, including a row of a person removed from cdsDMA, is skipped.
    for (DataSet *ds : {&m_e0, &m_evE0, &m_v1, &m_evV1, &m_e1}) {
        const Field &id = ds->fieldByName(TZepDma::CampoIscritto);
        const TZepTabellaDenuncia::ControlloRighe controlloSezione(*ds, {});
        for (ds->first(); !ds->eof(); ds->next()) {
            if (id.isNull() || !iscritti.contains(id.asInteger()))
                continue;
            m_personaCorrente = iscritti.value(id.asInteger());
            controlloSezione.Controlla();
            // A date alone would declare the contributions stopped without
            // saying whether suspended or ceased.
            if (ds == &m_e1 && TZepDmaInfo::CessazioneSenzaMotivo(m_e1))
                throw EUqError(
                    MsgCampoNonImpostato
                    + MsgCessazioneE1.arg(m_e1.fieldByName(layouts::TE1_FONDIPENSIONE::DT_E1XXX009_DFINE_CONTRIBUZIONI)
                                              .asDate()
                                              .toString(QStringLiteral("dd/MM/yyyy"))));
        }
    }
}

void TZepFile::ScriviPosizioni(IXMLAzienda azienda)
{
    // A person without company number would belong to no position and be
    // left out of the file without a word: refuse it, naming the person.
    const auto controllaMatricole = [this](DataSet &ds) {
        const CampiPersona c(ds);
        for (ds.first(); !ds.eof(); ds.next()) {
            // An empty Matricola is refused. The person's names are stored in m_personaCorrente
            // before raising, so the error names that person.
            if (c.matricola->asString().isEmpty()) {
                m_personaCorrente = persona(c.cognome->asString(), c.nome->asString(), c.cf->asString());
                throw EUqError(MsgMatricolaNonImpostata);
            }
        }
    };
    controllaMatricole(cdsDip);
    controllaMatricole(cdsFplsExEnpals);

    const QString composizione = Prenotazione ? QStringLiteral("FC") : QStringLiteral("CP");
    const Field &campoMatricola = cdsDenunciaAziendale.fieldByName(layouts::TEMA_DENAZIENDALE::Matricola);
    for (cdsDenunciaAziendale.first(); !cdsDenunciaAziendale.eof(); cdsDenunciaAziendale.next()) {
        const QString m = campoMatricola.asString();
        // A company declaration row yields a position only when some employee or performing-arts
        // worker carries its Matricola; declarations for other matricole are left out.
        if (!MatricolaPresente(cdsDip, m) && !MatricolaPresente(cdsFplsExEnpals, m))
            continue;
        log(QString());
        log(QStringLiteral("-- Matricola INPS ") + m + QStringLiteral(": inizio ..."));
        IXMLPosContributiva posizione = azienda.GetPosContributiva().Add();
        posizione.SetComposizione(composizione);
        posizione.SetMatricola(m);
        IXMLDenunciaIndividualeList denunce = posizione.GetDenunciaIndividuale();
        // The writers are called in the order of the position's elements: employees, then
        // performing-arts workers, then the company declaration.
        ScriviDipendenti(denunce, m);
        ScriviFplsExEnpals(denunce, m);
        ScriviDenunciaAziendale(posizione);
        log(QStringLiteral("-- Matricola INPS ") + m + QStringLiteral(": fine ..."));
    }
}

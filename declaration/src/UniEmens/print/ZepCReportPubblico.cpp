/*
 * Builds the print section of the public-sector persons. Carica loads the registry table and the
 * E0, V1, E1 and paying-body tables from a store, and indexes the section rows by person.
 * Paying-body rows are also indexed by their section row's order. Blocchi emits a heading block,
 * then one block per person built by Persona from the person table's current row. Persona and
 * Periodi fetch each person's rows through the index into tables that are added only when they
 * have rows. Chiudi closes every table and empties the index, and Installa registers a factory for
 * the section.
 */
#include "ZepCReportPubblico.h"

#include "Field.h"
#include "ZepCDma.h"
#include "ZepUMainState.h"
#include "tovUDBCds.h"
#include "ZepULayoutNomi.h"

using platform::DataSet;

namespace {

QString testo(const DataSet &ds, const QString &campo)
{
    return ZepTestoSeCampo(ds, campo);
}

// The columns of a service (E0) or correction (V1) period.
QStringList colonnePeriodo()
{
    // Eleven columns. rigaPeriodo must produce its values in this same order.
    return {QStringLiteral("Dal"),
            QStringLiteral("Al"),
            QStringLiteral("Gest. pens."),
            QStringLiteral("Imponibile"),
            QStringLiteral("Contributo"),
            QStringLiteral("Contr. 1%"),
            QStringLiteral("Gest. prev."),
            QStringLiteral("Imp. TFS/TFR"),
            QStringLiteral("Contr. TFS/TFR"),
            QStringLiteral("Gest. credito"),
            QStringLiteral("Contr. credito")};
}

// The current row of the section `q` ("E0", "V1"; V1 amounts carry "VN_"
// where E0 ones carry "VP_") in those columns. The file declares the
// amounts of each management whose code is set, zero included: the print
// shows them as amounts, "0,00" for a null one.
QStringList rigaPeriodo(const DataSet &ds, const QString &q)
{
    // V1 amounts are named with a VN_ prefix and E0 amounts with VP_. The other field prefixes are
    // shared by both sections.
    const QString importo = q == QStringLiteral("V1") ? QStringLiteral("VN_") : QStringLiteral("VP_");
    // Builds a field name from prefix, section and suffix: ("DT_", "XXX001_DINIZIO") with q "E0"
    // reads the text of DT_E0XXX001_DINIZIO.
    const auto c = [&](const QString &prefisso, const char *resto) {
        return testo(ds, prefisso + q + QString::fromLatin1(resto));
    };
    const auto gestione = [&](const char *codice, const std::initializer_list<const char *> &importi) {
        // A management counts as declared when the text of its NP_ code field is not empty.
        const bool dichiarata = !c(QStringLiteral("NP_"), codice).isEmpty();
        QStringList out;
        for (const char *resto : importi) {
            const QString campo = importo + q + QString::fromLatin1(resto);
            // The value is formatted as an amount only when the management is declared and the
            // field exists. Otherwise it goes through testo like any other field.
            out << (dichiarata && ds.findField(campo) ? ZepImporto(ZepImportoCampo(ds, campo)) : testo(ds, campo));
        }
        return out;
    };
    // The end-of-service amounts are those of TFR when it has any, else TFS.
    const bool tfr = !ZepImportoCampo(ds, importo + q + QStringLiteral("XXXA37_IMPTFR")).isZero();
    // Two dates, then each management's code followed by its amounts (1+3, 1+2, 1+1), give 2+4+3+2
    // = 11 values, one per colonnePeriodo column.
    return QStringList{c(QStringLiteral("DT_"), "XXX001_DINIZIO"), c(QStringLiteral("DT_"), "XXX002_DFINE"),
                       c(QStringLiteral("NP_"), "XXX003_PENS")}
           + gestione("XXX003_PENS", {"XXX032_IMPPENS", "XXX033_CONPENS", "XXX034_CONECC"})
           + QStringList{c(QStringLiteral("NP_"), "XXX004_PREV")}
           + gestione("XXX004_PREV", {tfr ? "XXXA37_IMPTFR" : "XXX035_IMPTFS", tfr ? "XXXA38_CONTFR" : "XXX036_CONTFS"})
           + QStringList{c(QStringLiteral("NP_"), "XXX005_CREDITO")}
           + gestione("XXX005_CREDITO", {"XXX040_CONCREDITO"});
}

// Whether the rows of `ds` can name a person (and, `conOrdine`, a section
// row): a table without the key fields has rows of nobody.
bool HaChiave(const DataSet &ds, bool conOrdine)
{
    // A table that is not open, or lacks the person field (and the order field when conOrdine is
    // set), is left out of the index.
    return ds.isActive() && ds.findField(TZepDma::CampoIscritto) && (!conOrdine || ds.findField(TZepDma::CampoOrdine));
}

} // namespace

void TZepReportPubblico::Installa(TZepProgramma &programma)
{
    // Each call of the factory creates a new, empty instance.
    programma.SezioneDenuncia = [] { return std::make_unique<TZepReportPubblico>(); };
}

void TZepReportPubblico::Carica(ITovDBCds &store)
{
    store.Load(cdsIscritti, layouts::TD0_ANAG::Tabella);
    // The person table is ordered by IndiceIscritti and the E0 and V1 tables by period start,
    // before the index is built.
    cdsIscritti.setIndexFieldNames(TZepDma::IndiceIscritti);
    store.Load(cdsE0, layouts::TE0_RETR::Tabella);
    cdsE0.setIndexFieldNames(layouts::TE0_RETR::DT_E0XXX001_DINIZIO);
    store.Load(cdsEvE0, layouts::TEV_ENTEVERSANTEE0::Tabella);
    store.Load(cdsV1, layouts::TV1_RETR::Tabella);
    cdsV1.setIndexFieldNames(layouts::TV1_RETR::DT_V1XXX001_DINIZIO);
    store.Load(cdsEvV1, layouts::TEV_ENTEVERSANTEV1::Tabella);
    store.Load(cdsE1, layouts::TE1_FONDIPENSIONE::Tabella);
    // The index is emptied before rebuilding, so loading again drops the rows of the previous
    // load.
    m_indice.Svuota();
    // E0, V1 and E1 rows are keyed by person only. Paying-body rows are also keyed by order,
    // matching the two-key PerRighe call in Periodi.
    for (DataSet *ds : {&cdsE0, &cdsV1, &cdsE1})
        if (HaChiave(*ds, false))
            m_indice.Indicizza(*ds, false);
    for (DataSet *ds : {&cdsEvE0, &cdsEvV1})
        if (HaChiave(*ds, true))
            m_indice.Indicizza(*ds, true);
}

void TZepReportPubblico::Chiudi()
{
    for (DataSet *ds : {&cdsIscritti, &cdsE0, &cdsEvE0, &cdsV1, &cdsEvV1, &cdsE1})
        ds->close();
    m_indice.Svuota();
}

void TZepReportPubblico::Blocchi(TZepStampa &stampa)
{
    DataSet &d0 = cdsIscritti;
    // With no open or non-empty person table the section adds no block at all, not even its
    // heading.
    if (!d0.isActive() || d0.isEmpty())
        return;
    TZepStampaBlocco testa;
    testa.titolo = QStringLiteral("Iscritti ex DMA (INPDAP)");
    testa.nuovaPagina = true;
    // The heading block starts a new page, and each person block then names it as its section.
    stampa.blocchi << testa;
    for (d0.first(); !d0.eof(); d0.next()) {
        // Persona reads the current row of cdsIscritti, so it must be called while the loop stands
        // on each person.
        stampa.blocchi << Persona();
        stampa.blocchi.last().sezione = testa.titolo;
    }
}

TZepStampaBlocco TZepReportPubblico::Persona()
{
    const DataSet &d0 = cdsIscritti;
    TZepStampaBlocco b;
    // Surname and name joined by a space and trimmed, so a missing part leaves no stray space,
    // followed by " - " and the fiscal code.
    b.titolo = (testo(d0, TZepDma::CampoCognome) + QLatin1Char(' ') + testo(d0, TZepDma::CampoNome)).trimmed()
               + QStringLiteral(" - ") + testo(d0, TZepDma::CampoCodiceFiscale);
    b.campi << qMakePair(QStringLiteral("Data di nascita:"), testo(d0, layouts::TD0_ANAG::DT_D0001005_DATANAS))
            << qMakePair(QStringLiteral("Sesso:"), testo(d0, layouts::TD0_ANAG::AN_D0001004_SEX))
            << qMakePair(QStringLiteral("Regime fine servizio:"), testo(d0, layouts::TD0_ANAG::NP_D0001015_FINESER))
            << qMakePair(QStringLiteral("Data opzione TFR:"), testo(d0, layouts::TD0_ANAG::DT_D0001017_OPZTFR));
    const platform::Field *id = d0.findField(TZepDma::CampoIscritto);
    // Without a registry id the person owns no section row.
    const int iscritto = id && !id->isNull() ? id->asInteger() : 0;
    // A null or zero registry id skips every section table, and the person gets the "nessuno"
    // line.
    if (iscritto != 0) {
        Periodi(b, iscritto, cdsE0, cdsEvE0, QStringLiteral("E0"));
        Periodi(b, iscritto, cdsV1, cdsEvV1, QStringLiteral("V1"));
        TZepStampaTabella e1;
        e1.titolo = QStringLiteral("Quadro E1");
        e1.colonne = QStringList{QStringLiteral("Fondo"),
                                 QStringLiteral("Dal"),
                                 QStringLiteral("Al"),
                                 QStringLiteral("Aliquota lav."),
                                 QStringLiteral("Aliquota datore"),
                                 QStringLiteral("Contributo lav."),
                                 QStringLiteral("Contributo datore")};
        // Right-aligns the two rates and the two contributions (columns 3 to 6).
        e1.destra = {3, 4, 5, 6};
        m_indice.PerRighe(cdsE1, iscritto, [&] {
            e1.righe << QStringList{testo(cdsE1, layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO),
                                    testo(cdsE1, layouts::TE1_FONDIPENSIONE::DT_E1XXX004_DINIZIO),
                                    testo(cdsE1, layouts::TE1_FONDIPENSIONE::DT_E1XXX005_DFINE),
                                    ZepAliquotaSeCampo(cdsE1, layouts::TE1_FONDIPENSIONE::PC_E1XXX006_PERC_LAVORATORE),
                                    ZepAliquotaSeCampo(cdsE1,
                                                       layouts::TE1_FONDIPENSIONE::PC_E1XXX007_PERC_CARICO_DATORE),
                                    testo(cdsE1, layouts::TE1_FONDIPENSIONE::VP_E1XXX014_CONT_LAVORATORE),
                                    testo(cdsE1, layouts::TE1_FONDIPENSIONE::VP_E1XXX015_CONT_DATORE)};
        });
        if (!e1.righe.isEmpty())
            b.tabelle << e1;
    }
    // A person with no section rows shows a single field instead of empty tables.
    if (b.tabelle.isEmpty())
        b.campi << qMakePair(QStringLiteral("Quadri del mese:"), QStringLiteral("nessuno"));
    return b;
}

void TZepReportPubblico::Periodi(TZepStampaBlocco &b, int iscritto, DataSet &quadro, DataSet &enti, const QString &q)
{
    const bool v1 = q == QStringLiteral("V1");
    TZepStampaTabella t, te;
    t.titolo = QStringLiteral("Quadro ") + q;
    t.colonne = colonnePeriodo();
    // V1 puts its cause first, shifting every column by one. That is why the right-aligned indices
    // below differ by one: E0's 3, 4, 5, 7, 8, 10 are the taxable, contribution, 1% and credit
    // amounts and the two end-of-service amounts.
    if (v1)
        t.colonne.prepend(QStringLiteral("Causale"));
    t.destra = v1 ? QList<int>{4, 5, 6, 8, 9, 11} : QList<int>{3, 4, 5, 7, 8, 10};
    te.titolo = QStringLiteral("Quadro ") + q + QStringLiteral(" - enti versanti");
    te.colonne = QStringList{QStringLiteral("Periodo dal"), QStringLiteral("Tipo contributo"),
                             QStringLiteral("C.F. ente"),   QStringLiteral("Progressivo"),
                             QStringLiteral("Imponibile"),  QStringLiteral("Contributo")};
    // V1 paying-body rows carry two more columns, matched by the two extra values added to each
    // row below.
    if (v1)
        te.colonne << QStringLiteral("Anno mese erogazione") << QStringLiteral("Aliquota");
    te.destra = {4, 5};
    m_indice.PerRighe(quadro, iscritto, [&] {
        QStringList r = rigaPeriodo(quadro, q);
        // The start date is taken before the cause is prepended, so each paying-body row shows the
        // period start, not the cause.
        const QString dal = r.first();
        if (v1)
            r.prepend(testo(quadro, layouts::TV1_RETR::NP_V1XXX000_CAUSVAR));
        t.righe << r;
        const platform::Field *ordine = quadro.findField(TZepDma::CampoOrdine);
        // A section row without an order cannot be matched to its paying bodies, so it gets none.
        if (!ordine || ordine->isNull())
            return;
        // Visits the paying-body rows of this person and this section row, nested inside the
        // section row's own visit.
        m_indice.PerRighe(enti, iscritto, ordine->asInteger(), [&] {
            QStringList e{dal,
                          testo(enti, layouts::TEV_ENTEVERSANTEE0::TipoContributo),
                          testo(enti, layouts::TEV_ENTEVERSANTEE0::CFAzienda),
                          testo(enti, layouts::TEV_ENTEVERSANTEE0::PRGAZIENDA),
                          testo(enti, layouts::TEV_ENTEVERSANTEE0::Imponibile),
                          testo(enti, layouts::TEV_ENTEVERSANTEE0::Contributo)};
            if (v1)
                e << testo(enti, layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione)
                  << testo(enti, layouts::TEV_ENTEVERSANTEV1::Aliquota);
            te.righe << e;
        });
    });
    if (!t.righe.isEmpty())
        b.tabelle << t;
    if (!te.righe.isEmpty())
        b.tabelle << te;
}

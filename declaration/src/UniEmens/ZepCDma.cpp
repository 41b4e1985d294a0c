/*
 * Holds the rules of the public-sector declaration tables as static functions over datasets. It
 * sets defaults for new D0 and E1 rows and runs the pre-post checks that stamp the period and the
 * current person onto new section and paying-entity rows. It also prepares a section dataset for
 * display and deletes a person's or a section row's dependent rows. The current person (registry
 * id and fiscal code) is process-wide state set by SetIscrittoCorrente. ControllaQuadro and
 * ControllaVersante read it, so it must be set after the person's D0 row exists; while it is 0
 * they refuse to post.
 */
#include "ZepCDma.h"

#include "ZepCTabellaDenuncia.h"
#include "ZepUDmaUtil.h"
#include "ZepUUtil.h"

#include "TovUCdsUtil.h"

#include "DataSet.h"
#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "ZepULayoutNomi.h"

using platform::DataSet;
using platform::FieldType;


const QString TZepDma::CampoIscritto = layouts::TD0_ANAG::IAFIID;
const QString TZepDma::CampoOrdine = layouts::TE0_RETR::ORDINE;
const QString TZepDma::CampoStato = layouts::TD0_ANAG::ISTATO;
const QString TZepDma::CampoCodiceFiscale = layouts::TD0_ANAG::CF_D0001001_CODFIS;
const QString TZepDma::CampoCognome = layouts::TD0_ANAG::AN_D0001002_COGNOME;
const QString TZepDma::CampoNome = layouts::TD0_ANAG::AN_D0001003_NOME;
const QString TZepDma::CampoContratto = QStringLiteral("Contratto");
const QString TZepDma::IndiceIscritti = QStringLiteral("AN_D0001002_COGNOME;AN_D0001003_NOME");

const QString TZepDma::MsgSenzaAnagrafica = QStringLiteral("Impossibile salvare il quadro %s senza i dati anagrafici.");
const QString TZepDma::MsgTuttiICampi = QStringLiteral("Tutti i campi devono essere impostati.");
const QString TZepDma::MsgAnnoMeseErogazione = QStringLiteral(
    "Anno e mese di erogazione non impostato correttamente (AAAA-MM).");
const QString TZepDma::MsgSalvarePrimaDiCambiarePagina = QStringLiteral("Salvare i dati prima di cambiare pagina.");
const QString TZepDma::MsgCancellaStampato = QStringLiteral(
    "IL MODELLO E' GIA STATO STAMPATO. Confermi la cancellazione?");
const QString TZepDma::MsgCancellaQuadro = QStringLiteral("Confermi la cancellazione del quadro %s ?");
const QString TZepDma::MsgCancellaVersante = QStringLiteral("Confermi la cancellazione del versante ?");
const QString TZepDma::MsgSblocca = QStringLiteral("Il modello è gia stato %s, si desidera modificarlo?");
const QString TZepDma::MsgVersanteSenzaQuadro = QStringLiteral("Salvare il quadro prima di inserire un ente versante.");

namespace {

// The value 0 means no current person; SetIscrittoCorrente and the checks rely on it.
int g_iscritto = 0;
QString g_codiceFiscale;


bool Decimale(FieldType type)
{
    // Fields of these types get the money formats in PreparaQuadro.
    return type == FieldType::BCD || type == FieldType::Currency || type == FieldType::Float;
}


// Deletes the rows of `filtro` over the whole table, without the table's
// questions (asked once by the caller), leaving filter and order as found.
int CancellaRighe(DataSet &ds, const QString &filtro)
{
    // An inactive dataset is left alone, and the count is 0.
    if (!ds.isActive())
        return 0;
    const QString filtroPrima = ds.filter();
    const bool filtrato = ds.filtered();
    const bool soloLettura = ds.isReadOnly();
    // The events are copied before the delete handlers are cleared. The handlers therefore do not
    // run, with their questions, once per row, and the copy is put back afterwards.
    const platform::DataSetEvents eventi = ds.events();
    ds.events().beforeDelete = ds.events().afterDelete = nullptr;
    // Its destructor restores filter, read-only flag and events even when a delete throws. The
    // locals it refers to are declared before it, so they outlive it.
    struct Ripristina {
        DataSet &ds;
        const QString &filtro;
        bool filtrato, soloLettura;
        const platform::DataSetEvents &eventi;
        ~Ripristina()
        {
            ds.setFiltered(false);
            ds.setFilter(filtro);
            ds.setFiltered(filtrato);
            ds.setReadOnly(soloLettura);
            ds.events() = eventi;
        }
    } ripristina{ds, filtroPrima, filtrato, soloLettura, eventi};
    // The read-only flag is lifted only for the deletions.
    ds.setReadOnly(false);
    ds.setFiltered(false);
    ds.setFilter(filtro);
    ds.setFiltered(true);
    int n = 0;
    // The filtered view shrinks with each delete, so the loop keeps deleting its first row until
    // none match. Three matching rows return 3.
    while (ds.recordCount() > 0) {
        ds.first();
        ds.deleteRecord();
        ++n;
    }
    return n;
}

} // namespace

int TZepDma::IscrittoCorrente()
{
    return g_iscritto;
}

QString TZepDma::CodiceFiscaleCorrente()
{
    return g_codiceFiscale;
}

void TZepDma::SetIscrittoCorrente(int iafiid, const QString &codiceFiscale)
{
    g_iscritto = iafiid;
    // Clearing the id also clears the fiscal code, so a code left from an earlier person is never
    // stamped on new rows.
    g_codiceFiscale = iafiid != 0 ? codiceFiscale : QString();
}

// ---- D0 ----

void TZepDma::NuovoIscritto(DataSet &d0)
{
    // New D0 rows start with these three flags set to "0".
    for (const QString &campo : {layouts::TD0_ANAG::CB_D0001010_VARRES, layouts::TD0_ANAG::CB_D0001016_SATFRFONDI,
                                 layouts::TD0_ANAG::CB_D0001018_FONDI})
        d0.fieldByName(campo).setAsString(QStringLiteral("0"));
}

void TZepDma::ControllaIscritto(DataSet &d0)
{
    // The state is read before ControllaRiga, and only rows being inserted must carry a fiscal
    // code.
    const bool nuovo = d0.state() == platform::DataSetState::Insert;
    if (nuovo && d0.fieldByName(CampoCodiceFiscale).asString().trimmed().isEmpty())
        throw EUqError(QStringLiteral("Codice fiscale obbligatorio"));
    // The code and the texts as the file step will check them: a row it
    // would refuse is refused here, naming the field.
    TZepTabellaDenuncia::ControllaRiga(d0, {CampoCodiceFiscale});
    // Year and month are stamped only on insert; an edited row keeps its own.
    if (!nuovo)
        return;
    d0.fieldByName(layouts::TD0_ANAG::SD0ANNOFIN).setAsString(AnnoDenuncia);
    d0.fieldByName(layouts::TD0_ANAG::SD0AMESE).setAsString(MeseDenuncia);
}

int TZepDma::Blocco(const DataSet &d0)
{
    if (!d0.isActive() || d0.isEmpty())
        return 0;
    // Values above 0 mean blocked; DomandaSblocco reads 1 as printed and any other value as sent.
    return d0.fieldByName(CampoStato).asInteger();
}

QString TZepDma::DomandaCancellazione(const DataSet &d0)
{
    // Any blocked state gets the stronger printed-model question.
    return Blocco(d0) > 0 ? MsgCancellaStampato : QStringLiteral("Confermi la cancellazione del modello corrente?");
}

QString TZepDma::DomandaSblocco(int blocco)
{
    // Example: blocco 1 fills the placeholder with "stampato", and 2 fills it with "inviato".
    return platform::format(MsgSblocca, blocco == 1 ? QStringLiteral("stampato") : QStringLiteral("inviato"));
}

QString TZepDma::FiltroIscritto(int iafiid)
{
    return QStringLiteral("IAFIID=%1").arg(iafiid);
}

QList<int> TZepDma::CancellaRigheIscritto(int iafiid, const QList<DataSet *> &tabelle)
{
    QList<int> cancellate;
    for (DataSet *ds : tabelle)
        cancellate << (ds && iafiid != 0 ? CancellaRighe(*ds, FiltroIscritto(iafiid)) : 0);
    return cancellate;
}

// ---- sections ----

void TZepDma::PreparaQuadro(DataSet &quadro, const QString &sezione)
{
    // Only E0 and V1 get Contratto, and only once: when the field already exists the reload is
    // skipped, and only the formats below are applied.
    if ((sezione == TDmaUtil::QuadroE0 || sezione == TDmaUtil::QuadroV1) && !quadro.findField(CampoContratto)) {
        // A computed field needs the definitions: load the rows again with it.
        struct Props {
            QString label, displayFormat, editFormat;
            bool visible, readOnly;
        };
        QList<Props> props;
        // Display properties are captured in field order because loadRecords rebuilds the fields.
        // The new field goes last, so the properties are restored by the same indexes.
        for (const auto &f : quadro.fields())
            props.append({f->displayLabel(), f->displayFormat(), f->editFormat(), f->isVisible(), f->isReadOnly()});
        platform::FieldDefs defs;
        for (const auto &f : quadro.fields())
            defs << f->def();
        platform::FieldDef contratto;
        contratto.name = CampoContratto;
        contratto.size = 4;
        contratto.kind = platform::FieldKind::Calculated;
        defs << contratto;
        // The rows are copied out before the reload so that they are loaded back with the new
        // definitions.
        const QList<platform::ValueList> righe = quadro.records();
        const QString settore = TDmaUtil::NomeCampo(layouts::TE0_RETR::AN_E0XXX007_COMPARTO, sezione);
        const QString sottoSettore = TDmaUtil::NomeCampo(layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM, sezione);
        // Contratto is the sector code followed by the sub-sector code: "12" and "34" give "1234",
        // which fits size 4. The field names are captured by value so that the handler outlives
        // this call.
        quadro.events().onCalcFields = [settore, sottoSettore](DataSet &ds) {
            ds.fieldByName(CampoContratto)
                .setAsString(ds.fieldByName(settore).asString() + ds.fieldByName(sottoSettore).asString());
        };
        quadro.loadRecords(defs, righe);
        for (int i = 0; i < props.size(); ++i) {
            platform::Field *f = quadro.field(i);
            f->setDisplayLabel(props[i].label);
            f->setDisplayFormat(props[i].displayFormat);
            f->setEditFormat(props[i].editFormat);
            f->setVisible(props[i].visible);
            f->setReadOnly(props[i].readOnly);
        }
    }
    // Runs on every call, with or without the reload, over all decimal fields.
    for (const auto &f : quadro.fields())
        if (Decimale(f->dataType())) {
            f->setEditFormat(QStringLiteral("#.00"));
            f->setDisplayFormat(QStringLiteral("#,##0.00"));
        }
}

void TZepDma::ImpostaContratto(DataSet &quadro, const QString &sezione, const QString &contratto)
{
    // Reverses the computed field: "1234" sets the sector to "12" and the sub-sector to "34". A
    // value of "1" sets "1" and an empty sub-sector.
    quadro.fieldByName(TDmaUtil::NomeCampo(layouts::TE0_RETR::AN_E0XXX007_COMPARTO, sezione))
        .setAsString(contratto.mid(0, 2));
    quadro.fieldByName(TDmaUtil::NomeCampo(layouts::TE0_RETR::AN_E0XXX008_SOTTOCOM, sezione))
        .setAsString(contratto.mid(2, 2));
}

int TZepDma::ProssimoOrdine(const DataSet &quadro)
{
    return TTovCds::NextKey(quadro, CampoOrdine);
}

void TZepDma::ControllaQuadro(DataSet &quadro, const QString &sezione, int ordine)
{
    // E0 and V1 get their management codes on every post, edits included, before the person check.
    if (sezione != TDmaUtil::QuadroE1)
        TDmaUtil::ImpostaCodiciGestione(sezione, quadro);
    // With no current person the post is refused and the message names the section.
    if (IscrittoCorrente() == 0)
        throw EUqError(platform::format(MsgSenzaAnagrafica, sezione));
    // Only inserted rows are stamped with the person, period and fiscal code. Edited rows keep
    // their keys.
    if (quadro.state() != platform::DataSetState::Insert)
        return;
    quadro.fieldByName(CampoIscritto).setAsInteger(IscrittoCorrente());
    quadro.fieldByName(TDmaUtil::CampoSezione(sezione, QStringLiteral("ANNOFIN"))).setAsString(AnnoDenuncia);
    quadro.fieldByName(TDmaUtil::CampoSezione(sezione, QStringLiteral("AMESE"))).setAsString(MeseDenuncia);
    quadro.fieldByName(TDmaUtil::CampoSezione(sezione, QStringLiteral("CODFIS"))).setAsString(CodiceFiscaleCorrente());
    // E1 rows have no ORDINE.
    if (sezione != TDmaUtil::QuadroE1)
        quadro.fieldByName(CampoOrdine).setAsInteger(ordine);
}

void TZepDma::NuovoE1(DataSet &e1)
{
    // New E1 rows start with a fixed fund code and the two flags set to "0".
    e1.fieldByName(layouts::TE1_FONDIPENSIONE::NP_E1XXX001_COD_FONDO).setAsString(QStringLiteral("2145"));
    e1.fieldByName(layouts::TE1_FONDIPENSIONE::CB_E1XXX013_CONGUAGLIO_FISCALE).setAsString(QStringLiteral("0"));
    e1.fieldByName(layouts::TE1_FONDIPENSIONE::ContribVersNonDich).setAsString(QStringLiteral("0"));
}

bool TZepDma::MotivoUtilizzoAttivo(const QString &causale)
{
    // Only the code "7" activates it.
    return causale == QStringLiteral("7");
}

// ---- paying entities ----

QString TZepDma::FiltroVersanti(int iafiid, int ordine)
{
    return QStringLiteral("IAFIID=%1 AND ORDINE=%2").arg(iafiid).arg(ordine);
}

void TZepDma::ControllaNuovoVersante(int ordine)
{
    // A section row gets its ORDINE only when it is inserted. Below 1 means it has not been saved
    // yet, so it can have no paying entities.
    if (ordine < 1)
        throw EUqError(MsgVersanteSenzaQuadro);
}

void TZepDma::ControllaVersante(DataSet &versanti, bool v1, int ordine)
{
    // The E0 table's field names are used for both paying-entity tables, so both must have them.
    if (versanti.state() == platform::DataSetState::Insert) {
        ControllaNuovoVersante(ordine);
        if (IscrittoCorrente() == 0)
            throw EUqError(platform::format(MsgSenzaAnagrafica, v1 ? TDmaUtil::QuadroV1 : TDmaUtil::QuadroE0));
        versanti.fieldByName(CampoIscritto).setAsInteger(IscrittoCorrente());
        versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::SEVANNOFIN).setAsString(AnnoDenuncia);
        versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::SEVMESE).setAsString(MeseDenuncia);
        versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::SEVCODFIS).setAsString(CodiceFiscaleCorrente());
        versanti.fieldByName(CampoOrdine).setAsInteger(ordine);
    }
    bool numero = false;
    // Checked on every post: the type must parse as a nonzero integer after trimming (" 3 "
    // passes, "A" and "0" fail). The company code must be filled in, both amounts must be nonzero,
    // and a V1 row also needs its rate.
    const int tipo =
        versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::TipoContributo).asString().trimmed().toInt(&numero);
    if (!numero || tipo == 0 || versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::CFAzienda).asString().isEmpty()
        || versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::Imponibile).asCurrency().raw() == 0
        || versanti.fieldByName(layouts::TEV_ENTEVERSANTEE0::Contributo).asCurrency().raw() == 0
        || (v1 && versanti.fieldByName(layouts::TEV_ENTEVERSANTEV1::Aliquota).asString().isEmpty()))
        throw EUqError(MsgTuttiICampi);
    if (v1) {
        const QString mese = versanti.fieldByName(layouts::TEV_ENTEVERSANTEV1::AnnoMeseErogazione).asString();
        // The erogation month may be empty; when filled in, it must pass PeriodoValido.
        if (!mese.isEmpty() && !PeriodoValido(mese))
            throw EUqError(MsgAnnoMeseErogazione);
    }
}

QString TZepDma::AnnoMeseErogazionePredefinito(const QDate &inizioV1)
{
    // With a valid V1 start date, the default is the month before it. Without one, it is two
    // months before the first day of the declaration month, as yyyy-MM.
    const QDate data = inizioV1.isValid() ? inizioV1.addMonths(-1) : DataGiornoMeseDenuncia(1).addMonths(-2);
    return data.toString(QStringLiteral("yyyy-MM"));
}

int TZepDma::CancellaVersanti(DataSet &versanti, int iafiid, int ordine)
{
    // A section row that was never saved has no paying entities, so nothing is deleted and the
    // count is 0.
    return ordine < 1 ? 0 : CancellaRighe(versanti, FiltroVersanti(iafiid, ordine));
}

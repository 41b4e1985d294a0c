/*
 * Runs the public-sector import as a fixed sequence over the store's working year and month. The
 * wizard, the import, the pay-table choice and the year switch are function members, so a windowed
 * launcher and a windowless tool can each supply their own. Three datasets are shared by the
 * steps: the sites query, the parameter file as loaded, and the one-record parameters that the
 * wizard edits and the import reads. PreparaParametri merges the saved file with defaults and
 * forced values. ImportaDma needs a store set first, and its scope guard closes all three datasets
 * and restores the working financial year on every return or throw after it.
 */
#include "zepCDmaImporta.h"

#include "ZepCAttivazioni.h"

#include "Exceptions.h"
#include "Field.h"
#include "Format.h"
#include "Paths.h"
#include "TovUCdsUtil.h"
#include "WunUUtil.h"
#include "ZepUUtil.h"
#include "tovCQueryText.h"
#include "tovUDBCds.h"
#include "tovUExceptions.h"
#include "wunMParams.h"
#include "wunUCalcoli.h"
#include "wunUCalcoliAnno.h"

#include <QDir>
#include <QFileInfo>

using platform::Field;
using platform::FieldDefs;
using platform::FieldType;
using platform::Value;

const QString TZepDmaImporta::NomeFileParametri = QStringLiteral("TWUNDMAPAR.XML");
const QString TZepDmaImporta::Wizard = QStringLiteral("TfmZepWizDmaImp");
const QString TZepDmaImporta::Selezione = QStringLiteral("TfmZepDmaImpMultiSelect");
const QString TZepDmaImporta::MsgNonAttiva = QStringLiteral("La gestione ex DMA è attiva da ottobre 2012");
const QString TZepDmaImporta::MsgAnnoV1Successivo = QStringLiteral(
    "L'anno dei compensi da importare su V1 (%d) è successivo all'anno della denuncia (%d).");

FieldDefs TZepDmaImporta::CampiParametri()
{
    return {
        {QStringLiteral("ICALID"), FieldType::Integer},
        {QStringLiteral("IMESID"), FieldType::Integer},
        {QStringLiteral("ICOTFONDAMENTALE"), FieldType::Integer},
        {QStringLiteral("SOSTITUTO"), FieldType::Boolean},
        {QStringLiteral("MESI44"), FieldType::Integer},
        {QStringLiteral("ImportaSuV1"), FieldType::Boolean},
        {QStringLiteral("MESEV1"), FieldType::Integer},
        {QStringLiteral("CAUSVAR"), FieldType::Integer},
        {QStringLiteral("CFVERSANTE_SEZII"), FieldType::String, 16},
        {QStringLiteral("DIP_SEZII"), FieldType::Boolean},
        {QStringLiteral("ANNO_DENUNCIA"), FieldType::Integer},
        {QStringLiteral("ANNO_COMPENSI"), FieldType::Integer},
        {QStringLiteral("ITNOID"), FieldType::Integer},
        {QStringLiteral("OE_FONDAMENTALI"), FieldType::Boolean},
    };
}

TZepDmaImporta::TZepDmaImporta()
    : xqcSos(nullptr, QStringLiteral("xqcSos")), cdsTmp(QStringLiteral("cdsTmp")),
      cdsParametri(QStringLiteral("cdsParametri"))
{
    // The default year switch loads the financial year, builds its calculation rules, and moves
    // the parameters module, when one exists, to that year's id.
    SelezionaAnno = [](int anno) {
        wunAnnoFinanziario().LoadYear(QString::number(anno));
        TWunCalcolaAnno::CreaPerAnno(anno);
        if (dmWunParams)
            dmWunParams->CambiaAnno(wunAnnoFinanziario().Id());
    };
}

TZepDmaImporta::~TZepDmaImporta() = default;

QString TZepDmaImporta::FileParametri() const
{
    // With no folder set, the user folder is used; findPath combines it with the fixed file name.
    return platform::findPath(m_cartella.isEmpty() ? TWunUtil::CartellaUsr() : m_cartella, NomeFileParametri);
}

bool TZepDmaImporta::PeriodoAttivo(const QString &annoMese)
{
    return PeriodoDal(annoMese, datelegge::ExDma);
}

void TZepDmaImporta::ApriSedi()
{
    // Closing first lets a repeated call reopen the query with the current DwgIdCorrente.
    xqcSos.close();
    TovQueryText().AssignCommand(QStringLiteral("QRY_SED"), xqcSos, QStringLiteral("EXECUTE"));
    xqcSos.params().paramByName(QStringLiteral("IDWGID")).setValue(TWunUtil::DwgIdCorrente());
    xqcSos.Open();
}

void TZepDmaImporta::PreparaParametri(int anno, int mese)
{
    TZepAttivazioni::ParametriDaFile(cdsParametri, CampiParametri(), cdsTmp, FileParametri());
    // Sets a field only when it is null, so values loaded from the file take precedence over these
    // defaults.
    const auto seNullo = [this](const char *nome, const Value &valore) {
        Field &campo = cdsParametri.fieldByName(QLatin1String(nome));
        if (campo.isNull())
            campo.setValue(valore);
    };
    seNullo("ITNOID", 1);
    seNullo("ImportaSuV1", false);
    seNullo("ANNO_COMPENSI", anno);
    // Default V1 month: December when the compensation year is earlier, otherwise the month before
    // the working one. Example: declaration 2024-05 with ANNO_COMPENSI 2024 gives MESEV1 4, and
    // with ANNO_COMPENSI 2023 gives 12. January with the same year leaves MESEV1 null unless the
    // file had a value.
    if (cdsParametri.fieldByName(QStringLiteral("ANNO_COMPENSI")).asInteger() < anno)
        seNullo("MESEV1", 12);
    else if (mese > 1)
        seNullo("MESEV1", mese - 1);
    seNullo("CAUSVAR", 5);
    seNullo("OE_FONDAMENTALI", false);
    // Year, month and SOSTITUTO are overwritten whatever the file held, so a saved run never
    // carries its own period into a new one.
    cdsParametri.setFieldValue(QStringLiteral("ANNO_DENUNCIA"), anno);
    cdsParametri.setFieldValue(QStringLiteral("IMESID"), mese);
    cdsParametri.setFieldValue(QStringLiteral("SOSTITUTO"), false);
    cdsParametri.post();
}

bool TZepDmaImporta::ImportaDma()
{
    // SetStore must have been called; without a store the run stops here, before any dataset is
    // opened.
    ZEP_ASSERT(m_store, QStringLiteral("TZepDmaImporta: archivio delle denunce non impostato"));
    const int anno = m_store->Year();
    const int mese = m_store->Month();
    SelezionaAnno(anno);
    // Whatever happens after this point, the datasets are closed and the
    // financial year is the working one again: an earlier year left behind
    // would be the year of every later import and window of the session.
    struct Fine {
        TZepDmaImporta *m;
        int anno;
        ~Fine()
        {
            // Exceptions are swallowed because a destructor that throws while another exception
            // unwinds the stack ends the program.
            try {
                m->Chiudi();
                if (wunAnnoFinanziario().Year() != anno)
                    wunAnnoFinanziario().LoadYear(QString::number(anno));
            } catch (...) {
                // reloading a year already loaded once does not fail
            }
        }
    } fine{this, anno};

    ApriSedi();
    PreparaParametri(anno, mese);
    const QString caption = EseguiWizard(Wizard, cdsParametri, xqcSos);
    // Cancelled wizard: nothing is saved or imported, and the guard still closes the datasets.
    if (caption.isEmpty())
        return false;
    // Pending edits are posted before saving, so the file holds what the wizard left.
    cdsParametri.checkBrowseMode();
    const QString file = FileParametri();
    // The folder may not exist yet on first use.
    QDir().mkpath(QFileInfo(file).absolutePath());
    TTovCds::SaveToFile(cdsParametri, file);

    const int annoCompensi = cdsParametri.fieldByName(QStringLiteral("ANNO_COMPENSI")).asInteger();
    // Only a V1 import with a different compensation year switches the financial year. The file is
    // already saved at this point, so a refused later year still keeps the chosen parameters for
    // next time.
    if (cdsParametri.fieldByName(QStringLiteral("ImportaSuV1")).asBoolean() && annoCompensi != anno) {
        if (annoCompensi > anno)
            throw ETovWarning(platform::format(MsgAnnoV1Successivo, {Value(annoCompensi), Value(anno)}));
        wunAnnoFinanziario().LoadYear(QString::number(annoCompensi));
    }
    // With no chooser set, 0 is passed.
    WunCCNL().ImpostaTabella(ScegliTabellaCCNL ? ScegliTabellaCCNL() : 0);
    EseguiImportazione(Selezione, cdsParametri, xqcSos);
    return true;
}

void TZepDmaImporta::Chiudi()
{
    xqcSos.close();
    cdsParametri.close();
    cdsTmp.close();
}

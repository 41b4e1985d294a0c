// "Importa iscritti FPLS" from the command registry to the declaration
// tables, on the demo archive of March 2024.
#include "ZepCWiz.h"
#include "ZepULayoutNomi.h"
#include "ZepMAttivazioni.h"
#include "zepCImpSostituto.h"
#include "ZepCFplsExEnpals.h"
#include "zepFImpFplsExEnpalsMultiSelect.h"
#include "zepFWizFplsExEnpals.h"

#include "ZepImportDemoSupport.h"
#include "ZepWorkingPeriodSupport.h"

#include "TovFCdsSearch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace imptest;

TEST_F(ImportTest, ImportaIscrittiFplsRunsTheWizardThenTheImportWindow)
{
    // A fake main state becomes current for the run and is cleared again before the checks.
    periodtest::FakeMainState main(store);
    IZepMainState::SetCurrent(&main);
    const QString tabelle = main.path("USR/UniEmens/Res/Tabelle/");
    QDir().mkpath(tabelle);
    // The INPS offices table is copied where the import reads it; the office "1300" stored in the
    // administration row is checked at the end.
    QFile::copy(fileSediInps, tabelle + TZepImpSostituto::TabellaSediInps);
    // A one-row table of contribution types, which the wizard's lookup shows as "71: Tipo
    // settantuno".
    DataSet t;
    t.setFieldDefs({{"Codice", FieldType::String, 2}, {"Descrizione", FieldType::String, 250}});
    t.createDataSet();
    t.appendRecord({"71", "Tipo settantuno"});
    TTovCds::SaveToFile(t, tabelle + TZepWiz::TabellaTipiContribuzione);
    TdmZepAttivazioni registry;
    registry.SetStore(&store);
    registry.SetCartellaBase(main.CartellaBase());
    registry.SetCartellaParametri(main.path("usr/wun/"));
    // The dialog classes are registered for the run and unregistered before the archive is read
    // back.
    TfmZepWizFplsExEnpals::RegisterClass();
    TfmZepImpFplsExEnpalsMultiSelect::RegisterClass();
    TfmTovRicerca::RegisterClass();

    // The wizard: the company number typed, the contribution type picked
    // from the code table and confirmed.
    services->onNextDialog([](QDialog &d) {
        // Index 2 of the months combo is March, counting from zero.
        auto &w = dynamic_cast<TfmZepWizFplsExEnpals &>(d);
        EXPECT_EQ(w.Path(), QStringList{"tsMeseComp"});
        EXPECT_EQ(w.cbMesi->currentIndex(), 2);
        EXPECT_TRUE(w.chDichiarante->isChecked()) << "no declarant in 2024 yet";
        QTest::keyClicks(w.EdMatAzienda, "7654321098");
        // The button opens the search dialog, which is answered by the next queued handler, and 71
        // is the code it must find.
        w.buContr->click();
        EXPECT_EQ(w.ceContr->text(), "71: Tipo settantuno");
        w.accept();
        return w.result();
    });
    services->onNextDialog([](QDialog &d) {
        EXPECT_TRUE(dynamic_cast<TfmTovRicerca &>(d).cdsSearch.locate("Codice", Value("71")));
        return int(mrOk);
    });
    // Answers the contribution confirmation with Yes; its text is the first one expected in the
    // message list.
    services->replyToMessages({platform::Yes});
    // The import window: OK imports everyone, Cancel closes.
    services->onNextDialog([](QDialog &d) {
        // The import window imports exactly one row before it is closed with Cancel.
        EXPECT_EQ(dynamic_cast<TfmZepImpFplsExEnpalsMultiSelect &>(d).buOkClick().importati, 1);
        return int(mrCancel);
    });
    // The whole command runs inside Execute, so every queued dialog and message has been answered
    // once it returns.
    registry.xafImportFplsExEnpals->Execute();

    TfmZepWizFplsExEnpals::UnregisterClass();
    TfmZepImpFplsExEnpalsMultiSelect::UnregisterClass();
    TfmTovRicerca::UnregisterClass();
    IZepMainState::SetCurrent(nullptr);
    EXPECT_EQ(services->messageTexts(),
              QStringList({TZepWizFplsExEnpals::MsgConfermaContribuzione, "Fine operazione"}));
    DataSet ds;
    Archiviata(ds, layouts::TAMM_AMMINISTRAZIONE::Tabella);
    EXPECT_EQ(ds.fieldByName("SedeINPS").asString(), "1300");
    Archiviata(ds, layouts::TEFE_FPLSEXENPALS::Tabella);
    ASSERT_EQ(ds.recordCount(), 1);
    // The only FPLS row carries the company number that was typed and the chosen contribution
    // type.
    EXPECT_EQ(ds.fieldByName("Matricola").asString() + "/" + ds.fieldByName("TipoContribuzione").asString(),
              "7654321098/71");
}

// "Importa (ex Dma)" through its windows, on the demo archive of March
// 2024: the wizard "Importa dati per DMA" as it opens, then the import
// window with its four replace choices.
#include "ZePFImpDmaMultiSelect.h"
#include "ZepULayoutNomi.h"
#include "ZepCDma.h"
#include "ZepFWizDmaImp.h"
#include "zepMDmaImporta.h"

#include "ZepImportDemoSupport.h"
#include "ZepWorkingPeriodSupport.h"
#include "wunUCalcoliAnno.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>

using namespace imptest;

TEST_F(ImportTest, ImportaExDmaRunsTheWizardThenTheImportWindow)
{
    // Installs a fake main state as current for the windows; it is reset to null at the end.
    periodtest::FakeMainState main(store);
    IZepMainState::SetCurrent(&main);
    TfmZepWizDmaImp::RegisterClass();
    TfmZepDmaImpMultiSelect::RegisterClass();
    TdmZepDmaImporta dma;
    dma.SetCartellaParametri(main.path("usr/wun/"));
    // The fixture's parameters module is not started: the year without it.
    dma.SelezionaAnno = [](int anno) {
        wunAnnoFinanziario().LoadYear(QString::number(anno));
        TWunCalcolaAnno::CreaPerAnno(anno);
    };
    // In the wizard, index 2 of cbMesi is March, the demo month. Ticking chV1 enables its months,
    // two of them, and it is unticked again before accepting.
    services->onNextDialog([](QDialog &d) {
        auto &w = dynamic_cast<TfmZepWizDmaImp &>(d);
        EXPECT_EQ(w.windowTitle(), TZepWizDmaImp::Titolo);
        EXPECT_EQ(w.buOk->text(), "Importa");
        EXPECT_EQ(w.cbPosGiu->currentText(), "Tempo indeterminato");
        EXPECT_FALSE(w.cbMesi->isEnabled());
        EXPECT_EQ(w.cbMesi->currentIndex(), 2);
        EXPECT_FALSE(w.chV1->isChecked());
        EXPECT_FALSE(w.cbAnniV1->isEnabled());
        w.chV1->setChecked(true);
        EXPECT_TRUE(w.cbMesiV1->isEnabled());
        EXPECT_EQ(w.cbMesiV1->count(), 2) << "January and February of the declaration's year";
        w.chV1->setChecked(false);
        w.accept();
        return w.result();
    });
    // In the import window, Aggiungi sets the mode, and buOkClick runs the import, which must
    // import at least one. Returning mrCancel then closes the window.
    services->onNextDialog([](QDialog &d) {
        auto &w = dynamic_cast<TfmZepDmaImpMultiSelect &>(d);
        EXPECT_EQ(w.bgSovraScrivi->buttons().size(), 4);
        EXPECT_EQ(w.bgSovraScrivi->button(TZepDmaImpMultiSelect::Aggiungi)->text(), "Aggiungi");
        EXPECT_FALSE(w.cbForzaBloccati->isVisible());
        w.bgSovraScrivi->button(TZepDmaImpMultiSelect::Aggiungi)->click();
        EXPECT_EQ(w.Logica().Modo, TZepDmaImpMultiSelect::Aggiungi);
        EXPECT_GE(w.buOkClick().importati, 1);
        return int(mrCancel);
    });
    dma.ImportaDma();
    // Undoes the global registrations before the outputs are checked.
    TfmZepWizDmaImp::UnregisterClass();
    TfmZepDmaImpMultiSelect::UnregisterClass();
    IZepMainState::SetCurrent(nullptr);
    TWunCalcolaAnno::Rilascia();
    // The wizard's parameters are saved into the folder given by SetCartellaParametri.
    EXPECT_TRUE(QFile::exists(main.path("usr/wun/") + TZepDmaImporta::NomeFileParametri));
    DataSet d0;
    // Archiviata loads the archived TD0_ANAG table, which the import must have filled.
    Archiviata(d0, layouts::TD0_ANAG::Tabella);
    EXPECT_GE(d0.recordCount(), 1);
}

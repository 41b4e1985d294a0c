#pragma once
// The employee frame: the month's declaration rows of the private-sector
// employees (TEMD_DIPENDENTI) in a grid ("Codice fiscale", Cognome, Nome,
// "Matricola INPS", "Intero/PT") and on a detail page with every field of
// the row, the code lookups, the citizenship search, the month day grid
// (from 2011), the 2022 bonus group and the IVS exemption groups. The
// earlier programs' frame shows, in place of the fields E-Mens does not
// carry, the group " Variabili retributive" (year, months, increase and
// decrease of the taxable of an earlier year). The rules are
// TZepDipendente's (ZepCDipendente.h).
#include "ZepRDatiDenuncia.h"

#include "ZepCDipendente.h"

class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class TfrZepMese;

namespace platform {
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBRadioGroup;
} // namespace platform

class TfrZepDipendente : public TfrZepDatiDenuncia {
    Q_OBJECT
public:
    // The frame of the program that writes `denuncia`.
    explicit TfrZepDipendente(QWidget *parent = nullptr, TZepDenuncia denuncia = TZepDenuncia::UniEmens);

    QGroupBox *gbAssunzione; // " Assunzione "
    QGroupBox *gbCessazione; // " Cessazione "
    QGroupBox *gbSettimane;  // " Settimane "
    QGroupBox *gbElimina;
    platform::DBCheckBox *chElimina;
    // zepUni's alone (nullptr in the earlier programs' frame):
    platform::DBRadioGroup *rgRispettoMinimale = nullptr; // " Rispetto Minimale "
    platform::DBComboBox *cbRegimePost95 = nullptr;
    TfrZepMese *frMese = nullptr; // the month day grid, from 2011
    QGroupBox *gbBonus = nullptr; // the 2022 bonus, titled by the month
    platform::DBEdit *edBonusUTMese = nullptr;
    QLabel *lbBonusUTBaseRif = nullptr; // "Riferimento base"
    platform::DBEdit *edBonusUTBaseRif = nullptr;
    QGroupBox *gbEsoneroIVS = nullptr;   // " Esonero IVS stipendio "
    QGroupBox *gbEsoneroIVS13 = nullptr; // " Esonero IVS 13ma"
    // The earlier programs' alone (nullptr in zepUni's frame):
    QGroupBox *gbVariabiliRetributive = nullptr; // " Variabili retributive"

    TZepDenuncia Denuncia() const { return m_denuncia; }

    QList<TZepColonna> Colonne() const override { return TZepDipendente::Colonne(); }
    // Also the month day grid: from 2011 tied to the row's GIORNI (shown
    // and written day by day); before, hidden and never written.
    void Prepara() override;
    bool GrigliaGiorni() const { return m_griglia; }

    // Handlers (public so that the window and the tests can run them).
    void cdsMainBeforePost(platform::DataSet &dataSet) override;
    void cdsMainNewRecord(platform::DataSet &dataSet) override;
    // Every data change: the bonus group by the working period.
    void dsMainDataChange() override;

private:
    // zepUni's boxes of the fields from citizenship to the exemptions.
    void CampiUniEmens(QBoxLayout *page, QGridLayout *lavoratore, int riga);
    // The earlier programs' boxes: " Variabili retributive" beside the weeks.
    void CampiEMens(QBoxLayout *page);
    void Importi(QGridLayout *grid, bool uniEmens);
    void Settimane(QHBoxLayout *row);

    TZepDenuncia m_denuncia;
    bool m_griglia = false;
};

#pragma once
// The base dialog of every import from the payroll archive: the person
// choice with the replace choice (rgSovraScrivi) and a progress label naming
// the person being imported with "n di N". OK runs the loop of
// TwunFiscImpMultiSelect (WunCFiscImpMultiSelect.h) over the whole
// selection, under the hourglass, and leaves the dialog open, to choose and
// import again; nothing stops the loop (every control is disabled and the
// dialog refuses to close while it runs). Cancel closes the dialog without
// importing; while the run waits for another workstation that imports the
// same period, before any person, Cancel (Esc, the window's closing) gives
// up waiting instead.
//
// An import derives its rules from TwunFiscImpMultiSelect (or the declaration
// program's TZepFiscImpMultiSelect), its window from this class (handing the
// rules to the constructor), registers the window by class name and is run
// by Execute.
#include "import/ui/wunFAnaMultiSelect.h"

#include "import/WunCFiscImpMultiSelect.h"

#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TfmwunFiscImpMultiSelect : public TfmwunAnaMultiSelect, public IwunNotificaImport {
    Q_OBJECT
public:
    TfmwunFiscImpMultiSelect(QWidget *owner, std::unique_ptr<TwunFiscImpMultiSelect> logica);
    ~TfmwunFiscImpMultiSelect() override;

    TwunFiscImpMultiSelect &Logica() const { return m_import; }

    QGroupBox *rgSovraScrivi; // "Sovrascrivi sempre", "Non sovrascrivere", "Chiedi conferma"
    QButtonGroup *bgSovraScrivi;

    // The window of the class (registered by name) on the import
    // parameters, the site collection and the text: the rules' Prepara
    // (an empty list says "Nessuna dato da importare!" and nothing is
    // shown), then the dialog, modal. Freed in every case; an unknown class
    // raises EUqError.
    static void Execute(const QString &classe, platform::DataSet *parametri, TUqQueryCollection *sedi,
                        const QString &testo = {});

    // OK: the loop over the selection (every row when none), the replace
    // choice taken from the radio group.
    TwunFiscImpMultiSelect::Esito buOkClick();

    // ---- IwunNotificaImport ----
    void Messaggio(const QString &testo, platform::MessageType tipo, const QString &titolo = {}) override;
    bool Domanda(const QString &testo) override;
    // The label shows `testo`; for a person (n from 1) the user's input is
    // let through (spent on the disabled controls, not kept for the end of
    // the run).
    void Avanzamento(const QString &testo, int n, int totale) override;
    // Cancel enabled, the user's input let through: whether Cancel (Esc,
    // the window's closing) was asked meanwhile.
    bool RinunciaAttesa() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Enter on the list or a field starts nothing.
    void keyPressEvent(QKeyEvent *event) override;
    // Not while the loop runs (the window's close button included); while
    // it waits for another workstation, the closing gives up waiting.
    bool CanClose(int result) override;

private:
    TwunFiscImpMultiSelect &m_import;
    bool m_inCorso = false;
    bool m_inAttesa = false;
    bool m_rinuncia = false;
};

#pragma once
// The progress of a long operation that works one person at a time (the
// declaration file, a print) with its stop button "Interrompi": a small
// window, modal to the whole program while it is shown, so that the user's
// input can be let through between two persons (the windows behind take
// none meanwhile). The click on "Interrompi" (or Space and Enter, as it
// holds the focus; Esc and the window's closing too) is seen at the next
// StopRichiesto, between two persons; the operation decides what it keeps.
//
//     platform::StopWindow avanzamento(QStringLiteral("File telematico"));
//     scrittore.SetAvanzamento(&avanzamento);   // the core takes IAvanzamento
#include "Avanzamento.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace platform {

class StopWindow : public QDialog, public IAvanzamento {
    Q_OBJECT
public:
    // Titled `caption`, over `owner` (none: the active window); shown at
    // the first person, so that what the operation asks before (a file's
    // name) comes without it.
    explicit StopWindow(const QString &caption, QWidget *owner = nullptr);
    ~StopWindow() override;

    // The line "testo (n di N)"; the window shown and painted.
    void Avanzamento(const QString &testo, int n, int totale) override;
    // The user's input let through (Services::processUserInput); then
    // whether "Interrompi" was clicked.
    bool StopRichiesto() override;
    // Hidden.
    void Terminato() override;

    QLabel *laProgress = nullptr;
    QPushButton *buStop = nullptr;

protected:
    // Esc and the closing of the window ask for the stop, as the button:
    // the window goes away with the operation.
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_stop = false;
};

} // namespace platform

#pragma once
// The wait of a window's work for another workstation's import of the month
// (tovUDBCdsImportazione.h): the file step ("Crea file telematico") must not
// read a month half imported, so it takes the month first. While another
// workstation holds it, a small window over the work's window says so, in
// the import's own words ("Un'altra postazione sta importando il mese
// 12/2008 in questo archivio: <who>, dalle ..."), and what the work does
// next; its button "Non attendere" (Esc and the window's closing too) gives
// the wait up, seen at the next attempt (about once a second).
//
//     if (!TfmZepAttesaImportazione::Attendi(mese, dopo, this, log))
//         return;   // given up: the month is not this one's
#include <QDialog>
#include <functional>

class QLabel;
class QPushButton;
class TTovDBCdsImportazione;

class TfmZepAttesaImportazione : public QDialog {
    Q_OBJECT
public:
    // Takes `mese`, waiting as long as another workstation imports it: the
    // first line of the import's message, then `dopo` (what follows once the
    // other has finished), shown over `owner` and passed to `log` (may be
    // empty). True once taken, false when the user gave the wait up.
    // Failures of the archive raise EDatabaseError.
    static bool Attendi(TTovDBCdsImportazione &mese, const QString &dopo, QWidget *owner,
                        const std::function<void(const QString &)> &log);

    QLabel *laMessaggio = nullptr;
    QPushButton *buRinuncia = nullptr;

protected:
    explicit TfmZepAttesaImportazione(QWidget *owner);
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_rinuncia = false;
};

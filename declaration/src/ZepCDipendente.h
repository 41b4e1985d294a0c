#pragma once
// The rules of the employee window "Dipendenti" (zepRDipendente.h), without
// any display: the table of the month's private-sector employees
// (TEMD_DIPENDENTI), the checks before a post, the defaults of a new row,
// the 2022 bonus group, the lookups and the grid.
//
// The earlier programs (zepdb, zep: TZepDenuncia::EMens, EMensLocale) show
// the same table without the fields E-Mens does not carry (citizenship,
// statistics, contribution, contributed days and hours, minimum pay, family
// unit, contribution regime, operating unit, day codes, bonus and
// exemptions) and with the group " Variabili retributive" in their place:
// no family-unit check, no minimum-pay default, no bonus group.
#include "ZepCTabellaDenuncia.h"
#include "ZepUMainState.h"

#include <QString>

class TZepDipendente {
public:
    static const QString IndiceFrame;    // "Cognome;Nome;CFLavoratore;Matricola;Qualifica2"
    static const QString IndiceFinestra; // "Cognome;Nome;Matricola"

    // Whether the program's employee window is the earlier programs' one.
    static bool VariabiliRetributive(TZepDenuncia denuncia) { return denuncia != TZepDenuncia::UniEmens; }

    // The fiscal code (on insert and on edit), the working period of a new
    // row, then the family unit (UniEmens) or the variations of earlier
    // years (E-Mens: an increase or a decrease typed with cents is refused
    // naming its caption, since the file declares them in whole euros; an
    // amount the import wrote and the user left as it was stays as it is).
    static void PrimaDelPost(platform::DataSet &dataSet, TZepDenuncia denuncia = TZepDenuncia::UniEmens);
    // A new row: Elimina "N"; UniEmens also RispettoMinimale "0".
    static void NuovaRiga(platform::DataSet &dataSet, TZepDenuncia denuncia = TZepDenuncia::UniEmens);

    // The 2022 one-off bonus group of the working period.
    struct GruppoBonus {
        bool visibile = false;
        QString titolo;
        bool meseModificabile = false;
        bool riferimentoVisibile = false;
    };
    static GruppoBonus Bonus(const QString &anno, const QString &mese);

    // The lookups of the employee window; the first ones, those of the
    // worker's qualification, contribution, hiring, termination and family
    // unit (RicercheLavoratore), the performing-arts window has too.
    static const QList<TZepRicerca> &Ricerche();
    static const QList<TZepRicerca> &RicercheLavoratore();
    // The earlier programs' lookups: those of the boxes their window shows.
    static const QList<TZepRicerca> &RicercheEMens();
    static const QList<TZepColonna> &Colonne();
    // The items of "Rispetto Minimale": caption and value.
    static const QList<QPair<QString, QString>> &RispettoMinimale();
    // The items of "Regime contributivo (dopo 1995)".
    static const QStringList &RegimePost95();
};

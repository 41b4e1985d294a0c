#pragma once
// The declarant frame: the one row of the year's declarant
// (TAMM_AMMINISTRAZIONE) on the detail page alone, without tabs: the sender,
// the employer or administration, the other data of the work site and, for
// a public administration (a "Codice INPDAP" other than 0), its service site
// and parent body. Before a post, after the base frame's check, the texts
// and fiscal codes are refused where the declaration could not carry them
// (nothing is required here: the file requires its own). It inserts a row
// only into an empty table and never deletes. The earlier programs' frame
// has no group of the work site's other data and no public-administration
// group (no "Codice INPDAP"): the CAP and the ISTAT/Ateco code stand below
// the administration's name.
#include "ZepRDatiDenuncia.h"

#include "ZepCMittente.h"
#include "ZepUMainState.h"

class QGroupBox;

namespace platform {
class DBEdit;
}

class TfrZepMittente : public TfrZepDatiDenuncia {
    Q_OBJECT
public:
    // The frame of the program that writes `denuncia`.
    explicit TfrZepMittente(QWidget *parent = nullptr, TZepDenuncia denuncia = TZepDenuncia::UniEmens);

    // zepUni's alone (nullptr in the earlier programs' frame):
    QGroupBox *gbSedeLavoro = nullptr;   // " Altri dati sede di lavoro "
    QGroupBox *gbSedeServizio = nullptr; // " Sede di servizio"
    QGroupBox *gbEnte = nullptr;         // " Ente di appartenenza"
    platform::DBEdit *edCodiceINPDAP = nullptr;

    // Every change of the text of "Codice INPDAP": the two public
    // administration groups shown or hidden, then the window repainted.
    void edCodiceINPDAPChange(const QString &text);

    // Insert only into an empty table, silently refused otherwise; delete
    // always silently refused; no save after a delete.
    void cdsMainBeforeInsert(platform::DataSet &dataSet);
    void cdsMainBeforePost(platform::DataSet &dataSet) override;
    void cdsMainBeforeDelete(platform::DataSet &dataSet) override;
    void cdsMainAfterDelete(platform::DataSet &dataSet) override;
};

/*
 * A read-only form for the company declaration. On show, it orders the frame's main dataset by the
 * company index, makes it read-only and moves to its first row. Any attempt to save aborts.
 * RegisterClass adds a factory for the form to the form registry under a class name, and
 * UnregisterClass removes it.
 */
#include "ZepFDenunciaAziendale.h"

#include "ZepULayoutNomi.h"
#include "ZepRDenunciaAzieldale.h"

#include "Exceptions.h"
#include "FormRegistry.h"

namespace {
const QString NomeClasse = QStringLiteral("TfmzepDenunciaAziendale");
}

TfmzepDenunciaAziendale::TfmzepDenunciaAziendale(QWidget *owner)
    : TfmZepDatiDenuncia(owner, layouts::TEMA_DENAZIENDALE::Tabella)
{
    setObjectName(QStringLiteral("fmzepDenunciaAziendale"));
    setWindowTitle(QStringLiteral("Denuncia Aziendale"));
    frZepDenunciaAziendale1 = new TfrZepDenunciaAziendale(this);
    SetFrame(frZepDenunciaAziendale1);
}

void TfmzepDenunciaAziendale::FormShow()
{
    TfmZepDatiDenuncia::FormShow();
    platform::DataSet &ds = frZepDenunciaAziendale1->cdsMain;
    ds.setIndexFieldNames(TZepDenunciaAziendale::Indice);
    ds.setReadOnly(true);
    ds.first();
}

void TfmzepDenunciaAziendale::PostData()
{
    // Saving always aborts, in keeping with the read-only dataset set up in FormShow.
    throw platform::EAbort();
}

void TfmzepDenunciaAziendale::RegisterClass()
{
    platform::FormRegistry::Register(NomeClasse,
                                     [](QWidget *owner) -> QWidget * { return new TfmzepDenunciaAziendale(owner); });
}

void TfmzepDenunciaAziendale::UnregisterClass()
{
    platform::FormRegistry::Unregister(NomeClasse);
}

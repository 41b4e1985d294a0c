/*
 * A child data window around a TZepTabellaDenuncia built from the owner's main-state store.
 * SetFrame must come before the window is shown: FormShow loads the table into the frame's cdsMain
 * and then prepares the frame. Closing first asks the table to save, then closes cdsMain.
 */
#include "ZepFDatiDenuncia.h"

#include "ZepRDatiDenuncia.h"
#include "ZepUMainState.h"

#include <QVBoxLayout>

TfmZepDatiDenuncia::TfmZepDatiDenuncia(QWidget *owner, const QString &tabella, bool annuale)
    : TfmUqChildDBDA(nullptr),
      m_tabella(std::make_unique<TZepTabellaDenuncia>(IZepMainState::Require(owner).Store(), tabella, annuale))
{
    resize(900, 640);
}

TfmZepDatiDenuncia::~TfmZepDatiDenuncia() = default;

void TfmZepDatiDenuncia::SetFrame(TfrZepDatiDenuncia *frame)
{
    m_frame = frame;
    m_frame->SetTabella(m_tabella.get());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
}

void TfmZepDatiDenuncia::PostData()
{
    // The scope object lives until return, so the base PostData runs inside it.
    const auto post = m_frame->PostAllowedScope();
    TfmUqChildDBDA::PostData();
}

void TfmZepDatiDenuncia::FormShow()
{
    m_tabella->Carica(m_frame->cdsMain);
    m_frame->Prepara();
}

void TfmZepDatiDenuncia::FormClose()
{
    m_frame->cdsMain.close();
}

bool TfmZepDatiDenuncia::FormCloseQuery()
{
    return m_tabella->SalvaPrimaDiChiudere(m_frame->cdsMain);
}

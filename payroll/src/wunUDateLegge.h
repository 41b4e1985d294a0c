#pragma once
// The dates of the law from which a rule of the declarations applies, each
// named once, beside the payroll's own year rules (kRegoleAnno in
// wunUCalcoliAnno.cpp). A date is a month; a rule applies to the working
// periods from that month on. The declaration compares its working period
// (AnnoDenuncia, MeseDenuncia, as numbers) with them through DenunciaDal
// (ZepUUtil.h); nothing else writes one of these years or months.
#include <compare>

namespace datelegge {

struct Mese {
    int anno;
    int mese;
    friend constexpr auto operator<=>(const Mese &, const Mese &) = default;
};

// The E-Mens monthly declaration of employees begins: zep's first year.
inline constexpr Mese EMens{2005, 1};
// zepdb's years: the E-Mens rows come from the payroll archive instead of
// the files of zep's year folders.
inline constexpr Mese EMensArchivio{2008, 1};
// UniEmens replaces E-Mens: zepUni's first year.
inline constexpr Mese UniEmens{2010, 1};
// Each employee's day grid of the month (GIORNI, the "Giorno" elements).
inline constexpr Mese GrigliaGiorni{2011, 1};
// The public-sector persons (ex DMA) are declared in UniEmens from period
// "2012-10" (compared as numbers, which orders as the text does): "Importa
// (ex Dma)" runs.
inline constexpr Mese ExDma{2012, 10};
// Each employee's RegimePost95 is written in the file.
inline constexpr Mese RegimePost95{2015, 1};
// The contract code of the national list: the import writes "CPUB" instead
// of "EP", the file TipoCodiceContratto "02".
inline constexpr Mese CodiceContrattoNazionale{2022, 2};
// The 200-euro bonus (art. 31, DL 50/2022), paid and declared in July 2022.
inline constexpr Mese Bonus200{2022, 7};
// The 150-euro bonus (art. 18, DL 144/2022) on November's pay, declared in
// November or December 2022 (BonusFine).
inline constexpr Mese Bonus150{2022, 11};
inline constexpr Mese BonusFine{2022, 12};
// The exemption causes L094, L095 and L025 give their base in BaseRif with
// the reason "N" instead of as the reason itself.
inline constexpr Mese BaseRifEsoneri{2023, 7};

} // namespace datelegge

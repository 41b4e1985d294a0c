/*
 * Gives the progress interface's virtual destructor its single, empty, out-of-line definition.
 */
#include "Avanzamento.h"

namespace platform {

IAvanzamento::~IAvanzamento() = default;

} // namespace platform

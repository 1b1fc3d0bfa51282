#pragma once
// Switch media: enables, disables or initialises other triggers by their
// media codes, or performs them.
#include <cstdint>
#include <vector>

#include "media/SwitchSyntax.h"

// Performs MediaCorrente. TestError is set for flags that cannot be read or
// name no mode, and for a code naming no trigger in a list to perform; a
// list of codes that cannot be read is taken as empty, and a code naming no
// trigger leaves the triggers as they are while the media succeeds.
// Performed media report their own.
bool EseguiSwitchMedia(bool& TestError);
// The indices in ListaMedia of the listed codes; <conteggio> is the list's
// count, or 0 (with no index) as soon as a code names no trigger, whose
// code the error line gives.
std::vector<int32_t> IndiciDaListaMedia(const ListaCodiciMedia& lista, int32_t& conteggio);

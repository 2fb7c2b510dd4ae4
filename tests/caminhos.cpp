/*
 * Turns two macros defined by the build into strings.
 */
#include "caminhos.h"

std::string pasta_de_casos() { return VENCORA_CASOS; }
std::string binario_do_vencora() { return VENCORA_BINARIO; }

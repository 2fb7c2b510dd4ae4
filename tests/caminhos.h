#pragma once
// Paths of this checkout and its build that the tests need. They are compiled in one small
// file of their own: an absolute path in every test file's flags would make a fresh clone
// in another folder miss the compile cache for all of them.
#include <string>

std::string pasta_de_casos();      // tests/casos
std::string binario_do_vencora();  // the program built beside the tests

# cmake -DSAIDA=<file.cpp> -DNORMAL=<ttf> -DNEGRITO=<ttf> -P embutir_fontes.cmake
# The receipt's fonts as byte arrays in the program, so every name prints with them on
# any machine.
function(bytes_de arquivo variavel)
  file(READ ${arquivo} hex HEX)
  string(LENGTH "${hex}" n)
  math(EXPR tamanho "${n} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," hex "${hex}")
  string(REGEX REPLACE "((0x..,){32})" "\\1\n" hex "${hex}")
  set(${variavel} "${hex}" PARENT_SCOPE)
  set(${variavel}_TAMANHO ${tamanho} PARENT_SCOPE)
endfunction()
bytes_de(${NORMAL} NORMAL_BYTES)
bytes_de(${NEGRITO} NEGRITO_BYTES)
file(WRITE ${SAIDA} "// Generated from Debian's fonts-liberation2 (SIL Open Font License 1.1).
#include \"documents/fontes_do_recibo.h\"
namespace vencora {
namespace {
const unsigned char kNormal[] = {
${NORMAL_BYTES}};
const unsigned char kNegrito[] = {
${NEGRITO_BYTES}};
}  // namespace
FonteEmbutida fonte_normal_do_recibo() { return {kNormal, ${NORMAL_BYTES_TAMANHO}}; }
FonteEmbutida fonte_negrito_do_recibo() { return {kNegrito, ${NEGRITO_BYTES_TAMANHO}}; }
}  // namespace vencora
")

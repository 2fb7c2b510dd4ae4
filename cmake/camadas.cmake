# The layers' include discipline. Every include names its folder ("storage/banco.h"), and
# a target finds only the folders it links: a layer's own sources see their whole folder
# under its name, what links the layer sees only the headers it lists as public. So an
# include against the arrow of docs/arquitetura.md, or of another folder's private
# header, does not build. The folders are links in the build tree, made at configure.

# vencora_camada(ALVO PASTA [PUBLICOS h...]): ALVO is the library of source folder PASTA.
function(vencora_camada alvo pasta)
  cmake_parse_arguments(C "" "" "PUBLICOS" ${ARGN})
  set(publica ${CMAKE_BINARY_DIR}/camadas/publicas/${pasta})
  set(interna ${CMAKE_BINARY_DIR}/camadas/internas/${pasta})
  file(REMOVE_RECURSE ${publica} ${interna})
  file(MAKE_DIRECTORY ${publica}/${pasta} ${interna})
  foreach(h IN LISTS C_PUBLICOS)
    if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${pasta}/${h})
      message(FATAL_ERROR "${pasta}/${h}: cabeçalho público que não existe")
    endif()
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${pasta}/${h} ${publica}/${pasta}/${h} SYMBOLIC)
  endforeach()
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${pasta} ${interna}/${pasta} SYMBOLIC)
  get_target_property(tipo ${alvo} TYPE)
  if(tipo STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${alvo} INTERFACE ${publica})
  else()
    target_include_directories(${alvo} INTERFACE ${publica} PRIVATE ${interna})
  endif()
  set_property(TARGET ${alvo} PROPERTY VENCORA_INTERNA ${interna})
endfunction()

# vencora_dentro_de(ALVO CAMADA): ALVO (a test program, the executable, a subfolder's
# library) is inside CAMADA's library and sees its private headers too.
function(vencora_dentro_de alvo camada)
  get_target_property(interna ${camada} VENCORA_INTERNA)
  target_include_directories(${alvo} PRIVATE ${interna})
endfunction()

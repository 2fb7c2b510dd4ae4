# cmake -DRAIZ=<checkout> -P cmake/verificar_camadas.cmake
# Every include of a folder of ours, in the C++ of both systems, against the arrow
# common ← storage ← rules ← documents ← api ← host, with the kept views between
# (storage, rules ← vistas ← api; rules stays pure: no storage).
# The build refuses the same includes in what it compiles; this also reads the files
# of the other system and the tests.
set(permitidas_common common)
set(permitidas_storage common storage)
set(permitidas_rules common rules)
set(permitidas_vistas common storage rules vistas)
set(permitidas_documents common storage rules documents)
set(permitidas_api common storage rules vistas documents api)
set(permitidas_host common storage rules vistas documents api host)
# A layer's tests may use what the layer may, and storage below the rules.
set(permitidas_tests/storage ${permitidas_storage})
set(permitidas_tests/rules ${permitidas_rules} storage)
set(permitidas_tests/vistas ${permitidas_vistas})
set(permitidas_tests/documents ${permitidas_documents})
set(permitidas_tests/api ${permitidas_api})
set(permitidas_tests/host ${permitidas_host})
set(permitidas_tests/bench ${permitidas_rules})

set(falhas "")
foreach(pasta common storage rules vistas documents api host tests/storage tests/rules tests/vistas tests/documents tests/api tests/host tests/bench)
  file(GLOB_RECURSE arquivos RELATIVE ${RAIZ} ${RAIZ}/${pasta}/*.h ${RAIZ}/${pasta}/*.cpp)
  foreach(arquivo IN LISTS arquivos)
    set(camada ${pasta})
    if(DEFINED camada_de_${arquivo})
      set(camada ${camada_de_${arquivo}})
    endif()
    file(STRINGS ${RAIZ}/${arquivo} linhas REGEX "^#include \"[a-z_]+/")
    foreach(linha IN LISTS linhas)
      string(REGEX REPLACE "^#include \"([a-z_]+)/.*$" "\\1" alvo "${linha}")
      list(FIND permitidas_${camada} ${alvo} achou)
      if(achou EQUAL -1)
        string(APPEND falhas "  ${arquivo}: ${linha}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(falhas)
  message(FATAL_ERROR "Includes contra as camadas:\n${falhas}")
endif()

# The Debian package (scripts/empacotar.sh): install layout, desktop integration
# and CPack settings. Only configured with -DVENCORA_PACOTE=ON.
include(GNUInstallDirs)
set(VENCORA_ID br.com.vencora.pro)
set(PACOTE_DIR ${CMAKE_SOURCE_DIR}/pacote)
set(PACOTE_OUT ${CMAKE_BINARY_DIR}/pacote)
set(PACOTE_DOC ${CMAKE_INSTALL_DATAROOTDIR}/doc/vencora-pro)

# Shipping a version the changelog and the release list don't know is a slip.
file(STRINGS ${PACOTE_DIR}/changelog PRIMEIRA_LINHA LIMIT_COUNT 1)
if(NOT PRIMEIRA_LINHA MATCHES "^vencora-pro \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "pacote/changelog não começa pela versão ${PROJECT_VERSION}")
endif()
file(READ ${PACOTE_DIR}/${VENCORA_ID}.metainfo.xml METAINFO)
if(NOT METAINFO MATCHES "<releases>[ \n]*<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "a primeira versão em pacote/${VENCORA_ID}.metainfo.xml não é ${PROJECT_VERSION}")
endif()

# Icons: the logo as the scalable icon, and PNGs drawn from it at every size the
# hicolor theme lists for applications.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
set(ICONES_PNG)
foreach(t 16 22 24 32 48 64 128 256 512)
  set(png ${PACOTE_OUT}/icones/${t}x${t}/${VENCORA_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PACOTE_OUT}/icones/${t}x${t}
    COMMAND ${RSVG_CONVERT} --width=${t} --height=${t} --format=png --output=${png} ${CMAKE_SOURCE_DIR}/assets/logo.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/assets/logo.svg
    VERBATIM)
  list(APPEND ICONES_PNG ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${t}x${t}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/logo.svg DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/scalable/apps
        RENAME ${VENCORA_ID}.svg)

# Debian wants changelog and manual page compressed at maximum, without a time stamp.
set(COMPRIMIDOS)
foreach(par "changelog;changelog.gz" "vencora.1;vencora.1.gz")
  list(GET par 0 origem)
  list(GET par 1 destino)
  add_custom_command(
    OUTPUT ${PACOTE_OUT}/${destino}
    COMMAND sh -c "gzip -9n < \"$0\" > \"$1\"" ${PACOTE_DIR}/${origem} ${PACOTE_OUT}/${destino}
    DEPENDS ${PACOTE_DIR}/${origem}
    VERBATIM)
  list(APPEND COMPRIMIDOS ${PACOTE_OUT}/${destino})
endforeach()
add_custom_target(arquivos_do_pacote ALL DEPENDS ${ICONES_PNG} ${COMPRIMIDOS})

install(TARGETS vencora RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The compiler's notes are of no use in a stripped binary.
install(CODE "execute_process(COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vencora\"
                              COMMAND_ERROR_IS_FATAL ANY)")
install(FILES ${PACOTE_DIR}/${VENCORA_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PACOTE_DIR}/${VENCORA_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
install(FILES ${PACOTE_DIR}/copyright ${PACOTE_OUT}/changelog.gz DESTINATION ${PACOTE_DOC})
install(FILES ${PACOTE_OUT}/vencora.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vencora-pro)
set(CPACK_PACKAGE_VENDOR Vencora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Names with emoji show the picture, not an empty box, on a machine without an emoji font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-noto-color-emoji)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://vencora.com.br)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vencora <suporte@vencora.com.br>")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"controle de clientes, mensalidades e cobranças
O Vencora Pro organiza quem cobra mensalidade dos clientes, como
revendedores de um serviço comprado de um fornecedor: clientes, planos e
fornecedores, vencimentos por ciclo, lembretes pelo WhatsApp, renovações
com custo e lucro, recibos em PDF, planilhas, senha de acesso opcional e
backup semanal. Tudo fica num só arquivo SQLite no computador.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

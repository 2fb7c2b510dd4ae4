# The libraries whose names change with every Debian and Ubuntu release, linked in, so
# that the package depends only on names that hold from one release to the next: ICU
# from libicu-dev's static libraries with its data trimmed to what the program loads,
# cpp-httplib as the single header it is, and libxlsxwriter built static.
# scripts/linux/dependencias.sh makes them, once, in a folder outside the clone.
# Run at every configuration: a warm run only finds its folder; a new ICU or a changed
# recipe gets a folder of its own.
execute_process(COMMAND ${CMAKE_SOURCE_DIR}/scripts/linux/dependencias.sh
  OUTPUT_VARIABLE VENCORA_LINUX_DEPS RESULT_VARIABLE RC_DEPS OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REGEX REPLACE "^.*\n" "" VENCORA_LINUX_DEPS "${VENCORA_LINUX_DEPS}")
if(NOT RC_DEPS EQUAL 0 OR NOT EXISTS ${VENCORA_LINUX_DEPS}/.pronto)
  message(FATAL_ERROR "scripts/linux/dependencias.sh falhou (${RC_DEPS})")
endif()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/scripts/linux/dependencias.sh ${CMAKE_SOURCE_DIR}/scripts/icu_aparar.sh)

find_package(Threads REQUIRED)

# ICU, static: i18n before uc before the data.
find_path(ICU_INCLUDE_DIR unicode/ucol.h REQUIRED)
find_library(ICU_UC_ESTATICA NAMES libicuuc.a REQUIRED)
find_library(ICU_IN_ESTATICA NAMES libicui18n.a REQUIRED)
add_library(ICU::data STATIC IMPORTED)
set_target_properties(ICU::data PROPERTIES IMPORTED_LOCATION ${VENCORA_LINUX_DEPS}/lib/libicudt_vencora.a)
add_library(ICU::uc STATIC IMPORTED)
set_target_properties(ICU::uc PROPERTIES IMPORTED_LOCATION ${ICU_UC_ESTATICA})
target_include_directories(ICU::uc INTERFACE ${ICU_INCLUDE_DIR})
target_link_libraries(ICU::uc INTERFACE ICU::data Threads::Threads ${CMAKE_DL_LIBS})
add_library(ICU::i18n STATIC IMPORTED)
set_target_properties(ICU::i18n PROPERTIES IMPORTED_LOCATION ${ICU_IN_ESTATICA})
target_link_libraries(ICU::i18n INTERFACE ICU::uc)
# WebKit loads the system's ICU; were ours exported, its calls of the same version would
# land in this copy, whose data lacks what text layout needs.
target_link_options(ICU::uc INTERFACE "LINKER:--exclude-libs,libicuuc.a:libicui18n.a:libicudt_vencora.a")

# Built as Debian builds the library (its pkg-config file's flags and poll() from its
# rules), so the server behaves as it did linked to it: gzip and brotli, OpenSSL, and
# connections past select()'s 1024.
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::HTTPLIB BEFORE INTERFACE ${VENCORA_LINUX_DEPS}/include)
target_compile_definitions(PkgConfig::HTTPLIB INTERFACE
  CPPHTTPLIB_OPENSSL_SUPPORT CPPHTTPLIB_ZLIB_SUPPORT CPPHTTPLIB_BROTLI_SUPPORT CPPHTTPLIB_USE_POLL)
target_link_libraries(PkgConfig::HTTPLIB INTERFACE OpenSSL::SSL OpenSSL::Crypto ZLIB::ZLIB
  PkgConfig::BROTLI Threads::Threads)

# libxlsxwriter, static, over the system's minizip (whose name holds) and zlib; its MD5
# is OpenSSL's, as in Debian's build.
pkg_check_modules(MINIZIP REQUIRED IMPORTED_TARGET minizip)
add_library(PkgConfig::XLSXWRITER STATIC IMPORTED)
set_target_properties(PkgConfig::XLSXWRITER PROPERTIES IMPORTED_LOCATION ${VENCORA_LINUX_DEPS}/lib/libxlsxwriter.a)
target_include_directories(PkgConfig::XLSXWRITER INTERFACE ${VENCORA_LINUX_DEPS}/include)
target_link_libraries(PkgConfig::XLSXWRITER INTERFACE PkgConfig::MINIZIP ZLIB::ZLIB OpenSSL::Crypto)

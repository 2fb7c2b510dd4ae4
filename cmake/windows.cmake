# The libraries of the Windows build as the targets the Linux build gets from its
# packages, from the folder scripts/windows/dependencias.sh builds (VENCORA_WINDOWS_DEPS,
# searched through the toolchain's CMAKE_FIND_ROOT_PATH).
if(NOT VENCORA_WINDOWS_DEPS)
  message(FATAL_ERROR "Use -DVENCORA_WINDOWS_DEPS=<pasta> (scripts/windows/dependencias.sh)")
endif()

# <windows.h> without its min/max macros, which break std::min and std::max.
add_compile_definitions(NOMINMAX)

find_package(SQLite3 REQUIRED)
# libz.a, not the import library of zlib1.dll beside it: one exe, no DLLs to ship.
find_library(ZLIB_ESTATICA NAMES libz.a REQUIRED)
set(ZLIB_LIBRARY ${ZLIB_ESTATICA})
unset(ZLIB_LIBRARY_RELEASE CACHE)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)

# Debian's header-only package as it is; copied, since /usr/include as a whole must not
# reach a Windows compile.
find_path(NLOHMANN_JSON_DEBIAN nlohmann/json.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
file(COPY ${NLOHMANN_JSON_DEBIAN}/nlohmann DESTINATION ${CMAKE_BINARY_DIR}/nlohmann_json)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${CMAKE_BINARY_DIR}/nlohmann_json)

# ICU, static: i18n before uc before the data.
find_path(ICU_INCLUDE_DIR unicode/ucol.h REQUIRED)
find_library(ICU_DT sicudt REQUIRED)
find_library(ICU_UC sicuuc REQUIRED)
find_library(ICU_IN sicuin REQUIRED)
add_library(ICU::data STATIC IMPORTED)
set_target_properties(ICU::data PROPERTIES IMPORTED_LOCATION ${ICU_DT})
add_library(ICU::uc STATIC IMPORTED)
set_target_properties(ICU::uc PROPERTIES IMPORTED_LOCATION ${ICU_UC})
target_include_directories(ICU::uc INTERFACE ${ICU_INCLUDE_DIR})
target_compile_definitions(ICU::uc INTERFACE U_STATIC_IMPLEMENTATION)
target_link_libraries(ICU::uc INTERFACE ICU::data advapi32)
add_library(ICU::i18n STATIC IMPORTED)
set_target_properties(ICU::i18n PROPERTIES IMPORTED_LOCATION ${ICU_IN})
target_link_libraries(ICU::i18n INTERFACE ICU::uc)

# The single header of the source package; its sockets are Winsock's.
find_path(HTTPLIB_INCLUDE_DIR httplib.h REQUIRED)
add_library(PkgConfig::HTTPLIB INTERFACE IMPORTED)
target_include_directories(PkgConfig::HTTPLIB INTERFACE ${HTTPLIB_INCLUDE_DIR})
target_link_libraries(PkgConfig::HTTPLIB INTERFACE ws2_32 crypt32)

find_path(QRENCODE_INCLUDE_DIR qrencode.h REQUIRED)
find_library(QRENCODE_LIBRARY qrencode REQUIRED)
add_library(PkgConfig::QRENCODE STATIC IMPORTED)
set_target_properties(PkgConfig::QRENCODE PROPERTIES IMPORTED_LOCATION ${QRENCODE_LIBRARY})
target_include_directories(PkgConfig::QRENCODE INTERFACE ${QRENCODE_INCLUDE_DIR})

# Random bytes and digests (storage/cripto.h) come from CNG.
set(VENCORA_CRIPTO bcrypt)

# libsodium, static (its headers then want SODIUM_STATIC), under the name pkg-config gives it.
find_path(SODIUM_INCLUDE_DIR sodium.h)
find_library(SODIUM_LIBRARY sodium)
if(SODIUM_INCLUDE_DIR AND SODIUM_LIBRARY)
  add_library(PkgConfig::SODIUM STATIC IMPORTED)
  set_target_properties(PkgConfig::SODIUM PROPERTIES IMPORTED_LOCATION ${SODIUM_LIBRARY})
  target_include_directories(PkgConfig::SODIUM INTERFACE ${SODIUM_INCLUDE_DIR})
  target_compile_definitions(PkgConfig::SODIUM INTERFACE SODIUM_STATIC)
endif()

# Workbooks (.xlsx): libxlsxwriter writes through minizip, which reads them too, with
# expat for their XML; all static, under the names pkg-config gives them on Linux.
find_path(MINIZIP_INCLUDE_DIR minizip/unzip.h REQUIRED)
find_library(MINIZIP_LIBRARY NAMES libminizip.a REQUIRED)
add_library(PkgConfig::MINIZIP STATIC IMPORTED)
set_target_properties(PkgConfig::MINIZIP PROPERTIES IMPORTED_LOCATION ${MINIZIP_LIBRARY})
target_include_directories(PkgConfig::MINIZIP INTERFACE ${MINIZIP_INCLUDE_DIR}/minizip)
target_link_libraries(PkgConfig::MINIZIP INTERFACE ZLIB::ZLIB)
find_path(EXPAT_INCLUDE_DIR expat.h REQUIRED)
find_library(EXPAT_LIBRARY NAMES libexpat.a REQUIRED)
add_library(PkgConfig::EXPAT STATIC IMPORTED)
set_target_properties(PkgConfig::EXPAT PROPERTIES IMPORTED_LOCATION ${EXPAT_LIBRARY})
target_include_directories(PkgConfig::EXPAT INTERFACE ${EXPAT_INCLUDE_DIR})
target_compile_definitions(PkgConfig::EXPAT INTERFACE XML_STATIC)
find_path(XLSXWRITER_INCLUDE_DIR xlsxwriter.h REQUIRED)
find_library(XLSXWRITER_LIBRARY NAMES libxlsxwriter.a REQUIRED)
add_library(PkgConfig::XLSXWRITER STATIC IMPORTED)
set_target_properties(PkgConfig::XLSXWRITER PROPERTIES IMPORTED_LOCATION ${XLSXWRITER_LIBRARY})
target_include_directories(PkgConfig::XLSXWRITER INTERFACE ${XLSXWRITER_INCLUDE_DIR})
target_link_libraries(PkgConfig::XLSXWRITER INTERFACE PkgConfig::MINIZIP)

# OrvelLock.dll through the mingw-w64 toolchain as an external project, and
# its tests: the export/import table check and the wine test programs, which
# share one temporary wine prefix made by a fixture.
find_program(ORVEL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
find_program(ORVEL_MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
find_program(ORVEL_WINE64 NAMES wine64 PATHS /usr/lib/wine /usr/lib64/wine)
find_program(ORVEL_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine /usr/lib64/wine)

if(NOT ORVEL_MINGW_CXX)
  message(WARNING "x86_64-w64-mingw32-g++-posix not found: OrvelLock.dll is not built (scripts/setup.sh installs it)")
  return()
endif()

include(ExternalProject)
set(ORVEL_LOCK_WIN_BUILD ${CMAKE_CURRENT_BINARY_DIR}/win-build)
set(ORVEL_LOCK_DLL ${ORVEL_LOCK_OUT_DIR}/OrvelLock.dll)
ExternalProject_Add(orvellock_dll
  SOURCE_DIR ${CMAKE_CURRENT_SOURCE_DIR}/win
  BINARY_DIR ${ORVEL_LOCK_WIN_BUILD}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${CMAKE_CURRENT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DORVEL_LOCK_OUT_DIR=${ORVEL_LOCK_OUT_DIR}
  BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j2
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ORVEL_LOCK_DLL}
    ${ORVEL_LOCK_WIN_BUILD}/tests/com_test.exe ${ORVEL_LOCK_WIN_BUILD}/tests/register_test.exe)
add_dependencies(orvellock_dll orvellock_icons)

if(ORVEL_MINGW_OBJDUMP)
  add_test(NAME overlay.dll.exports COMMAND ${CMAKE_COMMAND}
    -DOBJDUMP=${ORVEL_MINGW_OBJDUMP} -DDLL=${ORVEL_LOCK_DLL}
    -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/check_exports.cmake)
  set_tests_properties(overlay.dll.exports PROPERTIES LABELS overlay)
endif()

if(NOT ORVEL_WINE64)
  message(WARNING "wine64 not found: the OrvelLock.dll tests under wine are not run")
  return()
endif()

# Headless and quiet: no display, no Mono or Gecko installer dialogs.
set(ORVEL_WINE_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/wineprefix)
set(ORVEL_WINE_ENV
  WINEPREFIX=${ORVEL_WINE_PREFIX}
  WINEARCH=win64
  WINEDEBUG=-all
  DISPLAY=
  WAYLAND_DISPLAY=
  "WINEDLLOVERRIDES=mscoree,mshtml=")

add_test(NAME overlay.wine.prefix COMMAND ${CMAKE_COMMAND}
  -DMODE=setup -DPREFIX=${ORVEL_WINE_PREFIX} -DWINE=${ORVEL_WINE64} -DWINESERVER=${ORVEL_WINESERVER}
  -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/wine_prefix.cmake)
add_test(NAME overlay.wine.cleanup COMMAND ${CMAKE_COMMAND}
  -DMODE=cleanup -DPREFIX=${ORVEL_WINE_PREFIX} -DWINE=${ORVEL_WINE64} -DWINESERVER=${ORVEL_WINESERVER}
  -P ${CMAKE_CURRENT_SOURCE_DIR}/cmake/wine_prefix.cmake)
set_tests_properties(overlay.wine.prefix PROPERTIES FIXTURES_SETUP overlay_wine LABELS overlay TIMEOUT 300
  ENVIRONMENT "${ORVEL_WINE_ENV}")
set_tests_properties(overlay.wine.cleanup PROPERTIES FIXTURES_CLEANUP overlay_wine LABELS overlay
  ENVIRONMENT "${ORVEL_WINE_ENV}")

add_test(NAME overlay.wine.com
  COMMAND ${ORVEL_WINE64} ${ORVEL_LOCK_WIN_BUILD}/tests/com_test.exe ${ORVEL_LOCK_DLL} ${ORVEL_CORPUS_DIR})
add_test(NAME overlay.wine.register
  COMMAND ${ORVEL_WINE64} ${ORVEL_LOCK_WIN_BUILD}/tests/register_test.exe ${ORVEL_LOCK_DLL})
# Both use the one prefix (and register_test writes its registry): one at a time.
set_tests_properties(overlay.wine.com overlay.wine.register PROPERTIES
  FIXTURES_REQUIRED overlay_wine RESOURCE_LOCK overlay_wine_prefix LABELS overlay TIMEOUT 180
  ENVIRONMENT "${ORVEL_WINE_ENV}")

# Shared helpers for the project's targets.

# Precompiled headers: one for the GUI-free core (QtCore) and one for the
# libraries that need Qt widgets, each built once by a small anchor library
# and reused by every library of its kind. A precompiled Qt widget header is
# some 200 MB; one per library filled the disk and the build's time.
function(jaxo_pch_anchor anchor qtlib)
  if(NOT TARGET ${anchor})
    add_library(${anchor} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_link_libraries(${anchor} PRIVATE ${qtlib})
    target_precompile_headers(${anchor} PRIVATE ${ARGN})
  endif()
endfunction()

function(jaxo_pch_core target)
  jaxo_pch_anchor(JaxoPchCore Qt6::Core <QtCore/QString> <QtCore/QByteArray> <QtCore/QVector> <QtCore/QHash> <string> <vector> <cstdint>)
  target_precompile_headers(${target} REUSE_FROM JaxoPchCore)
endfunction()

function(jaxo_pch_widgets target)
  jaxo_pch_anchor(JaxoPchWidgets Qt6::Widgets <QtWidgets/QtWidgets>)
  target_precompile_headers(${target} REUSE_FROM JaxoPchWidgets)
endfunction()

# A shared library that the program loads by its own name from the program
# folder: no "lib" prefix, so the name on disk is the name the callers use.
function(jaxo_plugin_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
endfunction()

# A GoogleTest binary: `jaxo_test(name sources... LIBS libs...)`.
# Each test runs headless and gets its own temporary program folder from the
# test support library, so tests run in parallel.
function(jaxo_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  add_executable(${name} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} JaxoTestSupport GTest::gtest GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;JAXO_BUILD_BIN=${JAXO_PROGRAM_DIR};JAXO_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
    TIMEOUT 600)
endfunction()

# Adds each named sub-folder that has a CMakeLists.txt, so folders can land
# one at a time without touching their parent.
function(jaxo_add_subdirs)
  foreach(d ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/CMakeLists.txt)
      add_subdirectory(${d})
    endif()
  endforeach()
endfunction()

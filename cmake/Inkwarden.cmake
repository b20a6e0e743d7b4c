# Helpers shared by every folder's CMakeLists.txt.
#
#   inkwarden_library(NAME [RECURSE] [DEPS ...])  one static library from the *.cpp/*.h of the folder
#                                                  (RECURSE: and of its sub-folders)
#   inkwarden_test(NAME [RECURSE] [DEPS ...])     one GoogleTest executable from the *.cpp of the folder
#   inkwarden_fuzzer(NAME SOURCES ... DEPS ...)   one libFuzzer target (INKWARDEN_FUZZ builds only)
#   inkwarden_benchmark(NAME SOURCES ... DEPS ...) one benchmark program (INKWARDEN_BENCH builds only)

set(INKWARDEN_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)

set(INKWARDEN_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
set(INKWARDEN_SANITIZER_FLAGS "")
if(INKWARDEN_SANITIZE)
  set(INKWARDEN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
elseif(INKWARDEN_TSAN)
  set(INKWARDEN_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(INKWARDEN_FUZZ)
  list(APPEND INKWARDEN_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
endif()

set(INKWARDEN_PCH_HEADERS
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QDateTime> <QtCore/QObject>
  <memory> <vector> <string> <functional> <optional>)

# Extra precompiled headers for targets that use widgets, and for test executables.
set(INKWARDEN_WIDGET_PCH_HEADERS
  <QtWidgets/QWidget> <QtWidgets/QApplication> <QtGui/QPainter> <QtGui/QImage> <QtGui/QColor>)
set(INKWARDEN_TEST_PCH_HEADERS <gtest/gtest.h> <gmock/gmock.h>)

function(_inkwarden_common target)
  cmake_parse_arguments(ARG "WIDGETS;TEST" "" "" ${ARGN})
  target_compile_options(${target} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_SANITIZER_FLAGS})
  target_link_options(${target} PUBLIC ${INKWARDEN_SANITIZER_FLAGS})
  if(INKWARDEN_PCH AND NOT INKWARDEN_FUZZ)
    set(headers ${INKWARDEN_PCH_HEADERS})
    if(ARG_WIDGETS)
      list(APPEND headers ${INKWARDEN_WIDGET_PCH_HEADERS})
    endif()
    if(ARG_TEST)
      list(APPEND headers ${INKWARDEN_TEST_PCH_HEADERS})
    endif()
    target_precompile_headers(${target} PRIVATE ${headers})
  endif()
endfunction()

function(inkwarden_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(NOT sources MATCHES "\\.cpp")
    # A folder whose code has not been written yet: keep its target so dependants configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${INKWARDEN_SOURCE_ROOT})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${INKWARDEN_SOURCE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if("Qt6::Widgets" IN_LIST ARG_DEPS)
    _inkwarden_common(${name} WIDGETS)
  else()
    _inkwarden_common(${name})
  endif()
endfunction()

function(inkwarden_test name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} inkwarden_test_main GTest::gtest GTest::gmock)
  _inkwarden_common(${name} WIDGETS TEST)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;INKWARDEN_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots"
    TIMEOUT 900)
endfunction()

function(inkwarden_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS} -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY INKWARDEN_FUZZERS ${name})
endfunction()

function(inkwarden_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

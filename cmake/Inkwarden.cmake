# Helpers shared by every folder's CMakeLists.txt.
#
#   inkwarden_library(NAME [RECURSE] [DEPS ...])  one static library from the *.cpp/*.h of the folder
#                                                  (RECURSE: and of its sub-folders)
#   inkwarden_test(NAME [RECURSE] [DEPS ...])     one GoogleTest executable from the *.cpp of the folder
#   inkwarden_fuzzer(NAME SOURCES ... DEPS ... [EMBEDS ...])  one libFuzzer target (built by INKWARDEN_FUZZ builds)
#   inkwarden_benchmark(NAME SOURCES ... DEPS ... [EMBEDS ...] [ONLY_REACHED])  one benchmark program (built by
#                                                  INKWARDEN_BENCH builds; ONLY_REACHED: linked from what it reaches)
#
# Layers: a library exports only its own headers, under their path below src/, from a folder of links
# made at configure time (build/staged/<library>/). A target therefore sees the headers of the libraries
# it links and of nothing else; includes stay written from src/ ("platform/foundation/Result.h").
# Configuring also writes build/layers.txt, every target with its files and links, which
# scripts/check-layers reads to catch includes that get round this (relative paths, nested folders,
# sources compiled into a target directly). Fuzz targets and benchmarks of builds that leave them out
# are still listed there, so the check covers them too.

set(INKWARDEN_SOURCE_ROOT ${CMAKE_SOURCE_DIR}/src)
set(INKWARDEN_STAGED_ROOT ${CMAKE_BINARY_DIR}/staged)

set(INKWARDEN_WARNINGS -Wall -Wextra -Wpedantic -Wno-unused-parameter)
set(INKWARDEN_SANITIZER_FLAGS "")
# The library code leaves out two of UndefinedBehaviorSanitizer's checks on pointer use, which together
# cost about a tenth of a library batch's compile time and a seventh of its object size: `alignment`
# (x86-64 loads misaligned values without fault, and the byte readers copy with memcpy) and
# `pointer-overflow` (arithmetic wrapping around the address space). Its `null` check and every other
# one stay, as does AddressSanitizer, which catches the out-of-bounds accesses such arithmetic leads to.
set(INKWARDEN_UBSAN_LEFT_OUT -fno-sanitize=alignment,pointer-overflow)
if(INKWARDEN_SANITIZE)
  set(INKWARDEN_SANITIZER_FLAGS -fsanitize=address,undefined ${INKWARDEN_UBSAN_LEFT_OUT} -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
elseif(INKWARDEN_TSAN)
  set(INKWARDEN_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer)
endif()
if(INKWARDEN_FUZZ)
  list(APPEND INKWARDEN_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address -fno-omit-frame-pointer)
endif()
# The test executables' own sources (and the precompiled header they share) leave out
# UndefinedBehaviorSanitizer: it still checks the sources of every library the tests drive, while on
# the expanded GoogleTest macros of a test file it costs a quarter to a third of the file's compile
# time. AddressSanitizer stays: a test's own buffers and fixtures are where a use after free shows.
set(INKWARDEN_TEST_SANITIZER_FLAGS ${INKWARDEN_SANITIZER_FLAGS})
if(INKWARDEN_SANITIZE)
  list(REMOVE_ITEM INKWARDEN_TEST_SANITIZER_FLAGS
    -fsanitize=address,undefined ${INKWARDEN_UBSAN_LEFT_OUT} -fno-sanitize-recover=undefined)
  list(PREPEND INKWARDEN_TEST_SANITIZER_FLAGS -fsanitize=address)
endif()

set(INKWARDEN_PCH_HEADERS
  <QtCore/QString> <QtCore/QByteArray> <QtCore/QVariant> <QtCore/QList> <QtCore/QHash>
  <QtCore/QMap> <QtCore/QDateTime> <QtCore/QObject> <QtCore/QPointF> <QtCore/QRectF>
  <algorithm> <memory> <vector> <string> <functional> <optional>)

# Extra precompiled headers for targets that use widgets, and for test executables.
set(INKWARDEN_WIDGET_PCH_HEADERS
  <QtWidgets/QWidget> <QtWidgets/QApplication> <QtGui/QPainter> <QtGui/QPainterPath> <QtGui/QImage>
  <QtGui/QColor> <QtGui/QTransform>)
# No test uses GoogleMock: its header would add 15 MB to the test precompiled header, which every test
# compile loads.
set(INKWARDEN_TEST_PCH_HEADERS <gtest/gtest.h>)

# Every target of one kind (plain library, widget library, test) reuses one precompiled header instead of
# building its own: building one costs about as much as compiling a source file. The compile flags of
# all targets match, and their Qt module macros differ only in being present or not, which both
# compilers accept (none of them is read by the precompiled headers).
# The libraries of fuzz builds use them too (clang); the fuzz targets themselves do not.
function(_inkwarden_shared_pch target kind)
  set(owner inkwarden_pch_${kind})
  if(NOT TARGET ${owner})
    set(anchor ${CMAKE_BINARY_DIR}/pch/${owner}.cpp)
    if(NOT EXISTS ${anchor})
      file(WRITE ${anchor} "// Compiled only to make the shared precompiled header.\n")
    endif()
    add_library(${owner} STATIC ${anchor})
    # The anchor must compile with the precompiled header: it is what makes the header, and CMake refuses
    # to generate a target whose only source skips it.
    set_target_properties(${owner} PROPERTIES AUTOMOC OFF AUTORCC OFF)
    # A precompiled header is used only by compiles with its own sanitizer flags.
    if(kind STREQUAL tests)
      target_compile_options(${owner} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_TEST_SANITIZER_FLAGS})
    else()
      target_compile_options(${owner} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_SANITIZER_FLAGS})
    endif()
    set(headers ${INKWARDEN_PCH_HEADERS})
    set(deps Qt6::Core)
    if(kind STREQUAL widgets OR kind STREQUAL tests)
      list(APPEND headers ${INKWARDEN_WIDGET_PCH_HEADERS})
      list(APPEND deps Qt6::Widgets)
    endif()
    if(kind STREQUAL tests)
      list(APPEND headers ${INKWARDEN_TEST_PCH_HEADERS})
      list(APPEND deps GTest::gtest)
    endif()
    target_link_libraries(${owner} PRIVATE ${deps})
    target_precompile_headers(${owner} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${owner})
  _inkwarden_plain_moc_file(${target})
endfunction()

# Automatic moc gives every target a mocs_compilation.cpp, which holds only a comment when none of the
# target's classes needs moc (most targets). Loading a precompiled header costs seconds (the files are
# well over 100 MB), so such a file is compiled without one. Should a class gain Q_OBJECT before the
# next configure, the file is still compiled correctly, only without the shared header.
function(_inkwarden_plain_moc_file target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(file IN LISTS sources)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${source_dir})
    if(file MATCHES "\\.(h|cpp)$")
      file(STRINGS ${file} moc_macros REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
      if(moc_macros)
        return()
      endif()
    endif()
  endforeach()
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

# Compiles the target's sources in batches of at most SIZE. CMake's own unity files include
# each source by its absolute path, so a build in another checkout (every CI run is a fresh clone)
# never finds them in the compiler cache. These include their sources by a path relative to the batch
# file, which is the same in every checkout whose build folder sits at the same depth (build/NAME).
# The batches keep the sources in their listed order and share them out evenly: 66 sources in batches
# of at most 32 make three of 22, not two full ones and one of two that would load the precompiled
# header for little work (and finish last).
# The target's moc output joins its last batch instead of taking a compile of its own, which would load
# the precompiled header once more for a few small classes (or for an empty file).
function(_inkwarden_unity_batches target size)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(unity_dir ${binary_dir}/${target}_unity)
  set(lines "")
  foreach(file IN LISTS sources)
    if(NOT file MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${source_dir} NORMALIZE)
    file(RELATIVE_PATH relative ${unity_dir} ${file})
    list(APPEND lines "#include \"${relative}\"\n")
    set_source_files_properties(${file} PROPERTIES HEADER_FILE_ONLY ON)
  endforeach()
  list(LENGTH lines source_count)
  if(source_count EQUAL 0)
    return()
  endif()
  get_target_property(automoc ${target} AUTOMOC)
  set(mocs ${binary_dir}/${target}_autogen/mocs_compilation.cpp)
  # Batch i holds the sources up to (i + 1) * source_count / batch_count.
  math(EXPR batch_count "(${source_count} + ${size} - 1) / ${size}")
  set(batches "")
  set(content "")
  set(done 0)
  foreach(line IN LISTS lines)
    string(APPEND content "${line}")
    math(EXPR done "${done} + 1")
    list(LENGTH batches index)
    math(EXPR batch_end "(${index} + 1) * ${source_count} / ${batch_count}")
    if(done EQUAL batch_end)
      if(done EQUAL source_count AND automoc)
        file(RELATIVE_PATH relative ${unity_dir} ${mocs})
        string(APPEND content "#include \"${relative}\"\n")
        set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
      endif()
      _inkwarden_write_batch(${unity_dir}/unity_${index}.cpp "${content}")
      list(APPEND batches ${unity_dir}/unity_${index}.cpp)
      set(content "")
    endif()
  endforeach()
  target_sources(${target} PRIVATE ${batches})
endfunction()

# Rewrites a batch only when its text changes, so configuring again recompiles nothing.
function(_inkwarden_write_batch path content)
  set(text "// Generated when configuring: one compile for several sources.\n${content}")
  if(EXISTS ${path})
    file(READ ${path} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${path} "${text}")
endfunction()

function(_inkwarden_common target)
  cmake_parse_arguments(ARG "WIDGETS;TEST" "" "" ${ARGN})
  if(ARG_TEST)
    target_compile_options(${target} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_TEST_SANITIZER_FLAGS})
  else()
    target_compile_options(${target} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_SANITIZER_FLAGS})
  endif()
  # Linked with every runtime the libraries need, whatever the target's own sources were compiled with.
  target_link_options(${target} PUBLIC ${INKWARDEN_SANITIZER_FLAGS})
  # In benchmark builds every function and datum gets a section of its own, so that a benchmark
  # program can leave out what it never reaches, and with it the shared libraries only that calls
  # (see inkwarden_benchmark's ONLY_REACHED).
  if(INKWARDEN_BENCH AND NOT ARG_TEST)
    target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
  endif()
  if(INKWARDEN_PCH)
    if(ARG_TEST)
      _inkwarden_shared_pch(${target} tests)
    elseif(ARG_WIDGETS)
      _inkwarden_shared_pch(${target} widgets)
    else()
      _inkwarden_shared_pch(${target} core)
    endif()
  endif()
  # Tests too: most of a test file's compile time goes to the headers and templates it shares with the
  # other files of its executable. Their file-local helpers therefore need names unique in the target.
  if(INKWARDEN_UNITY)
    if(ARG_TEST)
      _inkwarden_unity_batches(${target} ${INKWARDEN_UNITY_TEST_SOURCES})
    else()
      _inkwarden_unity_batches(${target} ${INKWARDEN_UNITY_SOURCES})
    endif()
    # A test fixture in an anonymous namespace is still file-local when its file is included into a
    # batch; GCC only warns because the including file is not a header.
    if(ARG_TEST AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# Links each header and .inc file among FILES into build/staged/NAME/ under its path below src/, after
# clearing what an earlier configure left there (a removed header must not stay visible).
function(_inkwarden_stage_headers name)
  set(stage ${INKWARDEN_STAGED_ROOT}/${name})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage})
  foreach(file IN LISTS ARGN)
    if(file MATCHES "\\.(h|inc)$")
      file(RELATIVE_PATH relative ${INKWARDEN_SOURCE_ROOT} ${file})
      get_filename_component(folder ${stage}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${folder})
      file(CREATE_LINK ${file} ${stage}/${relative} SYMBOLIC)
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY INKWARDEN_LIBRARIES "${name}|${CMAKE_CURRENT_SOURCE_DIR}")
endfunction()

function(inkwarden_library name)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  set(glob GLOB)
  if(ARG_RECURSE)
    set(glob GLOB_RECURSE)
  endif()
  file(${glob} sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  file(${glob} included_tables CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.inc)
  _inkwarden_stage_headers(${name} ${sources} ${included_tables})
  if(NOT sources MATCHES "\\.cpp")
    # A folder whose code has not been written yet: keep its target so dependants configure.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${INKWARDEN_STAGED_ROOT}/${name})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${INKWARDEN_STAGED_ROOT}/${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if("Qt6::Widgets" IN_LIST ARG_DEPS)
    _inkwarden_common(${name} WIDGETS)
  else()
    _inkwarden_common(${name})
  endif()
endfunction()

# A module of the program's own, loaded on its first use (platform/foundation/ProgramModule.h) so that
# the libraries it links are not loaded at every start: built beside the programs and installed in
# lib/inkwarden, only its entry visible. FOR names the library that loads it, whose headers it sees;
# every target that links that library builds the module.
function(inkwarden_program_module name)
  cmake_parse_arguments(ARG "" "FOR" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${INKWARDEN_STAGED_ROOT}/${ARG_FOR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_SANITIZER_FLAGS})
  target_link_options(${name} PRIVATE ${INKWARDEN_SANITIZER_FLAGS})
  set_target_properties(${name} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  add_dependencies(${ARG_FOR} ${name})
  install(TARGETS ${name} LIBRARY DESTINATION lib/inkwarden)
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
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} inkwarden_test_main GTest::gtest)
  _inkwarden_common(${name} WIDGETS TEST)
  add_test(NAME ${name} COMMAND ${name})
  # One OpenMP thread for text recognition: ctest already runs a program per core, and OpenMP's extra
  # threads spin while they wait, costing several times the CPU time for the same words.
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;INKWARDEN_SCREENSHOT_DIR=${CMAKE_BINARY_DIR}/screenshots;OMP_THREAD_LIMIT=1"
    TIMEOUT 900)
endfunction()

# EMBEDS names libraries some of whose sources are among SOURCES: their headers are visible too.
function(inkwarden_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;EMBEDS" ${ARGN})
  if(NOT INKWARDEN_FUZZ)
    _inkwarden_list_unbuilt(${name} "${ARG_SOURCES}" "${ARG_DEPS}" "${ARG_EMBEDS}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  foreach(embedded IN LISTS ARG_EMBEDS)
    target_include_directories(${name} PRIVATE ${INKWARDEN_STAGED_ROOT}/${embedded})
  endforeach()
  target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS} -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzzers)
  set_property(GLOBAL APPEND PROPERTY INKWARDEN_FUZZERS ${name})
endfunction()

# EMBEDS, as for fuzz targets: libraries some of whose sources are among SOURCES.
function(inkwarden_benchmark name)
  cmake_parse_arguments(ARG "ONLY_REACHED" "" "SOURCES;DEPS;EMBEDS" ${ARGN})
  if(NOT INKWARDEN_BENCH)
    _inkwarden_list_unbuilt(${name} "${ARG_SOURCES}" "${ARG_DEPS}" "${ARG_EMBEDS}")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # bench/support holds the timing helpers every benchmark shares.
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/bench/support)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  foreach(embedded IN LISTS ARG_EMBEDS)
    target_include_directories(${name} PRIVATE ${INKWARDEN_STAGED_ROOT}/${embedded})
  endforeach()
  target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS})
  if(ARG_ONLY_REACHED)
    # Linked from the code it reaches alone: lld drops the sections nothing reaches before it decides
    # which shared libraries are needed, so a library only unreached code calls is not loaded at start.
    # (Without lld the program is linked as any other.)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld INKWARDEN_HAS_LLD)
    if(INKWARDEN_HAS_LLD)
      target_compile_options(${name} PRIVATE -ffunction-sections -fdata-sections)
      target_link_options(${name} PRIVATE -fuse-ld=lld -Wl,--gc-sections -Wl,--as-needed)
    endif()
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# A command-line tool of tools/ (built by INKWARDEN_TOOLS builds; listed for the layer check always).
# PLAIN: compiled without the sanitizers, for a generator of test input that links none of the
# libraries: what the tests check is the code its output is fed to.
function(inkwarden_tool name)
  cmake_parse_arguments(ARG "PLAIN" "" "SOURCES;DEPS" ${ARGN})
  if(NOT INKWARDEN_TOOLS)
    _inkwarden_list_unbuilt(${name} "${ARG_SOURCES}" "${ARG_DEPS}" "")
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_DEPS MATCHES "Qt6::")
    # Flags, shared precompiled header and unity batches as a library's: the sources of a tool on Qt
    # would otherwise each parse the Qt and standard headers anew.
    _inkwarden_common(${name})
  elseif(ARG_PLAIN)
    target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF)
  else()
    target_compile_options(${name} PRIVATE ${INKWARDEN_WARNINGS} ${INKWARDEN_SANITIZER_FLAGS})
    target_link_options(${name} PRIVATE ${INKWARDEN_SANITIZER_FLAGS})
  endif()
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
endfunction()

# ---- The layer manifest (build/layers.txt) read by scripts/check-layers ----
#
# One record a line, fields separated by tabs:
#   root     <source root> <staged root>
#   library  <name> <folder>           a library made by inkwarden_library and the folder it owns
#   target   <name> <source dir>       every library and executable of the build
#   source   <target> <file>           a file compiled into (or listed with) the target
#   link     <target> <name>           what the target links for its own code (LINK_LIBRARIES)
#   exports  <target> <name>           what it passes on to whoever links it (INTERFACE_LINK_LIBRARIES)
#   includes <target> <folder>         its own include folders (INCLUDE_DIRECTORIES)
#   publishes <target> <folder>        the include folders it passes on (INTERFACE_INCLUDE_DIRECTORIES)

# A fuzz target or benchmark this build leaves out, listed as if it were built.
function(_inkwarden_list_unbuilt name sources deps embeds)
  set(lines "target\t${name}\t${CMAKE_CURRENT_SOURCE_DIR}\n")
  foreach(file IN LISTS sources)
    cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    string(APPEND lines "source\t${name}\t${file}\n")
  endforeach()
  foreach(dep IN LISTS deps)
    string(APPEND lines "link\t${name}\t${dep}\n")
  endforeach()
  foreach(embedded IN LISTS embeds)
    string(APPEND lines "includes\t${name}\t${INKWARDEN_STAGED_ROOT}/${embedded}\n")
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY INKWARDEN_UNBUILT_TARGETS "${lines}")
endfunction()

function(_inkwarden_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    _inkwarden_collect_targets(${subdir} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(_inkwarden_manifest_values kind target property out)
  get_target_property(values ${target} ${property})
  set(lines "")
  if(values)
    foreach(value IN LISTS values)
      if(NOT value MATCHES "^\\$<" OR value MATCHES "^\\$<LINK_ONLY:")
        string(APPEND lines "${kind}\t${target}\t${value}\n")
      endif()
    endforeach()
  endif()
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

function(_inkwarden_write_layer_manifest)
  set(manifest "root\t${INKWARDEN_SOURCE_ROOT}\t${INKWARDEN_STAGED_ROOT}\n")
  get_property(libraries GLOBAL PROPERTY INKWARDEN_LIBRARIES)
  foreach(entry IN LISTS libraries)
    string(REPLACE "|" "\t" entry "${entry}")
    string(APPEND manifest "library\t${entry}\n")
  endforeach()
  _inkwarden_collect_targets(${CMAKE_SOURCE_DIR} targets)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    string(APPEND manifest "target\t${target}\t${source_dir}\n")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(sources ${target} SOURCES)
      foreach(file IN LISTS sources)
        if(NOT file MATCHES "^\\$<")
          cmake_path(ABSOLUTE_PATH file BASE_DIRECTORY ${source_dir} NORMALIZE)
          string(APPEND manifest "source\t${target}\t${file}\n")
        endif()
      endforeach()
      _inkwarden_manifest_values(link ${target} LINK_LIBRARIES lines)
      string(APPEND manifest "${lines}")
      _inkwarden_manifest_values(includes ${target} INCLUDE_DIRECTORIES lines)
      string(APPEND manifest "${lines}")
    endif()
    _inkwarden_manifest_values(exports ${target} INTERFACE_LINK_LIBRARIES lines)
    string(APPEND manifest "${lines}")
    _inkwarden_manifest_values(publishes ${target} INTERFACE_INCLUDE_DIRECTORIES lines)
    string(APPEND manifest "${lines}")
  endforeach()
  get_property(unbuilt GLOBAL PROPERTY INKWARDEN_UNBUILT_TARGETS)
  string(APPEND manifest "${unbuilt}")
  file(WRITE ${CMAKE_BINARY_DIR}/layers.txt "${manifest}")
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL _inkwarden_write_layer_manifest)

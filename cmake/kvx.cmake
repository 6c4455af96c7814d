# Project-wide helpers: warnings and sanitizers on our own targets, one test
# executable per test source.

# A compiler cache, when there is one, makes rebuilds in several work trees cheap.
find_program(KVX_CCACHE ccache)
if(KVX_CCACHE)
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KVX_CCACHE})
endif()

if(KVX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "KVX_FUZZ needs clang++ (libFuzzer): -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage for libFuzzer in everything; the fuzz targets link the fuzzer itself.
  # -fsanitize=function is left out: clang 14 cannot build it into coroutines
  # ("Cannot represent a difference across sections").
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function
    -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KVX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

function(kvx_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual $<$<BOOL:${KVX_WERROR}>:-Werror>)
endfunction()

# kvx_add_library(<name> SOURCES ... LIBS ...)
function(kvx_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  kvx_warnings(${name})
endfunction()

# kvx_add_test(<name> SOURCES ... LIBS ... LABEL Unit|Integration [TIMEOUT s])
# Every test runs on the offscreen platform so no display is needed.
function(kvx_add_test name)
  cmake_parse_arguments(ARG "" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  kvx_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  if(NOT ARG_LABEL)
    set(ARG_LABEL Unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set_tests_properties(${name} PROPERTIES
    LABELS ${ARG_LABEL}
    TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ASAN_OPTIONS=detect_leaks=1:abort_on_error=1")
endfunction()

# Data files the programs look up beside themselves (help files, control lists,
# the licence): kvx400 finds them in its own folder when built and in
# share/kvx400 beside its bin folder when installed (ProgramDataDir() in
# src/widgets/program_data.h).
#   kvx_add_data_files(FILES "Camera Help.RTF" "Tour Help.RTF" lists/PELCO.CCL)
# copies each file next to the built kvx400 whenever it changes, and installs it
# into share/kvx400. Call it from any folder's CMakeLists.txt; paths are relative
# to that folder. Names may contain spaces.
set(KVX_PROGRAM_DIR ${PROJECT_BINARY_DIR}/app/kvx400)
set(KVX_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/kvx400)
function(kvx_add_data_files)
  cmake_parse_arguments(ARG "" "" "FILES" ${ARGN})
  set(outputs)
  set(sources)
  foreach(file IN LISTS ARG_FILES)
    get_filename_component(source "${file}" ABSOLUTE)
    get_filename_component(name "${file}" NAME)
    set(output "${KVX_PROGRAM_DIR}/${name}")
    add_custom_command(OUTPUT "${output}"
      COMMAND ${CMAKE_COMMAND} -E make_directory "${KVX_PROGRAM_DIR}"
      COMMAND ${CMAKE_COMMAND} -E copy_if_different "${source}" "${output}"
      DEPENDS "${source}"
      COMMENT "Data file ${name}"
      VERBATIM)
    list(APPEND outputs "${output}")
    list(APPEND sources "${source}")
  endforeach()
  # One target per call, named after the calling folder and its first file.
  list(GET ARG_FILES 0 first)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(MAKE_C_IDENTIFIER "kvx_data_${folder}_${first}" target)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  # kvx400 depends on kvx_data, so building the program alone brings its data.
  if(NOT TARGET kvx_data)
    add_custom_target(kvx_data)
  endif()
  add_dependencies(kvx_data ${target})
  install(FILES ${sources} DESTINATION ${KVX_INSTALL_DATADIR})
endfunction()

# Folder libraries and the layers between them.
#
# layers.txt lists every source folder and the folders it builds on. Each
# folder's library links the libraries of the folders it builds on (a planned
# folder without a library yet is passed through to the ones below it), so the
# CMake targets carry the same graph that scripts/check_layers enforces.
set_property(GLOBAL PROPERTY KOVRIN_CORE_OBJLIBS "")
set_property(GLOBAL PROPERTY KOVRIN_CORE_LINKS "")
set_property(GLOBAL PROPERTY KOVRIN_UI_OBJLIBS "")
set_property(GLOBAL PROPERTY KOVRIN_UI_LINKS "")

# kovrin_read_layers(<file>): sets KOVRIN_LAYER_<section> (folders in order,
# bottom first) in the caller and the global KOVRIN_LAYER_DEPS_<folder>.
function(kovrin_read_layers file)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(STRINGS ${file} lines)
  set(section "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "#.*" "" line "${line}")
    string(STRIP "${line}" line)
    if(line STREQUAL "")
      continue()
    endif()
    if(line MATCHES "^\\[([a-z]+)\\]$")
      set(section ${CMAKE_MATCH_1})
    elseif(line MATCHES "^([A-Za-z0-9_/.]+):(.*)$")
      set(folder ${CMAKE_MATCH_1})
      separate_arguments(deps UNIX_COMMAND "${CMAKE_MATCH_2}")
      list(APPEND layer_${section} ${folder})
      set_property(GLOBAL PROPERTY KOVRIN_LAYER_DEPS_${folder} "${deps}")
      set_property(GLOBAL PROPERTY KOVRIN_LAYER_KNOWN_${folder} TRUE)
      set_property(GLOBAL APPEND PROPERTY KOVRIN_LAYER_FOLDERS ${folder})
    else()
      message(FATAL_ERROR "${file}: cannot read the line '${line}'")
    endif()
  endforeach()
  foreach(section core ui library programs)
    set(KOVRIN_LAYER_${section} "${layer_${section}}" PARENT_SCOPE)
  endforeach()
endfunction()

# The folder of the current CMakeLists.txt relative to the project, and the
# library name it must use.
function(kovrin_current_folder out_folder out_name)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" name "${folder}")
  set(${out_folder} ${folder} PARENT_SCOPE)
  set(${out_name} ${name} PARENT_SCOPE)
endfunction()

# kovrin_layer_targets(<out> <folder>): the libraries of the folders <folder>
# builds on; a folder without a library yet stands for the ones below it.
function(kovrin_layer_targets out folder)
  get_property(known GLOBAL PROPERTY KOVRIN_LAYER_KNOWN_${folder})
  if(NOT known)
    message(FATAL_ERROR "${folder} is not in layers.txt: add its line there")
  endif()
  get_property(deps GLOBAL PROPERTY KOVRIN_LAYER_DEPS_${folder})
  set(result "")
  foreach(dep IN LISTS deps)
    string(REPLACE "/" "_" name "${dep}")
    if(TARGET kovrin_${name})
      list(APPEND result kovrin_${name})
    else()
      kovrin_layer_targets(below ${dep})
      list(APPEND result ${below})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES result)
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# kovrin_core_library(<name> [LIBS ...] [UI_LIBS ...] [ALONE files...]) in a
# core folder: every .cpp of the folder (not of its ui/ subfolder) becomes the
# object library kovrin_<name>, where <name> is the folder with "/" as "_";
# the files of ui/, when present, become kovrin_<name>_ui for the wx layer.
# With KOVRIN_UNITY_CORE the files compile in groups; ALONE names files that
# compile on their own (a file with source properties of its own).
function(kovrin_core_library name)
  cmake_parse_arguments(K "" "" "LIBS;UI_LIBS;ALONE" ${ARGN})
  kovrin_current_folder(folder expected)
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "${folder}: the library is named ${expected}, not ${name}")
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    kovrin_layer_targets(below ${folder})
    set(alone "")
    foreach(f IN LISTS K_ALONE)
      list(APPEND alone ${CMAKE_CURRENT_SOURCE_DIR}/${f})
    endforeach()
    add_library(kovrin_${name} OBJECT ${alone})
    list(REMOVE_ITEM srcs ${alone})
    if(KOVRIN_UNITY_CORE)
      kovrin_grouped_sources(kovrin_${name} ${srcs})
    else()
      target_sources(kovrin_${name} PRIVATE ${srcs})
    endif()
    target_include_directories(kovrin_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kovrin_${name} PUBLIC ${below} ${K_LIBS})
    kovrin_core_pch(kovrin_${name})
    set_property(GLOBAL APPEND PROPERTY KOVRIN_CORE_OBJLIBS kovrin_${name})
    set_property(GLOBAL APPEND PROPERTY KOVRIN_CORE_LINKS ${K_LIBS})
  endif()
  file(GLOB ui_srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp)
  if(ui_srcs AND KOVRIN_BUILD_UI)
    kovrin_layer_targets(below_ui ${folder}/ui)
    add_library(kovrin_${name}_ui OBJECT)
    kovrin_grouped_sources(kovrin_${name}_ui ${ui_srcs})
    target_include_directories(kovrin_${name}_ui PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kovrin_${name}_ui PUBLIC ${below_ui} ${wxWidgets_LIBRARIES} ${K_UI_LIBS})
    target_compile_definitions(kovrin_${name}_ui PUBLIC ${wxWidgets_DEFINITIONS})
    target_include_directories(kovrin_${name}_ui SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
    kovrin_ui_pch()
    kovrin_use_pch(kovrin_${name}_ui kovrin_pch_ui)
    set_property(GLOBAL APPEND PROPERTY KOVRIN_UI_OBJLIBS kovrin_${name}_ui)
    set_property(GLOBAL APPEND PROPERTY KOVRIN_UI_LINKS ${K_UI_LIBS})
  endif()
endfunction()

# kovrin_ui_library(<name> [LIBS ...]): a UI subsystem folder, all of it wx.
function(kovrin_ui_library name)
  cmake_parse_arguments(K "" "" "LIBS" ${ARGN})
  kovrin_current_folder(folder expected)
  if(NOT name STREQUAL expected)
    message(FATAL_ERROR "${folder}: the library is named ${expected}, not ${name}")
  endif()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER srcs EXCLUDE REGEX "/shell/main\\.cpp$")
  # Subfolders with a line of their own in layers.txt are libraries of their own.
  get_property(all GLOBAL PROPERTY KOVRIN_LAYER_FOLDERS)
  foreach(other IN LISTS all)
    string(FIND "${other}" "${folder}/" at)
    if(at EQUAL 0)
      list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${other}/")
    endif()
  endforeach()
  if(srcs)
    kovrin_layer_targets(below ${folder})
    add_library(kovrin_${name} OBJECT)
    kovrin_grouped_sources(kovrin_${name} ${srcs})
    target_include_directories(kovrin_${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(kovrin_${name} PUBLIC ${below} ${wxWidgets_LIBRARIES} ${K_LIBS})
    target_compile_definitions(kovrin_${name} PUBLIC ${wxWidgets_DEFINITIONS})
    target_include_directories(kovrin_${name} SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
    kovrin_ui_pch()
    kovrin_use_pch(kovrin_${name} kovrin_pch_ui)
    set_property(GLOBAL APPEND PROPERTY KOVRIN_UI_OBJLIBS kovrin_${name})
    set_property(GLOBAL APPEND PROPERTY KOVRIN_UI_LINKS ${K_LIBS})
  endif()
endfunction()

function(kovrin_combine_core)
  get_property(objlibs GLOBAL PROPERTY KOVRIN_CORE_OBJLIBS)
  get_property(links GLOBAL PROPERTY KOVRIN_CORE_LINKS)
  set(objs "")
  foreach(l IN LISTS objlibs)
    list(APPEND objs $<TARGET_OBJECTS:${l}>)
  endforeach()
  if(links)
    list(REMOVE_DUPLICATES links)
  endif()
  # The program links the core's objects themselves, not an archive of them:
  # classes that files create by name are referenced by nothing else, so a
  # static link would drop them, and there is no archive step to redo (and no
  # symbol index to rebuild) each time one core file changes.
  add_library(kovrin_core INTERFACE)
  target_sources(kovrin_core INTERFACE ${objs})
  target_include_directories(kovrin_core INTERFACE ${PROJECT_SOURCE_DIR})
  target_link_libraries(kovrin_core INTERFACE ${links})
  # Tests, benchmarks and developer tools share the same objects as one shared
  # library (libkovrin_core.so), linked once, instead of each linking the
  # whole core; with CMAKE_LINK_DEPENDS_NO_SHARED they are not relinked when
  # only the core changed.
  add_library(kovrin_core_shared SHARED ${objs})
  set_target_properties(kovrin_core_shared PROPERTIES OUTPUT_NAME kovrin_core)
  target_include_directories(kovrin_core_shared PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(kovrin_core_shared PUBLIC ${links})
endfunction()

function(kovrin_combine_ui)
  get_property(objlibs GLOBAL PROPERTY KOVRIN_UI_OBJLIBS)
  get_property(links GLOBAL PROPERTY KOVRIN_UI_LINKS)
  set(objs "")
  foreach(l IN LISTS objlibs)
    list(APPEND objs $<TARGET_OBJECTS:${l}>)
  endforeach()
  if(NOT objs)
    # Nothing of the UI exists yet: an empty interface keeps the links simple.
    add_library(kovrin_ui INTERFACE)
    target_link_libraries(kovrin_ui INTERFACE ${wxWidgets_LIBRARIES})
    return()
  endif()
  add_library(kovrin_ui_archive STATIC ${objs})
  target_include_directories(kovrin_ui_archive PUBLIC ${PROJECT_SOURCE_DIR})
  target_include_directories(kovrin_ui_archive SYSTEM PUBLIC ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(kovrin_ui_archive PUBLIC ${wxWidgets_DEFINITIONS})
  if(links)
    list(REMOVE_DUPLICATES links)
  endif()
  # The core is linked by each program (the static archive into kovrin, the
  # shared library into tests), never through this library.
  target_link_libraries(kovrin_ui_archive PUBLIC ${wxWidgets_LIBRARIES} ${links})
  # Programs take every object of the archive: pages and other kinds that
  # register themselves from a file nothing else refers to would otherwise
  # be dropped by the static link.
  add_library(kovrin_ui INTERFACE)
  target_link_libraries(kovrin_ui INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kovrin_ui_archive>")
endfunction()

# kovrin_test(<folder>): one GoogleTest program per tests/<folder>, from every
# .cpp in it, registered with CTest test by test.
function(kovrin_test folder)
  cmake_parse_arguments(K "UI" "" "LIBS" ${ARGN})
  string(REPLACE "/" "_" tname ${folder})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(test_${tname})
  kovrin_grouped_sources(test_${tname} ${srcs})
  target_include_directories(test_${tname} PRIVATE ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  if(K_UI)
    target_link_libraries(test_${tname} PRIVATE kovrin_ui kovrin_testsupport GTest::gmock GTest::gtest_main ${K_LIBS})
  else()
    target_link_libraries(test_${tname} PRIVATE kovrin_testsupport GTest::gmock GTest::gtest_main ${K_LIBS})
  endif()
  kovrin_use_pch(test_${tname} kovrin_testsupport)
  kovrin_add_gtests(test_${tname} ${tname})
endfunction()

# kovrin_add_gtests(<program> <label> [SERIAL] [EACH] [OWN_DISPLAY]): registers
# a GoogleTest program with CTest. By default the program is one CTest test that runs all
# of its tests in one process: starting a process per test (loading the core
# and the fonts again each time) cost five times what the tests themselves
# do. EACH keeps a test per process for a program whose tests must not share
# one (the application's windows), and KOVRIN_TEST_EACH does so for every
# program, to pick single tests with ctest -R. The listing is read when ctest
# starts, so switching the option needs no relink. OWN_DISPLAY runs a window
# program (with EACH: each of its tests) on a virtual display of its own, with
# its own runtime and temporary folders, so that any number of them can run
# side by side without taking each other's focus, clipboard or files.
option(KOVRIN_TEST_EACH "Register every GoogleTest test with CTest on its own" OFF)
function(kovrin_add_gtests program label)
  cmake_parse_arguments(K "SERIAL;EACH;OWN_DISPLAY" "" "" ${ARGN})
  set(props LABELS ${label})
  # Instrumented builds run several times slower: a program gets more time
  # before it counts as hung.
  set(limit 600)
  if(KOVRIN_SANITIZE)
    set(limit 1800)
  endif()
  if(K_SERIAL)
    list(APPEND props RUN_SERIAL TRUE)
  endif()
  if(KOVRIN_TEST_EACH OR K_EACH)
    if(K_OWN_DISPLAY)
      # Each test's process starts on a display of its own (the listing
      # too, which the program may not read without one).
      set_property(TARGET ${program} PROPERTY CROSSCOMPILING_EMULATOR
        ${PROJECT_SOURCE_DIR}/tests/support/own_display.sh)
    endif()
    # A single test hung is stopped long before CI's own limit.
    gtest_discover_tests(${program} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST PROPERTIES ${props} TIMEOUT 180)
  else()
    if(K_OWN_DISPLAY)
      add_test(NAME ${program} COMMAND ${PROJECT_SOURCE_DIR}/tests/support/own_display.sh
        $<TARGET_FILE:${program}> --gtest_brief=1)
    else()
      add_test(NAME ${program} COMMAND ${program} --gtest_brief=1)
    endif()
    # A program of many tests keeps a processor busy; a window scenario
    # (one test per process) spends most of its time waiting for the
    # display. CTest gets three slots per processor (scripts/test), and such a
    # program takes two of them, so that the scenarios fill the
    # time the display leaves over without crowding the programs.
    # Where CTest has no times of an earlier run (a fresh clone, as CI
    # builds), it starts tests in the order they are listed, and a long
    # program listed last ran alone at the end while the processors beside
    # it idled. A cost makes it start the programs first, those of windows
    # (slower: each test drives windows) before the core's, within each the
    # one of more test code first; the window scenarios (cost 0), many
    # and short, fill the slots around them. Times measured in an earlier
    # run in the same build folder take over from these.
    set(cost 100)
    if(K_OWN_DISPLAY)
      set(cost 100000)
    endif()
    get_target_property(sources ${program} SOURCES)
    foreach(src IN LISTS sources)
      if(IS_ABSOLUTE "${src}" AND src MATCHES "_test\\.cpp$" AND EXISTS "${src}")
        file(SIZE "${src}" bytes)
        math(EXPR cost "${cost} + ${bytes} / 1000")
      endif()
    endforeach()
    set_tests_properties(${program} PROPERTIES ${props} TIMEOUT ${limit} PROCESSORS 2 COST ${cost})
  endif()
endfunction()

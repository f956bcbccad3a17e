# What keeps the build fast as the code grows: a compiler cache that every
# clone of the repository shares, a fast linker, a choice of debug
# information, and precompiled headers (kovrin_*_pch below).

# ---- ccache ------------------------------------------------------------------
# The settings travel with the build, so that a fresh clone (CI) gets them
# without anyone's ~/.config: paths below the common folder of the sources and
# the build are hashed relative to it, the build folder itself is not hashed
# (it is written as "." into the debug information instead), and files that
# use precompiled headers may be cached.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(kovrin_cache_base ${PROJECT_SOURCE_DIR})
  string(FIND "${CMAKE_BINARY_DIR}/" "${PROJECT_SOURCE_DIR}/" at)
  if(NOT at EQUAL 0)
    # A build folder outside the sources: the deepest folder holding both.
    set(kovrin_cache_base "")
    string(REPLACE "/" ";" src_parts "${PROJECT_SOURCE_DIR}")
    string(REPLACE "/" ";" bin_parts "${CMAKE_BINARY_DIR}")
    list(LENGTH src_parts n_src)
    list(LENGTH bin_parts n_bin)
    set(n ${n_src})
    if(n_bin LESS n)
      set(n ${n_bin})
    endif()
    math(EXPR last "${n} - 1")
    foreach(i RANGE 1 ${last})
      list(GET src_parts ${i} a)
      list(GET bin_parts ${i} b)
      if(NOT a STREQUAL b)
        break()
      endif()
      string(APPEND kovrin_cache_base "/${a}")
    endforeach()
    if(kovrin_cache_base STREQUAL "")
      set(kovrin_cache_base ${PROJECT_SOURCE_DIR})
    endif()
  endif()
  set(KOVRIN_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env
    CCACHE_BASEDIR=${kovrin_cache_base}
    CCACHE_NOHASHDIR=1
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
    ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${KOVRIN_COMPILER_LAUNCHER})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${KOVRIN_COMPILER_LAUNCHER})
  add_compile_options(-fdebug-prefix-map=${CMAKE_BINARY_DIR}=.)
endif()

# ---- linker --------------------------------------------------------------------
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=mold KOVRIN_LINKER_MOLD)
if(KOVRIN_LINKER_MOLD)
  add_link_options(-fuse-ld=mold)
else()
  check_linker_flag(CXX -fuse-ld=lld KOVRIN_LINKER_LLD)
  if(KOVRIN_LINKER_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# ---- archives --------------------------------------------------------------------
# Static libraries are only ever linked inside this build folder: thin
# archives name their objects instead of copying them, so that touching one
# file does not rewrite a whole archive (the core has none: see
# kovrin_combine_core).
foreach(lang C CXX)
  set(CMAKE_${lang}_ARCHIVE_CREATE "<CMAKE_AR> qcT <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${lang}_ARCHIVE_APPEND "<CMAKE_AR> qT <TARGET> <LINK_FLAGS> <OBJECTS>")
endforeach()

# ---- debug information -----------------------------------------------------------
if(KOVRIN_DEBUG_INFO STREQUAL "reduced")
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-g1>)
elseif(KOVRIN_DEBUG_INFO STREQUAL "split")
  add_compile_options($<$<CONFIG:RelWithDebInfo,Debug>:-gsplit-dwarf>)
elseif(NOT KOVRIN_DEBUG_INFO STREQUAL "full")
  message(FATAL_ERROR "KOVRIN_DEBUG_INFO is full, reduced or split, not ${KOVRIN_DEBUG_INFO}")
endif()

# ---- precompiled headers -----------------------------------------------------------
# Two kinds. The core's is the standard headers only (below): they are most of
# what a core file parses. The wx libraries' (wx.h) and the test programs'
# (GoogleTest) are larger and come with KOVRIN_PCH. The headers are listed as
# written in an #include, so the generated header holds no paths of this
# machine and ccache hits across clones.
set(KOVRIN_PCH_HEADERS
  <algorithm> <cmath> <cstddef> <cstdint> <cstring> <functional> <limits> <map> <memory> <set>
  <string> <string_view> <unordered_map> <utility> <vector>
  [["platform/types.h"]] [["platform/cstring.h"]] [["platform/object.h"]] [["platform/exceptions.h"]]
  [["platform/archive.h"]] [["platform/collections.h"]])

# The core libraries share one precompiled header of the standard headers
# most of their files include (nothing of the project: touching a project
# header must not rebuild it, and a core file must compile on its own). Every
# core file gets it, so every core library compiles with the flags of
# kovrin_pch_core: -pthread too, which the player's audio library brings and
# which a header made without it would refuse.
set(KOVRIN_CORE_PCH_HEADERS
  <algorithm> <array> <chrono> <cmath> <cstddef> <cstdint> <cstdlib> <cstring> <deque> <functional>
  <limits> <map> <memory> <mutex> <optional> <set> <string> <string_view> <unordered_map> <utility>
  <vector>)

# kovrin_core_pch(<target>): the core library compiles with kovrin_pch_core,
# made when the first of them needs it.
function(kovrin_core_pch target)
  if(NOT KOVRIN_CORE_PCH)
    return()
  endif()
  if(NOT TARGET kovrin_pch_core)
    add_library(kovrin_pch_core OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
    target_compile_options(kovrin_pch_core PRIVATE -pthread)
    target_precompile_headers(kovrin_pch_core PRIVATE ${KOVRIN_CORE_PCH_HEADERS})
  endif()
  target_compile_options(${target} PRIVATE -pthread)
  target_precompile_headers(${target} REUSE_FROM kovrin_pch_core)
endfunction()

# kovrin_use_pch(<target> <pch target>): the target compiles with the
# precompiled header of the other (same compile options, no header of its own).
function(kovrin_use_pch target pch)
  if(KOVRIN_PCH AND TARGET ${pch})
    target_precompile_headers(${target} REUSE_FROM ${pch})
  endif()
endfunction()

# kovrin_ui_pch(): the precompiled header of the wx folder libraries, made
# when the first of them needs it.
function(kovrin_ui_pch)
  if(NOT KOVRIN_PCH OR TARGET kovrin_pch_ui)
    return()
  endif()
  add_library(kovrin_pch_ui OBJECT ${PROJECT_SOURCE_DIR}/cmake/pch_anchor.cpp)
  target_include_directories(kovrin_pch_ui PRIVATE ${PROJECT_SOURCE_DIR})
  target_include_directories(kovrin_pch_ui SYSTEM PRIVATE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(kovrin_pch_ui PRIVATE ${wxWidgets_DEFINITIONS})
  target_precompile_headers(kovrin_pch_ui PRIVATE ${KOVRIN_PCH_HEADERS} <wx/wx.h>)
endfunction()

# ---- grouped compiles ----------------------------------------------------------
# kovrin_grouped_sources(<target> <sources...>): adds the sources to the
# target, compiled KOVRIN_UNITY_BATCH at a time through generated files that
# include them. The generated files name the sources relative to the project
# (found through its include folder), so that they are the same text in every
# clone and ccache finds a group compiled in another clone. The files of one
# group share a translation unit: file-local names must differ between files
# (see docs/architecture.md).
function(kovrin_grouped_sources target)
  set(srcs ${ARGN})
  list(SORT srcs)
  list(LENGTH srcs n)
  if(NOT KOVRIN_UNITY OR n LESS 2)
    target_sources(${target} PRIVATE ${srcs})
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}.groups)
  set(text "")
  set(count 0)
  set(index 0)
  set(groups "")
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${src})
    string(APPEND text "#include \"${rel}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL KOVRIN_UNITY_BATCH)
      file(CONFIGURE OUTPUT ${dir}/group_${index}.cpp CONTENT "${text}" @ONLY)
      list(APPEND groups ${dir}/group_${index}.cpp)
      math(EXPR index "${index} + 1")
      set(text "")
      set(count 0)
    endif()
  endforeach()
  if(count GREATER 0)
    file(CONFIGURE OUTPUT ${dir}/group_${index}.cpp CONTENT "${text}" @ONLY)
    list(APPEND groups ${dir}/group_${index}.cpp)
  endif()
  # The sources stay in the target for editors, compiled only through a group.
  set_source_files_properties(${srcs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
  target_sources(${target} PRIVATE ${groups} ${srcs})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

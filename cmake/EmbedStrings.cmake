# Compiles string tables (resources/strings/<language>/*.txt) into a program.
#
# Included from a CMakeLists.txt it defines
#   kovrin_embed_strings(<target> <symbol> <files...>)
# which generates <symbol>.cpp defining `extern const char <symbol>[]`: the
# files' text, each preceded by a "#file <name>" line, for the string table
# parser to read at run time. Run with -P it is that generator.

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" inputs "${INPUTS}")
  set(out "// Generated from the string tables; edit those instead.\n")
  string(APPEND out "extern const char ${SYMBOL}[];\n")
  string(APPEND out "const char ${SYMBOL}[] =\n")
  foreach(f IN LISTS inputs)
    file(READ "${f}" content)
    if(content MATCHES "\\)kvrstr\"")
      message(FATAL_ERROR "${f}: the text )kvrstr\" cannot be embedded")
    endif()
    get_filename_component(name "${f}" NAME)
    string(APPEND out "R\"kvrstr(#file ${name}\n${content}\n)kvrstr\"\n")
  endforeach()
  string(APPEND out "\"\";\n")
  file(WRITE "${OUTPUT}.tmp" "${out}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

function(kovrin_embed_strings target symbol)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  list(SORT ARGN)
  string(REPLACE ";" "|" inputs "${ARGN}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DSYMBOL=${symbol} -DINPUTS=${inputs}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${ARGN} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Embedding string table ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# Compiles binary resources (resources/pictures/*.png) into a program.
#
# Included from a CMakeLists.txt it defines
#   kovrin_embed_resources(<target> <symbol> <id:type:file>...)
# which generates <symbol>.cpp defining the table
#   extern const SBuiltInResource <symbol>[]; (ended by an entry of id 0)
# that platform/binary_resources.cpp reads. Run with -P it is that generator.

if(CMAKE_SCRIPT_MODE_FILE)
  string(REPLACE "|" ";" entries "${ENTRIES}")
  set(out "// Generated from the resource files; edit those instead.\n")
  string(APPEND out "#include \"platform/binary_resources.h\"\n\nnamespace {\n")
  set(table "")
  set(index 0)
  foreach(entry IN LISTS entries)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 id)
    list(GET parts 1 type)
    list(GET parts 2 file)
    file(READ "${file}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND out "const unsigned char kData${index}[] = {${bytes}0};\n")
    string(APPEND table "    {${id}, \"${type}\", kData${index}, ${size}},\n")
    math(EXPR index "${index} + 1")
  endforeach()
  string(APPEND out "}  // namespace\n\nextern const SBuiltInResource ${SYMBOL}[];\n")
  string(APPEND out "const SBuiltInResource ${SYMBOL}[] = {\n${table}    {0, \"\", nullptr, 0},\n};\n")
  file(WRITE "${OUTPUT}.tmp" "${out}")
  file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${OUTPUT}.tmp")
  return()
endif()

function(kovrin_embed_resources target symbol)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${symbol}.cpp)
  set(files "")
  set(entries "")
  foreach(entry IN LISTS ARGN)
    string(REPLACE ":" ";" parts "${entry}")
    list(GET parts 0 id)
    list(GET parts 1 type)
    list(GET parts 2 file)
    list(APPEND files ${file})
    list(APPEND entries "${id}=${type}=${file}")
  endforeach()
  string(REPLACE ";" "|" joined "${entries}")
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DSYMBOL=${symbol} -DENTRIES=${joined}
            -P ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    DEPENDS ${files} ${CMAKE_CURRENT_FUNCTION_LIST_FILE}
    COMMENT "Embedding resources ${symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

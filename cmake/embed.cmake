# kelo_embed(<target> FUNCTION <qualified-name> BASE <dir> FILES <abs paths...>)
# Generates a source file that holds the files' bytes and a lookup function
#   std::optional<std::string_view> <qualified-name>(std::string_view rel_path)
# keyed by the path relative to BASE, and adds it to <target>.
function(kelo_embed target)
  cmake_parse_arguments(E "" "FUNCTION;BASE;NAME" "FILES" ${ARGN})
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${E_NAME}.files)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${E_NAME}.cpp)
  set(lines "")
  foreach(f IN LISTS E_FILES)
    file(RELATIVE_PATH rel ${E_BASE} ${f})
    string(APPEND lines "${rel}\t${f}\n")
  endforeach()
  file(GENERATE OUTPUT ${list_file} CONTENT "${lines}")
  add_custom_command(
    OUTPUT ${out}
    COMMAND kelo-embed ${E_FUNCTION} ${list_file} ${out}
    DEPENDS kelo-embed ${E_FILES} ${list_file}
    COMMENT "Embedding ${E_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

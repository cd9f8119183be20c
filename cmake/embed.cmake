# kelo_embed(<target> FUNCTION <qualified-name> BASE <dir> FILES <abs paths...>)
# kelo_embed(<target> FUNCTION <qualified-name> LIST <list file> FILES <abs paths...>)
#   (LIST: the "rel<TAB>abs" lines come from a file that an earlier build step writes, for outputs
#   whose names are only known when they are built; FILES then names the ones known before.)
# Generates a source file that holds the files' bytes and a lookup function
#   std::optional<std::string_view> <qualified-name>(std::string_view rel_path)
# keyed by the path relative to BASE, and adds it to <target>.
function(kelo_embed target)
  cmake_parse_arguments(E "" "FUNCTION;BASE;NAME;LIST" "FILES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${E_NAME}.cpp)
  if(E_LIST)
    set(list_file ${E_LIST})
  else()
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${E_NAME}.files)
    set(lines "")
    foreach(f IN LISTS E_FILES)
      file(RELATIVE_PATH rel ${E_BASE} ${f})
      string(APPEND lines "${rel}\t${f}\n")
    endforeach()
    file(GENERATE OUTPUT ${list_file} CONTENT "${lines}")
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND kelo-embed ${E_FUNCTION} ${list_file} ${out}
    DEPENDS kelo-embed ${E_FILES} ${list_file}
    COMMENT "Embedding ${E_NAME}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
endfunction()

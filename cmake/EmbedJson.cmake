# Compiled-in JSON tables.
#
#   qv_embed_json(<target> NAMESPACE <namespace> FILES <file.json>...)
#
# Each file becomes its own generated .cpp holding the file's bytes as one raw string literal:
#
#   namespace <namespace> { extern const std::string_view <basename>_json; }
#
# (for example `qv::embedded::characters_json` for src/content/data/characters.json). Declare the
# symbols in a header of your own. A file is regenerated when its JSON changes; paths are relative to
# the project root. Large initialiser lists compile slowly, while the text parses in milliseconds.
#
# Run as a script (cmake -P) this file writes one generated source; that is how the build uses it.

if(CMAKE_SCRIPT_MODE_FILE)
  file(READ "${QV_IN}" content)
  string(FIND "${content}" ")qvjson\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${QV_IN} contains the raw-string delimiter )qvjson\"")
  endif()
  file(WRITE "${QV_OUT}.tmp"
    "// Generated from ${QV_REL}; edit that file instead.\n"
    "#include <string_view>\n\n"
    "namespace ${QV_NAMESPACE} {\n"
    "namespace {\n"
    "constexpr char text[] = R\"qvjson(${content})qvjson\";\n"
    "}  // namespace\n"
    "extern const std::string_view ${QV_SYMBOL};\n"
    "const std::string_view ${QV_SYMBOL}{text, sizeof(text) - 1};\n"
    "}  // namespace ${QV_NAMESPACE}\n")
  file(COPY_FILE "${QV_OUT}.tmp" "${QV_OUT}" ONLY_IF_DIFFERENT)
  file(REMOVE "${QV_OUT}.tmp")
  return()
endif()

set(QV_EMBED_JSON_SCRIPT "${CMAKE_CURRENT_LIST_FILE}" CACHE INTERNAL "")

function(qv_embed_json target)
  cmake_parse_arguments(ARG "" "NAMESPACE" "FILES" ${ARGN})
  if(NOT ARG_NAMESPACE)
    message(FATAL_ERROR "qv_embed_json(${target}): NAMESPACE is required")
  endif()
  string(REPLACE "::" "_" ns_dir "${ARG_NAMESPACE}")
  foreach(json ${ARG_FILES})
    get_filename_component(abs "${json}" ABSOLUTE BASE_DIR "${PROJECT_SOURCE_DIR}")
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${abs}")
    get_filename_component(base "${abs}" NAME_WE)
    set(out "${PROJECT_BINARY_DIR}/embedded/${ns_dir}/${base}_json.cpp")
    add_custom_command(OUTPUT "${out}"
      COMMAND ${CMAKE_COMMAND} -DQV_IN=${abs} -DQV_OUT=${out} -DQV_REL=${rel}
              -DQV_NAMESPACE=${ARG_NAMESPACE} -DQV_SYMBOL=${base}_json -P "${QV_EMBED_JSON_SCRIPT}"
      DEPENDS "${abs}" "${QV_EMBED_JSON_SCRIPT}"
      COMMENT "Embedding ${rel}"
      VERBATIM)
    target_sources(${target} PRIVATE "${out}")
    # One literal holds the whole file, beyond the length the standard promises every compiler takes.
    set_source_files_properties("${out}" TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS "-Wno-overlength-strings")
  endforeach()
endfunction()

# Turns the language files (data/lang/<code>.json, one flat object of "key": "text") into a C++ table,
# so the desktop and the browser carry the same texts with no file to read at run time and no JSON
# parser in the game. Run as a build step:
#   cmake -DOUT=<file.cpp> -DINPUTS=<a.json;b.json> -P EmbedTexts.cmake
# A file that is not such an object, or names a key twice, fails the build with its name and the key
# at fault.
cmake_minimum_required(VERSION 3.20)

if(NOT OUT OR NOT INPUTS)
  message(FATAL_ERROR "EmbedTexts: OUT and INPUTS are required")
endif()

function(cxx_literal value out)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  string(REPLACE "\n" "\\n" value "${value}")
  string(REPLACE "\r" "\\r" value "${value}")
  string(REPLACE "\t" "\\t" value "${value}")
  set(${out} "\"${value}\"" PARENT_SCOPE)
endfunction()

set(tables "")
set(catalogs "")
foreach(input IN LISTS INPUTS)
  get_filename_component(code ${input} NAME_WE)
  if(NOT code MATCHES "^[a-z][a-z]$")
    message(FATAL_ERROR "EmbedTexts: ${input}: a language file is named by its two-letter code, as en.json")
  endif()
  file(READ ${input} json)
  string(JSON type ERROR_VARIABLE err TYPE "${json}")
  if(err)
    message(FATAL_ERROR "EmbedTexts: ${input} is not valid JSON: ${err}")
  elseif(NOT type STREQUAL "OBJECT")
    message(FATAL_ERROR "EmbedTexts: ${input} is a JSON ${type}, not an object of texts")
  endif()
  string(JSON count LENGTH "${json}")
  set(rows "")
  if(count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON key MEMBER "${json}" ${i})
      if(NOT key MATCHES "^[a-z0-9_]+(\\.[a-z0-9_]+)*$")
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" is not a key (lower-case words joined by dots)")
      endif()
      string(JSON valueType TYPE "${json}" "${key}")
      if(NOT valueType STREQUAL "STRING")
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" is a ${valueType}, not a text")
      endif()
      string(JSON value GET "${json}" "${key}")
      # The parser keeps one of two equal keys without a word; a translator's copy must not win silently.
      string(REPLACE "." "\\." pattern "${key}")
      string(REGEX MATCHALL "\"${pattern}\"[ \t\r\n]*:" uses "${json}")
      list(LENGTH uses useCount)
      if(useCount GREATER 1)
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" appears ${useCount} times")
      endif()
      cxx_literal("${key}" k)
      cxx_literal("${value}" v)
      string(APPEND rows "    {${k}, ${v}},\n")
    endforeach()
  endif()
  if(rows STREQUAL "")
    set(rows "    {nullptr, nullptr},\n")  # C++ has no empty arrays; the count stays 0
  endif()
  string(APPEND tables "constexpr EmbeddedText k_${code}[] = {\n${rows}};\n")
  string(APPEND catalogs "    {\"${code}\", k_${code}, ${count}},\n")
endforeach()

set(content "// Made by cmake/EmbedTexts.cmake from data/lang/*.json at build time; edit those files instead.
#include \"language/EmbeddedTexts.hpp\"

namespace language::detail {
namespace {
${tables}}  // namespace

const EmbeddedCatalog kEmbeddedCatalogs[] = {
${catalogs}};
const std::size_t kEmbeddedCatalogCount = sizeof kEmbeddedCatalogs / sizeof kEmbeddedCatalogs[0];

}  // namespace language::detail
")
# Written only when it changes, so an unchanged build does not recompile it.
if(EXISTS ${OUT})
  file(READ ${OUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUT} "${content}")

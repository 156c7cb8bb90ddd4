# Turns the language files (data/lang/<code>.json, one flat object of "key": "text") into a C++ table,
# so the desktop and the browser carry the same texts with no file to read at run time and no JSON
# parser in the game. Run as a build step:
#   cmake -DOUT=<file.cpp> -DINPUTS=<a.json;b.json> -P EmbedTexts.cmake
# A file that is not such an object, or names a key twice, fails the build with its name and the key
# at fault. A key that en.json has and another file lacks is warned about by name (the game shows the
# English text), and so is a language that lacks too many to be offered.
#
# A file is read in one pass: string(JSON) parses its whole input at every call, so it is asked about
# the whole file only twice and about each "key": "text" pair on its own. A file that is not simply
# such pairs (a value that is not a text, a key named twice) is read again key by key, the slow way,
# which finds the fault and names it.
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

# Stand-ins for the characters that escape a quote or that a CMake list splits or groups on, while
# the file is cut into pairs; JSON allows none of them raw, so a file holding one is read the slow way.
string(ASCII 1 kEscapedBackslash)
string(ASCII 2 kEscapedQuote)
string(ASCII 3 kBackslash)
string(ASCII 4 kSemicolon)
string(ASCII 5 kOpenBracket)
string(ASCII 6 kCloseBracket)
set(kKey "^[a-z0-9_]+(\\.[a-z0-9_]+)*$")
set(kPair "\"[^\"]*\"[ \t\r\n]*:[ \t\r\n]*\"[^\"]*\"")

set(tables "")
set(catalogs "")
set(codes "")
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
  list(APPEND codes ${code})
  set(file_${code} ${input})
  set(keys_${code} "")

  # The quick way: the object cut into its "key": "text" pairs by one regular expression, which holds
  # when nothing but commas and spaces is left between them and there are as many as the parser saw.
  set(quick TRUE)
  foreach(c IN ITEMS "${kEscapedBackslash}" "${kEscapedQuote}" "${kBackslash}" "${kSemicolon}"
                     "${kOpenBracket}" "${kCloseBracket}")
    string(FIND "${json}" "${c}" at)
    if(NOT at EQUAL -1)
      set(quick FALSE)
    endif()
  endforeach()
  if(quick)
    string(REPLACE "\\\\" "${kEscapedBackslash}" raw "${json}")
    string(REPLACE "\\\"" "${kEscapedQuote}" raw "${raw}")
    string(REPLACE "\\" "${kBackslash}" raw "${raw}")
    string(REPLACE ";" "${kSemicolon}" raw "${raw}")
    string(REPLACE "[" "${kOpenBracket}" raw "${raw}")
    string(REPLACE "]" "${kCloseBracket}" raw "${raw}")
    string(REGEX MATCHALL "${kPair}" pairs "${raw}")
    string(REGEX REPLACE "${kPair}" "" between "${raw}")
    list(LENGTH pairs pairCount)
    if(NOT between MATCHES "^[ \t\r\n]*{[ \t\r\n,]*}[ \t\r\n]*$" OR NOT pairCount EQUAL count)
      set(quick FALSE)
    endif()
  endif()
  if(quick)
    set(quickKeys "")
    foreach(pair IN LISTS pairs)
      string(REPLACE "${kCloseBracket}" "]" pair "${pair}")
      string(REPLACE "${kOpenBracket}" "[" pair "${pair}")
      string(REPLACE "${kSemicolon}" ";" pair "${pair}")
      string(REPLACE "${kBackslash}" "\\" pair "${pair}")
      string(REPLACE "${kEscapedQuote}" "\\\"" pair "${pair}")
      string(REPLACE "${kEscapedBackslash}" "\\\\" pair "${pair}")
      string(JSON key MEMBER "{${pair}}" 0)
      # A bad or repeated key is named by the slow way below, as the first in key order.
      if(NOT key MATCHES "${kKey}")
        set(quick FALSE)
        break()
      endif()
      if(DEFINED has_${code}_${key})
        set(quick FALSE)
        break()
      endif()
      set(has_${code}_${key} TRUE)
      string(JSON text_${code}_${key} GET "{${pair}}" "${key}")
      list(APPEND quickKeys "${key}")
    endforeach()
    if(quick)
      # In key order, as the parser lists them.
      list(SORT quickKeys)
      set(keys_${code} "${quickKeys}")
    else()
      foreach(key IN LISTS quickKeys)
        unset(has_${code}_${key})
        unset(text_${code}_${key})
      endforeach()
    endif()
  endif()

  if(NOT quick AND count GREATER 0)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON key MEMBER "${json}" ${i})
      if(NOT key MATCHES "${kKey}")
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" is not a key (lower-case words joined by dots)")
      endif()
      string(JSON valueType TYPE "${json}" "${key}")
      if(NOT valueType STREQUAL "STRING")
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" is a ${valueType}, not a text")
      endif()
      string(JSON text_${code}_${key} GET "${json}" "${key}")
      # The parser keeps one of two equal keys without a word; a translator's copy must not win silently.
      string(REPLACE "." "\\." pattern "${key}")
      string(REGEX MATCHALL "\"${pattern}\"[ \t\r\n]*:" uses "${json}")
      list(LENGTH uses useCount)
      if(useCount GREATER 1)
        message(FATAL_ERROR "EmbedTexts: ${input}: \"${key}\" appears ${useCount} times")
      endif()
      set(has_${code}_${key} TRUE)
      list(APPEND keys_${code} "${key}")
    endforeach()
  endif()

  set(rows "")
  foreach(key IN LISTS keys_${code})
    cxx_literal("${key}" k)
    cxx_literal("${text_${code}_${key}}" v)
    string(APPEND rows "    {${k}, ${v}},\n")
  endforeach()
  if(rows STREQUAL "")
    set(rows "    {nullptr, nullptr},\n")  # C++ has no empty arrays; the count stays 0
  endif()
  string(APPEND tables "constexpr EmbeddedText k_${code}[] = {\n${rows}};\n")
  string(APPEND catalogs "    {\"${code}\", k_${code}, ${count}},\n")
endforeach()

# A text en.json has and another language lacks shows in English; the game stops offering a language
# that lacks more than 2 % of them (language::TextCatalog::Offered counts the same way).
if("en" IN_LIST codes)
  list(LENGTH keys_en englishCount)
  foreach(code IN LISTS codes)
    if(code STREQUAL "en")
      continue()
    endif()
    set(missing 0)
    foreach(key IN LISTS keys_en)
      if(NOT DEFINED has_${code}_${key})
        message(WARNING "EmbedTexts: ${file_${code}} has no text for \"${key}\"; the game shows the English one")
        math(EXPR missing "${missing} + 1")
      endif()
    endforeach()
    math(EXPR over "${missing} * 50 - ${englishCount}")
    if(over GREATER 0)
      message(WARNING "EmbedTexts: ${file_${code}} lacks ${missing} of the ${englishCount} texts of en.json, more than 2 %; the game does not offer this language")
    endif()
  endforeach()
endif()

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

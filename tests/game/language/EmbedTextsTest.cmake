# Embedding the language files (cmake/EmbedTexts.cmake) as the build runs it: texts that hold what a
# CMake list or a regular expression would trip on come through whole and in key order; each kind of
# bad file fails with its message; and a key en.json has that another language lacks is warned about
# by name, with the language that lacks too many named as not offered.
#   cmake -DSCRIPT=<EmbedTexts.cmake> -DWORK=<scratch folder> -P EmbedTextsTest.cmake
cmake_minimum_required(VERSION 3.20)

function(fail what)
  message(SEND_ERROR "${what}")
endfunction()

# Runs the script on `files` (a list of <code>=<variable holding the file's text>); sets rc, out (the
# C++ it wrote, if any) and err (what it said, with CMake's line wrapping undone) in the caller.
function(embed name)
  set(dir ${WORK}/${name})
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  set(inputs "")
  foreach(f IN LISTS ARGN)
    string(REGEX REPLACE "=.*" "" code "${f}")
    string(REGEX REPLACE "^[^=]*=" "" var "${f}")
    file(WRITE ${dir}/${code}.json "${${var}}")
    list(APPEND inputs ${dir}/${code}.json)
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DOUT=${dir}/out.cpp "-DINPUTS=${inputs}" -P ${SCRIPT}
                  RESULT_VARIABLE result OUTPUT_QUIET ERROR_VARIABLE said)
  string(REGEX REPLACE "[ \t\r\n]+" " " said "${said}")
  set(out "")
  if(EXISTS ${dir}/out.cpp)
    file(READ ${dir}/out.cpp out)
  endif()
  set(rc ${result} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
  set(err "${said}" PARENT_SCOPE)
  set(dir ${dir} PARENT_SCOPE)
endfunction()

# ---- Texts come through whole, in key order ----
set(tricky [=[{
  "z.last": "semi;colon [open ]close [",
  "a.first": "a \"quote\", a backslash \\ and \\\" both",
  "m.middle": "tab\tline\nend\u00e9\/",
  "m.colon": "\"m.middle\": \"not a key\"",
  "e.empty": ""
}]=])
embed(tricky en=tricky)
if(NOT rc EQUAL 0)
  fail("a file of texts only is refused: ${err}")
endif()
string(CONCAT rows [=[    {"a.first", "a \"quote\", a backslash \\ and \\\" both"},
    {"e.empty", ""},
    {"m.colon", "\"m.middle\": \"not a key\""},
    {"m.middle", "tab\tline\nendé/"},
    {"z.last", "semi;colon [open ]close ["},
};]=])
string(FIND "${out}" "${rows}" at)
if(at EQUAL -1)
  fail("the texts are not embedded whole and in key order:\n${out}")
endif()
string(FIND "${out}" "{\"en\", k_en, 5}" at)
if(at EQUAL -1)
  fail("the catalog does not count the five texts:\n${out}")
endif()

# ---- A bad file fails with its message ----
set(duplicate [=[{"b": "1", "a": "x", "b": "2"}]=])
set(thrice [=[{"a": "1", "z": "2",
  "a" : "3", "a":"4"}]=])
set(number [=[{"b": 5, "a": "x"}]=])
set(numberBeforeDuplicate [=[{"a": 5, "b": "x", "b": "y"}]=])
set(nested [=[{"a": {"x": "y"}}]=])
set(list [=[{"a": ["x"]}]=])
set(nothing [=[{"a": null}]=])
set(capital [=[{"Title": "x"}]=])
set(twoDots [=[{"a..b": "x"}]=])
set(array [=[["a"]]=])
set(broken [=[{"a": "x" "b": "y"}]=])
set(cases
    "duplicate|\"b\" appears 2 times"
    "thrice|\"a\" appears 3 times"
    "number|\"b\" is a NUMBER, not a text"
    "numberBeforeDuplicate|\"a\" is a NUMBER, not a text"
    "nested|\"a\" is a OBJECT, not a text"
    "list|\"a\" is a ARRAY, not a text"
    "nothing|\"a\" is a NULL, not a text"
    "capital|\"Title\" is not a key (lower-case words joined by dots)"
    "twoDots|\"a..b\" is not a key (lower-case words joined by dots)"
    "array| is a JSON ARRAY, not an object of texts"
    "broken| is not valid JSON: ")
foreach(case IN LISTS cases)
  string(REGEX REPLACE "\\|.*" "" name "${case}")
  string(REGEX REPLACE "^[^|]*\\|" "" expected "${case}")
  embed(${name} en=${name})
  if(expected MATCHES "^ ")
    set(expected "EmbedTexts: ${dir}/en.json${expected}")
  else()
    set(expected "EmbedTexts: ${dir}/en.json: ${expected}")
  endif()
  string(FIND "${err}" "${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1 OR EXISTS ${dir}/out.cpp)
    fail("${name}: expected the build to stop with '${expected}', got rc ${rc}: ${err}")
  endif()
endforeach()

# ---- Missing texts: one warning per key, and a language that lacks over 2 % is not offered ----
set(english "{")
foreach(i RANGE 99)
  if(i GREATER 0)
    string(APPEND english ",")
  endif()
  string(APPEND english "\n  \"k.t${i}\": \"text ${i}\"")
endforeach()
string(APPEND english "\n}")
string(REPLACE "\n  \"k.t7\": \"text 7\"," "" lacksOne "${english}")           # 1 of 100
string(REGEX REPLACE "\n  \"k.t(1|2)\": \"text [12]\"," "" lacksTwo "${english}")  # 2 %: still offered
string(REGEX REPLACE "\n  \"k.t(3|4|5)\": \"text [345]\"," "" lacksThree "${english}")
embed(missing en=english fr=lacksOne de=lacksTwo es=lacksThree)
if(NOT rc EQUAL 0)
  fail("missing texts stop the build: ${err}")
endif()
set(expectedMissing "fr:k.t7" "de:k.t1" "de:k.t2" "es:k.t3" "es:k.t4" "es:k.t5")
string(REGEX MATCHALL "has no text for \"[^\"]*\"" warnings "${err}")
list(LENGTH warnings warningCount)
list(LENGTH expectedMissing expectedCount)
if(NOT warningCount EQUAL expectedCount)
  fail("expected ${expectedCount} warnings of a missing text, got ${warningCount}: ${err}")
endif()
foreach(m IN LISTS expectedMissing)
  string(REPLACE ":" ";" m "${m}")
  list(GET m 0 code)
  list(GET m 1 key)
  string(FIND "${err}" "EmbedTexts: ${dir}/${code}.json has no text for \"${key}\"; the game shows the English one"
         at)
  if(at EQUAL -1)
    fail("no warning that ${code}.json lacks ${key}: ${err}")
  endif()
endforeach()
string(REGEX MATCHALL "[a-z][a-z]\\.json lacks [0-9]+ of the 100 texts of en\\.json, more than 2 %; the game does not offer this language"
       notOffered "${err}")
if(NOT notOffered STREQUAL "es.json lacks 3 of the 100 texts of en.json, more than 2 %; the game does not offer this language")
  fail("only es.json should be named as not offered, got '${notOffered}': ${err}")
endif()
